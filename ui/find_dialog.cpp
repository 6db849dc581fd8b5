#include "ui/find_dialog.h"

namespace velstrom {

int showFindDialog(DialogHandle, std::uint32_t, std::uint32_t, std::intptr_t) { return 0; }

} // namespace velstrom

#include "platform/start_folder.h"

namespace velstrom {

StartFolderCheck restoreStartFolder() {
    return {};
}

} // namespace velstrom

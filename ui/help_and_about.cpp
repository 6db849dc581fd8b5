#include "ui/help_and_about.h"

namespace velstrom {

void openHelp() {}
void showAbout(DialogHandle) {}

} // namespace velstrom

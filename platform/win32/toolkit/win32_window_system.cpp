// Whether windows can be shown at all.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

bool windowSystemAvailable() {
    // Windows always has a desktop; under Wine without a display a window cannot be made
    // ("no driver could be loaded"), and a trial dialog says so.
    static const bool available = [] {
        HWND probe = createTemplateDialog(nullptr, "", 0, 0, 4, 8, 0, 0);
        if (!probe) {
            return false;
        }
        DestroyWindow(probe);
        return true;
    }();
    return available;
}

} // namespace velstrom

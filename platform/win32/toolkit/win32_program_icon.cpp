// The icon is set on each dialog (WM_SETICON), not on a window class of the toolkit's own:
// screen readers know a dialog by the system's dialog class (#32770), and Windows'
// accessibility proxy calls a window of any other class a plain client, whose texts are not read
// as it opens. Setting the icon on the system's class instead would give every message box of
// the process the icon as well.

#include "platform/win32/toolkit/win32_program_icon.h"

#include <commctrl.h>

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom::win32kit {

namespace {

// The resource number of the program's icon in platform/win32/resources.
constexpr int kProgramIcon = 1;

HICON programIcon(int metricWidth, int metricHeight) {
    // LoadImage picks the image of the icon file nearest the size (16 for the caption, 32 for
    // Alt+Tab at 96 DPI; more on a larger screen) instead of shrinking the first one. Shared:
    // one handle for every dialog, never destroyed while the program runs.
    return static_cast<HICON>(LoadImageA(programInstance(), MAKEINTRESOURCEA(kProgramIcon),
                                         IMAGE_ICON, GetSystemMetrics(metricWidth),
                                         GetSystemMetrics(metricHeight),
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

} // namespace

void showProgramIcon(HWND dialog) {
    static const HICON large = programIcon(SM_CXICON, SM_CYICON);
    static const HICON small = programIcon(SM_CXSMICON, SM_CYSMICON);
    if (large) {
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    }
    if (small) {
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}

void useCommonControls() {
    // With the manifest's common controls 6 the buttons and boxes are that library's themed
    // classes; Windows XP loads the library only for a program that asks.
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)loaded;
}

} // namespace velstrom::win32kit

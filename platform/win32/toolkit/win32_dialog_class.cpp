// The dialogs' own window class, so that every caption and taskbar button shows the program's
// icon. The system's dialog class (#32770) carries none, and setting one on it would give every
// message box of the process the icon as well.

#include "platform/win32/toolkit/win32_dialog_class.h"

#include <commctrl.h>

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom::win32kit {

namespace {

constexpr const char* kClassName = "VelstromDialog";
// The resource number of the program's icon in platform/win32/resources.
constexpr int kProgramIcon = 1;

HICON programIcon(int metricWidth, int metricHeight) {
    // LoadImage picks the image of the icon file nearest the size (16 for the caption, 32 for
    // Alt+Tab at 96 DPI; more on a larger screen) instead of shrinking the first one.
    return static_cast<HICON>(LoadImageA(programInstance(), MAKEINTRESOURCEA(kProgramIcon),
                                         IMAGE_ICON, GetSystemMetrics(metricWidth),
                                         GetSystemMetrics(metricHeight), LR_DEFAULTCOLOR));
}

} // namespace

const char* toolkitDialogClass() {
    static const bool registered = [] {
        // With the manifest's common controls 6 the buttons and boxes are that library's
        // themed classes; Windows XP loads the library only for a program that asks.
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);

        // An ANSI class, as the system's dialog class is to CreateDialogIndirectParamA: the
        // texts stay single bytes.
        WNDCLASSEXA own{};
        own.cbSize = sizeof own;
        GetClassInfoExA(nullptr, MAKEINTRESOURCEA(0x8002), &own); // the system's dialog class
        own.lpfnWndProc = DefDlgProcA;
        own.cbWndExtra = DLGWINDOWEXTRA;
        own.hInstance = programInstance();
        own.lpszClassName = kClassName;
        own.hIcon = programIcon(SM_CXICON, SM_CYICON);
        own.hIconSm = programIcon(SM_CXSMICON, SM_CYSMICON);
        return RegisterClassExA(&own) != 0;
    }();
    // Without the class the dialogs fall back to the system's, without the icon.
    return registered ? kClassName : nullptr;
}

} // namespace velstrom::win32kit

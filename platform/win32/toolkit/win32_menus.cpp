// Menu bars and their popups. A menu item sends its id as a command to the dialog the bar is
// attached to (WM_COMMAND with notification 0), so an item with a control's id acts as that
// control.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

HMENU toMenu(MenuHandle menu) {
    return reinterpret_cast<HMENU>(menu);
}

} // namespace

MenuHandle createMenuBar() {
    return reinterpret_cast<MenuHandle>(CreateMenu());
}

MenuHandle createPopupMenu() {
    return reinterpret_cast<MenuHandle>(CreatePopupMenu());
}

void appendMenuItem(MenuHandle menu, std::string_view text, int id) {
    if (menu == 0 || !IsMenu(toMenu(menu))) {
        return;
    }
    if (text == "-") {
        AppendMenuA(toMenu(menu), MF_SEPARATOR, 0, nullptr);
        return;
    }
    std::string bytes(text.substr(0, text.find('\0')));
    AppendMenuA(toMenu(menu), MF_STRING, static_cast<UINT_PTR>(id & 0xFFFF), bytes.c_str());
}

void appendPopup(MenuHandle menu, std::string_view text, MenuHandle popup) {
    if (menu == 0 || popup == 0 || menu == popup || !IsMenu(toMenu(menu)) ||
        !IsMenu(toMenu(popup))) {
        return;
    }
    std::string bytes(text.substr(0, text.find('\0')));
    AppendMenuA(toMenu(menu), MF_POPUP, reinterpret_cast<UINT_PTR>(toMenu(popup)), bytes.c_str());
}

void attachMenu(DialogHandle dialog, MenuHandle bar) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record || bar == 0 || !IsMenu(toMenu(bar))) {
        return;
    }
    if (!SetMenu(record->window, toMenu(bar))) {
        return;
    }
    record->menu = toMenu(bar);
    // The bar takes its height from the client area; the window grows so that the client area
    // keeps the dialog's size.
    fitClientArea(*record);
}

} // namespace velstrom

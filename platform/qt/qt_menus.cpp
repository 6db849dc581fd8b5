// Menu bars and their popups. A menu item sends its id as a command to the dialog the bar is
// attached to, so an item with a control's id acts as that control.

#include <map>

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"

namespace velstrom {

using namespace qtkit;

namespace {

// Each record is created with either a bar or a popup, never both. The QPointers turn null when Qt
// deletes the widget, so a record can outlive what it points to.
struct MenuRecord {
    QPointer<QMenuBar> bar;
    QPointer<QMenu> popup;
    // Stays 0 until appendPopup hangs the popup in another menu.
    MenuHandle parent = 0;
    // Set by attachMenu, which accepts bars alone; a popup finds its dialog through its parents.
    DialogHandle dialog = 0;
};

std::map<MenuHandle, MenuRecord>& menus() {
    static std::map<MenuHandle, MenuRecord> records;
    return records;
}

MenuRecord* findMenu(MenuHandle menu) {
    auto found = menus().find(menu);
    return found == menus().end() ? nullptr : &found->second;
}

// Null once the widget is gone, so callers check the result before use.
QWidget* menuWidget(MenuRecord& record) {
    return record.bar ? static_cast<QWidget*>(record.bar) : static_cast<QWidget*>(record.popup);
}

// Climbs from a menu to the bar that holds the dialog: for popup 7 in popup 5 in bar 3, attached
// to dialog 9, it visits 7, 5 and 3 and returns 9. The limit of 64 ends the walk even if the
// parents form a ring.
DialogHandle dialogOfMenu(MenuHandle menu) {
    for (int depth = 0; depth < 64; ++depth) {
        MenuRecord* record = findMenu(menu);
        if (!record) {
            return 0;
        }
        if (record->dialog != 0) {
            return record->dialog;
        }
        menu = record->parent;
    }
    return 0;
}

} // namespace

MenuHandle createMenuBar() {
    ensureApplication();
    MenuHandle handle = nextHandle();
    auto* bar = new QMenuBar();
    // The bar belongs to the window, never to a desktop-wide menu.
    bar->setNativeMenuBar(false);
    menus()[handle].bar = bar;
    return handle;
}

MenuHandle createPopupMenu() {
    ensureApplication();
    MenuHandle handle = nextHandle();
    menus()[handle].popup = new QMenu();
    return handle;
}

void appendMenuItem(MenuHandle menu, std::string_view text, int id) {
    MenuRecord* record = findMenu(menu);
    QWidget* widget = record ? menuWidget(*record) : nullptr;
    if (!widget) {
        return;
    }
    // A lone "-" becomes a separator, and its id is dropped.
    if (text == "-") {
        if (record->popup) {
            record->popup->addSeparator();
        } else {
            record->bar->addSeparator();
        }
        return;
    }
    auto* action = new QAction(fromWindows1252(text), widget);
    // The dialog is looked up when the item is chosen, so items may be added before the menu is
    // attached; until then choosing one does nothing.
    QObject::connect(action, &QAction::triggered, action, [menu, id] {
        if (DialogHandle dialog = dialogOfMenu(menu)) {
            sendCommand(dialog, id, kClickedNotification);
        }
    });
    widget->addAction(action);
}

void appendPopup(MenuHandle menu, std::string_view text, MenuHandle popup) {
    MenuRecord* record = findMenu(menu);
    MenuRecord* child = findMenu(popup);
    QWidget* widget = record ? menuWidget(*record) : nullptr;
    if (!widget || !child || !child->popup || popup == menu) {
        return;
    }
    child->parent = menu;
    QMenu* submenu = child->popup;
    submenu->setTitle(fromWindows1252(text));
    // The popup stays a popup window but now goes with its menu.
    submenu->setParent(widget, submenu->windowFlags());
    if (record->bar) {
        record->bar->addMenu(submenu);
    } else {
        record->popup->addMenu(submenu);
    }
}

void attachMenu(DialogHandle dialog, MenuHandle bar) {
    DialogRecord* record = findDialogRecord(dialog);
    MenuRecord* menu = findMenu(bar);
    if (!record || record->destroying || !record->window || !menu || !menu->bar) {
        return;
    }
    // From here on, items anywhere below this bar reach the dialog.
    menu->dialog = dialog;
    record->menu = bar;
    // The key filter acts on F10 only where this is set.
    record->menuBar = menu->bar.data();
    pinSystemColours(menu->bar);
    // The window must already have its layout, which takes the bar in as a child of the window.
    record->window->layout()->setMenuBar(menu->bar);
}

} // namespace velstrom

// A menu bar too narrow for its menus shows the overflow button, and the button shows the
// style's own icon, however late that icon is first looked up.

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {
namespace {

QImage iconImage(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(MenuBarOverflow, TheOverflowButtonShowsTheStylesIcon) {
    DialogHandle dialog = createDialog(0, "Menus", 0, 0, 60, 40, 0xC80800, 0);
    ASSERT_NE(dialog, 0u);
    MenuHandle bar = createMenuBar();
    for (const char* name : {"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"}) {
        MenuHandle popup = createPopupMenu();
        appendMenuItem(popup, "Item", 900);
        appendPopup(bar, name, popup);
    }
    attachMenu(dialog, bar);
    ASSERT_TRUE(showModeless(dialog, nullptr));
    QApplication::processEvents();

    QWidget* window = qtkit::findDialogRecord(dialog)->window;
    auto* menuBar = window->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    auto* overflow = menuBar->findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible()) << "six menus fit a bar " << menuBar->width() << " px wide";

    const QImage shown = iconImage(overflow->icon());
    ASSERT_FALSE(shown.isNull());
    // The same style as the program's, made afresh: its icon looked up at once.
    const QStyle* style = QApplication::style();
    if (auto* proxy = qobject_cast<const QProxyStyle*>(style)) {
        style = proxy->baseStyle();
    }
    std::unique_ptr<QStyle> plain(QStyleFactory::create(style->name()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(shown, iconImage(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
    endDialog(dialog, 0);
}

} // namespace
} // namespace velstrom

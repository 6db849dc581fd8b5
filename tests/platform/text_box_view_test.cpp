// What a one-line box shows of a text longer than itself: its start, as a native box does, so
// that a long value read from a record shows its first words rather than its last.

#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {
namespace {

TEST(TextBoxView, ANewTextIsShownFromItsStart) {
    DialogHandle dialog = createDialog(0, "View", 0, 0, 200, 60, 0xC80800, 0);
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(addControl(dialog, ControlKind::textBox, 111, "", 5, 5, 60, 12, 0, 0, nullptr));
    ASSERT_TRUE(showModeless(dialog, nullptr));

    setText(dialog, 111, "Thermoplastic granules made from petrochemical monomers (oil)");
    auto* box = qobject_cast<QLineEdit*>(qtkit::findControl(dialog, 111)->widget.data());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->cursorPosition(), 0);
    endDialog(dialog, 0);
}

} // namespace
} // namespace velstrom

// Where dialogs and controls land, what their windows look like, and their colours.

#include <gtest/gtest.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

// Windows' MulDiv, the rounding of dialog units to pixels.
int mulDiv(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

class DialogLayout : public ::testing::Test {
  protected:
    void TearDown() override {
        for (DialogHandle dialog : made) {
            endDialog(dialog, 0);
        }
    }
    DialogHandle make(DialogHandle parent, int x, int y, int width, int height,
                      std::uint32_t windowStyle, std::uint32_t extended = 0) {
        DialogHandle dialog =
            createDialog(parent, "Layout", x, y, width, height, windowStyle, extended);
        made.push_back(dialog);
        return dialog;
    }
    std::vector<DialogHandle> made;
};

TEST_F(DialogLayout, DialogFontIsTheLiberationSansStandIn) {
    // 8 points at 96 dpi: Liberation Sans averages 6.4 px over A-Z a-z and is 12-13 px high;
    // the DejaVu Sans that fontconfig would pick instead averages 6.8.
    DialogBase base = dialogBaseUnits();
    EXPECT_EQ(base.x, 6);
    EXPECT_GE(base.y, 12);
    EXPECT_LE(base.y, 13);
}

TEST_F(DialogLayout, ControlsArePlacedInDialogUnitsRoundedAsMulDiv) {
    DialogBase base = dialogBaseUnits();
    DialogHandle dialog = make(0, 0, 0, 400, 267, 0xC80800);
    struct Case {
        int x, y, width, height;
    };
    const Case cases[] = {
        {303, 5, 60, 8}, {5, 10, 55, 8}, {68, 176, 323, 48}, {1, 7, 20, 28}, {3, 3, 1, 1}};
    int id = 500;
    for (const Case& c : cases) {
        ASSERT_TRUE(addControl(dialog, ControlKind::label, ++id, "x", c.x, c.y, c.width, c.height,
                               0, 0, nullptr));
        Rect placed = controlRect(dialog, id);
        EXPECT_EQ(placed.x, mulDiv(c.x, base.x, 4)) << id;
        EXPECT_EQ(placed.y, mulDiv(c.y, base.y, 8)) << id;
        EXPECT_EQ(placed.width, mulDiv(c.width, base.x, 4)) << id;
        EXPECT_EQ(placed.height, mulDiv(c.height, base.y, 8)) << id;
    }
}

TEST_F(DialogLayout, CentredDialogSitsInTheMiddleOfTheScreenAndItsClientAreaIsItsSize) {
    DialogBase base = dialogBaseUnits();
    Rect screen = screenRect();
    DialogHandle dialog = make(0, 77, 22, 150, 50, 0xC80880);
    showModeless(dialog, nullptr);
    Rect client = clientRect(dialog);
    EXPECT_EQ(client.width, mulDiv(150, base.x, 4));
    EXPECT_EQ(client.height, mulDiv(50, base.y, 8));
    // The window as a whole, title bar and frame included, is centred.
    Rect frame = frameRect(dialog);
    EXPECT_LE(std::abs(frame.x + frame.width / 2 - (screen.x + screen.width / 2)), 1);
    EXPECT_LE(std::abs(frame.y + frame.height / 2 - (screen.y + screen.height / 2)), 1);
    EXPECT_GE(client.x, frame.x);
    EXPECT_GE(client.y, frame.y);
    EXPECT_LE(client.x + client.width, frame.x + frame.width);
    EXPECT_LE(client.y + client.height, frame.y + frame.height);
    DialogSize size = dialogSize(dialog);
    EXPECT_EQ(size.width, 150);
    EXPECT_EQ(size.height, 50);
}

TEST_F(DialogLayout, MenuBarSitsAboveTheClientArea) {
    DialogBase base = dialogBaseUnits();
    DialogHandle dialog = make(0, 0, 0, 200, 100, 0xC80800);
    MenuHandle bar = createMenuBar();
    MenuHandle file = createPopupMenu();
    appendMenuItem(file, "&Close", 2);
    appendPopup(bar, "&File", file);
    attachMenu(dialog, bar);
    showModeless(dialog, nullptr);
    Rect client = clientRect(dialog);
    EXPECT_EQ(client.width, mulDiv(200, base.x, 4));
    EXPECT_EQ(client.height, mulDiv(100, base.y, 8));
    // The window as a whole is centred, so its client area starts lower than its middle says.
    Rect screen = screenRect();
    EXPECT_GT(client.y, screen.y + (screen.height - client.height) / 2);
}

TEST_F(DialogLayout, UncentredDialogCountsFromItsOwnersClientArea) {
    DialogBase base = dialogBaseUnits();
    DialogHandle owner = make(0, 0, 0, 200, 100, 0xC80800);
    showModeless(owner, nullptr);
    DialogHandle atOrigin = make(owner, 0, 0, 50, 20, 0xC80080);
    DialogHandle moved = make(owner, 10, 8, 50, 20, 0xC80080);
    showModeless(atOrigin, nullptr);
    showModeless(moved, nullptr);
    Rect ownerClient = clientRect(owner);
    Rect originClient = clientRect(atOrigin);
    Rect movedClient = clientRect(moved);
    // The window's corner (its frame's) goes to the owner's client corner plus the offset.
    EXPECT_GE(originClient.x, ownerClient.x);
    EXPECT_LE(originClient.x, ownerClient.x + 10);
    EXPECT_EQ(movedClient.x - originClient.x, mulDiv(10, base.x, 4));
    EXPECT_EQ(movedClient.y - originClient.y, mulDiv(8, base.y, 8));
}

TEST_F(DialogLayout, WindowStylesGiveTheTraitsOfTheWindow) {
    struct Case {
        std::uint32_t style;
        std::uint32_t extended;
        bool owned;
        WindowTraits expected;
    };
    const Case cases[] = {
        {0xC80800, 0, false, {true, false, false, false, false, 0}},  // main window
        {0xC00880, 0x88, true, {false, false, false, true, true, 1}}, // Find dialog
        {0xC80880, 0, true, {true, false, false, false, false, 1}},   // notices
    };
    DialogHandle owner = make(0, 0, 0, 100, 50, 0xC80800);
    showModeless(owner, nullptr);
    for (const Case& c : cases) {
        DialogHandle dialog = make(c.owned ? owner : 0, 0, 0, 100, 50, c.style, c.extended);
        showModeless(dialog, nullptr);
        WindowTraits traits = windowTraits(dialog);
        EXPECT_EQ(traits.hasCloseBox, c.expected.hasCloseBox) << std::hex << c.style;
        EXPECT_EQ(traits.resizable, false) << std::hex << c.style;
        EXPECT_EQ(traits.hasMinimiseOrMaximise, false) << std::hex << c.style;
        EXPECT_EQ(traits.topmost, c.expected.topmost) << std::hex << c.style;
        EXPECT_EQ(traits.toolWindow, c.expected.toolWindow) << std::hex << c.style;
        EXPECT_EQ(traits.owner, c.owned ? owner : 0) << std::hex << c.style;
    }
}

TEST_F(DialogLayout, CreationFailsForAnUnknownOwner) {
    DialogHandle gone = createDialog(0, "Gone", 0, 0, 10, 10, 0xC80800, 0);
    endDialog(gone, 0);
    EXPECT_EQ(createDialog(gone, "Orphan", 0, 0, 10, 10, 0xC80800, 0), 0u);
    EXPECT_EQ(createDialog(777777, "Orphan", 0, 0, 10, 10, 0xC80800, 0), 0u);
}

TEST_F(DialogLayout, ColoursAreThoseSetAndTheSystemsElsewhere) {
    const Colour paleBlue = rgb(216, 216, 255);
    DialogHandle plain = make(0, 0, 0, 100, 50, 0xC80800);
    addControl(plain, ControlKind::label, 20, "Label", 0, 0, 50, 8, 0, 0, nullptr);
    addControl(plain, ControlKind::textBox, 101, "", 0, 10, 50, 12, 0, 0, nullptr);
    addControl(plain, ControlKind::button, 121, "B", 0, 30, 40, 14, 0, 0, nullptr);
    const Colour systemLabelText = textColour(plain, 20);
    const Colour systemLabelBack = backgroundColour(plain, 20);
    const Colour systemBoxBack = backgroundColour(plain, 101);
    const Colour systemButtonBack = backgroundColour(plain, 121);
    EXPECT_NE(systemLabelBack, kTransparent) << "a static control fills its own background";

    DialogHandle dialog = make(0, 0, 0, 100, 50, 0xC80800);
    setColors(dialog, kTheDialog, kSystemColour, paleBlue);
    addControl(dialog, ControlKind::label, 20, "Label", 0, 0, 50, 8, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 21, "Other", 0, 10, 50, 8, 0, 0, nullptr);
    addControl(dialog, ControlKind::label, 100, "0 / 0", 0, 20, 50, 8, 0x1001, 0, nullptr);
    addControl(dialog, ControlKind::textBox, 101, "", 0, 30, 50, 12, 0, 0, nullptr);
    addControl(dialog, ControlKind::button, 121, "B", 0, 45, 40, 14, 0, 0, nullptr);
    setColors(dialog, 20, kSystemColour, kTransparent);
    setColors(dialog, 21, rgb(0, 0, 255), rgb(255, 255, 0));
    showModeless(dialog, nullptr);

    EXPECT_EQ(backgroundColour(dialog, kTheDialog), paleBlue);
    EXPECT_EQ(backgroundColour(dialog, 20), kTransparent);
    EXPECT_EQ(textColour(dialog, 20), systemLabelText);
    EXPECT_EQ(textColour(dialog, 21), rgb(0, 0, 255));
    EXPECT_EQ(backgroundColour(dialog, 21), rgb(255, 255, 0));
    // The dialog's colour does not pass on to controls that were given none.
    EXPECT_EQ(backgroundColour(dialog, 100), systemLabelBack);
    EXPECT_EQ(backgroundColour(dialog, 101), systemBoxBack);
    EXPECT_EQ(backgroundColour(dialog, 121), systemButtonBack);

    setColors(dialog, 21, kSystemColour, kSystemColour);
    EXPECT_EQ(textColour(dialog, 21), systemLabelText);
    EXPECT_EQ(backgroundColour(dialog, 21), systemLabelBack);
}

TEST_F(DialogLayout, ShowStateOneShowsAHiddenDialog) {
    DialogHandle dialog = make(0, 0, 0, 100, 50, 0xC80800);
    EXPECT_EQ(findDialog("Layout"), 0u) << "a new dialog is hidden";
    showState(dialog, 1);
    EXPECT_EQ(findDialog("Layout"), dialog);
    showState(0, 1);
}

} // namespace
} // namespace velstrom

// The About box, opened from the Help menu of the running program and answered as a user would.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

// Runs the whole program and checks its About box from inside: how it looks, what it says, which
// inputs close it and that it opens again. Each window test registers a callback with
// whenModalDialogAppears before choosing Help, About, because the checks after that menu call rely
// on the box having come and gone by then. The callback inspects the box while it is up and
// finally closes it, and whatever is needed later leaves it in captured locals. The helpers for
// splitting text and checking ISBN digits serve the test of the wording, and the ISBN helper also
// has a test that opens no window.
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kWhite = rgb(255, 255, 255);

// The result is never empty: empty text gives one empty line, and a separator at the very end
// gives a last empty one, so "A\r\n" becomes "A" and "". The separator must not be empty, or find
// would keep answering 0 and the loop would not end.
std::vector<std::string> splitLines(std::string_view text, std::string_view separator) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = text.find(separator);
        // When no separator is left, end is npos and substr clips it to the remaining text, so the
        // last line is stored before the return.
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        // The return has to come first: npos plus a two-character separator would wrap round to 1.
        text.remove_prefix(end + separator.size());
    }
}

// The check digit of an ISBN-13 must make the weighted sum (1, 3, 1, 3, ...) a multiple of 10.
// Empty if the text is not 13 digits with optional hyphens.
std::optional<bool> isbn13IsValid(std::string_view isbn) {
    std::string digits;
    for (const char c : isbn) {
        // isdigit must not be given a negative value, which a plain char can hold.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c != '-') {
            return std::nullopt;
        }
    }
    // Hyphens are dropped by now, so their places do not matter. An ISBN-10 such as 0-306-40615-2
    // stops here with ten digits.
    if (digits.size() != 13) {
        return std::nullopt;
    }
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        // The index starts at 0, so even indexes weigh 1. 9780306406157 sums to
        // 9+21+8+0+3+0+6+12+0+18+1+15+7 = 100; with 6 as the last digit it is 99.
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return sum % 10 == 0;
}

// Pixels from dialog units, as the toolkit maps them: a quarter of the base width across, an
// eighth of the base height down. One pixel either way is rounding.
void expectUnits(const Rect& pixels, int x, int y, int width, int height, const char* what) {
    const DialogBase base = dialogBaseUnits();
    SCOPED_TRACE(what);
    // Dividing by 4.0 keeps the fraction: 170 units at a base of 7 are 297.5 pixels, so both 297
    // and 298 pass.
    EXPECT_NEAR(pixels.x, x * base.x / 4.0, 1.0);
    EXPECT_NEAR(pixels.y, y * base.y / 8.0, 1.0);
    EXPECT_NEAR(pixels.width, width * base.x / 4.0, 1.0);
    EXPECT_NEAR(pixels.height, height * base.y / 8.0, 1.0);
}

TEST(IsbnCheck, AcceptsRightCheckDigitsOnly) {
    // An empty optional equals neither true nor false, so malformed text cannot pass for a wrong
    // check digit.
    EXPECT_EQ(isbn13IsValid("978-0-306-40615-7"), true);
    EXPECT_EQ(isbn13IsValid("9780306406157"), true);
    EXPECT_EQ(isbn13IsValid("978-0-306-40615-6"), false);
    // The pair 1, 5 weighed 1+15 = 16 and as 5, 1 weighs 5+3 = 8, so the sum drops from 100 to 92.
    // Neighbours that differ by 5 would change it by 10 and go unnoticed.
    EXPECT_EQ(isbn13IsValid("978-0-306-40651-7"), false); // two digits swapped
    EXPECT_EQ(isbn13IsValid("0-306-40615-2"), std::nullopt);
    EXPECT_EQ(isbn13IsValid("978 0 306 40615 7"), std::nullopt);
}

TEST(AboutTest, HelpAboutShowsTheBoxOverTheDisabledMainWindow) {
    runProgramWith([](DialogHandle window) {
        const int beepsBefore = beepCount();
        // If the box never appeared, none of the checks in the callback would run; this flag makes
        // that a failure.
        bool answered = false;
        whenModalDialogAppears([&](DialogHandle about) {
            answered = true;
            fprintf(stderr, "DEBUG bg=%d text=%d\n", backgroundColour(about, kTheDialog),
                    textColour(about, kTheDialog));
            EXPECT_EQ(activeModalDialog(), about);
            EXPECT_EQ(findDialog("Velstrom"), about);
            EXPECT_FALSE(isDialogEnabled(window));
            // A click on the main window does not get through while the box is up.
            click(window, mainWindowId::close);
            // A dialog that is gone reads as height 0, so this shows that the Close button was not
            // reached.
            EXPECT_NE(dialogSize(window).height, 0);
            // The one beep comes from the opening, not the click: OpensAgainAfterClosing counts
            // one for each opening without clicking the main window.
            EXPECT_EQ(beepCount(), beepsBefore + 1);

            const WindowTraits traits = windowTraits(about);
            EXPECT_TRUE(traits.hasCloseBox);
            EXPECT_FALSE(traits.resizable);
            EXPECT_FALSE(traits.hasMinimiseOrMaximise);
            EXPECT_FALSE(traits.topmost);
            EXPECT_EQ(traits.owner, window);

            EXPECT_EQ(backgroundColour(about, kTheDialog), kBlue);
            EXPECT_EQ(textColour(about, -1), kWhite);
            EXPECT_EQ(backgroundColour(about, -1), kBlue);
            EXPECT_EQ(controlText(about, 1), "&OK");

            const Rect client = clientRect(about);
            const DialogBase base = dialogBaseUnits();
            EXPECT_NEAR(client.width, 190 * base.x / 4.0, 1.0);
            EXPECT_NEAR(client.height, 90 * base.y / 8.0, 1.0);
            expectUnits(controlRect(about, -1), 15, 10, 170, 54, "the text");
            // The button's middle is 75 + 40 / 2 = 95 units, half of the box's 190.
            expectUnits(controlRect(about, 1), 75, 72, 40, 14, "the OK button");
            // Centred on the screen; the title bar above the client area may shift it down by
            // up to half its height.
            const Rect screen = screenRect();
            EXPECT_NEAR(client.x + client.width / 2.0, screen.x + screen.width / 2.0, 2.0);
            EXPECT_NEAR(client.y + client.height / 2.0, screen.y + screen.height / 2.0, 20.0);

            click(about, 1);
        });
        chooseMenuItem(window, "&Help", "&About");
        EXPECT_TRUE(answered);
        EXPECT_TRUE(isDialogEnabled(window));
        EXPECT_EQ(activeModalDialog(), window);
        EXPECT_EQ(findDialog("Velstrom"), 0u);
    });
}

TEST(AboutTest, TextNamesTheProgramVersionAndARealTextbook) {
    // Copied out while the box is up, since its controls can no longer be asked once the program
    // has ended.
    std::string text;
    int labelWidth = 0;
    runProgramWith([&](DialogHandle window) {
        whenModalDialogAppears([&](DialogHandle about) {
            text = controlText(about, -1);
            labelWidth = controlRect(about, -1).width;
            click(about, 1);
        });
        chooseMenuItem(window, "&Help", "&About");
    });

    // Six lines, CR LF between them and none after the last.
    const std::vector<std::string> lines = splitLines(text, "\r\n");
    // Fatal, because lines[0], lines[1] and lines[5] are read below.
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "Korvathen");
    EXPECT_EQ(lines[1], "Version 2.3");
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(line.empty());
        // Splitting took only whole CR LF pairs, so a lone CR or LF would still be in a line. An
        // ampersand would be taken as a mnemonic mark.
        EXPECT_EQ(line.find_first_of("\r\n&"), std::string::npos);
        EXPECT_LE(widestLineWidth(line), labelWidth) << "the line would wrap";
    }
    const std::string_view isbn = lines[5];
    // Fatal, because substr(5) throws on text shorter than five characters.
    ASSERT_EQ(isbn.substr(0, 5), "ISBN ");
    EXPECT_EQ(isbn13IsValid(isbn.substr(5)), true) << isbn;
}

enum class Way { okClick, okKey, enter, closeBox, escape };

// The field what is also the test's name suffix, so it has to be unique and made of letters,
// digits or underscores. The field closes says whether the way alone, without the OK click that
// follows, ends the box.
struct ClosingCase {
    const char* what;
    Way way;
    bool closes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClosingCase; without it a failure would print raw bytes.
void PrintTo(const ClosingCase& closing, std::ostream* out) {
    *out << closing.what;
}

class AboutClosing : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(AboutClosing, ClosesOnlyTheWayItShould) {
    const ClosingCase& c = GetParam();
    runProgramWith([&](DialogHandle window) {
        // Still empty afterwards if the box never appeared, which is different from a box that
        // stayed open.
        std::optional<bool> closed;
        whenModalDialogAppears([&](DialogHandle about) {
            switch (c.way) {
            case Way::okClick:
                click(about, 1);
                break;
            case Way::okKey:
                pressAlt(about, 'O');
                break;
            case Way::enter:
                pressKey(about, Key::enter);
                break;
            case Way::closeBox:
                clickCloseBox(about);
                break;
            case Way::escape:
                pressKey(about, Key::escape);
                break;
            }
            // The input has to be handled before the height is read, or a box about to close could
            // count as open.
            processEvents();
            closed = dialogSize(about).height == 0;
            // A box that stayed open must still be modal. OK then closes it, so that the menu call
            // can return and the test can end.
            if (!*closed) {
                EXPECT_EQ(activeModalDialog(), about);
                EXPECT_FALSE(isDialogEnabled(window));
                click(about, 1);
            }
        });
        chooseMenuItem(window, "&Help", "&About");
        // ASSERT leaves only this lambda, which is enough to keep the empty optional from being
        // read below.
        ASSERT_TRUE(closed.has_value());
        EXPECT_EQ(*closed, c.closes);
        // Whatever closed the box left the main window up, enabled and running.
        EXPECT_NE(dialogSize(window).height, 0);
        EXPECT_TRUE(isDialogEnabled(window));
        EXPECT_EQ(activeModalDialog(), window);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutClosing,
                         ::testing::Values(ClosingCase{"OkButtonClicked", Way::okClick, true},
                                           ClosingCase{"OkMnemonic", Way::okKey, true},
                                           ClosingCase{"Enter", Way::enter, true},
                                           ClosingCase{"CloseBox", Way::closeBox, true},
                                           ClosingCase{"EscLeavesItOpen", Way::escape, false}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(AboutTest, OpensAgainAfterClosing) {
    runProgramWith([](DialogHandle window) {
        const int beepsBefore = beepCount();
        int shown = 0;
        for (int round = 0; round < 2; ++round) {
            // Registered anew for each round, so the second opening gets its own answer and shown
            // must reach exactly 2.
            whenModalDialogAppears([&](DialogHandle about) {
                ++shown;
                EXPECT_EQ(controlText(about, 1), "&OK");
                pressKey(about, Key::enter);
            });
            chooseMenuItem(window, "&Help", "&About");
        }
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(beepCount(), beepsBefore + 2);
    });
}

} // namespace
} // namespace velstrom::testing

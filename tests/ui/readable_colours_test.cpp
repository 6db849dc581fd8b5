// The colours as drawn, measured from the window's pixels in the normal scheme and in a
// white-on-black one: labels, disabled buttons, the counter during the exit save and the focus
// mark must read at WCAG 2.1's ratios.

#include <iostream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "platform/file_access.h"
#include "platform/readable_colours.h"
#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

// The commonest colour of the region is its background; its text is the pixel that stands out
// most from that.
struct RegionColours {
    Colour background = 0;
    Colour text = 0;
    double contrast() const { return contrastRatio(text, background); }
};

RegionColours regionColours(const Pixels& pixels, Rect region) {
    std::map<Colour, int> counts;
    for (int y = region.y; y < region.y + region.height; ++y) {
        for (int x = region.x; x < region.x + region.width; ++x) {
            ++counts[pixels.at(x, y)];
        }
    }
    RegionColours found;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            found.background = colour;
        }
    }
    double best = 0;
    for (const auto& [colour, count] : counts) {
        if (contrastRatio(colour, found.background) > best) {
            best = contrastRatio(colour, found.background);
            found.text = colour;
        }
    }
    return found;
}

Rect inside(Rect rect, int margin) {
    return {rect.x + margin, rect.y + margin, rect.width - 2 * margin, rect.height - 2 * margin};
}

// Holds the data file with no sharing, as another copy of the program does while it loads: the
// exit save waits, showing its counter, until it is released.
class HeldFile {
  public:
    explicit HeldFile(const std::filesystem::path& path) {
        FileError error;
        file_ = openUnshared(path.string(), error);
        EXPECT_GE(file_.native, 0) << error.reason;
    }
    ~HeldFile() {
        if (file_.native >= 0) {
            closeFile(file_);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    OpenFile file_;
};

void onceItHolds(std::function<bool()> ready, std::function<void()> look) {
    runInEventLoop([ready, look] {
        if (ready()) {
            look();
        } else {
            onceItHolds(ready, look);
        }
    });
}

struct Measured {
    double label = 0;
    Colour formBackground = 0;
    double disabledButton = 0;
    double counterWhileSaving = 0;
    double savingWhileSaving = 0;
    double markAgainstUnfocused = 0;
    double markAgainstBorder = 0;
    double markAgainstBackground = 0;
    bool sawSave = false;
};

Measured measureTheWindow() {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    auto held = std::make_shared<std::unique_ptr<HeldFile>>();
    Measured measured;
    runProgramWith([&](DialogHandle window) {
        program().showExitSaveAfter = 0;
        const int box = firstTextBox + 3; // Young's Modulus, with a plain background round it
        setFocus(window, materialName);
        processEvents();
        const Pixels unfocused = clientPixels(window);
        setFocus(window, box);
        processEvents();
        const Pixels focused = clientPixels(window);
        const Rect rect = controlRect(window, box);
        const int y = rect.y + rect.height / 2;
        const Colour mark = focused.at(rect.x - 2, y);
        measured.markAgainstUnfocused = contrastRatio(mark, unfocused.at(rect.x - 2, y));
        measured.markAgainstBorder = contrastRatio(mark, unfocused.at(rect.x, y));
        measured.markAgainstBackground = contrastRatio(mark, focused.at(rect.x - 1, y));

        measured.label = regionColours(focused, controlRect(window, 24)).contrast();
        measured.formBackground = regionColours(focused, controlRect(window, 24)).background;
        EXPECT_FALSE(isEnabled(window, prior));
        measured.disabledButton =
            regionColours(focused, inside(controlRect(window, prior), 3)).contrast();

        typeText(window, notes, " changed");
        click(window, update);
        *held = std::make_unique<HeldFile>(folder / kDataFileReadName);
        onceItHolds(
            [window] { return !isDialogEnabled(window); },
            [window, &measured, held] {
                processEvents();
                const Pixels saving = clientPixels(window);
                measured.sawSave = true;
                measured.counterWhileSaving =
                    regionColours(saving, inside(controlRect(window, counter), 1)).contrast();
                measured.savingWhileSaving =
                    regionColours(saving, controlRect(window, counterLabel)).contrast();
                held->reset();
            });
        click(window, close);
    });
    return measured;
}

TEST(ReadableColours, EveryTextAndTheFocusMarkReadInTheNormalAndInADarkScheme) {
    // Contrast is that of the colours the text is drawn in: smoothed edges would only blur it.
    plainFontEdges(true);
    struct Scheme {
        const char* name;
        bool dark;
    };
    for (const Scheme scheme : {Scheme{"normal", false}, Scheme{"white on black", true}}) {
        SCOPED_TRACE(scheme.name);
        useDarkScheme(scheme.dark);
        const Measured measured = measureTheWindow();
        useDarkScheme(false);
        EXPECT_GE(measured.label, kTextContrast);
        if (scheme.dark) {
            EXPECT_NE(measured.formBackground, rgb(216, 216, 255))
                << "white labels cannot stand on the pale blue";
        } else {
            EXPECT_EQ(measured.formBackground, rgb(216, 216, 255)) << "the form keeps its colour";
        }
        EXPECT_GE(measured.disabledButton, kTextContrast);
        ASSERT_TRUE(measured.sawSave);
        EXPECT_GE(measured.counterWhileSaving, kTextContrast);
        EXPECT_GE(measured.savingWhileSaving, kTextContrast);
        EXPECT_GE(measured.markAgainstUnfocused, kMarkContrast);
        if (runsOnWindows() && scheme.dark) {
            // Wine draws a box's sunken frame in a grey of its own (166, 166, 166) whatever the
            // system's colours: no colour stands at 3:1 against both it and black.
            std::cout << "[ SKIPPED  ] the focus mark against the frame in a dark scheme\n";
        } else {
            EXPECT_GE(measured.markAgainstBorder, kMarkContrast);
        }
        EXPECT_GE(measured.markAgainstBackground, kMarkContrast);
    }
    plainFontEdges(false);
}

TEST(ReadableColours, ASchemeChosenWhileTheWindowIsOpenAppliesAtOnce) {
    plainFontEdges(true);
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    RegionColours before, dark, after;
    runProgramWith([&](DialogHandle window) {
        const Rect label = controlRect(window, 24);
        before = regionColours(clientPixels(window), label);
        useDarkScheme(true);
        processEvents();
        dark = regionColours(clientPixels(window), label);
        useDarkScheme(false);
        processEvents();
        after = regionColours(clientPixels(window), label);
    });
    plainFontEdges(false);
    EXPECT_EQ(before.background, rgb(216, 216, 255));
    EXPECT_NE(dark.background, rgb(216, 216, 255));
    EXPECT_GE(dark.contrast(), kTextContrast);
    EXPECT_EQ(after.background, rgb(216, 216, 255)) << "the form's colour comes back";
}

} // namespace
} // namespace velstrom::testing

// The dialog protocol that every toolkit shares, run over a fake renderer that only records
// what it was told: the modal run and its holds, placement and the first focus, colours, the
// message box's steps and answers, and what a dialog whose end is under way still is.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_protocol.h"
#include "platform/message_box_protocol.h"

namespace velstrom {
namespace {

struct FakeControl : BookControl {
    bool window = true;
    bool hasWindow() const { return window; }
};

struct FakeDialog : BookDialog<FakeControl> {
    bool window = true;
    bool enabled = true;
    bool hasWindow() const { return window; }
    void disableInput() { enabled = false; }
    void enableInput() { enabled = true; }
};

using Book = DialogBook<FakeDialog>;

class FakeRenderer final : public DialogRenderer {
  public:
    explicit FakeRenderer(Book& book) : book_(book) {}

    PlacementFacts facts;
    bool topmostShown = false;
    std::map<DialogHandle, bool> shown;
    std::map<DialogHandle, bool> onTop;
    std::map<DialogHandle, ScreenPoint> moves;
    std::map<DialogHandle, int> placements;
    DialogHandle active = 0;
    DialogHandle focusDialog = 0;
    int focusId = 0;
    std::vector<int> repainted; // control indexes, kWholeDialog for the dialog
    // Each step of a modal loop runs the next of these; once none is left the program is
    // "ended from outside" and the loop returns.
    std::vector<std::function<void()>> steps;
    std::vector<DialogHandle> loopsRun;
    std::function<void(DialogHandle)> onShow;

    PlacementFacts placementFacts(DialogHandle dialog) override {
        ++placements[dialog];
        return facts;
    }
    void moveWindow(DialogHandle dialog, ScreenPoint position) override {
        moves[dialog] = position;
    }
    void showWindow(DialogHandle dialog) override {
        shown[dialog] = true;
        active = dialog;
        if (onShow) {
            onShow(dialog);
        }
    }
    bool showInState(DialogHandle dialog, int state) override {
        shown[dialog] = state != 0;
        if (state == 1) {
            active = dialog;
        }
        return state == 1;
    }
    bool isShown(DialogHandle dialog) override { return shown[dialog]; }
    void activateWindow(DialogHandle dialog) override { active = dialog; }
    bool topmostDialogShown() override { return topmostShown; }
    void keepOnTop(DialogHandle dialog) override { onTop[dialog] = true; }
    void focusControl(DialogHandle dialog, int id) override {
        active = dialog;
        focusDialog = dialog;
        focusId = id;
    }
    bool focusIsInside(DialogHandle dialog) override { return focusDialog == dialog; }
    void focusFirstTabStop(DialogHandle dialog) override {
        for (const FakeControl& control : book_.findDialogRecord(dialog)->controls) {
            if (control.tabStop && control.window) {
                focusDialog = dialog;
                focusId = control.id;
                return;
            }
        }
    }
    void runModalLoop(DialogHandle dialog) override {
        loopsRun.push_back(dialog);
        while (book_.findLivingDialog(dialog) && !steps.empty()) {
            auto step = steps.front();
            steps.erase(steps.begin());
            step();
        }
    }
    void destroyDialog(DialogHandle dialog) override {
        FakeDialog* record = book_.findDialogRecord(dialog);
        if (!record || record->destroying) {
            return;
        }
        record->destroying = true;
        book_.releaseDialogs(std::exchange(record->heldDialogs, {}));
        std::vector<DialogHandle> owned = book_.ownedDialogs(dialog);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            destroyDialog(*it);
        }
        if (DialogHandler handler = book_.findDialogRecord(dialog)->handler) {
            handler(dialog, kDestroyEvent, 0, 0);
        }
        book_.forget(dialog);
    }
    void repaintColours(DialogHandle, int controlIndex) override {
        repainted.push_back(controlIndex);
    }

  private:
    Book& book_;
};

class DialogProtocolTest : public ::testing::Test {
  protected:
    Book book;
    FakeRenderer renderer{book};
    DialogProtocol<FakeDialog> protocol{book, renderer};

    DialogHandle add(DialogHandle handle, DialogHandle owner = 0, std::uint32_t windowStyle = 0) {
        FakeDialog record;
        record.describe(handle, owner, "Dialog", 10, 8, 200, 100, windowStyle, 0);
        record.units = {6, 13};
        book.add(std::move(record));
        return handle;
    }
    FakeControl& addControl(DialogHandle dialog, int id, bool tabStop) {
        FakeControl control;
        control.id = id;
        control.kind = ControlKind::textBox;
        control.tabStop = tabStop;
        auto& controls = book.findDialogRecord(dialog)->controls;
        controls.push_back(control);
        return controls.back();
    }
    bool enabled(DialogHandle dialog) { return book.findDialogRecord(dialog)->enabled; }
};

// What a handler saw, for the cases that end dialogs from inside one.
std::vector<std::string> heard;
int noteDestroy(DialogHandle dialog, std::uint32_t code, std::uint32_t, std::intptr_t) {
    if (code == kDestroyEvent) {
        heard.push_back("destroy " + std::to_string(dialog));
    }
    return 0;
}

TEST_F(DialogProtocolTest, AModalRunHoldsTheOtherDialogsAndGivesItsResult) {
    const DialogHandle main = add(1);
    const DialogHandle tool = add(2, main);
    const DialogHandle box = add(3, main);
    renderer.active = main;
    int result = -1;
    bool heldDuring = false;
    renderer.steps = {[&] {
                          heldDuring = !enabled(main) && !enabled(tool) && enabled(box);
                          EXPECT_EQ(book.innermostModalDialog(), box);
                      },
                      [&] { protocol.endDialog(box, 7); }};
    ASSERT_TRUE(protocol.showModal(box, noteDestroy, &result));
    EXPECT_TRUE(heldDuring);
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(enabled(main));
    EXPECT_TRUE(enabled(tool));
    EXPECT_EQ(book.findDialogRecord(box), nullptr);
    EXPECT_EQ(renderer.active, main) << "the owner is active again";
}

TEST_F(DialogProtocolTest, NestedRunsEndInnermostFirstAndEachHoldIsGivenBack) {
    const DialogHandle main = add(1);
    const DialogHandle outer = add(2, main);
    const DialogHandle inner = 3;
    int outerResult = -1;
    int innerResult = -1;
    std::vector<bool> mainEnabled;
    renderer.steps = {[&] {
                          add(inner, outer); // made during the outer run, as a program makes it
                          // The inner run's steps follow this one in the same queue.
                          renderer.steps.insert(renderer.steps.begin(),
                                                {[&] {
                                                     EXPECT_EQ(book.innermostModalDialog(), inner);
                                                     EXPECT_FALSE(enabled(outer));
                                                 },
                                                 [&] { protocol.endDialog(inner, 4); }});
                          EXPECT_TRUE(protocol.showModal(inner, nullptr, &innerResult));
                          EXPECT_EQ(book.innermostModalDialog(), outer);
                          EXPECT_TRUE(enabled(outer)) << "the inner run's hold is given back";
                          mainEnabled.push_back(enabled(main));
                      },
                      [&] { protocol.endDialog(outer, 5); }};
    ASSERT_TRUE(protocol.showModal(outer, nullptr, &outerResult));
    EXPECT_EQ(innerResult, 4);
    EXPECT_EQ(outerResult, 5);
    EXPECT_EQ(mainEnabled, std::vector<bool>{false}) << "held twice, still held by the outer run";
    EXPECT_TRUE(enabled(main));
    EXPECT_EQ(renderer.loopsRun, (std::vector<DialogHandle>{outer, inner}));
}

TEST_F(DialogProtocolTest, EndingTheOwnerFromInsideEndsTheNestedRunWithIt) {
    const DialogHandle main = add(1);
    const DialogHandle owner = add(2, main);
    const DialogHandle box = add(3, owner);
    heard.clear();
    book.findDialogRecord(owner)->handler = noteDestroy;
    int result = -1;
    renderer.steps = {[&] { protocol.endDialog(owner, 9); }};
    ASSERT_TRUE(protocol.showModal(box, noteDestroy, &result));
    EXPECT_EQ(result, -1) << "destroyed with its owner, not ended";
    EXPECT_EQ(heard, (std::vector<std::string>{"destroy 3", "destroy 2"}));
    EXPECT_TRUE(enabled(main));
}

TEST_F(DialogProtocolTest, ADialogEndedWhileItShowsRunsNoLoop) {
    const DialogHandle box = add(1);
    renderer.onShow = [&](DialogHandle shown) { protocol.endDialog(shown, 3); };
    int result = -1;
    ASSERT_TRUE(protocol.showModal(box, nullptr, &result));
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(renderer.loopsRun.empty());
}

TEST_F(DialogProtocolTest, ARunEndedFromOutsideLeavesTheDialogRunningForGood) {
    const DialogHandle main = add(1);
    const DialogHandle box = add(2, main);
    ASSERT_TRUE(protocol.showModal(box, nullptr, nullptr)); // no steps: the program is ended
    EXPECT_EQ(renderer.active, main);
    EXPECT_FALSE(protocol.showModal(box, nullptr, nullptr)) << "a second run of the same dialog";
    EXPECT_FALSE(protocol.showModal(99, nullptr, nullptr)) << "a handle never given out";
}

TEST_F(DialogProtocolTest, AModalRunOpensOnTopOnlyWhileATopmostWindowIsShown) {
    for (const bool topmost : {false, true}) {
        const DialogHandle box = add(topmost ? 2 : 1);
        renderer.topmostShown = topmost;
        renderer.steps = {[&] { protocol.endDialog(box, 0); }};
        ASSERT_TRUE(protocol.showModal(box, nullptr, nullptr));
        EXPECT_EQ(renderer.onTop[box], topmost);
    }
}

TEST_F(DialogProtocolTest, PlacementCentresInTheFreeAreaOrCountsFromTheOrigin) {
    struct Case {
        const char* name;
        bool centred;
        int frameWidth, frameHeight;
        ScreenPoint expected;
    };
    const ScreenArea area = {100, 20, 800, 600};
    // Uncentred: 10 and 8 dialog units at base units 6 and 13, from the origin (40, 30).
    for (const Case c : {Case{"fits", true, 300, 200, {350, 220}},
                         Case{"wider than the area", true, 900, 200, {100, 220}},
                         Case{"taller than the area", true, 300, 700, {350, 20}},
                         Case{"uncentred", false, 300, 200, {40 + 15, 30 + 13}}}) {
        PlacementFacts facts{c.frameWidth, c.frameHeight, area, 40, 30};
        const ScreenPoint at = dialogPosition(facts, c.centred, {6, 13}, 10, 8);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

TEST_F(DialogProtocolTest, ADialogIsPlacedOnceWhenItFirstShows) {
    const DialogHandle dialog = add(1, 0, style::centred);
    renderer.facts = {300, 200, {0, 0, 800, 600}, 0, 0};
    ASSERT_TRUE(protocol.showModeless(dialog, nullptr));
    protocol.showState(dialog, 0);
    protocol.showState(dialog, 1);
    EXPECT_EQ(renderer.placements[dialog], 1);
    EXPECT_EQ(renderer.moves[dialog].x, 250);
    EXPECT_EQ(renderer.moves[dialog].y, 200);

    const DialogHandle hidden = add(2);
    protocol.showState(hidden, 0);
    EXPECT_EQ(renderer.placements[hidden], 0) << "hiding a dialog places nothing";
}

TEST_F(DialogProtocolTest, TheFirstFocusGoesWhereItWasAskedBeforeTheDialogShowed) {
    struct Case {
        const char* name;
        int asked; // 0: not asked
        bool askedHasWindow;
        int expected;
    };
    for (const Case c : {Case{"asked for", 12, true, 12}, Case{"none asked", 0, true, 11},
                         Case{"asked for a control now gone", 12, false, 11}}) {
        const DialogHandle dialog = add(1);
        addControl(dialog, 10, false);
        addControl(dialog, 11, true);
        addControl(dialog, 12, true);
        renderer.focusDialog = 0;
        renderer.focusId = 0;
        if (c.asked != 0) {
            protocol.setFocus(dialog, c.asked);
            EXPECT_EQ(renderer.focusDialog, 0u) << c.name << ": a hidden dialog takes no focus";
        }
        book.findDialogRecord(dialog)->controls.back().window = c.askedHasWindow;
        ASSERT_TRUE(protocol.showModeless(dialog, nullptr));
        EXPECT_EQ(renderer.focusId, c.expected) << c.name;
        EXPECT_FALSE(book.findDialogRecord(dialog)->hasPendingFocus) << c.name;
        book.forget(dialog);
        renderer.shown.clear();
    }
}

TEST_F(DialogProtocolTest, FocusAlreadyInsideStaysAndAShownDialogIsFocusedAtOnce) {
    const DialogHandle dialog = add(1);
    addControl(dialog, 11, true);
    addControl(dialog, 12, true);
    ASSERT_TRUE(protocol.showModeless(dialog, nullptr));
    protocol.setFocus(dialog, 12);
    EXPECT_EQ(renderer.focusId, 12);
    protocol.showState(dialog, 1);
    EXPECT_EQ(renderer.focusId, 12) << "showing it again keeps the focus where it is";
    protocol.setFocus(dialog, 77);
    EXPECT_EQ(renderer.focusId, 12) << "no control of that id";
}

TEST_F(DialogProtocolTest, ColoursGoToTheDialogOrToEveryControlOfTheIdWithAWindow) {
    const DialogHandle dialog = add(1);
    addControl(dialog, 5, false);
    addControl(dialog, 6, false);
    addControl(dialog, 5, false).window = false;
    protocol.setColors(dialog, kTheDialog, rgb(1, 2, 3), rgb(4, 5, 6));
    protocol.setColors(dialog, 5, rgb(7, 8, 9), kTransparent);
    const FakeDialog& record = *book.findDialogRecord(dialog);
    EXPECT_EQ(record.textColour, rgb(1, 2, 3));
    EXPECT_EQ(record.backgroundColour, rgb(4, 5, 6));
    EXPECT_EQ(record.controls[0].textColour, rgb(7, 8, 9));
    EXPECT_EQ(record.controls[0].backgroundColour, kTransparent);
    EXPECT_EQ(record.controls[1].textColour, kSystemColour);
    EXPECT_EQ(record.controls[2].textColour, kSystemColour);
    EXPECT_EQ(renderer.repainted, (std::vector<int>{DialogRenderer::kWholeDialog, 0}));
}

// A dialog whose end is under way counts as gone for every operation, whoever asks.
DialogProtocol<FakeDialog>* protocolUnderTest = nullptr;
Book* bookUnderTest = nullptr;
std::vector<std::string> duringDestroy;
int tryEverythingAtDestroy(DialogHandle dialog, std::uint32_t code, std::uint32_t, std::intptr_t) {
    if (code != kDestroyEvent) {
        return 0;
    }
    DialogProtocol<FakeDialog>& protocol = *protocolUnderTest;
    Book& book = *bookUnderTest;
    const auto note = [](const char* what, bool result) {
        duringDestroy.push_back(std::string(what) + (result ? " yes" : " no"));
    };
    note("in the book", book.findDialogRecord(dialog) != nullptr);
    note("living", book.findLivingDialog(dialog) != nullptr);
    note("has a size", book.dialogSize(dialog).width != 0);
    note("listed", !book.allDialogs().empty());
    note("modal", protocol.showModal(dialog, nullptr, nullptr));
    note("modeless", protocol.showModeless(dialog, nullptr));
    protocol.setColors(dialog, kTheDialog, rgb(9, 9, 9), rgb(9, 9, 9));
    note("coloured", book.findDialogRecord(dialog)->textColour == rgb(9, 9, 9));
    protocol.setFocus(dialog, 11);
    note("pending focus", book.findDialogRecord(dialog)->hasPendingFocus);
    int result = -1;
    book.findDialogRecord(dialog)->resultSlot = &result;
    protocol.endDialog(dialog, 4);
    note("ended again", result == 4);
    return 0;
}

TEST_F(DialogProtocolTest, ADialogBeingDestroyedIsGoneForEveryOperation) {
    protocolUnderTest = &protocol;
    bookUnderTest = &book;
    duringDestroy.clear();
    const DialogHandle dialog = add(1);
    addControl(dialog, 11, true);
    ASSERT_TRUE(protocol.showModeless(dialog, tryEverythingAtDestroy));
    protocol.endDialog(dialog, 0);
    EXPECT_EQ(duringDestroy,
              (std::vector<std::string>{"in the book yes", "living no", "has a size no",
                                        "listed no", "modal no", "modeless no", "coloured no",
                                        "pending focus no", "ended again no"}));
    EXPECT_EQ(book.findDialogRecord(dialog), nullptr);
}

TEST(MessageBoxAnswers, EachButtonSetGivesWindowsAnswersDefaultAndEscape) {
    struct Case {
        std::uint32_t style;
        std::vector<int> answers;
        std::size_t defaultIndex;
        int escape;
        int closed;
    };
    using namespace boxAnswer;
    const Case cases[] = {
        {0x0, {ok}, 0, ok, ok},
        {0x1, {ok, cancel}, 0, cancel, cancel},
        {0x101, {ok, cancel}, 1, cancel, cancel},
        {0x2, {boxAnswer::abort, retry, ignore}, 0, 0, cancel},
        {0x202, {boxAnswer::abort, retry, ignore}, 2, 0, cancel},
        {0x3, {yes, no, cancel}, 0, cancel, cancel},
        {0x4, {yes, no}, 0, 0, cancel},
        {0x204, {yes, no}, 0, 0, cancel}, // a third default of two buttons: the first
        {0x15, {retry, cancel}, 0, cancel, cancel},
        {0x6, {ok}, 0, ok, ok}, // a set Windows does not have: OK alone
    };
    for (const Case& c : cases) {
        const MessageBoxButtons buttons = messageBoxButtons(c.style);
        EXPECT_EQ(buttons.answers, c.answers) << c.style;
        EXPECT_EQ(buttons.defaultIndex, c.defaultIndex) << c.style;
        EXPECT_EQ(buttons.escapeAnswer, c.escape) << c.style;
        EXPECT_EQ(buttons.closedAnswer, c.closed) << c.style;
    }
}

TEST_F(DialogProtocolTest, AMessageBoxHoldsEveryDialogAndIsInTheLogWhileItRuns) {
    const DialogHandle main = add(1);
    const DialogHandle tool = add(2, main);
    const std::size_t before = messageBoxesShown().size();
    bool heldDuring = false;
    std::string loggedText;
    const int answer =
        runMessageBox(book, std::string_view("Gone?\0x", 7), 0x4, "", [&](std::uint64_t serial) {
            heldDuring = !enabled(main) && !enabled(tool);
            EXPECT_EQ(messageBoxesShown().back().serial, serial);
            loggedText = messageBoxesShown().back().text;
            EXPECT_EQ(messageBoxesShown().back().caption, "Error");
            return boxAnswer::no;
        });
    EXPECT_EQ(answer, boxAnswer::no);
    EXPECT_TRUE(heldDuring);
    EXPECT_EQ(loggedText, "Gone?");
    EXPECT_TRUE(enabled(main));
    EXPECT_TRUE(enabled(tool));
    EXPECT_EQ(messageBoxesShown().size(), before);
}

TEST(DialogUnits, PixelsAreRoundedHalfAwayFromZeroAsMulDivRoundsThem) {
    struct Case {
        int units;
        int across, down;
    };
    // Base units 6 and 13: 1.5 pixels a unit across, 1.625 down.
    for (const Case c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{3, 5, 5}, Case{10, 15, 16},
                         Case{-1, -2, -2}, Case{-3, -5, -5}}) {
        EXPECT_EQ(horizontalPixels({6, 13}, c.units), c.across) << c.units;
        EXPECT_EQ(verticalPixels({6, 13}, c.units), c.down) << c.units;
    }
    EXPECT_EQ(dialogUnitsAcross({6, 13}, 15), 10);
    EXPECT_EQ(dialogUnitsAcross({6, 13}, 16), 11) << "rounded up, so that the text fits";
    EXPECT_EQ(dialogUnitsAcross({0, 0}, 16), 0);
}

} // namespace
} // namespace velstrom

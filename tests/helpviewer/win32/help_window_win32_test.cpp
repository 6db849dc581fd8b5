// The Win32 help viewer's window, in this process, used as a reader would: clicking the
// contents, following links, keys.

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "helpviewer/help_file.h"
#include "helpviewer/win32/accessible_name.h"
#include "helpviewer/win32/help_view.h"
#include "helpviewer/win32/wide_text.h"
#include "tests/helpviewer/win32/viewer_input.h"
#include "tests/support/temp_folder.h"

namespace velstrom::help {
namespace {

using testing::clickAt;
using testing::pressKey;
using testing::runEvents;
using testing::windowText;

constexpr int kSettleMs = 200;
constexpr int kWaitMs = 3000;

std::string fixtureFolder() {
    const char* folder = std::getenv("VELSTROM_TEST_DATA");
    return folder == nullptr ? "." : folder;
}

std::string treeItemText(HWND tree, HTREEITEM item) {
    wchar_t text[256] = {};
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 256;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return utf8Of(text);
}

// The contents as "depth:title" lines, depth first, the way the tree shows them.
void collect(HWND tree, HTREEITEM item, int depth, std::vector<std::string>& lines) {
    for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
        lines.push_back(std::to_string(depth) + ":" + treeItemText(tree, item));
        collect(tree, TreeView_GetChild(tree, item), depth + 1, lines);
    }
}

std::vector<std::string> outline(HWND tree) {
    std::vector<std::string> lines;
    collect(tree, TreeView_GetRoot(tree), 0, lines);
    return lines;
}

HTREEITEM contentsItem(HWND tree, const std::string& title) {
    std::vector<HTREEITEM> open{TreeView_GetRoot(tree)};
    while (!open.empty()) {
        HTREEITEM item = open.back();
        open.pop_back();
        for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
            if (treeItemText(tree, item) == title) {
                return item;
            }
            open.push_back(TreeView_GetChild(tree, item));
        }
    }
    return nullptr;
}

// The line of text showing at the top of the view.
std::string topLine(HWND text) {
    RECT page{};
    SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&page));
    POINTL at{page.left + 5, page.top + 2};
    const auto position = SendMessageW(text, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at));
    const auto line = SendMessageW(text, EM_EXLINEFROMCHAR, 0, position);
    wchar_t buffer[512] = {};
    buffer[0] = static_cast<wchar_t>(std::size(buffer) - 1); // EM_GETLINE reads the size here
    const auto length =
        SendMessageW(text, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    std::wstring shown(buffer, static_cast<std::size_t>(length));
    while (!shown.empty() && (shown.back() == L'\r' || shown.back() == L'\n')) {
        shown.pop_back();
    }
    return utf8Of(shown);
}

// The text of line `line` of the text box, without its paragraph mark.
std::string lineText(HWND text, LRESULT line) {
    wchar_t buffer[512] = {};
    buffer[0] = static_cast<wchar_t>(std::size(buffer) - 1); // EM_GETLINE reads the size here
    const auto length =
        SendMessageW(text, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    std::wstring shown(buffer, static_cast<std::size_t>(length));
    while (!shown.empty() && (shown.back() == L'\r' || shown.back() == L'\n')) {
        shown.pop_back();
    }
    return utf8Of(shown);
}

// The line the caret stands in, which a screen reader reads as the caret moves.
std::string lineAtCaret(HWND text) {
    CHARRANGE caret{};
    SendMessageW(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    return lineText(text, SendMessageW(text, EM_EXLINEFROMCHAR, 0, caret.cpMax));
}

// Where a text first appears in the view, in client coordinates of the text box; the point
// lies a few characters into it and halfway down its line.
POINT pointOfText(HWND text, const std::string& wanted, long into = 3) {
    std::wstring find = wideOf(wanted);
    FINDTEXTEXW search{};
    search.chrg = {0, -1};
    search.lpstrText = find.c_str();
    const auto found = SendMessageW(text, EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE,
                                    reinterpret_cast<LPARAM>(&search));
    if (found < 0) {
        ADD_FAILURE() << "\"" << wanted << "\" is not in the text";
        return {};
    }
    POINTL at{};
    SendMessageW(text, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), found + into);
    return {at.x + 2, at.y + 6};
}

class HelpWindowWin32 : public ::testing::Test {
  protected:
    void SetUp() override {
        window = createHelpWindow(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        SetWindowPos(window, nullptr, 0, 0, 700, 300, SWP_NOZORDER);
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        runEvents(window, 50);
    }
    void TearDown() override {
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        runEvents(nullptr, 20);
    }

    HWND contents() const { return GetDlgItem(window, kContentsId); }
    HWND text() const { return GetDlgItem(window, kTextId); }

    void openFixture() {
        openHelpFile(window, "nested_guide.hlp", fixtureFolder(), fixtureFolder());
        runEvents(window, 50);
    }

    void clickItem(const std::string& title) {
        const HTREEITEM item = contentsItem(contents(), title);
        ASSERT_NE(item, nullptr) << title;
        TreeView_EnsureVisible(contents(), item);
        RECT rect{};
        ASSERT_TRUE(TreeView_GetItemRect(contents(), item, &rect, TRUE));
        clickAt(contents(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }

    // Runs the window until the top line is `title`; true if it came to be.
    bool topLineBecomes(const std::string& title) {
        runEvents(window, kWaitMs, [&] { return topLine(text()) == title; });
        return topLine(text()) == title;
    }

    HWND window = nullptr;
};

TEST_F(HelpWindowWin32, TitleAndContentsFollowTheHeadings) {
    openFixture();
    EXPECT_EQ(windowText(window), "Velstrom Help");
    EXPECT_TRUE(IsWindowVisible(contents()));
    // A fourth-level heading right under a second-level one goes under that one.
    EXPECT_EQ(
        outline(contents()),
        (std::vector<std::string>{"0:Guide", "1:First part", "2:First subpart", "2:Second subpart",
                                  "1:Second part", "2:Deep note", "0:Appendix"}));
    EXPECT_NE(windowText(text()).find("Text of the first subpart."), std::string::npos);
    // The text starts at its beginning, not wherever loading left the caret.
    EXPECT_EQ(SendMessageW(text(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(topLine(text()), "Guide");
}

TEST_F(HelpWindowWin32, ClickingAHeadingInTheContentsShowsItAtTheTop) {
    openFixture();
    // Back and forth, so that each click has to move the text up or down.
    for (const char* title : {"Appendix", "First subpart", "Deep note", "Guide", "Second part"}) {
        SCOPED_TRACE(title);
        clickItem(title);
        EXPECT_TRUE(topLineBecomes(title)) << "top line: " << topLine(text());
    }
}

TEST_F(HelpWindowWin32, ArrowKeysInTheContentsMoveFromHeadingToHeading) {
    openFixture();
    clickItem("First part");
    ASSERT_TRUE(topLineBecomes("First part"));
    pressKey(VK_DOWN);
    EXPECT_TRUE(topLineBecomes("First subpart")) << topLine(text());
    pressKey(VK_END);
    EXPECT_TRUE(topLineBecomes("Appendix")) << topLine(text());
}

TEST_F(HelpWindowWin32, LinkToAHeadingLeadsThere) {
    openFixture();
    clickAt(text(), pointOfText(text(), "the second subpart"));
    EXPECT_TRUE(topLineBecomes("Second subpart")) << topLine(text());
    const HTREEITEM current = TreeView_GetSelection(contents());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(treeItemText(contents(), current), "Second subpart");
}

TEST_F(HelpWindowWin32, LinksLeavingTheHelpFileOpenNothing) {
    showHelpText(window, "# Top\n\n[away](https://example.org/) and [file](other.hlp) and "
                         "[nowhere](#no-such-heading)\n");
    runEvents(window, 50);
    const std::string before = windowText(text());
    for (const char* link : {"away", "file", "nowhere"}) {
        SCOPED_TRACE(link);
        clickAt(text(), pointOfText(text(), link, 1));
        runEvents(window, kSettleMs);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(windowText(text()), before);
        EXPECT_EQ(topLine(text()), "Top");
    }
}

TEST_F(HelpWindowWin32, ImagesShowTheirDescriptionOnly) {
    ::velstrom::testing::TempFolder folder;
    ::velstrom::testing::writeFileBytes(folder / "form.png", "not looked at");
    showHelpText(window, "# Pictures\n\nBefore ![The main window](form.png) after.\n");
    EXPECT_NE(windowText(text()).find("Before The main window after."), std::string::npos)
        << windowText(text());
}

TEST_F(HelpWindowWin32, MissingFileIsReportedInTheWindow) {
    ::velstrom::testing::TempFolder working;
    ::velstrom::testing::TempFolder program;
    openHelpFile(window, "velstrom.hlp", working.path().string(), program.path().string());
    const std::string shown = windowText(text());
    EXPECT_NE(shown.find("Help file not found"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"velstrom.hlp\""), std::string::npos) << shown;
    for (const std::string& folder :
         candidateFolders(working.path().string(), program.path().string())) {
        EXPECT_NE(shown.find(folder), std::string::npos) << folder << " in " << shown;
    }
    EXPECT_FALSE(IsWindowVisible(contents()));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(HelpWindowWin32, UnreadableFileIsReportedInTheWindow) {
    ::velstrom::testing::TempFolder working;
    ::velstrom::testing::writeFileBytes(working / "velstrom.hlp",
                                        std::string(kLargestHelpFile + 1, '#'));
    openHelpFile(window, "velstrom.hlp", working.path().string(), working.path().string());
    const std::string shown = windowText(text());
    EXPECT_NE(shown.find("Help file cannot be read"), std::string::npos) << shown;
    EXPECT_NE(shown.find("too large"), std::string::npos) << shown;
    EXPECT_FALSE(IsWindowVisible(contents()));
}

TEST_F(HelpWindowWin32, ANewFileReplacesTheNoticeAndTheOldContents) {
    ::velstrom::testing::TempFolder empty;
    openHelpFile(window, "nested_guide.hlp", empty.path().string(), empty.path().string());
    openFixture();
    EXPECT_TRUE(IsWindowVisible(contents()));
    EXPECT_EQ(TreeView_GetCount(contents()), 7u);
    showHelpText(window, "# Only\n\nOne heading.\n");
    EXPECT_EQ(outline(contents()), std::vector<std::string>{"0:Only"});
}

struct CloseKey {
    const char* what;
    int focus; // the control holding the focus
    WORD key;
    std::vector<WORD> held;
};

void PrintTo(const CloseKey& closeKey, std::ostream* out) {
    *out << closeKey.what;
}

class HelpWindowWin32CloseKey : public HelpWindowWin32,
                                public ::testing::WithParamInterface<CloseKey> {};

TEST_P(HelpWindowWin32CloseKey, ClosesTheWindow) {
    openFixture();
    const HWND focus = GetDlgItem(window, GetParam().focus);
    // Into the control, as a user would: a click.
    RECT rect{};
    GetClientRect(focus, &rect);
    clickAt(focus, {rect.right / 2, 10});
    ASSERT_EQ(GetFocus(), focus);
    pressKey(GetParam().key, GetParam().held);
    runEvents(window, kWaitMs, [&] { return !IsWindow(window); });
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpWindowWin32CloseKey,
                         ::testing::Values(CloseKey{"EscInTheText", kTextId, VK_ESCAPE, {}},
                                           CloseKey{"EscInTheContents", kContentsId, VK_ESCAPE, {}},
                                           CloseKey{"CtrlWInTheText", kTextId, 'W', {VK_CONTROL}}),
                         [](const ::testing::TestParamInfo<CloseKey>& info) {
                             return std::string(info.param.what);
                         });

// What a screen reader needs: plain topics that claim no open state, Enter on a topic taking
// the caret to its title in the text, and a caret that the arrows move line by line.
TEST_F(HelpWindowWin32, PlainTopicsAreNotMarkedOpen) {
    openFixture();
    for (const std::string& line : outline(contents())) {
        const std::string title = line.substr(line.find(':') + 1);
        SCOPED_TRACE(title);
        const HTREEITEM item = contentsItem(contents(), title);
        const bool hasTopicsUnder = TreeView_GetChild(contents(), item) != nullptr;
        const UINT state = TreeView_GetItemState(contents(), item, TVIS_EXPANDED);
        EXPECT_EQ((state & TVIS_EXPANDED) != 0, hasTopicsUnder);
    }
}

TEST_F(HelpWindowWin32, EnterOnATopicPutsTheCaretOnItsTitle) {
    openFixture();
    for (const char* title : {"Second subpart", "Appendix"}) {
        SCOPED_TRACE(title);
        clickItem(title);
        ASSERT_TRUE(topLineBecomes(title));
        SetFocus(text());
        SetFocus(contents());
        pressKey(VK_RETURN);
        runEvents(window, kWaitMs, [&] { return GetFocus() == text(); });
        EXPECT_EQ(GetFocus(), text());
        EXPECT_EQ(lineAtCaret(text()), title);
        // The line told with the title is the one the first Down reaches.
        const std::string told = utf8Of(firstLineUnderCaret(text()));
        pressKey(VK_DOWN);
        runEvents(window, kWaitMs, [&] { return lineAtCaret(text()) != title; });
        EXPECT_EQ(told, lineAtCaret(text()));
        EXPECT_EQ(told.rfind("Text of the", 0), 0u) << told;
    }
}

TEST_F(HelpWindowWin32, TheFirstLineUnderTheTitleIsTheNextParagraphs) {
    struct Case {
        const char* markdown;
        const char* told;
    };
    const Case cases[] = {
        {"# Top\n\nFirst words.\n\nMore words.\n", "First words."},
        {"# Only a title\n", ""},
        {"# Top\n\n## Under it\n\nText.\n", "Under it"},
        // The bullet is the line's own, and read with it.
        {"# Top\n\n- the first item\n- the second\n", "\u2022 the first item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        showHelpText(window, c.markdown);
        EXPECT_EQ(utf8Of(firstLineUnderCaret(text())), c.told);
    }
    // A title that wraps: the line after the whole title, not its second half.
    SetWindowPos(window, nullptr, 0, 0, 420, 300, SWP_NOZORDER | SWP_NOMOVE);
    showHelpText(window, "# A title long enough to wrap in a narrow window\n\nFirst words.\n");
    runEvents(window, 50);
    EXPECT_EQ(utf8Of(firstLineUnderCaret(text())), "First words.");
}

TEST_F(HelpWindowWin32, ArrowKeysMoveTheCaretThroughTheText) {
    openFixture();
    SetFocus(text());
    EXPECT_EQ(lineAtCaret(text()), "Guide");
    pressKey(VK_DOWN);
    runEvents(window, kWaitMs, [&] { return lineAtCaret(text()) != "Guide"; });
    EXPECT_EQ(lineAtCaret(text()), "Opening words of the guide.");
    pressKey(VK_NEXT);
    runEvents(window, kWaitMs,
              [&] { return lineAtCaret(text()) != "Opening words of the guide."; });
    EXPECT_NE(lineAtCaret(text()), "Opening words of the guide.");
}

// The name a screen reader gives the control, or with `description` the words it reads after
// the name, through Active Accessibility.
std::wstring accessibleName(HWND control, bool description = false) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        accessible == nullptr) {
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring found;
    const HRESULT got = description ? accessible->get_accDescription(self, &name)
                                    : accessible->get_accName(self, &name);
    if (SUCCEEDED(got) && name != nullptr) {
        found = name;
        SysFreeString(name);
    }
    accessible->Release();
    return found;
}

// Where the annotation service works (Windows): Wine makes one whose every call fails, and its
// proxy names a rich edit by its whole text, which no annotation can change there.
TEST_F(HelpWindowWin32, PanesAreNamedForAScreenReader) {
    IAccPropServices* service = nullptr;
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool made =
        SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&service)));
    const bool annotates =
        made &&
        SUCCEEDED(service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          PROPID_ACC_HELP, L"probe")) &&
        SUCCEEDED(service->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          &PROPID_ACC_HELP, 1));
    if (service != nullptr) {
        service->Release();
    }
    if (!annotates) {
        GTEST_SKIP() << "this system's annotation service does not annotate (Wine)";
    }
    openFixture();
    EXPECT_EQ(accessibleName(text()), kTextAccessibleName);
    EXPECT_EQ(accessibleName(contents()), kContentsAccessibleName);
    // Enter on a topic: the text takes the focus with the topic's first line to be read after
    // the title at the caret; back from the contents by Tab, with nothing more.
    SetFocus(contents());
    pressKey(VK_RETURN);
    runEvents(window, kWaitMs, [&] { return GetFocus() == text(); });
    EXPECT_EQ(accessibleName(text(), true), L"Opening words of the guide.");
    SetFocus(contents());
    pressKey(VK_TAB);
    runEvents(window, kWaitMs, [&] { return GetFocus() == text(); });
    EXPECT_EQ(accessibleName(text(), true), L"");
}

TEST_F(HelpWindowWin32, OtherKeysLeaveItOpen) {
    showHelpText(window, "# Top\n\nText.\n");
    SetFocus(text());
    for (const WORD key : {WORD(VK_RETURN), WORD(VK_SPACE), WORD(VK_NEXT), WORD(VK_TAB)}) {
        pressKey(key);
        runEvents(window, kSettleMs);
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

} // namespace
} // namespace velstrom::help

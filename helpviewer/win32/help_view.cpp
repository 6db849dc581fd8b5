#include "helpviewer/win32/help_view.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "helpviewer/help_document.h"
#include "helpviewer/help_file.h"
#include "helpviewer/win32/accessible_name.h"
#include "helpviewer/win32/rich_text_fill.h"
#include "helpviewer/win32/wide_text.h"

namespace velstrom::help {

namespace {

constexpr wchar_t kClassName[] = L"VelstromHelpWindow";
// Sizes in pixels at 96 DPI. The viewer tells Windows that it follows the screen's DPI (its
// manifest), so it scales them itself, as its fonts scale by their points.
constexpr int kWindowWidth = 860;
constexpr int kWindowHeight = 620;
constexpr int kContentsWidth = 240;
constexpr int kPageMargin = 14;

int scaledToScreen(int pixelsAt96) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return MulDiv(pixelsAt96, dpi > 0 ? dpi : 96, 96);
}

struct ViewState {
    HWND contents = nullptr;
    HWND text = nullptr;
    bool contentsShown = false;
    // Set when the help opens and by Enter on a topic: the text, as it next takes the focus,
    // tells the first line under the title at the caret.
    bool tellOnFocus = false;
    FilledText filled;
    std::vector<HTREEITEM> items; // one per heading, in the same order
};

ViewState* stateOf(HWND window) {
    return reinterpret_cast<ViewState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void layOut(HWND window) {
    ViewState* state = stateOf(window);
    if (state == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int left = state->contentsShown ? scaledToScreen(kContentsWidth) : 0;
    ShowWindow(state->contents, state->contentsShown ? SW_SHOW : SW_HIDE);
    MoveWindow(state->contents, 0, 0, left, height, TRUE);
    MoveWindow(state->text, left, 0, width - left, height, TRUE);
    // A margin around the page. (EM_SETMARGINS is all but ignored by Wine's rich edit; the
    // formatting rectangle works on both, but must be set again after every resize.)
    RECT page{};
    GetClientRect(state->text, &page);
    const int margin = scaledToScreen(kPageMargin);
    InflateRect(&page, -margin, -margin / 2);
    SendMessageW(state->text, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&page));
}

// Gives the text the focus, with the first line under the caret as its description when that
// is to be told. A screen reader reads the description with the text's name and the line at
// the caret as the focus arrives; the annotation service tells it of no later change.
void focusText(HWND window) {
    ViewState& state = *stateOf(window);
    if (state.tellOnFocus) {
        state.tellOnFocus = false;
        setAccessibleDescription(state.text, firstLineUnderCaret(state.text));
    }
    SetFocus(state.text);
}

void buildContents(HWND window) {
    ViewState& state = *stateOf(window);
    TreeView_DeleteAllItems(state.contents);
    state.items.clear();
    // Each heading goes under the nearest heading before it of a higher rank.
    std::vector<std::pair<int, HTREEITEM>> open;
    for (std::size_t i = 0; i < state.filled.headings.size(); ++i) {
        const HeadingPlace& heading = state.filled.headings[i];
        while (!open.empty() && open.back().first >= heading.level) {
            open.pop_back();
        }
        std::wstring title = wideOf(heading.title);
        TVINSERTSTRUCTW insert{};
        insert.hParent = open.empty() ? TVI_ROOT : open.back().second;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = title.data();
        insert.item.lParam = static_cast<LPARAM>(i);
        const auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(state.contents, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        state.items.push_back(item);
        open.emplace_back(heading.level, item);
    }
    // Only headings with headings under them are opened: a plain topic marked open would be
    // called "expanded" by a screen reader.
    for (const HTREEITEM item : state.items) {
        if (TreeView_GetChild(state.contents, item) != nullptr) {
            TreeView_Expand(state.contents, item, TVE_EXPAND);
        }
    }
    state.contentsShown = !state.items.empty();
    layOut(window);
}

void scrollToTop(HWND text) {
    POINT origin{0, 0};
    SendMessageW(text, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&origin));
}

// The heading goes to the top of the view, not merely somewhere into it. EM_LINESCROLL would
// count lines of the default height (Wine's rich edit does), which the larger heading lines
// and the paragraph spacing put off; the scroll position is in pixels.
void scrollHeadingToTop(HWND text, long position) {
    CHARRANGE caret{position, position};
    SendMessageW(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    POINT scroll{};
    SendMessageW(text, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    POINTL at{};
    SendMessageW(text, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), position);
    // The position is in client coordinates, which start above the page margin.
    RECT page{};
    SendMessageW(text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&page));
    POINT wanted{0, scroll.y + at.y - page.top};
    if (wanted.y < 0) {
        wanted.y = 0;
    }
    SendMessageW(text, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&wanted));
}

void followLink(HWND window, long at) {
    ViewState& state = *stateOf(window);
    for (const LinkPlace& link : state.filled.links) {
        if (at < link.start || at >= link.end) {
            continue;
        }
        // Links inside the help file lead to its own headings; the viewer opens nothing else.
        if (link.target.size() < 2 || link.target[0] != '#') {
            return;
        }
        const std::string wanted = link.target.substr(1);
        for (std::size_t i = 0; i < state.filled.headings.size(); ++i) {
            if (headingAnchor(state.filled.headings[i].title) == wanted) {
                TreeView_SelectItem(state.contents, state.items[i]);
                // Selecting an item that is already current sends no notification.
                scrollHeadingToTop(state.text, state.filled.headings[i].position);
                return;
            }
        }
        return;
    }
}

LRESULT onNotify(HWND window, const NMHDR& header) {
    ViewState& state = *stateOf(window);
    if (header.hwndFrom == state.contents && header.code == TVN_SELCHANGEDW) {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        goToContentsItem(window, change.itemNew.hItem);
    } else if (header.hwndFrom == state.contents && header.code == NM_RETURN) {
        // Enter on a topic goes over to the text with the caret on its title, where a screen
        // reader reads on.
        goToContentsItem(window, TreeView_GetSelection(state.contents));
        state.tellOnFocus = true;
        focusText(window);
        return TRUE;
    } else if (header.hwndFrom == state.contents && header.code == NM_SETFOCUS) {
        // The reader has moved on to the contents: the text has nothing more to tell.
        state.tellOnFocus = false;
    } else if (header.hwndFrom == state.text && header.code == EN_LINK) {
        const auto& link = reinterpret_cast<const ENLINK&>(header);
        if (link.msg == WM_LBUTTONUP) {
            followLink(window, link.chrg.cpMin);
        }
    }
    return 0;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto state = std::make_unique<ViewState>();
        state->contents = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES |
                                              TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                                          0, 0, 0, 0, window, reinterpret_cast<HMENU>(kContentsId),
                                          create->hInstance, nullptr);
        state->text = CreateWindowExW(
            WS_EX_CLIENTEDGE, RICHEDIT_CLASSW, L"",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                ES_AUTOVSCROLL | ES_NOHIDESEL,
            0, 0, 0, 0, window, reinterpret_cast<HMENU>(kTextId), create->hInstance, nullptr);
        if (state->contents == nullptr || state->text == nullptr) {
            return -1;
        }
        SendMessageW(state->contents, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        SendMessageW(state->text, EM_SETEVENTMASK, 0, ENM_LINK);
        setAccessibleName(state->text, kTextAccessibleName);
        setAccessibleName(state->contents, kContentsAccessibleName);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
        return 0;
    }
    case WM_SIZE:
        layOut(window);
        return 0;
    case WM_SETFOCUS:
        if (stateOf(window) != nullptr) {
            focusText(window);
        }
        return 0;
    case WM_COMMAND:
        // Coming back to the text, the reader hears the line at the caret alone.
        if (ViewState* state = stateOf(window); state != nullptr &&
                                                reinterpret_cast<HWND>(lParam) == state->text &&
                                                HIWORD(wParam) == EN_KILLFOCUS) {
            setAccessibleDescription(state->text, std::wstring());
        }
        break;
    case WM_NOTIFY:
        return onNotify(window, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        delete stateOf(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass(HINSTANCE instance) {
    static bool registered = false;
    if (registered) {
        return true;
    }
    // The rich edit control lives in its own library, which registers its class when loaded;
    // version 2 or later counts paragraph marks as one character, as the filler does.
    if (LoadLibraryW(L"riched20.dll") == nullptr) {
        return false;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Velstrom's icon from winhlp32.rc; a test program without it shows the system's default.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (windowClass.hIcon == nullptr) {
        windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    }
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    registered = RegisterClassExW(&windowClass) != 0;
    return registered;
}

std::string bulletList(const std::vector<std::string>& items) {
    std::string markdown;
    for (const std::string& item : items) {
        // The items are folder names: nothing in them is Markdown.
        markdown += "- ";
        for (const char c : item) {
            if (c == '\\' || c == '*' || c == '_' || c == '[' || c == ']' || c == '`' || c == '&' ||
                c == '!') {
                markdown += '\\';
            }
            markdown += c;
        }
        markdown += "\n";
    }
    return markdown;
}

} // namespace

HWND createHelpWindow(HINSTANCE instance) {
    if (!registerClass(instance)) {
        return nullptr;
    }
    // No larger than the desktop's free area (a small screen at a large scale).
    RECT desktop{0, 0, 1 << 15, 1 << 15};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    const int width = std::min<int>(scaledToScreen(kWindowWidth), desktop.right - desktop.left);
    const int height = std::min<int>(scaledToScreen(kWindowHeight), desktop.bottom - desktop.top);
    return CreateWindowExW(0, kClassName, wideOf(kWindowTitle).c_str(), WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, instance,
                           nullptr);
}

void openHelpFile(HWND window, const std::string& requested, const std::string& workingDir,
                  const std::string& programDir) {
    const std::string path = resolveHelpFile(requested, workingDir, programDir);
    if (path.empty()) {
        showNotice(window, "Help file not found",
                   "The help file \"" + requested +
                       "\" was not found. It was looked for in these folders:",
                   candidateFolders(workingDir, programDir));
        return;
    }
    const HelpText help = readHelpFile(path);
    if (!help.ok) {
        showNotice(window, "Help file cannot be read",
                   "The help file \"" + path + "\" cannot be read: " + help.error, {});
        return;
    }
    showHelpText(window, help.text);
}

void showHelpText(HWND window, std::string_view markdown) {
    ViewState& state = *stateOf(window);
    state.filled = fillRichText(state.text, parseHelpDocument(markdown));
    buildContents(window);
    scrollToTop(state.text);
    state.tellOnFocus = true;
}

void showNotice(HWND window, const std::string& heading, const std::string& paragraph,
                const std::vector<std::string>& items) {
    ViewState& state = *stateOf(window);
    HelpDocument notice;
    HelpBlock title;
    title.kind = BlockKind::heading;
    title.level = 2;
    title.runs.push_back({heading, false, false, {}, false});
    notice.blocks.push_back(title);
    HelpBlock text;
    text.runs.push_back({paragraph, false, false, {}, false});
    notice.blocks.push_back(text);
    for (HelpBlock& item : parseHelpDocument(bulletList(items)).blocks) {
        notice.blocks.push_back(std::move(item));
    }
    state.filled = fillRichText(state.text, notice);
    // A notice has no contents: its one heading is not a place to go to.
    state.filled.headings.clear();
    buildContents(window);
    scrollToTop(state.text);
    state.tellOnFocus = true;
}

void goToContentsItem(HWND window, HANDLE item) {
    ViewState& state = *stateOf(window);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        if (state.items[i] == item) {
            scrollHeadingToTop(state.text, state.filled.headings[i].position);
            return;
        }
    }
}

std::wstring firstLineUnderCaret(HWND text) {
    CHARRANGE caret{};
    SendMessageW(text, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const auto lines = SendMessageW(text, EM_GETLINECOUNT, 0, 0);
    for (auto line = SendMessageW(text, EM_EXLINEFROMCHAR, 0, caret.cpMin) + 1; line < lines;
         ++line) {
        // A line that starts a paragraph follows its paragraph mark; the caret's own paragraph
        // may wrap onto more lines.
        const auto start = static_cast<LONG>(SendMessageW(text, EM_LINEINDEX, line, 0));
        wchar_t before[2] = {};
        TEXTRANGEW mark{{start - 1, start}, before};
        SendMessageW(text, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&mark));
        if (before[0] != L'\r') {
            continue;
        }
        wchar_t buffer[1024] = {};
        buffer[0] = static_cast<wchar_t>(std::size(buffer) - 1); // EM_GETLINE reads the size here
        const auto length = SendMessageW(text, EM_GETLINE, static_cast<WPARAM>(line),
                                         reinterpret_cast<LPARAM>(buffer));
        std::wstring spoken;
        for (const wchar_t c : std::wstring_view(buffer, static_cast<std::size_t>(length))) {
            // A picture's place is no word; the line's own end is no part of it; the tab after a
            // list item's bullet is a pause.
            if (c == L'\t') {
                spoken += L' ';
            } else if (c != L'\r' && c != L'\n' && c != 0xFFFC) {
                spoken += c;
            }
        }
        const auto first = spoken.find_first_not_of(L' ');
        if (first != std::wstring::npos) {
            return spoken.substr(first, spoken.find_last_not_of(L' ') - first + 1);
        }
    }
    return {};
}

bool handleWindowKey(HWND window, const MSG& message) {
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != window && !IsChild(window, message.hwnd))) {
        return false;
    }
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (message.wParam == VK_ESCAPE ||
        (control && (message.wParam == 'W' || message.wParam == VK_F4))) {
        DestroyWindow(window);
        return true;
    }
    if (message.wParam == VK_TAB && !control) {
        // Not a dialog: Tab is ours to move the focus between the two panes.
        ViewState& state = *stateOf(window);
        if (GetFocus() == state.text && state.contentsShown) {
            SetFocus(state.contents);
        } else {
            focusText(window);
        }
        return true;
    }
    return false;
}

} // namespace velstrom::help

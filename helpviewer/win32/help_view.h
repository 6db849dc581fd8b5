#pragma once
// The help viewer's window on Win32: a tree of the help file's headings beside its text in a
// read-only rich edit control.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace velstrom::help {

inline constexpr const char* kWindowTitle = "Velstrom Help";
// The child windows, by control id.
inline constexpr int kContentsId = 101;
inline constexpr int kTextId = 102;

// Registers the window class (once) and makes the window, not yet shown; null on failure.
HWND createHelpWindow(HINSTANCE instance);

// Shows the file named `requested` (UTF-8), looked for as resolveHelpFile does; when it
// cannot be found or read, the window says so instead.
void openHelpFile(HWND window, const std::string& requested, const std::string& workingDir,
                  const std::string& programDir);

// The help text, in Markdown; its headings make the table of contents.
void showHelpText(HWND window, std::string_view markdown);
// A notice in place of the help text.
void showNotice(HWND window, const std::string& heading, const std::string& paragraph,
                const std::vector<std::string>& items);

// Moves the text so that the heading the contents item stands for is at the top.
void goToContentsItem(HWND window, HANDLE item);

// The first line of text after the paragraph the caret is in, as the text box lays it out
// (what the first Down reaches): after the help opens, and after Enter on a topic, a screen
// reader hears it with the title at the caret.
std::wstring firstLineUnderCaret(HWND text);

// Keys meant for the whole window (Esc and Ctrl+W close it, Tab moves between the contents and
// the text). The message loop offers it every message first; true when it was used.
bool handleWindowKey(HWND window, const MSG& message);

} // namespace velstrom::help

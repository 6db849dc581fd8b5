#pragma once
// Driving the help viewer's window as a user does: real input through SendInput, and the
// viewer's own message loop run meanwhile.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace velstrom::help::testing {

// Runs the window's message loop (as the viewer's WinMain does) for `milliseconds`, or until
// `done` holds.
void runEvents(HWND window, int milliseconds, const std::function<bool()>& done = {});

// A click of the left button at a point of the window's client area.
void clickAt(HWND window, POINT client);
// Keys pressed and released in turn, the ones in `held` held down meanwhile (e.g. VK_CONTROL).
void pressKey(WORD key, const std::vector<WORD>& held = {});

// The text of a window (a control's caption or an edit's text), UTF-8.
std::string windowText(HWND window);

} // namespace velstrom::help::testing

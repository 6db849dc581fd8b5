#pragma once
// Names that a screen reader gives the viewer's two panes. A rich edit and a tree view have no
// caption of their own to be named by (the edit's window text is the guide itself).

#include <windows.h>

namespace velstrom::help {

inline constexpr const wchar_t* kTextAccessibleName = L"Help text";
inline constexpr const wchar_t* kContentsAccessibleName = L"Contents";

// Sets the name through Active Accessibility's annotation service, which answers a screen
// reader in place of the control's proxy. Where the system has no such service (Wine), the
// control keeps the proxy's own name; nothing else changes.
void setAccessibleName(HWND control, const wchar_t* name);

} // namespace velstrom::help

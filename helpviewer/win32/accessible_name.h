#pragma once
// Names that a screen reader gives the viewer's two panes, and words it reads with a name. A
// rich edit and a tree view have no caption of their own to be named by (the edit's window
// text is the guide itself).

#include <windows.h>

#include <string>

namespace velstrom::help {

inline constexpr const wchar_t* kTextAccessibleName = L"Help text";
inline constexpr const wchar_t* kContentsAccessibleName = L"Contents";

// Sets the name through Active Accessibility's annotation service, which answers a screen
// reader in place of the control's proxy. Where the system has no such service (Wine), the
// control keeps the proxy's own name; nothing else changes.
void setAccessibleName(HWND control, const wchar_t* name);
// The same for the control's description, which a screen reader reads after its name and
// value as the control takes the focus; an empty one takes the proxy's own back.
void setAccessibleDescription(HWND control, const std::wstring& description);

} // namespace velstrom::help

#pragma once
// Texts for the printer layer's failures, from the system's own messages.

#include <string>

namespace velstrom {

// "what: the system's reason." for a Win32 error code; "what." when the code is 0 (many GDI
// calls fail without setting one).
std::string withSystemReason(const std::string& what, unsigned long code);

// The common dialog library's extended error (CommDlgExtendedError), which FormatMessage does
// not know: its name and number.
std::string commonDialogError(unsigned long code);

} // namespace velstrom

#pragma once
// Text crosses the toolkit as Windows-1252 bytes; Qt holds UTF-16.

#include <string>
#include <string_view>

#include <QString>

namespace velstrom::qtkit {

// The text up to its first NUL byte, as Windows strings end there.
QString fromWindows1252(std::string_view bytes);
// A character Windows-1252 cannot hold becomes "?", as an ANSI text control of Windows gives it.
std::string toWindows1252(const QString& text);

// CR LF is the line break of the program's texts; Qt's widgets break lines at LF.
QString lineBreaksToQt(const QString& text);
QString lineBreaksToWindows(const QString& text);

} // namespace velstrom::qtkit

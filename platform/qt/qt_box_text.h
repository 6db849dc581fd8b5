#pragma once
// A text box gives back exactly the bytes it was given, changed only where the user typed: a
// Qt text box holds UTF-16 with its own line breaks, and converting all of it back would
// rewrite every lone LF or CR of a text from elsewhere as CR LF (and so lengthen it).

#include <string>
#include <string_view>

#include <QString>

namespace velstrom::qtkit {

// The bytes for what the box holds now. `given` is what it was given, `shownThen` what it held
// right after: the characters the user left alone keep their bytes, only the run between the
// unchanged start and the unchanged end is converted (line breaks typed become CR LF).
std::string bytesForContents(std::string_view given, const QString& shownThen, const QString& now,
                             bool multiLine);

} // namespace velstrom::qtkit

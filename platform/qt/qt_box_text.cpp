/*
 * Rebuilds the bytes of an edited text box so that untouched characters keep the bytes they came
 * with. The given bytes are decoded into the characters the box should show, each tied to a byte
 * offset. The texts before and after the edit are then compared from both ends, and only the
 * differing middle is encoded afresh. If the box showed anything other than the decoded text, all
 * of its contents are encoded instead.
 */
#include "platform/qt/qt_box_text.h"

#include <vector>

#include "platform/qt/qt_text_codec.h"

namespace velstrom::qtkit {

namespace {

// The shown characters with, for each, the offset of its first byte (and the end at the back).
struct ShownBytes {
    QString text;
    std::vector<std::size_t> offsets;
};

std::string_view upToNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// A CR LF pair becomes one separator with one offset: "a\r\nb" in a multi-line box gives three
// characters and the offsets 0, 1, 3, 4.
ShownBytes mapBytes(std::string_view bytes, bool multiLine) {
    bytes = upToNul(bytes);
    ShownBytes shown;
    const QString decoded = fromWindows1252(bytes); // one character per byte
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        shown.offsets.push_back(i);
        if (multiLine && (bytes[i] == '\r' || bytes[i] == '\n')) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            shown.text += QChar::ParagraphSeparator;
        } else {
            shown.text += decoded[static_cast<qsizetype>(i)];
        }
    }
    shown.offsets.push_back(bytes.size());
    return shown;
}

std::string converted(const QString& typed, bool multiLine) {
    return toWindows1252(multiLine ? lineBreaksToWindows(typed) : typed);
}

} // namespace

std::string bytesForContents(std::string_view given, const QString& shownThen, const QString& now,
                             bool multiLine) {
    given = upToNul(given);
    const ShownBytes shown = mapBytes(given, multiLine);
    if (shown.text != shownThen) {
        // The widget changed the text as it took it; nothing ties its characters to bytes.
        return converted(now, multiLine);
    }
    if (now == shownThen) {
        return std::string(given);
    }
    const qsizetype limit = std::min(now.size(), shownThen.size());
    qsizetype prefix = 0;
    while (prefix < limit && now[prefix] == shownThen[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    // Stopping at limit - prefix keeps the two runs from overlapping: for "aa" grown to "aaa" the
    // prefix is 2 and the suffix 0, so one "a" is converted.
    while (suffix < limit - prefix &&
           now[now.size() - 1 - suffix] == shownThen[shownThen.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t headEnd = shown.offsets[static_cast<std::size_t>(prefix)];
    const std::size_t tailStart =
        shown.offsets[static_cast<std::size_t>(shownThen.size() - suffix)];
    std::string bytes(given.substr(0, headEnd));
    bytes += converted(now.mid(prefix, now.size() - prefix - suffix), multiLine);
    bytes += given.substr(tailStart);
    return bytes;
}

} // namespace velstrom::qtkit

#include "platform/qt/qt_text_codec.h"

#include <optional>

#include "platform/windows1252.h"

namespace velstrom::qtkit {

QString fromWindows1252(std::string_view bytes) {
    std::size_t end = bytes.find('\0');
    if (end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    // Every character of the code page is one UTF-16 unit.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        *out++ =
            QChar(static_cast<char16_t>(windows1252ToUnicode(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::string toWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // A character the code page has no byte for becomes "?"; a surrogate pair is one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const std::optional<unsigned char> byte = unicodeToWindows1252(character);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

QString lineBreaksToQt(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QString lineBreaksToWindows(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace velstrom::qtkit

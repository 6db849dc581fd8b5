#include "platform/qt/qt_text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velstrom::qtkit {

namespace {

constexpr const char* kCodePage = "windows-1252";

// The encoder keeps its error flag for good and converts lazily, so each use gets a new one.
bool encodeOne(QStringView text, std::string& out) {
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        return false;
    }
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

QString fromWindows1252(std::string_view bytes) {
    std::size_t end = bytes.find('\0');
    if (end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    QStringDecoder decoder(kCodePage);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    if (encodeOne(text, out)) {
        return out;
    }
    // Something in it has no byte of its own: convert character by character (a surrogate pair
    // is one character) so that only those become "?".
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length = 2;
        }
        if (!encodeOne(QStringView(text).mid(i, length), out)) {
            out.push_back('?');
        }
        i += length;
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

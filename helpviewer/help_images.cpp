/*
 * Decides which pictures named by a help document are shown, and reads them. Both ways in, the
 * pass over a filled document and Qt's later requests for a resource, send the name through
 * helpImagePath and then readPicture, with helpFolder_ as the shared state. The pass must run
 * after the document has its text, since it works on the fragments it finds.
 */
#include "helpviewer/help_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace velstrom::help {

QString helpImagePath(const QString& helpFolder, const QUrl& name) {
    // A plain relative name has no scheme and passes here, as does a file URL; "https:" or "data:"
    // names do not.
    if (helpFolder.isEmpty() || !name.isValid() || name.hasQuery() ||
        (!name.scheme().isEmpty() && !name.isLocalFile())) {
        return {};
    }
    const QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo named(QDir(helpFolder), path);
    // Following links first: a link beside the help file may point anywhere.
    const QFileInfo target(named.canonicalFilePath());
    // Both sides are compared in canonical form, so a help folder reached through a link still
    // matches. The parent must be equal, not merely an ancestor: "img/a.png" is refused.
    if (!named.exists() || !target.isFile() || target.size() > kLargestHelpImage ||
        target.absolutePath() != QDir(helpFolder).canonicalPath()) {
        return {};
    }
    return target.filePath();
}

namespace {

// The picture at the path, read with no more than the limit (the file may have grown).
QImage readPicture(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The extra byte tells a file of exactly the limit, which is accepted, from a longer one.
    const QByteArray bytes = file.read(kLargestHelpImage + 1);
    return bytes.size() > kLargestHelpImage ? QImage() : QImage::fromData(bytes);
}

} // namespace

void HelpTextDocument::keepOnlyPicturesBeside(const QString& helpFolder) {
    helpFolder_ = helpFolder;
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Collected first, because changing formats during the walk could disturb the fragments being
    // iterated. The positions stay valid afterwards, as a format change moves no text.
    std::vector<Picture> pictures;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                pictures.push_back({fragment.position(), fragment.length(),
                                    fragment.charFormat().toImageFormat()});
            }
        }
    }
    for (Picture& picture : pictures) {
        const QUrl name(picture.format.name());
        const QImage image = readPicture(helpImagePath(helpFolder_, name));
        if (!image.isNull()) {
            addResource(QTextDocument::ImageResource, name, image);
            continue;
        }
        // Qt's painter of pictures loads any file a picture names that the document does not
        // hold; without a name it draws its placeholder.
        picture.format.setName(QString());
        QTextCursor cursor(this);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

QVariant HelpTextDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) {
        return {};
    }
    const QImage image = readPicture(helpImagePath(helpFolder_, name));
    return image.isNull() ? QVariant() : QVariant(image);
}

} // namespace velstrom::help

#pragma once
// The pictures a help file may show: only files that lie beside it.

#include <QByteArray>
#include <QString>
#include <QTextDocument>

class QUrl;

namespace velstrom::help {

// A picture larger than this is not shown: no guide needs one, and reading a wrong file whole
// would stall the window.
inline constexpr qint64 kLargestHelpImage = 4 * 1024 * 1024;

// The path of the picture the help file names, or empty when it is not one the viewer shows:
// it must name a regular file (after any links are followed) in `helpFolder` itself, of at most
// kLargestHelpImage bytes. Web addresses, other folders, devices and pipes are refused.
QString helpImagePath(const QString& helpFolder, const QUrl& name);

// The Qt document of the help window (HelpDocument is the parsed guide, a name this class
// must not share: two classes of one name broke the viewer). It loads only the pictures
// helpImagePath allows, and nothing else a document could ask for; Qt's own document would
// read any file it is given.
class HelpTextDocument : public QTextDocument {
  public:
    using QTextDocument::QTextDocument;

    // Keeps the pictures of the document that lie beside the help file in `helpFolder` (read
    // into the document) and takes the names off all others; call before the document is
    // shown, since laying it out loads its pictures. An empty folder keeps none.
    void keepOnlyPicturesBeside(const QString& helpFolder);

  protected:
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QString helpFolder_;
};

} // namespace velstrom::help

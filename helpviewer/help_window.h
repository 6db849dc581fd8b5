#pragma once
// The help viewer's window: a table of contents of the help file's headings beside its text.

#include <QString>
#include <QStringList>
#include <QWidget>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace velstrom::help {

class HelpTextView;

inline constexpr const char* kWindowTitle = "Velstrom Help";

// The anchor name of a heading, as links in the help file write it: lower case, spaces as
// hyphens, other punctuation dropped ("Saving a datasheet as HTML" ->
// "saving-a-datasheet-as-html").
QString headingAnchor(const QString& heading);

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the file named `requested`, looked for as resolveHelpFile does; when it cannot be
    // found or read, the window says so instead.
    void open(const QString& requested, const QString& workingDir, const QString& programDir);

    // The help text, in Markdown; its headings make the table of contents. It shows only the
    // pictures that lie in `helpFolder` (none when it is empty).
    void showHelpText(const QString& markdown, const QString& helpFolder = QString());
    // A notice in place of the help text.
    void showNotice(const QString& heading, const QString& paragraph, const QStringList& items);

    QTreeWidget* contents() const { return contents_; }
    HelpTextView* text() const { return text_; }

    // Moves the text to the heading that the item of the table of contents stands for.
    void goToItem(QTreeWidgetItem* item);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildContents();
    void followLink(const QUrl& link);

    QSplitter* splitter_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    HelpTextView* text_ = nullptr;
};

} // namespace velstrom::help

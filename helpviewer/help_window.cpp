#include "helpviewer/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <vector>

#include "helpviewer/help_file_qt.h"
#include "helpviewer/help_images.h"
#include "helpviewer/help_text_view.h"

namespace velstrom::help {

namespace {

constexpr int kBlockPositionRole = Qt::UserRole;

QString listItems(const QStringList& items) {
    if (items.isEmpty()) {
        return {};
    }
    QString html = QStringLiteral("<ul>");
    for (const QString& item : items) {
        html += QStringLiteral("<li>") + item.toHtmlEscaped() + QStringLiteral("</li>");
    }
    return html + QStringLiteral("</ul>");
}

} // namespace

// Each space gives its own hyphen and dropped punctuation leaves none, so "Cut & paste" becomes
// "cut--paste". Links must be written the same way to match.
QString headingAnchor(const QString& heading) {
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') {
            anchor += c;
        } else if (c.isSpace()) {
            anchor += u'-';
        }
    }
    return anchor;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    resize(860, 620);

    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->setHeaderLabel(QStringLiteral("Contents"));
    contents_->setAccessibleName(QStringLiteral("Contents"));
    contents_->header()->setStretchLastSection(true);
    contents_->setRootIsDecorated(true);
    contents_->setUniformRowHeights(true);

    text_ = new HelpTextView;
    text_->setObjectName(QStringLiteral("text"));
    text_->document()->setDocumentMargin(14);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(contents_);
    splitter_->addWidget(text_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({240, 620});
    splitter_->setChildrenCollapsible(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // The keyboard reaches every heading: arrows move through the contents and a click shows
    // the heading; Enter shows it and goes over to the text with the caret on the heading,
    // where reading goes on; Tab goes over to the text; Esc closes the window.
    connect(contents_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { goToItem(item); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { goToItem(item); });
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        goToItem(item);
        text_->tellTopicOnFocus();
        text_->setFocus(Qt::OtherFocusReason);
    });
    connect(text_, &HelpTextView::anchorClicked, this, &HelpWindow::followLink);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    contents_->installEventFilter(this);

    setTabOrder(contents_, text_);
    text_->setFocus();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == contents_ && event->type() == QEvent::FocusIn) {
        // The tree tells a screen reader its current topic only when the topic changes, so
        // coming back to the contents would name the tree alone. Once the tree has told that
        // it has the focus, its current topic is set again so that it tells that one too; the
        // window is not told, since the text stays where the reader left it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QModelIndex current = contents_->currentIndex();
                if (!contents_->hasFocus() || !current.isValid()) {
                    return;
                }
                const QSignalBlocker quiet(contents_);
                QItemSelectionModel* selection = contents_->selectionModel();
                selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
                selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::open(const QString& requested, const QString& workingDir,
                      const QString& programDir) {
    const QString path = resolveHelpFile(requested, workingDir, programDir);
    if (path.isEmpty()) {
        QStringList searched = candidateFolders(workingDir, programDir);
        showNotice(QStringLiteral("Help file not found"),
                   QStringLiteral("The help file \"%1\" was not found. It was looked for in "
                                  "these folders:")
                       .arg(requested),
                   searched);
        return;
    }
    const HelpText help = readHelpFile(path);
    if (!help.ok) {
        // Both values go into one arg() call, which replaces them in a single pass; with chained
        // calls, a "%2" inside the path would be taken for the second placeholder.
        showNotice(QStringLiteral("Help file cannot be read"),
                   QStringLiteral("The help file \"%1\" cannot be read: %2")
                       .arg(path, QString::fromStdString(help.error)),
                   {});
        return;
    }
    showHelpText(QString::fromUtf8(help.text), QFileInfo(path).absolutePath());
}

void HelpWindow::showHelpText(const QString& markdown, const QString& helpFolder) {
    // The text is read into a document of its own, with no layout yet, so that no picture it
    // names is loaded before the ones it may show are chosen.
    auto* document = new HelpTextDocument(text_);
    document->setDocumentMargin(text_->document()->documentMargin());
    document->setDefaultFont(text_->document()->defaultFont());
    document->setMarkdown(markdown);
    document->keepOnlyPicturesBeside(helpFolder);
    // The view deletes the document it made itself; the ones made here are deleted here.
    QTextDocument* previous = text_->document();
    const bool madeHere = previous->parent() == text_;
    text_->setDocument(document);
    if (madeHere) {
        previous->deleteLater();
    }
    buildContents();
    contents_->setVisible(contents_->topLevelItemCount() > 0);
    // The first topic is the current one, unselected, so that a screen reader names it as the
    // contents take the focus; the text stays at its very top.
    if (contents_->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(contents_);
        contents_->selectionModel()->setCurrentIndex(contents_->model()->index(0, 0),
                                                     QItemSelectionModel::NoUpdate);
    }
    text_->moveCursor(QTextCursor::Start);
    text_->tellTopicOnFocus();
}

void HelpWindow::showNotice(const QString& heading, const QString& paragraph,
                            const QStringList& items) {
    text_->setHtml(QStringLiteral("<h2>") + heading.toHtmlEscaped() + QStringLiteral("</h2><p>") +
                   paragraph.toHtmlEscaped() + QStringLiteral("</p>") + listItems(items));
    contents_->clear();
    contents_->setVisible(false);
    text_->moveCursor(QTextCursor::Start);
    text_->tellTopicOnFocus();
}

void HelpWindow::buildContents() {
    contents_->clear();
    // Each heading goes under the nearest heading before it of a higher rank.
    std::vector<std::pair<int, QTreeWidgetItem*>> open;
    for (QTextBlock block = text_->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        const QString title = block.text().trimmed();
        if (level <= 0 || title.isEmpty()) {
            continue;
        }
        while (!open.empty() && open.back().first >= level) {
            open.pop_back();
        }
        auto* item =
            open.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(open.back().second);
        item->setText(0, title);
        item->setToolTip(0, title);
        item->setData(0, kBlockPositionRole, block.position());
        open.emplace_back(level, item);
    }
    // Only headings with headings under them are opened: the tree's expandAll marks every
    // item open, and a screen reader then calls a plain topic "expanded".
    for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
        if ((*it)->childCount() > 0) {
            (*it)->setExpanded(true);
        }
    }
}

void HelpWindow::goToItem(QTreeWidgetItem* item) {
    // Clearing the tree can report a change to no current item.
    if (item == nullptr) {
        return;
    }
    QTextDocument* document = text_->document();
    const QTextBlock block = document->findBlock(item->data(0, kBlockPositionRole).toInt());
    if (!block.isValid()) {
        return;
    }
    text_->setTextCursor(QTextCursor(block));
    // The heading goes to the top of the view, not merely somewhere into it.
    const qreal top = document->documentLayout()->blockBoundingRect(block).top();
    // The scroll bar limits the value to its range, so a heading near the end of the text may stay
    // below the top.
    text_->verticalScrollBar()->setValue(static_cast<int>(top));
}

void HelpWindow::followLink(const QUrl& link) {
    // Only a bare "#name" qualifies; "other.md#name" has a path and is ignored.
    if (!link.fragment().isEmpty() && link.path().isEmpty() && link.scheme().isEmpty()) {
        const QString wanted = link.fragment();
        QTreeWidgetItemIterator it(contents_);
        for (; *it != nullptr; ++it) {
            // The fragment is compared as written, so one with capitals finds nothing. Where
            // headings share an anchor, the first in the text wins.
            if (headingAnchor((*it)->text(0)) == wanted) {
                contents_->setCurrentItem(*it);
                // setCurrentItem() scrolls only through the change signal, which is not sent when
                // this item is already current.
                goToItem(*it);
                return;
            }
        }
    }
    // Anything else (a web address, another file) is not for the help viewer to open.
}

} // namespace velstrom::help

#include "helpviewer/help_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QUrl>

#include <vector>

namespace velstrom::help {

namespace {

struct LinkSpan {
    int start = -1;
    int end = -1;
};

// The links of the document in reading order; neighbouring pieces of one link (a word in bold
// inside it) make one span.
std::vector<LinkSpan> linkSpans(const QTextDocument* document) {
    std::vector<LinkSpan> spans;
    QString lastHref;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()) {
                lastHref.clear();
                continue;
            }
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!spans.empty() && spans.back().end == start && format.anchorHref() == lastHref) {
                spans.back().end = end;
            } else {
                spans.push_back({start, end});
            }
            lastHref = format.anchorHref();
        }
        lastHref.clear();
    }
    return spans;
}

// The block's text as it is spoken: a picture is not a word, a line break is a pause.
QString spokenText(QString text) {
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, u' ');
    return text.trimmed();
}

// The first line of the block as it is laid out on the screen: what a screen reader reads
// there, line by line.
QString firstLineOf(const QTextDocument* document, const QTextBlock& block) {
    // Asking where the block lies lays the document out as far as the block.
    (void)document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return spokenText(block.text());
    }
    const QTextLine line = layout->lineAt(0);
    return spokenText(block.text().mid(line.textStart(), line.textLength()));
}

} // namespace

HelpTextView::HelpTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // A caret the arrows and Page keys move (and that a screen reader follows), on top of what
    // a browser's text allows: selecting with the mouse, links by mouse and keyboard.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    setAccessibleName(QString::fromLatin1(kTextAccessibleName));
    // A topic is told as the text takes the focus only if the focus comes straight here: when
    // it goes to the contents first, the reader has moved on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != this && now->window() == window()) {
            tellOnFocus_ = false;
        }
    });
}

QString HelpTextView::firstLineUnderCaret() const {
    for (QTextBlock next = textCursor().block().next(); next.isValid(); next = next.next()) {
        const QString line = firstLineOf(document(), next);
        if (!line.isEmpty()) {
            return line;
        }
    }
    return {};
}

void HelpTextView::tellTopicOnFocus() {
    if (hasFocus()) {
        tellOnFocus_ = false;
        tellFirstLine();
    } else {
        tellOnFocus_ = true;
    }
}

void HelpTextView::tellFirstLine() {
    // The same words again are no change to Qt; cleared first, they are told again.
    setAccessibleDescription(QString());
    setAccessibleDescription(firstLineUnderCaret());
}

void HelpTextView::focusInEvent(QFocusEvent* event) {
    // Qt tells a screen reader of the focus after this event, and Orca then reads the text's
    // name, the line at the caret and its description: words put there now are heard in that
    // one reading. Set later, they would go unheard (Qt 6.4 sends a description change in a
    // form that Orca cannot speak); cleared when the focus leaves, Orca would try to speak
    // that change too. Coming back to the text, the reader hears the line at the caret alone.
    if (tellOnFocus_) {
        tellOnFocus_ = false;
        tellFirstLine();
    } else {
        setAccessibleDescription(QString());
    }
    QTextEdit::focusInEvent(event);
}

bool HelpTextView::focusNextPrevChild(bool next) {
    if (selectLink(next)) {
        return true;
    }
    return QTextEdit::focusNextPrevChild(next);
}

bool HelpTextView::selectLink(bool next) {
    const QTextCursor caret = textCursor();
    const std::vector<LinkSpan> spans = linkSpans(document());
    const LinkSpan* chosen = nullptr;
    if (next) {
        const int after = caret.hasSelection() ? caret.selectionEnd() : caret.position();
        for (const LinkSpan& span : spans) {
            // A link the caret stands at the start of, not yet selected, is the next one.
            if (span.start > after || (span.start == after && !caret.hasSelection())) {
                chosen = &span;
                break;
            }
        }
    } else {
        const int before = caret.hasSelection() ? caret.selectionStart() : caret.position();
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            if (span->end <= before) {
                chosen = &*span;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    QTextCursor link(document());
    link.setPosition(chosen->start);
    link.setPosition(chosen->end, QTextCursor::KeepAnchor);
    setTextCursor(link);
    return true;
}

QString HelpTextView::linkAtCaret() const {
    const QTextCursor caret = textCursor();
    // The format of a cursor is that of the character before it: the first character of the
    // selection, or the one after the caret.
    QTextCursor probe(document());
    const int at = caret.hasSelection() ? caret.selectionStart() : caret.position();
    if (at >= document()->characterCount() - 1) {
        return {};
    }
    probe.setPosition(at + 1);
    const QTextCharFormat format = probe.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

void HelpTextView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        const QString href = linkAtCaret();
        if (!href.isEmpty()) {
            event->accept();
            Q_EMIT anchorClicked(QUrl(href));
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void HelpTextView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    // A link shows the hand, as in a browser; the rest of the text is text to select.
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void HelpTextView::mousePressEvent(QMouseEvent* event) {
    pressedAnchor_ =
        event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    pressedAt_ = event->position().toPoint();
    QTextEdit::mousePressEvent(event);
}

void HelpTextView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A press and release on one link follows it; a drag from it selects text instead.
    const bool dragged = (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
    if (event->button() == Qt::LeftButton && !pressedAnchor_.isEmpty() && !dragged &&
        anchorAt(at) == pressedAnchor_) {
        Q_EMIT anchorClicked(QUrl(pressedAnchor_));
    }
    pressedAnchor_.clear();
}

} // namespace velstrom::help

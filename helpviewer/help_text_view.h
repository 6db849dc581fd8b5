#pragma once
// The help window's text: read-only, with a caret that the keyboard moves line by line, and
// links that a click, or Tab and Enter, follow.
//
// It is a read-only QTextEdit and not a QTextBrowser: Qt presents a text browser to screen
// readers as one static label, which they read whole, at once and again on every return of
// the focus, and in which they cannot follow a caret. A read-only text edit is presented as a
// text that is read at the caret.

#include <QPoint>
#include <QString>
#include <QTextEdit>

class QUrl;

namespace velstrom::help {

inline constexpr const char* kTextAccessibleName = "Help text";

class HelpTextView : public QTextEdit {
    Q_OBJECT

  public:
    explicit HelpTextView(QWidget* parent = nullptr);

    // The next time the text takes the focus (now, if it has it), a screen reader hears the
    // first line of text under the caret's line with it: on a topic's title, the title and
    // what the topic starts with, and not the whole guide.
    void tellTopicOnFocus();
    // That line, as it is laid out on the screen (what the first Down reads); empty when no
    // text follows.
    QString firstLineUnderCaret() const;

  Q_SIGNALS:
    // A link was followed; the view itself opens nothing.
    void anchorClicked(const QUrl& link);

  protected:
    // Tab and Shift+Tab go from link to link, and out of the text after the last one.
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool selectLink(bool next);
    QString linkAtCaret() const;
    void tellFirstLine();

    bool tellOnFocus_ = false;

    QString pressedAnchor_;
    QPoint pressedAt_;
};

} // namespace velstrom::help

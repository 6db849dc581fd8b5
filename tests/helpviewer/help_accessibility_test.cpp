// The help viewer as a screen reader meets it, through Qt's accessibility interfaces on the
// offscreen platform: the text is a named text with a caret that the keys move and that is
// read line by line, the contents a named tree whose plain topics claim no open or closed
// state, and the links are reached from the keyboard. Opening the help, and going to a topic,
// tell the reader the title and the first line of text under it, once the text has the focus.

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdlib>

#include "helpviewer/help_text_view.h"
#include "helpviewer/help_window.h"

namespace velstrom::help {
namespace {

QString fixture(const char* name) {
    const char* folder = std::getenv("VELSTROM_TEST_DATA");
    return QDir(QString::fromUtf8(folder == nullptr ? "." : folder))
        .filePath(QString::fromUtf8(name));
}

// The line a screen reader reads at the caret.
QString lineAtCaret(QAccessibleInterface* text) {
    QAccessibleTextInterface* reading = text->textInterface();
    int start = 0;
    int end = 0;
    return reading->textAtOffset(reading->cursorPosition(), QAccessible::LineBoundary, &start, &end)
        .trimmed();
}

// The description the text had each time it took the focus: the moment Qt tells a screen
// reader of the focus, when Orca reads the text's name, the line at the caret and that
// description. Words put there later Orca never speaks (Qt 6.4 sends their change in a form
// it cannot).
class FocusWatch {
  public:
    explicit FocusWatch(QWidget* watched) {
        QObject::connect(qApp, &QApplication::focusChanged, &context_,
                         [this, watched](QWidget*, QWidget* now) {
                             if (now == watched) {
                                 atFocus_ << now->accessibleDescription();
                             }
                         });
    }
    QStringList toldAtFocus() const { return atFocus_; }

  private:
    QObject context_;
    QStringList atFocus_;
};

class HelpAccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(700, 300);
        window.open(QStringLiteral("nested_guide.hlp"),
                    QFileInfo(fixture("nested_guide.hlp")).path(), QDir::tempPath());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        text = QAccessible::queryAccessibleInterface(window.text());
        tree = QAccessible::queryAccessibleInterface(window.contents());
        ASSERT_NE(text, nullptr);
        ASSERT_NE(tree, nullptr);
    }

    QTreeWidgetItem* contentsItem(const QString& title) const {
        for (QTreeWidgetItemIterator it(window.contents()); *it != nullptr; ++it) {
            if ((*it)->text(0) == title) {
                return *it;
            }
        }
        return nullptr;
    }

    HelpWindow window;
    FocusWatch focus{window.text()};
    QAccessibleInterface* text = nullptr;
    QAccessibleInterface* tree = nullptr;
};

TEST_F(HelpAccessibilityTest, OpeningTellsTheFirstLineWithTheTitle) {
    // The caret on the title, which the reader reads at it, and the first line with it.
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("Guide"));
    EXPECT_EQ(focus.toldAtFocus(), QStringList{QStringLiteral("Opening words of the guide.")});

    // Coming back to the text, the reader reads the line at the caret and hears nothing more.
    QTest::keyClick(window.text(), Qt::Key_Down);
    QTest::keyClick(window.text(), Qt::Key_Backtab);
    ASSERT_TRUE(window.contents()->hasFocus());
    QTest::keyClick(window.contents(), Qt::Key_Tab);
    ASSERT_TRUE(window.text()->hasFocus());
    EXPECT_EQ(focus.toldAtFocus().size(), 2);
    EXPECT_EQ(focus.toldAtFocus().value(1), QString());
}

TEST(HelpTopicTold, TheFirstLineIsTheOneTheFirstDownReads) {
    struct Case {
        const char* markdown;
        const char* told;
    };
    const Case cases[] = {
        {"# Top\n\nFirst words.\n\nMore words.\n", "First words."},
        {"# Only a title\n", ""},
        {"# Top\n\n## Under it\n\nText.\n", "Under it"},
        {"# Top\n\n- the first item\n- the second\n", "the first item"},
        // A hard line break ends the first line; a picture is no word.
        {"# Top\n\nOne line,  \nthen another.\n", "One line,"},
        {"# Top\n\n![](missing.png) Words by a picture.\n", "Words by a picture."},
        {"# Top\n\n| Field | Unit |\n|---|---|\n| Density | kg/m3 |\n", "Field"},
    };
    HelpWindow window;
    FocusWatch focus(window.text());
    window.resize(700, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        window.contents()->setFocus();
        window.showHelpText(QString::fromUtf8(c.markdown));
        window.text()->setFocus();
        EXPECT_EQ(focus.toldAtFocus().value(focus.toldAtFocus().size() - 1),
                  QString::fromUtf8(c.told));
    }

    // Of a long paragraph, the first line as it wraps, not the paragraph.
    window.resize(600, 300);
    QString paragraph;
    for (int i = 1; i <= 60; ++i) {
        paragraph += QStringLiteral("word%1 ").arg(i);
    }
    window.contents()->setFocus();
    window.showHelpText(QStringLiteral("# Top\n\n") + paragraph + QStringLiteral("\n"));
    window.text()->setFocus();
    const QString told = focus.toldAtFocus().value(focus.toldAtFocus().size() - 1);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(window.text());
    QTest::keyClick(window.text(), Qt::Key_Down);
    EXPECT_TRUE(lineAtCaret(text).startsWith(QStringLiteral("word1 word2")));
    EXPECT_LT(lineAtCaret(text).size(), paragraph.trimmed().size());
    EXPECT_EQ(told, lineAtCaret(text));
}

TEST(HelpTopicTold, NotWhenTheWindowOpensOnTheContents) {
    // The reader hears the contents first, and has moved on when it comes to the text.
    HelpWindow window;
    FocusWatch focus(window.text());
    window.showHelpText(QStringLiteral("# Top\n\nFirst words.\n"));
    window.contents()->setFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.contents()->hasFocus());
    window.text()->setFocus();
    EXPECT_EQ(focus.toldAtFocus(), QStringList{QString()});
}

TEST(HelpTopicTold, ANoticeTellsTheFirstLineUnderItsHeading) {
    HelpWindow window;
    FocusWatch focus(window.text());
    window.resize(700, 300);
    window.open(QStringLiteral("no_such_guide.hlp"), QDir::tempPath(), QDir::tempPath());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(focus.toldAtFocus().size(), 1);
    EXPECT_TRUE(focus.toldAtFocus().at(0).startsWith(
        QStringLiteral("The help file \"no_such_guide.hlp\" was not")))
        << focus.toldAtFocus().at(0).toStdString();
}

TEST_F(HelpAccessibilityTest, TheTextIsANamedTextReadAtItsCaret) {
    // Not a static label, which a screen reader reads whole on every focus.
    EXPECT_EQ(text->role(), QAccessible::EditableText);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Help text"));
    const QAccessible::State state = text->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_FALSE(state.editable);
    EXPECT_TRUE(state.focusable);
    EXPECT_TRUE(state.focused);
    ASSERT_NE(text->textInterface(), nullptr);
    // Opened at the top, the caret on the title.
    EXPECT_EQ(text->textInterface()->cursorPosition(), 0);
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("Guide"));
}

TEST_F(HelpAccessibilityTest, ArrowAndPageKeysMoveTheCaretLineByLine) {
    QTest::keyClick(window.text(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("Opening words of the guide."));
    QTest::keyClick(window.text(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("First part"));
    QTest::keyClick(window.text(), Qt::Key_Up);
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("Opening words of the guide."));

    const int before = text->textInterface()->cursorPosition();
    QTest::keyClick(window.text(), Qt::Key_PageDown);
    const int after = text->textInterface()->cursorPosition();
    EXPECT_GT(after, before);
    // A page on, the caret stands in a line of the text, not past it, and in view.
    EXPECT_FALSE(lineAtCaret(text).isEmpty());
    EXPECT_TRUE(window.text()->viewport()->rect().contains(window.text()->cursorRect().center()));
    QTest::keyClick(window.text(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(lineAtCaret(text), QStringLiteral("Line thirty."));
}

TEST_F(HelpAccessibilityTest, EnterOnATopicPutsTheCaretOnItsTitleAndTellsIt) {
    window.contents()->setFocus();
    for (const char* title : {"Second subpart", "Appendix", "Guide"}) {
        SCOPED_TRACE(title);
        window.contents()->setCurrentItem(contentsItem(QString::fromUtf8(title)));
        window.contents()->setFocus();
        const qsizetype before = focus.toldAtFocus().size();
        QTest::keyClick(window.contents(), Qt::Key_Return);
        EXPECT_TRUE(window.text()->hasFocus());
        EXPECT_EQ(lineAtCaret(text), QString::fromUtf8(title));
        const QStringList told = focus.toldAtFocus().mid(before);
        // Reading goes on from the title, with the line that was told with it.
        QTest::keyClick(window.text(), Qt::Key_Down);
        EXPECT_EQ(told, QStringList{lineAtCaret(text)});
        EXPECT_TRUE(lineAtCaret(text).startsWith(QStringLiteral("Text of the")) ||
                    lineAtCaret(text).startsWith(QStringLiteral("Opening words")))
            << lineAtCaret(text).toStdString();
    }
}

TEST_F(HelpAccessibilityTest, ContentsAreANamedTreeOfTopicsWithNoFalseState) {
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Contents"));
    int topics = 0;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* item = tree->child(i);
        if (item->role() != QAccessible::TreeItem) {
            continue; // the column's header
        }
        ++topics;
        const QString title = item->text(QAccessible::Name);
        SCOPED_TRACE(title.toStdString());
        QTreeWidgetItem* widgetItem = contentsItem(title);
        ASSERT_NE(widgetItem, nullptr);
        const bool hasTopicsUnder = widgetItem->childCount() > 0;
        const QAccessible::State state = item->state();
        EXPECT_EQ(state.expandable, hasTopicsUnder);
        EXPECT_EQ(state.expanded, hasTopicsUnder);
        EXPECT_FALSE(state.collapsed);
    }
    EXPECT_EQ(topics, 7);
}

TEST(HelpTextLinks, TabGoesFromLinkToLinkAndEnterFollowsIt) {
    HelpWindow window;
    window.showHelpText(
        QStringLiteral("# Top\n\nSee [the **end** part](#end) or [the middle](#middle).\n\n"
                       "## Middle\n\nMiddle text.\n\n## End\n\nEnd text.\n"));
    window.resize(500, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    HelpTextView* text = window.text();
    text->setFocus();
    QSignalSpy followed(text, &HelpTextView::anchorClicked);

    QTest::keyClick(text, Qt::Key_Tab);
    // The link with a bold word inside is one link, selected whole.
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("the end part"));
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("the middle"));
    QTest::keyClick(text, Qt::Key_Backtab);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("the end part"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(followed.count(), 1);
    EXPECT_EQ(followed.at(0).at(0).toUrl(), QUrl(QStringLiteral("#end")));
    EXPECT_EQ(text->textCursor().block().text(), QStringLiteral("End"));

    // Enter where no link is does nothing; Tab after the last link leaves the text.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(followed.count(), 1);
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_TRUE(window.contents()->hasFocus());
}

TEST(HelpTextLinks, TheMouseShowsAHandOverALink) {
    HelpWindow window;
    window.showHelpText(QStringLiteral("# Top\n\nPlain words, then [a link](#top).\n"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HelpTextView* text = window.text();
    const QTextCursor link = text->document()->find(QStringLiteral("a link"));
    ASSERT_FALSE(link.isNull());
    QTextCursor inLink(text->document());
    inLink.setPosition(link.selectionStart() + 2);
    QTest::mouseMove(text->viewport(), text->cursorRect(inLink).center());
    EXPECT_EQ(text->viewport()->cursor().shape(), Qt::PointingHandCursor);
    const QTextCursor plain = text->document()->find(QStringLiteral("Plain"));
    QTextCursor inPlain(text->document());
    inPlain.setPosition(plain.selectionStart() + 2);
    QTest::mouseMove(text->viewport(), text->cursorRect(inPlain).center());
    EXPECT_EQ(text->viewport()->cursor().shape(), Qt::IBeamCursor);
}

} // namespace
} // namespace velstrom::help

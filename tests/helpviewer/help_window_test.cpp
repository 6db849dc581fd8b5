// The help viewer's window on Qt's offscreen platform, used as a reader would: clicking the
// contents, following links, keys.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "helpviewer/help_file_qt.h"
#include "helpviewer/help_images.h"
#include "helpviewer/help_text_view.h"
#include "helpviewer/help_window.h"

namespace velstrom::help {
namespace {

QString fixture(const char* name) {
    const char* folder = std::getenv("VELSTROM_TEST_DATA");
    return QDir(QString::fromUtf8(folder == nullptr ? "." : folder))
        .filePath(QString::fromUtf8(name));
}

// The contents as "level:title" lines, depth first, the way the tree shows them.
QStringList outline(QTreeWidget* tree) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) {
            ++depth;
        }
        lines << QStringLiteral("%1:%2").arg(depth).arg((*it)->text(0));
    }
    return lines;
}

QTreeWidgetItem* contentsItem(QTreeWidget* tree, const QString& title) {
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->text(0) == title) {
            return *it;
        }
    }
    return nullptr;
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// The first line of text showing at the top of the view.
QString topLine(HelpTextView* text) {
    const QTextCursor top = text->cursorForPosition(QPoint(20, 2));
    return top.block().text();
}

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(700, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void openFixture() {
        window.open(QStringLiteral("nested_guide.hlp"),
                    QFileInfo(fixture("nested_guide.hlp")).path(), QDir::tempPath());
        QCoreApplication::processEvents();
    }

    HelpWindow window;
};

TEST_F(HelpWindowTest, TitleAndContentsFollowTheHeadings) {
    openFixture();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velstrom Help"));
    EXPECT_TRUE(window.contents()->isVisible());
    // A fourth-level heading right under a second-level one goes under that one.
    EXPECT_EQ(outline(window.contents()),
              (QStringList{"0:Guide", "1:First part", "2:First subpart", "2:Second subpart",
                           "1:Second part", "2:Deep note", "0:Appendix"}));
    EXPECT_TRUE(
        window.text()->toPlainText().contains(QStringLiteral("Text of the first subpart.")));
    // The text starts at its beginning, not wherever loading left the cursor.
    EXPECT_EQ(window.text()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(window.text()), QStringLiteral("Guide"));
}

TEST_F(HelpWindowTest, ClickingAHeadingInTheContentsShowsItAtTheTop) {
    openFixture();
    // Back and forth, so that each click has to move the text up or down.
    for (const char* title : {"Appendix", "First subpart", "Deep note", "Guide", "Second part"}) {
        SCOPED_TRACE(title);
        QTreeWidgetItem* item = contentsItem(window.contents(), QString::fromUtf8(title));
        ASSERT_NE(item, nullptr);
        clickItem(window.contents(), item);
        EXPECT_EQ(window.text()->textCursor().block().text(), QString::fromUtf8(title));
        EXPECT_EQ(topLine(window.text()), QString::fromUtf8(title));
    }
}

TEST_F(HelpWindowTest, ArrowKeysInTheContentsMoveFromHeadingToHeading) {
    openFixture();
    clickItem(window.contents(), contentsItem(window.contents(), QStringLiteral("First part")));
    QTest::keyClick(window.contents(), Qt::Key_Down);
    EXPECT_EQ(topLine(window.text()), QStringLiteral("First subpart"));
    QTest::keyClick(window.contents(), Qt::Key_End);
    EXPECT_EQ(topLine(window.text()), QStringLiteral("Appendix"));
}

TEST_F(HelpWindowTest, LinkToAHeadingLeadsThere) {
    openFixture();
    HelpTextView* text = window.text();
    const QTextCursor link = text->document()->find(QStringLiteral("the second subpart"));
    ASSERT_FALSE(link.isNull());
    QTextCursor inLink(link);
    inLink.setPosition(link.selectionStart() + 3);
    const QPoint at = text->cursorRect(inLink).center();
    ASSERT_FALSE(text->anchorAt(at).isEmpty());
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(topLine(text), QStringLiteral("Second subpart"));
    EXPECT_EQ(window.contents()->currentItem()->text(0), QStringLiteral("Second subpart"));
}

TEST_F(HelpWindowTest, LinksLeavingTheHelpFileOpenNothing) {
    window.showHelpText(QStringLiteral("# Top\n\n[away](https://example.org/) and [file](other.hlp)"
                                       " and [nowhere](#no-such-heading)\n"));
    const QString before = window.text()->toPlainText();
    for (const char* target : {"https://example.org/", "other.hlp", "#no-such-heading"}) {
        SCOPED_TRACE(target);
        Q_EMIT window.text()->anchorClicked(QUrl(QString::fromUtf8(target)));
        EXPECT_EQ(window.text()->toPlainText(), before);
    }
}

TEST_F(HelpWindowTest, MissingFileIsReportedInTheWindow) {
    QTemporaryDir working;
    QTemporaryDir program;
    window.open(QStringLiteral("velstrom.hlp"), working.path(), program.path());
    const QString shown = window.text()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Help file not found"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\"velstrom.hlp\""))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(working.path())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(program.path())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(installedDataFolder(program.path()))) << shown.toStdString();
    EXPECT_FALSE(window.contents()->isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HelpWindowTest, UnreadableFileIsReportedInTheWindow) {
    QTemporaryDir working;
    {
        QFile huge(working.filePath(QStringLiteral("velstrom.hlp")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(kLargestHelpFile + 1));
    }
    window.open(QStringLiteral("velstrom.hlp"), working.path(), working.path());
    const QString shown = window.text()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Help file cannot be read"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("too large"))) << shown.toStdString();
    EXPECT_FALSE(window.contents()->isVisible());
}

// A help file shows only pictures that are regular files of a sane size beside it: a name of a
// device, a pipe, a link out of the folder or a file elsewhere shows nothing and reads nothing
// (a pipe with no writer would block the viewer for good; /dev/zero, which would fill the memory
// instead, is refused by the same rule).
TEST_F(HelpWindowTest, OnlyPicturesBesideTheHelpFileAreShown) {
    QTemporaryDir working;
    QTemporaryDir elsewhere;
    const QDir folder(working.path());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("picture.png"))));
    ASSERT_TRUE(picture.save(QDir(elsewhere.path()).filePath(QStringLiteral("outside.png"))));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QStringLiteral("outside.png")),
                            folder.filePath(QStringLiteral("link-out.png"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("picture.png"), folder.filePath(QStringLiteral("link-in.png"))));
    ASSERT_EQ(mkfifo(folder.filePath(QStringLiteral("pipe.png")).toLocal8Bit().constData(), 0600),
              0);
    {
        QFile big(folder.filePath(QStringLiteral("big.png")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(kLargestHelpImage + 1));
    }
    struct Case {
        QString name;
        bool shown;
    };
    const Case cases[] = {
        {QStringLiteral("picture.png"), true},
        {QStringLiteral("link-in.png"), true},
        {QStringLiteral("pipe.png"), false},
        {folder.filePath(QStringLiteral("pipe.png")), false},
        {QStringLiteral("link-out.png"), false},
        {QDir(elsewhere.path()).filePath(QStringLiteral("outside.png")), false},
        {QStringLiteral("../") + QDir(elsewhere.path()).dirName() + QStringLiteral("/outside.png"),
         false},
        {QStringLiteral("big.png"), false},
        {QStringLiteral("missing.png"), false},
        {QStringLiteral("http://127.0.0.1:9/picture.png"), false},
    };
    QString markdown = QStringLiteral("# Pictures\n\n");
    for (const Case& c : cases) {
        markdown += QStringLiteral("![p](") + c.name + QStringLiteral(")\n\n");
    }
    {
        QFile help(folder.filePath(QStringLiteral("velstrom.hlp")));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write(markdown.toUtf8());
    }
    window.open(QStringLiteral("velstrom.hlp"), working.path(), working.path());
    // Laid out and painted, as the reader sees it.
    window.text()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.text()->toPlainText().startsWith(QStringLiteral("Pictures")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QVariant loaded =
            window.text()->document()->resource(QTextDocument::ImageResource, QUrl(c.name));
        const QImage image = loaded.value<QImage>();
        EXPECT_EQ(!image.isNull(), c.shown);
        if (c.shown) {
            EXPECT_EQ(image.size(), QSize(4, 3));
        }
    }
}

TEST_F(HelpWindowTest, ANewFileReplacesTheNoticeAndTheOldContents) {
    QTemporaryDir empty;
    window.open(QStringLiteral("nested_guide.hlp"), empty.path(), empty.path());
    openFixture();
    EXPECT_TRUE(window.contents()->isVisible());
    EXPECT_EQ(window.contents()->topLevelItemCount(), 2);
    window.showHelpText(QStringLiteral("# Only\n\nOne heading.\n"));
    EXPECT_EQ(outline(window.contents()), QStringList{"0:Only"});
}

struct CloseKey {
    const char* what;
    const char* focus; // object name of the widget holding the focus
    QKeyCombination key;
};

void PrintTo(const CloseKey& closeKey, std::ostream* out) {
    *out << closeKey.what;
}

class HelpWindowCloseKey : public ::testing::TestWithParam<CloseKey> {};

TEST_P(HelpWindowCloseKey, ClosesTheWindow) {
    HelpWindow window;
    window.open(QStringLiteral("nested_guide.hlp"), QFileInfo(fixture("nested_guide.hlp")).path(),
                QDir::tempPath());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* focus = window.findChild<QWidget*>(QString::fromUtf8(GetParam().focus));
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
    QTest::keyClick(focus, GetParam().key.key(), GetParam().key.keyboardModifiers());
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpWindowCloseKey,
    ::testing::Values(CloseKey{"EscInTheText", "text", Qt::Key_Escape},
                      CloseKey{"EscInTheContents", "contents", Qt::Key_Escape},
                      CloseKey{"CtrlWInTheText", "text", Qt::ControlModifier | Qt::Key_W}),
    [](const ::testing::TestParamInfo<CloseKey>& info) { return std::string(info.param.what); });

TEST(HelpWindowKeys, OtherKeysLeaveItOpen) {
    HelpWindow window;
    window.showHelpText(QStringLiteral("# Top\n\nText.\n"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace velstrom::help

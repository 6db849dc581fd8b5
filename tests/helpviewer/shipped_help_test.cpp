// The help file as the build installs it beside the viewer, read the way a student reads it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "helpviewer/help_file_qt.h"
#include "helpviewer/help_text_view.h"
#include "helpviewer/help_window.h"

namespace velstrom::help {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString programDir() {
    return QString::fromUtf8(VELSTROM_PROGRAM_DIR);
}

TEST(ShippedHelp, LiesBesideTheViewerAsWritten) {
    const QString installed = QDir(programDir()).filePath(QStringLiteral("velstrom.hlp"));
    ASSERT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString();
    EXPECT_EQ(fileBytes(installed), fileBytes(QString::fromUtf8(VELSTROM_HELP_SOURCE)));
    // The program starts the viewer under this exact name, and the viewer is found in the
    // program's own folder.
    EXPECT_TRUE(
        QFileInfo(QDir(programDir()).filePath(QStringLiteral("winhlp32.EXE"))).isExecutable());
}

class ShippedHelpInTheViewer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Started from a folder without a help file of its own, as in a fresh working folder.
        window.open(QStringLiteral("velstrom.hlp"), empty.path(), programDir());
    }

    QStringList headings() const {
        QStringList titles;
        for (QTreeWidgetItemIterator it(window.contents()); *it != nullptr; ++it) {
            titles << (*it)->text(0);
        }
        return titles;
    }

    QTemporaryDir empty;
    HelpWindow window;
};

TEST_F(ShippedHelpInTheViewer, ContentsCoverEveryTask) {
    const QStringList titles = headings();
    ASSERT_FALSE(titles.isEmpty()) << window.text()->toPlainText().toStdString();
    EXPECT_EQ(titles.front(), QStringLiteral("Velstrom Help"));
    for (const char* topic :
         {"main window", "fields and their units", "Browsing", "Adding", "Updating", "Deleting",
          "Finding", "Printing", "HTML", "data is kept", "keyboard", "About"}) {
        EXPECT_TRUE(titles.filter(QString::fromUtf8(topic), Qt::CaseInsensitive).size() == 1)
            << topic << " in " << titles.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_F(ShippedHelpInTheViewer, TellsTheFactsAStudentNeeds) {
    const QString text = window.text()->toPlainText();
    const char* facts[] = {
        // the units of the properties, as the form's labels give them
        "GPa", "kg/m3", "MPa", "S/m", "W/mK", "deg.C", "relative",
        // Find
        "a to z count as the same", "wraps around", "Spaces before and after", "Sorry - not found!",
        // the HTML datasheet
        "MildSteel.htm", "working folder", "Texts stay texts",
        // the data file and when it is written
        "VELSTROM.DAT", "~/Velstrom", "when the main window closes, and only then",
        "sorted by material name and then by composition",
        // the same on Windows, where the folder is the one the program is started in
        "velstrom.exe", "Start in", "by its description only",
        // where the changes go when the data file cannot take them
        "VELSTROM-unsaved-1.DAT", "home folder", "Retry",
        // the keyboard
        "Alt", "Tab", "Enter", "Esc"};
    for (const char* fact : facts) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(fact))) << fact;
    }
}

TEST_F(ShippedHelpInTheViewer, EveryLinkLeadsToAHeading) {
    QStringList anchors;
    for (QTreeWidgetItemIterator it(window.contents()); *it != nullptr; ++it) {
        anchors << headingAnchor((*it)->text(0));
    }
    int links = 0;
    QTextDocument* document = window.text()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            if (!format.isAnchor()) {
                continue;
            }
            ++links;
            const QString href = format.anchorHref();
            ASSERT_TRUE(href.startsWith(u'#')) << href.toStdString();
            EXPECT_TRUE(anchors.contains(href.mid(1))) << href.toStdString();
        }
    }
    EXPECT_GT(links, 0);
}

} // namespace
} // namespace velstrom::help

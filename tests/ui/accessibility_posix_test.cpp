// What a screen reader learns of the windows through Qt's accessibility: each small window's
// role and what it says, the label of the record counter, the names of the Notes box's scroll
// bars, and the record on view in words after a command. What Orca then speaks is tested in
// tests/accessibility.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "platform/qt/qt_dialog_registry.h"
#include "tests/ui/main_window_session.h"
#include "ui/exit_save.h"
#include "ui/find_dialog.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

QAccessibleInterface* windowInterface(DialogHandle dialog) {
    const qtkit::DialogRecord* record = qtkit::findDialogRecord(dialog);
    return record ? QAccessible::queryAccessibleInterface(record->window.data()) : nullptr;
}

QWidget* controlWidget(DialogHandle dialog, int id) {
    const qtkit::ControlRecord* control = qtkit::findControl(dialog, id);
    return control ? control->widget.data() : nullptr;
}

struct Spoken {
    QAccessible::Role role = QAccessible::NoRole;
    std::string name;
    std::string description;
};

Spoken spokenOf(DialogHandle dialog) {
    QAccessibleInterface* window = windowInterface(dialog);
    if (!window) {
        return {};
    }
    return {window->role(), window->text(QAccessible::Name).toStdString(),
            window->text(QAccessible::Description).toStdString()};
}

class AccessibilityTest : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(AccessibilityTest, EachSmallWindowIsAnAlertThatSaysItsTextOrADialog) {
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    std::vector<Spoken> seen;
    runProgramWith([&](DialogHandle window) {
        seen.push_back(spokenOf(window));
        const auto record = [&](DialogHandle shown) {
            seen.push_back(spokenOf(shown));
            pressKey(shown, Key::escape);
            processEvents();
            endIfOpen(shown);
        };
        whenModalDialogAppears(record);
        click(window, remove);
        whenModalDialogAppears(record);
        chooseMenuItem(window, "&Help", "&About");
        clearText(window, materialName);
        whenModalDialogAppears(record);
        click(window, add);
        // The Find button returns once its modeless dialog is gone: the look is taken inside.
        runInEventLoop([&] {
            const DialogHandle search = findDialog(kFindDialogCaption);
            seen.push_back(spokenOf(search));
            endIfOpen(search);
        });
        click(window, find);
    });
    const std::vector<Spoken> expected = {
        {QAccessible::Window, "Velstrom - Korvathen", ""},
        {QAccessible::AlertMessage, "Velstrom - Korvathen",
         "Are you sure you wish to delete this record?"},
        {QAccessible::AlertMessage, "Velstrom",
         "Korvathen Version 2.3 Materials Science and Engineering W. D. Callister, D. G. "
         "Rethwisch Wiley, 10th edition, 2018 ISBN 978-1-119-40549-8"},
        {QAccessible::AlertMessage, "Velstrom - Korvathen", "You must specify a Material Name!"},
        {QAccessible::Dialog, "Find Material", ""},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name + " " + expected[i].description);
        EXPECT_EQ(seen[i].role, expected[i].role);
        EXPECT_EQ(seen[i].name, expected[i].name);
        EXPECT_EQ(seen[i].description, expected[i].description);
    }
}

TEST_F(AccessibilityTest, TheCounterIsLabelledAndCentredAndTheNotesScrollBarsAreNamed) {
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    runProgramWith([&](DialogHandle window) {
        QAccessibleInterface* counter =
            QAccessible::queryAccessibleInterface(controlWidget(window, mainWindowId::counter));
        ASSERT_NE(counter, nullptr);
        const auto labels = counter->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString::fromUtf8("Record Nº"));
        // Its text sits in the middle of the sunken box, clear of the bottom edge.
        const auto* shown = qobject_cast<QLabel*>(controlWidget(window, mainWindowId::counter));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

        auto* notes = controlWidget(window, mainWindowId::notes);
        ASSERT_NE(notes, nullptr);
        std::vector<std::string> names;
        for (QScrollBar* bar : notes->findChildren<QScrollBar*>()) {
            names.push_back(
                QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).toStdString());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Notes horizontal", "Notes vertical"}));
    });
}

TEST_F(AccessibilityTest, EachCommandTellsTheRecordOnViewOnTheCounterAndTheFocusedButton) {
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    runProgramWith([&](DialogHandle window) {
        struct Step {
            int button;
            std::string words;
        };
        const Step steps[] = {
            {next, "Record 2 of 3: Material 2"},
            {next, "Record 3 of 3: Material 3"},
            {prior, "Record 2 of 3: Material 2"},
            {update, "Record 2 of 3: Material 2 changed"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.words);
            if (step.button == update) {
                typeText(window, materialName, " changed");
            }
            click(window, step.button);
            QAccessibleInterface* counter =
                QAccessible::queryAccessibleInterface(controlWidget(window, mainWindowId::counter));
            EXPECT_EQ(counter->text(QAccessible::Name).toStdString(), step.words);
            // Shown as it was: the words are for the screen reader.
            EXPECT_EQ(controlText(window, mainWindowId::counter).substr(0, 1),
                      step.words.substr(7, 1));
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->accessibleDescription().toStdString(), step.words);
        }
        // Once the focus moves on, the words go with it: they would be stale on coming back.
        QWidget* told = QApplication::focusWidget();
        click(window, materialName);
        EXPECT_EQ(told->accessibleDescription().toStdString(), "");
    });
}

TEST_F(AccessibilityTest, DeletingTheLastRecordTellsThatNoneAreLeft) {
    writeDataFile(folder, dataFileBytes(namedRecords(1)));
    runProgramWith([&](DialogHandle window) {
        whenModalDialogAppears([](DialogHandle question) {
            click(question, kOkCommand);
            processEvents();
            endIfOpen(question);
        });
        click(window, remove);
        QAccessibleInterface* counter =
            QAccessible::queryAccessibleInterface(controlWidget(window, mainWindowId::counter));
        EXPECT_EQ(counter->text(QAccessible::Name).toStdString(), "No records");
        EXPECT_EQ(controlText(window, mainWindowId::counter), "0 / 0");
    });
}

// The words of the toolkit's spoken notices each time one is shown: a screen reader hears a
// notification as it is shown (offscreen, Qt raises no accessibility events to watch instead).
class ShownNotices : public QObject {
  public:
    ShownNotices() { qtkit::ensureApplication()->installEventFilter(this); }
    ~ShownNotices() override { qApp->removeEventFilter(this); }
    std::vector<std::string> words;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget &&
            widget->objectName() == QLatin1String("velstrom-spoken-notice")) {
            QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(widget);
            EXPECT_EQ(notice->role(), QAccessible::Notification);
            words.push_back(notice->text(QAccessible::Name).toStdString());
        }
        return false;
    }
};

TEST_F(AccessibilityTest, AnExitSaveThatShowsIsToldAsItBeginsAndAsItEnds) {
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    ShownNotices notices;
    runProgramWith([&](DialogHandle window) {
        program().showExitSaveAfter = 0;
        typeText(window, notes, " changed");
        click(window, update);
        notices.words.clear();
        click(window, close);
    });
    EXPECT_EQ(notices.words,
              (std::vector<std::string>{std::string(kSavingWords), std::string(kSavedWords)}));
}

TEST_F(AccessibilityTest, AnExitSaveThatCannotWriteTheDataFileIsNotToldAsSaved) {
    const SideFilesFolder sideFiles(folder);
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    std::filesystem::permissions(folder / kDataFileReadName,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    ShownNotices notices;
    MessageBoxSeen atEnd;
    runProgramWith([&](DialogHandle window) {
        program().showExitSaveAfter = 0;
        typeText(window, notes, " changed");
        click(window, update);
        notices.words.clear();
        whenMessageBoxAppears(&atEnd);
        click(window, close);
    });
    EXPECT_EQ(notices.words, (std::vector<std::string>{std::string(kSavingWords)}));
    EXPECT_NE(atEnd.text.find("read-only"), std::string::npos) << "the message tells why";
}

TEST_F(AccessibilityTest, AQuickExitSaveSaysNothing) {
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    ShownNotices notices;
    runProgramWith([&](DialogHandle window) {
        typeText(window, notes, " changed");
        click(window, update);
        notices.words.clear();
        click(window, close);
    });
    EXPECT_TRUE(notices.words.empty());
}

} // namespace
} // namespace velstrom::testing

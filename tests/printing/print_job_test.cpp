// Printing the datasheet for real: the system's print dialog, answered as a user would, and a
// cups-pdf queue on a CUPS server of the test's own (see with_private_cups.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <regex>
#include <set>
#include <string>

#include "data/material_record.h"
#include "tests/output/printed_pdf_reader.h"
#include "tests/printing/print_dialog_answer.h"
#include "tests/printing/private_cups.h"
#include "tests/support/record_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_driver.h"
#include "tests/ui/main_window_session.h"
#include "ui/datasheet_commands.h"
#include "ui/main_window.h"

namespace velstrom {
namespace {

using testing::PrintDialogAnswer;
using testing::PrintDialogSeen;

// The spooler's work lies between the dialog and the notice.
constexpr int kNoticeWithinMs = 60000;

MaterialRecord fixtureRecord() {
    return testing::recordFixture("printed_record.dat");
}

std::set<int> jobIds() {
    std::set<int> ids;
    for (const testing::JobSeen& job : testing::jobs()) {
        ids.insert(job.id);
    }
    return ids;
}

// The one job that is not among `before`.
std::optional<int> newJob(const std::set<int>& before) {
    std::optional<int> found;
    for (int id : jobIds()) {
        if (!before.count(id)) {
            if (found) {
                ADD_FAILURE() << "more than one new job";
            }
            found = id;
        }
    }
    return found;
}

class RealPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(testing::cupsFolder().empty())
            << "run through with_private_cups.sh, which starts the test's own cupsd";
        ASSERT_TRUE(testing::addQueue());
    }
    void TearDown() override {
        EXPECT_TRUE(testing::printDialogsAnswered());
        EXPECT_TRUE(testing::allAnswersRan());
        testing::removeQueue();
    }

    // Chooses "&Print datasheet" as far as the datasheet is concerned, answers the dialog and
    // the message box that follows, and returns the message box.
    testing::MessageBoxSeen print(PrintDialogAnswer answer, PrintDialogSeen* dialog,
                                  std::function<void(QWidget*)> prepare = {}) {
        testing::whenPrintDialogAppears(answer, dialog, std::move(prepare));
        testing::MessageBoxSeen seen;
        testing::whenMessageBoxAppears(&seen, kNoticeWithinMs);
        printDatasheet(record);
        return seen;
    }

    // The job is there, named as the datasheet names it, completed with one page whose text
    // is the record's.
    void expectOnePageJob(int id, std::filesystem::file_time_type since) {
        const std::optional<testing::JobSeen> job = testing::jobWhenEnded(id);
        ASSERT_TRUE(job.has_value()) << "job " << id << " did not end";
        EXPECT_EQ(job->title, "Velstrom Datasheet");
        EXPECT_TRUE(testing::completed(*job)) << "job state " << job->state;
        EXPECT_EQ(testing::pagesLogged(id), 1);

        const std::filesystem::path document = testing::submittedDocument(id);
        ASSERT_TRUE(std::filesystem::exists(document)) << document;
        EXPECT_EQ(testing::pdfPageCount(document), 1);
        std::string text;
        for (const std::string& line : testing::pdfTextLines(document)) {
            // The 16-point title spreads over more columns than its letters.
            text += std::regex_replace(line, std::regex(" +"), " ") + "\n";
        }
        EXPECT_NE(text.find("Velstrom - Korvathen"), std::string::npos);
        EXPECT_NE(text.find(std::string(trimField(fieldBytes(record, 0)))), std::string::npos);
        EXPECT_NE(text.find("Molybdenum improves pitting resistance."), std::string::npos);
        EXPECT_NE(text.find("Datasheet printed at: "), std::string::npos);

        // cups-pdf made its PDF of the job (its text is not readable back: Ghostscript turns
        // the fonts into outlines), one page.
        if (testing::cupsPdfFolder().empty()) {
            std::cerr
                << "note: cups-pdf writes outside the test's folder; its PDF is not checked\n";
            return;
        }
        const auto output = testing::cupsPdfOutput(since);
        ASSERT_TRUE(output.has_value()) << "cups-pdf wrote nothing";
        EXPECT_EQ(testing::pdfPageCount(*output), 1);
    }

    MaterialRecord record = fixtureRecord();
};

TEST_F(RealPrint, ChosenPrinterGetsTheOnePageJob) {
    const std::set<int> before = jobIds();
    const auto since = std::filesystem::file_time_type::clock::now();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::print, &dialog);

    ASSERT_TRUE(dialog.appeared);
    EXPECT_FALSE(dialog.hadOwner);
    // The queues only: printing to a file is not offered.
    EXPECT_EQ(dialog.printers, std::vector<std::string>{testing::kQueue});
    EXPECT_EQ(notice.text, "Printing datasheet - please wait!");
    EXPECT_EQ(notice.style, 0u);
    EXPECT_EQ(notice.caption, "Velstrom");

    const std::optional<int> job = newJob(before);
    ASSERT_TRUE(job.has_value()) << "no job reached the spooler";
    expectOnePageJob(*job, since);
}

TEST_F(RealPrint, EvenPagesPickedInTheDialogStillPrintTheDatasheet) {
    // The dialog offers odd or even pages only; even pages would print nothing of a one-page
    // document. (Its page ranges refuse anything but the one page.)
    const std::set<int> before = jobIds();
    const auto since = std::filesystem::file_time_type::clock::now();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice =
        print(PrintDialogAnswer::print, &dialog, [](QWidget* printDialog) {
            testing::showAllOptions(printDialog);
            testing::choosePageSet(printDialog, 2); // "Even Pages"
        });
    ASSERT_TRUE(dialog.appeared);
    EXPECT_EQ(notice.text, "Printing datasheet - please wait!");
    const std::optional<int> job = newJob(before);
    ASSERT_TRUE(job.has_value()) << "no job reached the spooler";
    expectOnePageJob(*job, since);
}

TEST_F(RealPrint, CancelInTheDialogPrintsNothing) {
    const std::set<int> before = jobIds();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::cancel, &dialog);
    ASSERT_TRUE(dialog.appeared);
    EXPECT_EQ(notice.text, "XPRINT ATTACH failed!");
    EXPECT_EQ(notice.style, 0x2000u);
    EXPECT_EQ(notice.caption, "Error"); // the toolkit's caption for an empty one
    // A job would have been handed over before the notice.
    EXPECT_EQ(jobIds(), before);
}

TEST_F(RealPrint, NoPrinterToChooseShowsNoDialog) {
    ASSERT_TRUE(testing::removeQueue());
    // Should a dialog come all the same, it is cancelled rather than left hanging.
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::cancel, &dialog);
    EXPECT_FALSE(testing::printDialogsAnswered());
    EXPECT_FALSE(dialog.appeared);
    EXPECT_EQ(notice.text, "XPRINT ATTACH failed!");
    EXPECT_EQ(notice.style, 0x2000u);
    EXPECT_EQ(notice.caption, "Error");
    ASSERT_TRUE(testing::addQueue()); // for TearDown, which removes it
}

TEST_F(RealPrint, AJobTheSpoolerRefusesIsReportedAsAFailure) {
    ASSERT_TRUE(testing::acceptJobs(false));
    const std::set<int> before = jobIds();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::print, &dialog);
    ASSERT_TRUE(dialog.appeared);
    EXPECT_EQ(notice.caption, "Velstrom");
    EXPECT_EQ(notice.style, 0x10u); // the stop icon
    EXPECT_NE(notice.text.find("could not be printed"), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find("accepting jobs"), std::string::npos) << notice.text;
    EXPECT_EQ(jobIds(), before);
    testing::acceptJobs(true);
}

TEST_F(RealPrint, FileMenuPrintsTheRecordOnViewNotTheUnsavedEdit) {
    testing::TempFolder folder;
    testing::writeDataFile(folder,
                           testing::dataFileBytes({record, testing::sampleRecord("Brass")}));
    const std::set<int> before = jobIds();
    const auto since = std::filesystem::file_time_type::clock::now();
    PrintDialogSeen dialog;
    testing::MessageBoxSeen notice;
    testing::runProgramWith([&](DialogHandle window) {
        // Typed into the form but neither added nor updated: not on the datasheet.
        testing::typeText(window, mainWindowId::firstTextBox + 1, " (unsaved)");
        EXPECT_NE(testing::controlText(window, mainWindowId::firstTextBox + 1).find("(unsaved)"),
                  std::string::npos);
        testing::whenMessageBoxAppears(&notice, kNoticeWithinMs);
        testing::whenPrintDialogAppears(PrintDialogAnswer::print, &dialog);
        testing::chooseMenuItem(window, "&File", "&Print datasheet");
        EXPECT_TRUE(testing::isDialogEnabled(window));
    });
    ASSERT_TRUE(dialog.appeared);
    // Like every modal window of the program, the dialog takes the input of all the others.
    EXPECT_EQ(dialog.windowsTakingInput, std::vector<std::string>{});
    EXPECT_EQ(notice.text, "Printing datasheet - please wait!");
    const std::optional<int> job = newJob(before);
    ASSERT_TRUE(job.has_value()) << "no job reached the spooler";
    expectOnePageJob(*job, since);
    std::string text;
    for (const std::string& line : testing::pdfTextLines(testing::submittedDocument(*job))) {
        text += line + "\n";
    }
    EXPECT_EQ(text.find("(unsaved)"), std::string::npos);
}

} // namespace
} // namespace velstrom

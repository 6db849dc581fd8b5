// Printing the datasheet for real on Windows, under Wine: the system's print dialog (PrintDlgA)
// answered as a user would, Wine's PostScript driver, and a cups-pdf queue on a CUPS server of
// the test's own (see with_private_cups.sh and print_under_wine.sh, which reads the printed
// text back afterwards).

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/material_record.h"
#include "tests/printing/cups_folder_win32.h"
#include "tests/printing/print_dialog_answer_win32.h"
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

// The one job that is not among `before`.
std::optional<int> newJob(const std::set<int>& before) {
    std::optional<int> found;
    for (int id : testing::jobIds()) {
        if (!before.count(id)) {
            if (found) {
                ADD_FAILURE() << "more than one new job";
            }
            found = id;
        }
    }
    return found;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RealPrintUnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(testing::cupsFolder().empty())
            << "run through with_private_cups.sh, which starts the test's own cupsd";
    }
    void TearDown() override {
        EXPECT_TRUE(testing::printDialogsAnswered());
        EXPECT_TRUE(testing::allAnswersRan());
    }

    testing::MessageBoxSeen print(PrintDialogAnswer answer, PrintDialogSeen* dialog) {
        testing::whenPrintDialogAppears(answer, dialog);
        testing::MessageBoxSeen seen;
        testing::whenMessageBoxAppears(&seen, kNoticeWithinMs);
        printDatasheet(record);
        return seen;
    }

    // The job reached the queue under the datasheet's name and was printed as one page; the
    // document handed over is PostScript of one page under that title.
    static void expectOnePageJob(int id) {
        const std::optional<testing::LoggedJob> job = testing::jobWhenLogged(id);
        ASSERT_TRUE(job.has_value()) << "job " << id << " was not printed";
        EXPECT_EQ(job->name, "Velstrom Datasheet");
        EXPECT_EQ(job->pages, 1);

        const std::string document = fileText(testing::submittedDocument(id));
        ASSERT_FALSE(document.empty()) << testing::submittedDocument(id);
        EXPECT_EQ(document.rfind("%!PS-Adobe", 0), 0u);
        EXPECT_NE(document.find("%%Title: Velstrom Datasheet"), std::string::npos);
        EXPECT_NE(document.find("%%Pages: 1\n"), std::string::npos);
        EXPECT_NE(document.find("%%Page: 1 1"), std::string::npos);
        EXPECT_EQ(document.find("%%Page: 2"), std::string::npos);
        // Courier New, or the fixed-pitch face that stands in for it, never a proportional one.
        EXPECT_NE(document.find("Mono"), std::string::npos) << "no fixed-pitch face embedded";
    }

    MaterialRecord record = testing::recordFixture("printed_record.dat");
};

TEST_F(RealPrintUnderWine, ChosenPrinterGetsTheOnePageJob) {
    const std::set<int> before = testing::jobIds();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::print, &dialog);

    ASSERT_TRUE(dialog.appeared);
    EXPECT_FALSE(dialog.hadOwner);
    EXPECT_EQ(dialog.printers, std::vector<std::string>{testing::kQueue});
    // One page, printed whole: no page range, no selection, no printing to a file.
    EXPECT_FALSE(dialog.pageRangeOffered);
    EXPECT_FALSE(dialog.selectionOffered);
    EXPECT_FALSE(dialog.printToFileShown);
    EXPECT_EQ(notice.text, "Printing datasheet - please wait!");
    EXPECT_EQ(notice.style, 0u);
    EXPECT_EQ(notice.caption, "Velstrom");

    const std::optional<int> job = newJob(before);
    ASSERT_TRUE(job.has_value()) << "no job reached the spooler";
    expectOnePageJob(*job);
}

TEST_F(RealPrintUnderWine, CancelInTheDialogPrintsNothing) {
    const std::set<int> before = testing::jobIds();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::cancel, &dialog);
    ASSERT_TRUE(dialog.appeared);
    EXPECT_EQ(notice.text, "XPRINT ATTACH failed!");
    EXPECT_EQ(notice.style, 0x2000u);
    EXPECT_EQ(notice.caption, "Error"); // what Windows shows for an empty caption
    // A job would have been handed over before the notice.
    EXPECT_EQ(testing::jobIds(), before);
}

TEST_F(RealPrintUnderWine, AJobTheSpoolerRefusesIsReportedAsAFailure) {
    if (std::getenv("VELSTROM_QUEUE_REFUSES") == nullptr) {
        GTEST_SKIP() << "runs while the queue refuses jobs (print_under_wine.sh)";
    }
    const std::set<int> before = testing::jobIds();
    PrintDialogSeen dialog;
    const testing::MessageBoxSeen notice = print(PrintDialogAnswer::print, &dialog);
    ASSERT_TRUE(dialog.appeared);
    EXPECT_EQ(notice.caption, "Velstrom");
    EXPECT_EQ(notice.style, 0x10u); // the stop icon
    EXPECT_NE(notice.text.find("could not be printed"), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find(testing::kQueue), std::string::npos) << notice.text;
    EXPECT_EQ(testing::jobIds(), before);
}

TEST_F(RealPrintUnderWine, FileMenuPrintsTheRecordOnViewNotTheUnsavedEdit) {
    testing::TempFolder folder;
    testing::writeDataFile(folder,
                           testing::dataFileBytes({record, testing::sampleRecord("Brass")}));
    const std::set<int> before = testing::jobIds();
    PrintDialogSeen dialog;
    testing::MessageBoxSeen notice;
    testing::runProgramWith([&](DialogHandle window) {
        // Typed into the form but neither added nor updated: not on the datasheet (the script
        // that reads the printed text back checks that "(unsaved)" is on no page).
        testing::typeText(window, mainWindowId::firstTextBox + 1, " (unsaved)");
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
    expectOnePageJob(*job);
}

} // namespace
} // namespace velstrom

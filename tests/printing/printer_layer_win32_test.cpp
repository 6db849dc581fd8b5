// The Win32 printer layer on a real printer under Wine: the cups-pdf queue of the test's own
// CUPS server, chosen in the print dialog, with Wine's PostScript driver behind it.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/printer_output.h"
#include "tests/printing/cups_folder_win32.h"
#include "tests/printing/print_dialog_answer_win32.h"

namespace velstrom {
namespace {

using testing::PrintDialogAnswer;
using testing::PrintDialogSeen;

// A4 at the queue's 300 dpi.
constexpr double kPaperWidth = 595.0 / 72 * 300;
constexpr double kPaperHeight = 842.0 / 72 * 300;

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// print_under_wine.sh runs the refusal cases a second time, with the queue refusing jobs.
bool queueRefusesJobs() {
    return std::getenv("VELSTROM_QUEUE_REFUSES") != nullptr;
}

// A job of the layer's, once printed: its pages and the document handed to the spooler.
struct PrintedJob {
    int pages = -1;
    std::string document;
};

PrintedJob printedJob(const std::string& name) {
    const auto logged = testing::jobWhenLogged(name);
    if (!logged) {
        ADD_FAILURE() << "no job \"" << name << "\" was printed";
        return {};
    }
    return {logged->pages, fileText(testing::submittedDocument(logged->id))};
}

TEST(PrinterLayerDialog, CancelLeavesNoPrinterAttached) {
    PrintDialogSeen seen;
    testing::whenPrintDialogAppears(PrintDialogAnswer::cancel, &seen);
    EXPECT_EQ(attachPrinter("Cancelled"), kPrinterOk);
    EXPECT_TRUE(testing::printDialogsAnswered());
    EXPECT_TRUE(seen.appeared);
    EXPECT_EQ(printerName(), "");
    EXPECT_EQ(printText("x"), kNoPrinterAttached);
}

// Any window the print dialog might show instead (a warning box) is recorded and closed, so
// that the test cannot hang on it.
std::string unexpectedWindow;

BOOL CALLBACK closeUnexpected(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        char title[128] = {};
        GetWindowTextA(window, title, sizeof title);
        unexpectedWindow = title;
        if (HWND button = GetDlgItem(window, IDCANCEL) ? GetDlgItem(window, IDCANCEL)
                                                       : GetDlgItem(window, IDOK)) {
            SendMessageA(button, BM_CLICK, 0, 0);
        } else {
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }
    return TRUE;
}

void CALLBACK closeUnexpectedWindows(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), closeUnexpected, 0);
}

TEST(PrinterLayerDialog, NoPrinterToChooseShowsNoDialog) {
    if (std::getenv("VELSTROM_NO_QUEUE") == nullptr) {
        GTEST_SKIP() << "runs while the server has no queue (print_under_wine.sh)";
    }
    const UINT_PTR watch = SetTimer(nullptr, 0, 500, closeUnexpectedWindows);
    EXPECT_EQ(attachPrinter("Nowhere"), kPrinterOk) << printerError();
    KillTimer(nullptr, watch);
    EXPECT_EQ(unexpectedWindow, "") << "a window came up";
    EXPECT_EQ(printerName(), "");
}

class PrinterLayerUnderWine : public ::testing::Test {
  protected:
    // Each test's job is named after the test, and found by that name.
    void attach() { attachAs(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void attachAs(const std::string& document) {
        job = document.empty() ? "Print job" : document;
        testing::whenPrintDialogAppears(PrintDialogAnswer::print, nullptr);
        ASSERT_EQ(attachPrinter(document), kPrinterOk) << printerError();
        ASSERT_TRUE(testing::printDialogsAnswered());
        ASSERT_EQ(printerName(), testing::kQueue);
    }
    // A job left open is printed and waited for, so that it cannot turn up in the next test.
    void TearDown() override {
        if (!printerName().empty()) {
            printText("end of test");
            closePrinter();
            printedJob(job);
        }
    }

    std::string job;
};

TEST_F(PrinterLayerUnderWine, ReportsTheResolutionAndThePrintableAreaOfThePaper) {
    attach();
    PixelPair perInch, size;
    PrinterMargins margins;
    ASSERT_EQ(pixelsPerInch(perInch), kPrinterOk);
    ASSERT_EQ(printerMargins(margins), kPrinterOk);
    ASSERT_EQ(printableSize(size), kPrinterOk);
    EXPECT_EQ(perInch.x, 300);
    EXPECT_EQ(perInch.y, 300);
    // Margins and printable area make up the A4 sheet.
    EXPECT_NEAR(margins.left + size.x + margins.right, kPaperWidth, 1);
    EXPECT_NEAR(margins.top + size.y + margins.bottom, kPaperHeight, 1);
    for (const int margin : {margins.left, margins.top, margins.right, margins.bottom}) {
        EXPECT_GE(margin, 0);
    }
}

TEST_F(PrinterLayerUnderWine, StyleBitsChooseTheFacesOfTheFamily) {
    attach();
    for (const int style : {0, 1, 2, 3, 4, 8}) {
        ASSERT_EQ(selectFont("Courier New", 12, style), kPrinterOk);
        ASSERT_EQ(printText("styled"), kPrinterOk);
        ASSERT_EQ(newLine(), kPrinterOk);
    }
    ASSERT_EQ(closePrinter(), kPrinterOk);
    const PrintedJob printed = printedJob(job);
    // Wine has no Courier New; its fixed-pitch stand-in is embedded in each of its faces.
    for (const char* face :
         {"/FontName /LiberationMono def", "/FontName /LiberationMono-Bold def",
          "/FontName /LiberationMono-Italic def", "/FontName /LiberationMono-BoldItalic def"}) {
        EXPECT_NE(printed.document.find(face), std::string::npos) << face;
    }
}

TEST_F(PrinterLayerUnderWine, AJobTheSpoolerRefusesFailsWhenTheDocumentIsHandedOver) {
    if (!queueRefusesJobs()) {
        GTEST_SKIP() << "runs while the queue refuses jobs (print_under_wine.sh)";
    }
    attach();
    ASSERT_EQ(printText("refused"), kPrinterOk);
    // Wine hands the document to CUPS inside EndDoc and fails it there. (Windows' own spooler
    // takes every document; a printer's refusal shows in its queue later.)
    EXPECT_EQ(closePrinter(), kPrinterFailed);
    EXPECT_NE(printerError().find(testing::kQueue), std::string::npos) << printerError();
    EXPECT_EQ(printerName(), ""); // released all the same
}

} // namespace
} // namespace velstrom

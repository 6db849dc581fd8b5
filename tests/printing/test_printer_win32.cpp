#include "tests/printing/test_printer.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/printer_output.h"
#include "tests/printing/cups_folder_win32.h"
#include "tests/printing/print_dialog_answer_win32.h"

namespace velstrom::testing {

namespace {

// print_under_wine.sh runs the cases of a long printer name again with only a queue of that
// name, which it names here.
const char* longQueue() {
    return std::getenv("VELSTROM_LONG_QUEUE");
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

struct TestPrinter::Files {
    std::vector<std::string> jobs;
};

TestPrinter::TestPrinter() : files_(std::make_unique<Files>()) {}

// A job left open is printed, and every job is waited for, so that none can turn up among the
// jobs of a later case.
TestPrinter::~TestPrinter() {
    if (!printerName().empty()) {
        printText("end of test");
        closePrinter();
    }
    for (const std::string& job : files_->jobs) {
        jobWhenLogged(job);
    }
}

int TestPrinter::attach(const std::string& document, const std::string&) {
    files_->jobs.push_back(document.empty() ? "Print job" : document);
    whenPrintDialogAppears(PrintDialogAnswer::print, nullptr);
    const int result = attachPrinter(document);
    printDialogsAnswered();
    return result;
}

PrintedDocument TestPrinter::printed(const std::string& document) {
    const std::string job = document.empty() ? "Print job" : document;
    const auto logged = jobWhenLogged(job);
    if (!logged) {
        return {};
    }
    // The title the spooler was given is the PostScript document's.
    std::string title;
    const std::string text = fileText(submittedDocument(logged->id));
    if (const std::size_t at = text.find("%%Title: "); at != std::string::npos) {
        title = text.substr(at + 9, text.find('\n', at) - at - 9);
    }
    return {logged->pages, title};
}

std::string TestPrinter::defaultName() {
    return longQueue() ? longQueue() : kQueue;
}

bool TestPrinter::canBeNamed(const std::string& printerName) {
    return longQueue() && printerName == longQueue();
}

} // namespace velstrom::testing

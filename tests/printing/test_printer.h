#pragma once
// The printer that the printer layer's own cases print on, attached through attachPrinter as a
// user attaches one. Linux: a PDF file printer in place of the print dialog, read back with
// poppler. Windows (under Wine): the test's CUPS queue, chosen in the print dialog.

#include <map>
#include <memory>
#include <string>

namespace velstrom::testing {

// A document once the layer handed it over.
struct PrintedDocument {
    int pages = -1;
    std::string title;
};

class TestPrinter {
  public:
    TestPrinter();
    ~TestPrinter();
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    // attachPrinter(document) onto the test's printer, under the printer name given where the
    // platform can give one (see canBeNamed); its result.
    int attach(const std::string& document, const std::string& printerName = {});
    // The document attached under this name, after closePrinter; pages -1 when none was printed.
    PrintedDocument printed(const std::string& document);

    // The name of the printer attach attaches when it is given none.
    static std::string defaultName();
    // Whether attach can give the printer this name in this run.
    static bool canBeNamed(const std::string& printerName);

  private:
    struct Files;
    std::unique_ptr<Files> files_;
};

} // namespace velstrom::testing

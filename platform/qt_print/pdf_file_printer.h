#pragma once
// For tests only: lets attachPrinter take a printer that writes a PDF file, without the
// print dialog, so that what the layer draws can be read back from the file.

#include <string>

namespace velstrom::testing {

struct PdfFilePrinter {
    std::string path;
    // A4 paper; the unprintable border on each side.
    double leftMillimetres = 0;
    double topMillimetres = 0;
    double rightMillimetres = 0;
    double bottomMillimetres = 0;
};

// The name under which such a printer is attached.
inline constexpr const char* kPdfFilePrinterName = "PDF file";

// From now on every attachPrinter attaches this PDF printer instead of asking the user.
void attachPdfFileInsteadOfDialog(const PdfFilePrinter& printer);
// attachPrinter shows the print dialog again.
void attachThroughDialogAgain();

} // namespace velstrom::testing

#include "output/printed_datasheet.h"

#include <string>

#include "output/clock_text.h"
#include "output/printed_datasheet_layout.h"
#include "platform/dialog_toolkit.h"
#include "platform/printer_output.h"

namespace velstrom {

namespace {

// Runs the printer operations one after another and keeps the first failure's reason: the
// page is still finished and the printer released, and the user then hears why it failed.
class PrintRun {
  public:
    void operator()(int result) {
        if (result != kPrinterOk && failure_.empty()) {
            failure_ = printerError();
            if (failure_.empty()) {
                failure_ = "The printer reported error " + std::to_string(result) + ".";
            }
        }
    }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

  private:
    std::string failure_;
};

void choose(PrintRun& run, DatasheetFont font) {
    const FontChoice choice = fontChoice(font);
    run(selectFont(choice.face, choice.points, choice.style));
}

} // namespace

void printDatasheet(const MaterialRecord& recordOnView) {
    if (attachPrinter(kDatasheetJobName) != kPrinterOk || printerName().empty()) {
        messageBox("XPRINT ATTACH failed!", style::messageTaskModal, "");
        return;
    }

    PrintRun run;
    PixelPair perInch;
    PrinterMargins margins;
    run(pixelsPerInch(perInch));
    run(printerMargins(margins));
    const int bodyLeft = bodyX(perInch.x, margins.left);
    const int titleTop = titleY(perInch.x, margins.top);

    run(setPrintColors(kSystemColour, kSystemColour));

    PixelPair measured;
    PixelPair printable;
    choose(run, DatasheetFont::title);
    run(textSize(kDatasheetTitle, measured));
    run(printableSize(printable));
    run(setPosition(centredX(printable.x, measured.x), titleTop));
    run(printText(kDatasheetTitle));
    run(newLine());

    choose(run, DatasheetFont::value);
    run(setPosition(bodyLeft, kBodyY));
    for (const DatasheetLine& line : datasheetBodyLines(recordOnView)) {
        for (const DatasheetRun& piece : line) {
            choose(run, piece.font);
            run(printText(piece.text));
        }
        run(newLine());
    }

    choose(run, DatasheetFont::footer);
    run(textSize(kFooterTemplate, measured));
    run(printableSize(printable));
    run(setPosition(centredX(printable.x, measured.x), footerY(printable.y)));
    run(printText(datasheetFooter(readClockTexts())));
    run(newLine());

    run(endPage());
    run(closePrinter());

    if (run.failed()) {
        messageBox("The datasheet could not be printed.\r\n\r\n" + run.failure(),
                   style::messageStopIcon, "Velstrom");
        return;
    }
    messageBox("Printing datasheet - please wait!", style::messageOk, "Velstrom");
}

} // namespace velstrom

#include "output/printed_datasheet.h"

#include <string>

#include "output/clock_text.h"
#include "output/printed_datasheet_layout.h"
#include "platform/printer_output.h"

namespace velstrom {

namespace {

// The printer operations run one after another whatever their results; this keeps the first
// failure's reason, so that the page is still finished and the printer released and the user
// then hears why it failed.
class FirstFailure {
  public:
    void keepIfFailed(int result) {
        if (result != kPrinterOk && reason_.empty()) {
            reason_ = printerError();
            if (reason_.empty()) {
                reason_ = "The printer reported error " + std::to_string(result) + ".";
            }
        }
    }
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

} // namespace

DatasheetPrinting printDatasheetPage(const MaterialRecord& recordOnView) {
    if (attachPrinter(kDatasheetJobName) != kPrinterOk || printerName().empty()) {
        return {DatasheetPrinting::Result::noPrinter, {}};
    }

    FirstFailure failure;
    const auto run = [&failure](int result) { failure.keepIfFailed(result); };
    const auto choose = [&run](DatasheetFont font) {
        const FontChoice choice = fontChoice(font);
        run(selectFont(choice.face, choice.points, choice.style));
    };
    PixelPair perInch;
    PrinterMargins margins;
    run(pixelsPerInch(perInch));
    run(printerMargins(margins));
    const int bodyLeft = bodyX(perInch.x, margins.left);
    const int titleTop = titleY(perInch.x, margins.top);

    run(setPrintColors(kSystemColour, kSystemColour));

    PixelPair measured;
    PixelPair printable;
    choose(DatasheetFont::title);
    run(textSize(kDatasheetTitle, measured));
    run(printableSize(printable));
    run(setPosition(centredX(printable.x, measured.x), titleTop));
    run(printText(kDatasheetTitle));
    run(newLine());

    choose(DatasheetFont::value);
    run(setPosition(bodyLeft, kBodyY));
    for (const DatasheetLine& line : datasheetBodyLines(recordOnView)) {
        for (const DatasheetRun& piece : line) {
            choose(piece.font);
            run(printText(piece.text));
        }
        run(newLine());
    }

    choose(DatasheetFont::footer);
    run(textSize(kFooterTemplate, measured));
    run(printableSize(printable));
    run(setPosition(centredX(printable.x, measured.x), footerY(printable.y)));
    run(printText(datasheetFooter(readClockTexts())));
    run(newLine());

    run(endPage());
    run(closePrinter());

    if (!failure.reason().empty()) {
        return {DatasheetPrinting::Result::failed, failure.reason()};
    }
    return {DatasheetPrinting::Result::printed, {}};
}

} // namespace velstrom

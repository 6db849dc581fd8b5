#include "ui/datasheet_commands.h"

#include <string>

#include "output/clock_text.h"
#include "output/html_save.h"
#include "output/printed_datasheet.h"
#include "platform/dialog_toolkit.h"

namespace velstrom {

void printDatasheet(const MaterialRecord& recordOnView) {
    const DatasheetPrinting printing = printDatasheetPage(recordOnView);
    switch (printing.result) {
    case DatasheetPrinting::Result::noPrinter:
        messageBox("XPRINT ATTACH failed!", style::messageTaskModal, "");
        break;
    case DatasheetPrinting::Result::failed:
        messageBox("The datasheet could not be printed.\r\n\r\n" + printing.failure,
                   style::messageStopIcon, kDatasheetCaption);
        break;
    case DatasheetPrinting::Result::printed:
        messageBox("Printing datasheet - please wait!", style::messageOk, kDatasheetCaption);
        break;
    }
}

void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord) {
    if (!hasRecord) {
        messageBox(kHtmlNoRecordMessage, style::messageStopIcon, kDatasheetCaption);
        return;
    }
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(recordOnView, readClockTexts());
    if (outcome.saved()) {
        messageBox(kHtmlSavedNotice, style::messageOk, kDatasheetCaption);
    } else {
        messageBox(htmlFailureMessage(outcome), style::messageStopIcon, kDatasheetCaption);
    }
}

} // namespace velstrom

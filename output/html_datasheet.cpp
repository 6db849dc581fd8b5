#include "output/html_datasheet.h"

#include "output/clock_text.h"
#include "output/html_save.h"
#include "platform/dialog_toolkit.h"

namespace velstrom {

void saveDatasheetAsHtml(const MaterialRecord& recordOnView, bool hasRecord) {
    if (!hasRecord) {
        messageBox(kHtmlNoRecordMessage, style::messageStopIcon, kHtmlMessageCaption);
        return;
    }
    const HtmlSaveOutcome outcome = writeHtmlDatasheet(recordOnView, readClockTexts());
    if (outcome.saved()) {
        messageBox(kHtmlSavedNotice, style::messageOk, kHtmlMessageCaption);
    } else {
        messageBox(htmlFailureMessage(outcome), style::messageStopIcon, kHtmlMessageCaption);
    }
}

} // namespace velstrom

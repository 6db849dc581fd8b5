// The toolkit calls that the dialog protocol answers, for whichever toolkit the build picked.

#include "platform/dialog_protocol.h"
#include "platform/dialog_toolkit.h"

namespace velstrom {

bool showModal(DialogHandle dialog, DialogHandler handler, int* result) {
    return toolkitDialogs().showModal(dialog, handler, result);
}

void endDialog(DialogHandle dialog, int result) {
    toolkitDialogs().endDialog(dialog, result);
}

bool showModeless(DialogHandle dialog, DialogHandler handler) {
    return toolkitDialogs().showModeless(dialog, handler);
}

void showState(DialogHandle dialog, int state) {
    toolkitDialogs().showState(dialog, state);
}

void setFocus(DialogHandle dialog, int id) {
    toolkitDialogs().setFocus(dialog, id);
}

void setColors(DialogHandle dialog, int id, Colour text, Colour background) {
    toolkitDialogs().setColors(dialog, id, text, background);
}

DialogSize dialogSize(DialogHandle dialog) {
    return toolkitDialogs().dialogSize(dialog);
}

} // namespace velstrom

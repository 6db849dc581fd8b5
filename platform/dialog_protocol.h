#pragma once
// How a dialog behaves, whichever toolkit draws it: where it opens, which control gets the
// first focus, the steps of a modal run and of its end, and the colours set on it (the message
// box's steps are in message_box_protocol.h). Written once over a small renderer that each
// toolkit supplies: the renderer only makes its native windows do what the protocol decides.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialog_book.h"
#include "platform/dialog_units.h"
#include "platform/readable_colours.h"

namespace velstrom {

// A rectangle in screen pixels.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// What placing a dialog needs to know of the screen, once the window has its final size.
struct PlacementFacts {
    int frameWidth = 0, frameHeight = 0; // the whole window, frame and menu bar included
    ScreenArea freeArea;                 // the screen's free area (without a taskbar)
    // Where an uncentred dialog's position counts from: its owner's client area, else the
    // screen's corner.
    int originX = 0, originY = 0;
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// A centred dialog (style::centred) stands in the middle of the free area, though a window
// larger than the area keeps its title bar and its left edge on it; any other counts its
// position in its dialog units from the origin.
inline ScreenPoint dialogPosition(const PlacementFacts& facts, bool centred, BaseUnits units, int x,
                                  int y) {
    if (centred) {
        const ScreenArea& area = facts.freeArea;
        return {area.x + std::max(0, (area.width - facts.frameWidth) / 2),
                area.y + std::max(0, (area.height - facts.frameHeight) / 2)};
    }
    return {facts.originX + horizontalPixels(units, x), facts.originY + verticalPixels(units, y)};
}

// The native half. Every call names a dialog that is in the book and has its window.
class DialogRenderer {
  public:
    virtual ~DialogRenderer() = default;

    // Gives the hidden window its final size and tells where it may go.
    virtual PlacementFacts placementFacts(DialogHandle dialog) = 0;
    virtual void moveWindow(DialogHandle dialog, ScreenPoint position) = 0;
    // Shows the window and makes it the active one.
    virtual void showWindow(DialogHandle dialog) = 0;
    // The native show for a showState value (0 hides, 1 shows normally, as ShowWindow's);
    // true where the dialog is to get its first focus now.
    virtual bool showInState(DialogHandle dialog, int state) = 0;
    virtual bool isShown(DialogHandle dialog) = 0;
    virtual void activateWindow(DialogHandle dialog) = 0;
    // Whether a shown window of the program stays on top of all others; a modal window opened
    // meanwhile must then stay on top too, or it would open beneath it.
    virtual bool topmostDialogShown() = 0;
    virtual void keepOnTop(DialogHandle dialog) = 0;

    // The focus goes to this control (which has its window), activating the dialog first
    // where it is shown but not active.
    virtual void focusControl(DialogHandle dialog, int id) = 0;
    // Whether one of the dialog's controls holds the focus, or is to hold it once the window
    // is active.
    virtual bool focusIsInside(DialogHandle dialog) = 0;
    // The focus goes to the first control that Tab reaches, if any.
    virtual void focusFirstTabStop(DialogHandle dialog) = 0;

    // Handles events until the dialog has left the book, or the program is ended from outside.
    virtual void runModalLoop(DialogHandle dialog) = 0;
    // Ends the dialog: its owned dialogs first, then its destroy event, then it leaves the book.
    virtual void destroyDialog(DialogHandle dialog) = 0;

    // Paints the colours now in the record: of the control at this index among the dialog's
    // controls, or of the whole dialog for kWholeDialog.
    static constexpr int kWholeDialog = -1;
    virtual void repaintColours(DialogHandle dialog, int controlIndex) = 0;
};

// The toolkit calls that the protocol answers, whichever toolkit the build picked
// (dialog_protocol_calls.cpp forwards them here).
class DialogOperations {
  public:
    virtual ~DialogOperations() = default;
    virtual bool showModal(DialogHandle dialog, DialogHandler handler, int* result) = 0;
    virtual void endDialog(DialogHandle dialog, int result) = 0;
    virtual bool showModeless(DialogHandle dialog, DialogHandler handler) = 0;
    virtual void showState(DialogHandle dialog, int state) = 0;
    virtual void setFocus(DialogHandle dialog, int id) = 0;
    virtual void setColors(DialogHandle dialog, int id, Colour text, Colour background) = 0;
    virtual DialogSize dialogSize(DialogHandle dialog) = 0;
};
// The built toolkit's protocol; each toolkit defines it.
DialogOperations& toolkitDialogs();

// How the dialog's colours are painted in the scheme now in force (readable_colours.h).
template <class Dialog>
DialogPaint paintInScheme(const Dialog& dialog, const SchemeColours& scheme) {
    std::vector<ControlColours> controls;
    controls.reserve(dialog.controls.size());
    for (const auto& control : dialog.controls) {
        controls.push_back({control.kind, {control.textColour, control.backgroundColour}});
    }
    return dialogPaint({dialog.textColour, dialog.backgroundColour}, controls, scheme);
}

// The protocol over one toolkit's book and renderer.
template <class Dialog> class DialogProtocol final : public DialogOperations {
  public:
    DialogProtocol(DialogBook<Dialog>& book, DialogRenderer& renderer)
        : book_(book), renderer_(renderer) {}

    DialogSize dialogSize(DialogHandle dialog) override { return book_.dialogSize(dialog); }

    bool showModal(DialogHandle dialog, DialogHandler handler, int* result) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record || !record->hasWindow() || record->modalSerial != 0) {
            return false;
        }
        record->handler = handler;
        record->resultSlot = result;
        // The run takes the input of every other window of the program, not only the owner's:
        // a modeless tool window left usable (a Find dialog) could change what the modal
        // question is about.
        std::vector<DialogHandle> held = book_.holdEveryOtherDialog(dialog);
        record = book_.findLivingDialog(dialog);
        if (!record) {
            book_.releaseDialogs(std::move(held));
            return true;
        }
        record->heldDialogs = std::move(held);
        if (!(record->extendedStyle & style::extendedTopmost) && renderer_.topmostDialogShown()) {
            renderer_.keepOnTop(dialog);
        }
        record->modalSerial = book_.nextModalSerial();
        const DialogHandle owner = record->owner;
        showDialog(dialog);
        // The dialog may already have ended while it was shown; a loop would then never stop.
        if (book_.findLivingDialog(dialog)) {
            renderer_.runModalLoop(dialog);
        }
        if (book_.findLivingDialog(owner)) {
            renderer_.activateWindow(owner);
        }
        return true;
    }

    void endDialog(DialogHandle dialog, int result) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record) {
            return;
        }
        record->giveResult(result);
        // The other windows take input again before the modal dialog goes: while its owner is
        // still disabled, the system would hand the activation to another program's window.
        book_.releaseDialogs(std::exchange(record->heldDialogs, {}));
        renderer_.destroyDialog(dialog);
    }

    bool showModeless(DialogHandle dialog, DialogHandler handler) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record || !record->hasWindow()) {
            return false;
        }
        record->handler = handler;
        showDialog(dialog);
        return true;
    }

    void showState(DialogHandle dialog, int state) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record || !record->hasWindow()) {
            return;
        }
        if (state != kHide && !record->positioned) {
            place(*record);
        }
        if (renderer_.showInState(dialog, state)) {
            giveFirstFocus(dialog);
        }
    }

    // Focus into a hidden window would show or activate it: the control is noted, and gets the
    // first focus once the dialog shows.
    void setFocus(DialogHandle dialog, int id) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record || !record->hasWindow() || !DialogBook<Dialog>::findControl(*record, id)) {
            return;
        }
        if (!renderer_.isShown(dialog)) {
            record->pendingFocusId = id;
            record->hasPendingFocus = true;
            return;
        }
        renderer_.focusControl(dialog, id);
    }

    void setColors(DialogHandle dialog, int id, Colour text, Colour background) override {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record) {
            return;
        }
        if (id == kTheDialog) {
            record->textColour = text;
            record->backgroundColour = background;
            renderer_.repaintColours(dialog, DialogRenderer::kWholeDialog);
            return;
        }
        for (std::size_t i = 0; i < record->controls.size(); ++i) {
            auto& control = record->controls[i];
            if (control.id == id && control.hasWindow()) {
                control.textColour = text;
                control.backgroundColour = background;
                renderer_.repaintColours(dialog, static_cast<int>(i));
            }
        }
    }

    // Shows the dialog where it belongs, active, with its first focus.
    void showDialog(DialogHandle dialog) {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record) {
            return;
        }
        if (!record->positioned) {
            place(*record);
        }
        renderer_.showWindow(dialog);
        giveFirstFocus(dialog);
    }

    // The dialog manager's first focus: the control asked for before the dialog showed, else
    // where the focus already is inside it, else the first control that Tab reaches.
    void giveFirstFocus(DialogHandle dialog) {
        Dialog* record = book_.findLivingDialog(dialog);
        if (!record) {
            return;
        }
        if (record->hasPendingFocus) {
            record->hasPendingFocus = false;
            if (DialogBook<Dialog>::findControl(*record, record->pendingFocusId)) {
                renderer_.focusControl(dialog, record->pendingFocusId);
                return;
            }
        }
        if (!renderer_.focusIsInside(dialog)) {
            renderer_.focusFirstTabStop(dialog);
        }
    }

    void place(Dialog& record) {
        const PlacementFacts facts = renderer_.placementFacts(record.handle);
        renderer_.moveWindow(record.handle,
                             dialogPosition(facts, (record.style & style::centred) != 0,
                                            record.units, record.x, record.y));
        record.positioned = true;
    }

  private:
    static constexpr int kHide = 0;
    DialogBook<Dialog>& book_;
    DialogRenderer& renderer_;
};

} // namespace velstrom

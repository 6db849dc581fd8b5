#include "platform/win32/toolkit/win32_dialog_registry.h"

#include <map>

namespace velstrom::win32kit {

namespace {

std::map<HWND, DialogRecord>& dialogs() {
    static std::map<HWND, DialogRecord> records;
    return records;
}

// Creation order, so that "oldest first" does not depend on handle values.
std::vector<HWND>& creationOrder() {
    static std::vector<HWND> order;
    return order;
}

std::uint64_t& modalSerialCounter() {
    static std::uint64_t serial = 0;
    return serial;
}

COLORREF toColorRef(Colour colour) {
    return static_cast<COLORREF>(colour) & 0x00FFFFFFu;
}

Colour systemColour(int index) {
    return static_cast<Colour>(GetSysColor(index) & 0x00FFFFFFu);
}

} // namespace

HINSTANCE programInstance() {
    return GetModuleHandleA(nullptr);
}

DialogRecord* findDialogRecord(HWND window) {
    if (!window) {
        return nullptr;
    }
    auto found = dialogs().find(window);
    if (found == dialogs().end() || found->second.destroying) {
        return nullptr;
    }
    return &found->second;
}

DialogRecord* findDialogRecord(DialogHandle dialog) {
    return findDialogRecord(toWindow(dialog));
}

ControlRecord* findControl(DialogRecord& dialog, int id) {
    for (ControlRecord& control : dialog.controls) {
        if (control.id == id && control.window) {
            return &control;
        }
    }
    return nullptr;
}

ControlRecord* findControl(DialogHandle dialog, int id) {
    DialogRecord* record = findDialogRecord(dialog);
    return record ? findControl(*record, id) : nullptr;
}

ControlRecord* controlOfWindow(DialogRecord& dialog, HWND window) {
    for (; window && window != dialog.window; window = GetParent(window)) {
        for (ControlRecord& control : dialog.controls) {
            if (control.window == window) {
                return &control;
            }
        }
    }
    return nullptr;
}

DialogRecord* dialogOfWindow(HWND window) {
    if (!window) {
        return nullptr;
    }
    return findDialogRecord(GetAncestor(window, GA_ROOT));
}

std::vector<DialogHandle> allDialogs() {
    std::vector<DialogHandle> handles;
    for (HWND window : creationOrder()) {
        if (findDialogRecord(window)) {
            handles.push_back(toHandle(window));
        }
    }
    return handles;
}

DialogHandle innermostModalDialog() {
    DialogHandle best = 0;
    std::uint64_t bestSerial = 0;
    for (auto& [window, record] : dialogs()) {
        if (!record.destroying && record.modalSerial > bestSerial) {
            best = toHandle(window);
            bestSerial = record.modalSerial;
        }
    }
    return best;
}

std::uint64_t nextModalSerial() {
    return ++modalSerialCounter();
}

void registerDialog(DialogRecord record) {
    HWND window = record.window;
    dialogs()[window] = std::move(record);
    creationOrder().push_back(window);
}

void forgetDialog(HWND window) {
    dialogs().erase(window);
    std::erase(creationOrder(), window);
}

void routeCommand(DialogHandle dialog, int id, std::uint32_t notification) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record) {
        return;
    }
    std::uint32_t first = commandFirst(id, notification);
    if (ControlRecord* control = findControl(*record, id); control && control->handler) {
        if (control->handler(dialog, kCommandEvent, first, 0) != 0) {
            return;
        }
        record = findDialogRecord(dialog);
        if (!record) {
            return; // the control's handler ended the dialog
        }
    }
    if (record->handler) {
        record->handler(dialog, kCommandEvent, first, 0);
    }
}

BaseUnits dialogBaseUnits() {
    static BaseUnits units = [] {
        HWND probe = createTemplateDialog(nullptr, "", 0, 0, 4, 8, 0, 0);
        RECT rect = {0, 0, 4, 8};
        if (probe) {
            MapDialogRect(probe, &rect);
            DestroyWindow(probe);
        }
        return BaseUnits{rect.right, rect.bottom};
    }();
    return units;
}

PaintedColours paintedColours(const DialogRecord& dialog, const ControlRecord* control) {
    Colour text = kSystemColour;
    Colour background = kSystemColour;
    PaintedColours system;
    if (!control) {
        text = dialog.textColour;
        background = dialog.backgroundColour;
        system = {systemColour(COLOR_WINDOWTEXT), systemColour(COLOR_3DFACE)};
    } else {
        text = control->textColour;
        background = control->backgroundColour;
        switch (control->kind) {
        case ControlKind::label:
            system = {systemColour(COLOR_WINDOWTEXT), systemColour(COLOR_3DFACE)};
            break;
        case ControlKind::textBox:
            system = {systemColour(COLOR_WINDOWTEXT), systemColour(COLOR_WINDOW)};
            break;
        case ControlKind::button:
            system = {systemColour(COLOR_BTNTEXT), systemColour(COLOR_BTNFACE)};
            break;
        }
    }
    PaintedColours painted = system;
    if (text >= 0) {
        painted.text = text;
    }
    if (background >= 0 || (background == kTransparent && control)) {
        painted.background = background;
    }
    return painted;
}

std::vector<HWND> disableOtherDialogs(HWND except) {
    std::vector<HWND> disabled;
    for (DialogHandle dialog : allDialogs()) {
        HWND window = toWindow(dialog);
        DialogRecord* record = findDialogRecord(window);
        if (window == except || !record) {
            continue;
        }
        if (record->disableCount++ == 0) {
            EnableWindow(window, FALSE);
        }
        disabled.push_back(window);
    }
    return disabled;
}

void enableDialogsAgain(std::vector<HWND>& disabled) {
    for (HWND window : disabled) {
        if (DialogRecord* record = findDialogRecord(window);
            record && --record->disableCount == 0) {
            EnableWindow(window, TRUE);
        }
    }
    disabled.clear();
}

bool topmostDialogShown() {
    for (DialogHandle dialog : allDialogs()) {
        HWND window = toWindow(dialog);
        if (IsWindowVisible(window) && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
            return true;
        }
    }
    return false;
}

HBRUSH brushFor(Colour colour) {
    if (colour == kTransparent) {
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    // WM_CTLCOLOR* asks for a brush at every paint; making one each time would leak GDI objects.
    static std::map<Colour, HBRUSH> brushes;
    auto found = brushes.find(colour);
    if (found != brushes.end()) {
        return found->second;
    }
    HBRUSH brush = CreateSolidBrush(toColorRef(colour));
    brushes[colour] = brush;
    return brush;
}

} // namespace velstrom::win32kit

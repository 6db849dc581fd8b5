#include "platform/win32/toolkit/win32_dialog_registry.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/dialog_protocol.h"
#include "platform/readable_colours.h"
#include "platform/win32/toolkit/win32_high_contrast.h"

namespace velstrom::win32kit {

namespace {

COLORREF toColorRef(Colour colour) {
    return static_cast<COLORREF>(colour) & 0x00FFFFFFu;
}

Colour systemColour(int index) {
    return static_cast<Colour>(GetSysColor(index) & 0x00FFFFFFu);
}

} // namespace

std::wstring wideFromAnsi(std::string_view text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

HINSTANCE programInstance() {
    return GetModuleHandleA(nullptr);
}

DialogBook<DialogRecord>& dialogBook() {
    static DialogBook<DialogRecord> book;
    return book;
}

// Climbs the parent chain, so a window nested inside a control finds that control; reaching the
// dialog itself gives nullptr. The pointer goes into dialog.controls, so adding a control can
// invalidate it.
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
    // GA_ROOT follows parents, not owners, so a dialog owned by another still resolves to itself.
    return findLivingDialog(GetAncestor(window, GA_ROOT));
}

BaseUnits baseUnitsAt(int points) {
    HWND probe = createTemplateDialog(nullptr, "", 0, 0, 4, 8, 0, 0, points);
    RECT rect = {0, 0, 4, 8};
    if (probe) {
        MapDialogRect(probe, &rect);
        DestroyWindow(probe);
    }
    return BaseUnits{rect.right, rect.bottom};
}

BaseUnits dialogBaseUnits() {
    static BaseUnits units = baseUnitsAt(8);
    return units;
}

SchemeColours systemScheme() {
    SchemeColours scheme;
    scheme.windowText = systemColour(COLOR_WINDOWTEXT);
    scheme.window = systemColour(COLOR_3DFACE);
    scheme.boxText = systemColour(COLOR_WINDOWTEXT);
    scheme.box = systemColour(COLOR_WINDOW);
    scheme.buttonText = systemColour(COLOR_BTNTEXT);
    scheme.button = systemColour(COLOR_BTNFACE);
    scheme.highContrast = highContrastChosen();
    return scheme;
}

PaintedColours paintedColours(const DialogRecord& dialog, const ControlRecord* control) {
    Colour text = kSystemColour;
    Colour background = kSystemColour;
    PaintedColours system;
    const DialogPaint paint = paintInScheme(dialog, systemScheme());
    if (!control) {
        text = dialog.textColour;
        background = paint.background;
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
    if (!paint.ownColours) {
        // The system's colours throughout; a see-through label still shows the dialog's.
        if (control && background == kTransparent) {
            painted.background = kTransparent;
        }
        return painted;
    }
    if (text >= 0) {
        painted.text = text;
    }
    if (background >= 0 || (background == kTransparent && control)) {
        painted.background = background;
    }
    return painted;
}

bool topmostDialogShown() {
    for (DialogHandle dialog : allDialogs()) {
        HWND window = toWindow(dialog);
        // Asks the window rather than the record, because showModal can raise a dialog to topmost
        // without changing its extendedStyle.
        if (IsWindowVisible(window) && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
            return true;
        }
    }
    return false;
}

// The cache keeps the brushes, so callers must not delete them.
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

// Building dialogs and their controls, and the operations on controls.

#include <algorithm>

#include "platform/win32/toolkit/win32_dialog_registry.h"
#include "platform/win32/toolkit/win32_program_icon.h"

namespace velstrom {

using namespace win32kit;

namespace {

constexpr const char* kDialogFace = "MS Sans Serif";
constexpr int kDialogPoints = 8;
// The smallest the font is made to fit a small screen; below it the window goes off the edge.
constexpr int kSmallestPoints = 4;

// Whether a dialog of this size in dialog units, with its frame, caption and a menu bar, fits
// in the desktop's free area (without the taskbar) at these base units.
bool fitsTheWorkArea(int width, int height, std::uint32_t style, std::uint32_t extendedStyle,
                     BaseUnits units) {
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        return true;
    }
    RECT frame = {0, 0, horizontalPixels(units, width), verticalPixels(units, height)};
    AdjustWindowRectEx(&frame, style, TRUE, extendedStyle);
    return frame.right - frame.left <= area.right - area.left &&
           frame.bottom - frame.top <= area.bottom - area.top;
}

// The dialog face's size for a dialog: 8 points, or at a high DPI on a small screen the largest
// size at which the whole dialog fits in the free area.
int fittingPoints(int width, int height, std::uint32_t style, std::uint32_t extendedStyle) {
    if (fitsTheWorkArea(width, height, style, extendedStyle, dialogBaseUnits())) {
        return kDialogPoints;
    }
    int points = kDialogPoints - 1;
    while (points > kSmallestPoints &&
           !fitsTheWorkArea(width, height, style, extendedStyle, baseUnitsAt(points))) {
        --points;
    }
    return points;
}

// A template's strings end with their NUL.
void appendWide(std::vector<WORD>& words, std::string_view text) {
    for (wchar_t c : wideFromAnsi(text)) {
        words.push_back(static_cast<WORD>(c));
    }
    words.push_back(0);
}

void appendDword(std::vector<WORD>& words, DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

WORD clampedShort(int value) {
    return static_cast<WORD>(static_cast<short>(std::clamp(value, -32768, 32767)));
}

HWND controlWindow(DialogHandle dialog, int id) {
    ControlRecord* control = findLivingControl(dialog, id);
    return control ? control->window : nullptr;
}

} // namespace

namespace win32kit {

HWND createTemplateDialog(HWND owner, std::string_view caption, int x, int y, int width, int height,
                          std::uint32_t windowStyle, std::uint32_t extendedStyle, int points) {
    // DLGTEMPLATE, then no menu, the standard dialog class, the caption and the font. The
    // vector's storage is aligned as the template must be (on a DWORD boundary).
    std::vector<WORD> words;
    // The toolkit shows its dialogs itself, once placed; a template with WS_VISIBLE would show
    // the window before its controls exist.
    appendDword(words, (windowStyle & ~static_cast<DWORD>(WS_VISIBLE)) | DS_SETFONT);
    appendDword(words, extendedStyle);
    words.push_back(0); // no controls in the template: they are added one by one
    words.push_back(clampedShort(x));
    words.push_back(clampedShort(y));
    words.push_back(clampedShort(width));
    words.push_back(clampedShort(height));
    words.push_back(0); // no menu
    words.push_back(0); // the system's dialog class, which screen readers know as a dialog
    appendWide(words, upToNul(caption));
    words.push_back(static_cast<WORD>(points));
    appendWide(words, kDialogFace);
    useCommonControls();
    HWND dialog = CreateDialogIndirectParamA(programInstance(),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), owner,
                                             dialogProcedure, 0);
    if (dialog) {
        showProgramIcon(dialog);
    }
    return dialog;
}

} // namespace win32kit

DialogHandle createDialog(DialogHandle parent, std::string_view caption, int x, int y, int width,
                          int height, std::uint32_t windowStyle, std::uint32_t extendedStyle) {
    HWND owner = nullptr;
    if (parent != 0) {
        DialogRecord* ownerRecord = findLivingDialog(parent);
        if (!ownerRecord) {
            return 0;
        }
        owner = ownerRecord->window;
    }
    if (width < 0 || height < 0) {
        return 0;
    }
    const int points = fittingPoints(width, height, windowStyle, extendedStyle);
    HWND window = createTemplateDialog(owner, caption, x, y, width, height, windowStyle,
                                       extendedStyle, points);
    if (!window) {
        return 0;
    }
    DialogRecord record;
    record.window = window;
    record.units = points == kDialogPoints ? dialogBaseUnits() : baseUnitsAt(points);
    record.describe(toHandle(window), toHandle(owner), caption, x, y, width, height, windowStyle,
                    extendedStyle);
    dialogBook().add(std::move(record));
    return toHandle(window);
}

bool addControl(DialogHandle dialog, ControlKind kind, int id, std::string_view text, int x, int y,
                int width, int height, std::uint32_t controlStyle, std::uint32_t extendedStyle,
                DialogHandler handler) {
    DialogRecord* record = findLivingDialog(dialog);
    if (!record) {
        return false;
    }
    ControlRecord control;
    control.describe(kind, id, controlStyle, extendedStyle, handler);
    control.style |= WS_CHILD | WS_VISIBLE;
    control.text = upToNul(text);

    HWND window = createControlWindow(*record, control, control.text, x, y, width, height);
    if (!window) {
        return false;
    }
    record = findLivingDialog(dialog);
    if (!record) {
        DestroyWindow(window);
        return false;
    }
    control.window = window;
    record->controls.push_back(std::move(control));
    if (record->controls.back().defaultButton) {
        // A BS_DEFPUSHBUTTON alone is only drawn as the default: the dialog manager answers
        // Enter with the id it was told by DM_SETDEFID, and returns to that button when the
        // focus leaves another push button.
        SendMessageA(record->window, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    }
    return true;
}

std::string getText(DialogHandle dialog, int id) {
    ControlRecord* control = findLivingControl(dialog, id);
    if (!control) {
        return {};
    }
    if (control->kind != ControlKind::textBox ||
        SendMessageA(control->window, EM_GETMODIFY, 0, 0) == 0) {
        // What the user did not change is given back as it was given, byte for byte: the edit
        // control would otherwise hand back its own idea of line breaks and of a one-line
        // box's text.
        return control->text;
    }
    int length = GetWindowTextLengthA(control->window);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    int copied = GetWindowTextA(control->window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void setText(DialogHandle dialog, int id, std::string_view text) {
    DialogRecord* record = findLivingDialog(dialog);
    ControlRecord* control = record ? findControl(*record, id) : nullptr;
    if (!control) {
        return;
    }
    putControlText(*record, *control, text);
    if (control->kind == ControlKind::textBox) {
        // The edit control stays silent for WM_SETTEXT on a multi-line box, and the program
        // must hear of every set, whether the text changed or not: one notification, always.
        sendCommand(dialog, id, kTextChangedNotification);
    }
}

int textWidth(DialogHandle dialog, int id, std::string_view text) {
    HWND control = controlWindow(dialog, id);
    if (!control) {
        return 0;
    }
    HDC dc = GetDC(control);
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ before = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return dialogUnitsAcross(findLivingDialog(dialog)->units, size.cx);
}

void moveControl(DialogHandle dialog, int id, int x, int y, int width, int height) {
    DialogRecord* record = findLivingDialog(dialog);
    HWND control = controlWindow(dialog, id);
    if (!record || !control) {
        return;
    }
    // Rounded as the control was placed when it was made.
    const BaseUnits base = record->units;
    // Without NOCOPYBITS the system keeps what the control drew at its old size and paints only
    // the strip it gained: a counter that grows to the left would go on showing the text that
    // its narrower box cut (a static control is not redrawn whole when it is resized).
    SetWindowPos(control, nullptr, horizontalPixels(base, x), verticalPixels(base, y),
                 horizontalPixels(base, width), verticalPixels(base, height),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(control, nullptr, TRUE);
    // What the control covered before shows the dialog's background again.
    InvalidateRect(record->window, nullptr, TRUE);
}

void enableControl(DialogHandle dialog, int id, bool enabled) {
    DialogRecord* record = findLivingDialog(dialog);
    ControlRecord* control = record ? findControl(*record, id) : nullptr;
    if (!control) {
        return;
    }
    if (!enabled && GetFocus() == control->window) {
        // A disabled window loses the focus to nobody, and the keyboard would then go nowhere
        // until the user clicks: move it on to the next tab stop as Tab would.
        SendMessageA(record->window, WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(control->window, enabled ? TRUE : FALSE);
}

} // namespace velstrom

// The one place where control windows are made, and the one where their text is put.

#include "platform/win32/toolkit/win32_dialog_registry.h"
#include "platform/win32/toolkit/win32_readable_paint.h"

namespace velstrom::win32kit {

namespace {

const char* className(ControlKind kind) {
    switch (kind) {
    case ControlKind::label:
        return "STATIC";
    case ControlKind::textBox:
        return "EDIT";
    case ControlKind::button:
        return "BUTTON";
    }
    return "STATIC";
}

} // namespace

HWND createControlWindow(DialogRecord& dialog, const ControlRecord& control, std::string_view text,
                         int x, int y, int width, int height) {
    // As the dialog manager places a template's controls: position and size each rounded on
    // its own (MapDialogRect would round the corners, and sizes would differ by a pixel).
    BaseUnits base = dialog.units;
    RECT rect;
    rect.left = horizontalPixels(base, x);
    rect.top = verticalPixels(base, y);
    rect.right = rect.left + horizontalPixels(base, width);
    rect.bottom = rect.top + verticalPixels(base, height);
    std::string bytes(text);
    // Labels that are never addressed carry id -1; a child's id is a 16-bit value.
    auto menuId = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.id & 0xFFFF));
    dialog.quiet = true;
    HWND window =
        CreateWindowExA(control.extendedStyle, className(control.kind), bytes.c_str(),
                        control.style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, dialog.window, menuId, programInstance(), nullptr);
    if (DialogRecord* still = findLivingDialog(dialog.window)) {
        still->quiet = false;
    }
    if (!window) {
        return nullptr;
    }
    // A control made after its dialog draws in the system font until it is given the dialog's.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog.window, WM_GETFONT, 0, 0));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == ControlKind::textBox) {
        SendMessageA(window, EM_SETMODIFY, FALSE, 0);
    }
    if (control.kind == ControlKind::button) {
        keepDisabledTextReadable(window);
    }
    return window;
}

void putControlText(DialogRecord& dialog, ControlRecord& control, std::string_view text) {
    control.text = std::string(text.substr(0, text.find('\0')));
    HWND window = control.window;
    dialog.quiet = true;
    SetWindowTextA(window, control.text.c_str());
    if (control.kind == ControlKind::textBox) {
        // A new text is shown from its start, and counts as not changed by the user.
        SendMessageA(window, EM_SETSEL, 0, 0);
        SendMessageA(window, EM_SCROLLCARET, 0, 0);
        SendMessageA(window, EM_SETMODIFY, FALSE, 0);
    }
    if (DialogRecord* still = findLivingDialog(dialog.window)) {
        still->quiet = false;
    }
    if (control.kind == ControlKind::label && control.backgroundColour == kTransparent) {
        // A see-through static paints the new text over the old one without erasing it: the
        // dialog must repaint the background under it first.
        RECT rect;
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, dialog.window, reinterpret_cast<POINT*>(&rect), 2);
        RedrawWindow(dialog.window, &rect, nullptr,
                     RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

} // namespace velstrom::win32kit

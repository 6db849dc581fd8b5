#include "platform/win32/toolkit/win32_readable_paint.h"

#include <array>
#include <string>

#include <commctrl.h>

#include "platform/readable_colours.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom::win32kit {

namespace {

constexpr int kClearance = 1;
constexpr int kRingWidth = 2;

Colour systemColour(int index) {
    return static_cast<Colour>(GetSysColor(index) & 0x00FFFFFFu);
}

// The control of a toolkit dialog that holds the window, with its dialog.
struct FocusedControl {
    DialogRecord* dialog = nullptr;
    HWND control = nullptr;
};

FocusedControl focusedControlOf(HWND window) {
    DialogRecord* dialog = dialogOfWindow(window);
    if (!dialog) {
        return {};
    }
    // The control itself, not an inner window of it (a combo box's edit, say).
    while (window && GetParent(window) != dialog->window) {
        window = GetParent(window);
    }
    if (!window || !controlOfWindow(*dialog, window)) {
        return {};
    }
    return {dialog, window};
}

RECT ringRect(HWND dialog, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    const int out = kClearance + kRingWidth;
    InflateRect(&rect, out, out);
    return rect;
}

void invalidateRing(HWND window) {
    const FocusedControl focused = focusedControlOf(window);
    if (focused.dialog && IsWindow(focused.control)) {
        RECT rect = ringRect(focused.dialog->window, focused.control);
        InvalidateRect(focused.dialog->window, &rect, TRUE);
    }
}

COLORREF ringColour(const DialogRecord& dialog) {
    const PaintedColours painted = paintedColours(dialog, nullptr);
    const std::array<Colour, 3> beside = {painted.background, systemColour(COLOR_BTNSHADOW),
                                          systemColour(COLOR_WINDOWFRAME)};
    return static_cast<COLORREF>(
        focusMarkColour(systemColour(COLOR_HIGHLIGHT), systemColour(COLOR_WINDOWTEXT), beside));
}

constexpr UINT_PTR kDisabledTextSubclass = 1;

// Over the system's faint text, the same text in the same place in a colour that reads.
void drawReadableDisabledText(HWND button) {
    const Colour face = systemColour(COLOR_BTNFACE);
    const std::array<Colour, 1> behind = {face};
    const Colour text =
        readableDisabledText(systemColour(COLOR_GRAYTEXT), systemColour(COLOR_BTNTEXT), behind);
    const int length = GetWindowTextLengthA(button);
    std::string caption(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(button, caption.data(), length + 1);
    HDC dc = GetDC(button);
    auto font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
    HGDIOBJ before = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(text));
    RECT rect;
    GetClientRect(button, &rect);
    DrawTextA(dc, caption.c_str(), length, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, before);
    ReleaseDC(button, dc);
}

LRESULT CALLBACK disabledButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_PRINTCLIENT:
        if (!IsWindowEnabled(button)) {
            drawReadableDisabledText(button);
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, disabledButtonProcedure, kDisabledTextSubclass);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void paintDialog(DialogRecord& dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog.window, &paint);
    const FocusedControl focused = focusedControlOf(GetFocus());
    if (focused.dialog == &dialog && IsWindowVisible(focused.control)) {
        const RECT ring = ringRect(dialog.window, focused.control);
        RECT inner = ring;
        InflateRect(&inner, -kRingWidth, -kRingWidth);
        HBRUSH brush = CreateSolidBrush(ringColour(dialog));
        const RECT sides[] = {
            {ring.left, ring.top, ring.right, inner.top},
            {ring.left, inner.bottom, ring.right, ring.bottom},
            {ring.left, inner.top, inner.left, inner.bottom},
            {inner.right, inner.top, ring.right, inner.bottom},
        };
        for (const RECT& side : sides) {
            FillRect(dc, &side, brush);
        }
        DeleteObject(brush);
    }
    EndPaint(dialog.window, &paint);
}

void followFocus() {
    static HWND marked = nullptr;
    HWND now = GetFocus();
    if (now == marked) {
        return;
    }
    invalidateRing(marked);
    marked = now;
    invalidateRing(now);
}

void keepDisabledTextReadable(HWND button) {
    SetWindowSubclass(button, disabledButtonProcedure, kDisabledTextSubclass, 0);
}

} // namespace velstrom::win32kit

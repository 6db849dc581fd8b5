// The counter as the screen shows it in velstrom.exe (this test program carries its manifest),
// read back from the control's own pixels: a box that is wide enough is not enough if what it
// draws is what its narrower box cut.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"
#include "ui/form.h"
#include "ui/record_counter.h"

#include <windows.h>

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

struct InkSpan {
    int left = -1;
    int right = -1; // one past the last column with ink
    int width() const { return left < 0 ? 0 : right - left; }
};

// The columns of a bitmap that hold anything but its background (the top-left pixel inside
// the frame).
InkSpan inkOf(HDC dc, HBITMAP bitmap, int width, int height, int frame) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    const DWORD background = pixels[static_cast<std::size_t>(frame) * width + frame];
    InkSpan span;
    for (int x = frame; x < width - frame; ++x) {
        for (int y = frame; y < height - frame; ++y) {
            if ((pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF) !=
                (background & 0xFFFFFF)) {
                if (span.left < 0) {
                    span.left = x;
                }
                span.right = x + 1;
                break;
            }
        }
    }
    return span;
}

// What the counter shows on the screen now.
InkSpan drawnInk(HWND counterWindow) {
    RECT box;
    GetClientRect(counterWindow, &box);
    HDC screen = GetDC(counterWindow);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, box.right, box.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, box.right, box.bottom, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    const InkSpan span = inkOf(memory, bitmap, box.right, box.bottom, 0);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(counterWindow, screen);
    return span;
}

// The same text drawn whole on one line in the counter's font, on a canvas wide enough.
InkSpan wholeTextInk(HWND counterWindow, const std::string& text) {
    HDC screen = GetDC(counterWindow);
    HDC memory = CreateCompatibleDC(screen);
    constexpr int kWide = 600;
    constexpr int kHigh = 40;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWide, kHigh);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    auto font = reinterpret_cast<HFONT>(SendMessageA(counterWindow, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(memory, font);
    RECT all = {0, 0, kWide, kHigh};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    DrawTextA(memory, text.c_str(), static_cast<int>(text.size()), &all,
              DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    const InkSpan span = inkOf(memory, bitmap, kWide, kHigh, 0);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(counterWindow, screen);
    return span;
}

TEST(CounterOnScreen, ASixOrSevenDigitCountIsDrawnWholeOnceTheCounterHasGrown) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    runProgramWith([&](DialogHandle window) {
        HWND counterWindow = GetDlgItem(reinterpret_cast<HWND>(nativeWindowOf(window)), counter);
        ASSERT_NE(counterWindow, nullptr);
        // As the exit save of a million records counts them, from the designed box on.
        const std::pair<int, int> counts[] = {{956338, 1000000}, {12, 12}, {9999999, 9999999}};
        for (const auto& [index, count] : counts) {
            const std::string text = std::to_string(index) + " / " + std::to_string(count);
            SCOPED_TRACE(text);
            // The exit save's progress: the window disabled, the label saying so.
            enableDialog(window, false);
            setText(window, counterLabel, "Saving");
            showRecordCounter(window, index, count);
            UpdateWindow(reinterpret_cast<HWND>(nativeWindowOf(window)));
            processEvents(50);
            ASSERT_TRUE(wholeTextShown(window, counter)) << "the box is wide enough";
            const InkSpan drawn = drawnInk(counterWindow);
            const InkSpan whole = wholeTextInk(counterWindow, text);
            EXPECT_NEAR(drawn.width(), whole.width(), 1)
                << "drawn from x " << drawn.left << " to " << drawn.right;
        }
        enableDialog(window, true);
        setText(window, counterLabel, "Record N\xBA");
        refreshStatus(window);
    });
}

} // namespace
} // namespace velstrom::testing

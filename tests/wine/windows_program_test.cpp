// velstrom.exe as Windows sees it: the kind of program each executable is, their version
// information, the manifest and what it changes in a running program (system DPI awareness,
// common controls 6), and Velstrom's icon on the main window, Find and About. This test
// program carries velstrom.exe's own resources (velstrom.rc), so the running program is
// velstrom.exe as far as the resources go.

#include <algorithm>
#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/standard_streams.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/main_window_session.h"
#include "ui/find_dialog.h"

namespace velstrom::testing {
namespace {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The Subsystem field of a PE32 program: 2 a window program, 3 a console program.
int peSubsystem(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        }
        return value;
    };
    if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) {
        return -1;
    }
    const std::size_t pe = u32(0x3C);
    if (bytes.size() < pe + 24 + 70 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
        return -1;
    }
    const std::size_t optional = pe + 24;
    return static_cast<unsigned char>(bytes[optional + 68]) |
           static_cast<unsigned char>(bytes[optional + 69]) << 8;
}

struct ShippedProgram {
    const char* path;
    const char* name;
    int subsystem;
};

const ShippedProgram kShipped[] = {
    {VELSTROM_PROGRAM, "velstrom.exe", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {VELSTROM_HELP_VIEWER, "winhlp32.EXE", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {VELSTROM_DATA_TOOL, "velstrom-data.exe", IMAGE_SUBSYSTEM_WINDOWS_CUI},
};

std::string versionString(const std::vector<char>& block, const char* name) {
    const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return "(none)";
    }
    return std::string(value);
}

TEST(ShippedPrograms, AreWindowProgramsExceptTheDataToolWithVersionInformation) {
    for (const ShippedProgram& program : kShipped) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(peSubsystem(program.path), program.subsystem);

        // Read from a copy under another name: Wine answers for a file named winhlp32.exe
        // with its own built-in viewer's resources.
        TempFolder folder;
        const std::filesystem::path copy = folder / "program-copy.bin";
        std::filesystem::copy_file(program.path, copy);
        const std::string copyPath = copy.string();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(copyPath.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version information";
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoA(copyPath.c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        ASSERT_TRUE(
            VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
        EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 2u);
        EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 3u);
        EXPECT_EQ(versionString(block, "ProductName"), "Velstrom");
        EXPECT_EQ(versionString(block, "ProductVersion"), "2.3");
        EXPECT_EQ(versionString(block, "OriginalFilename"), program.name);
        // As the Debian package's copyright file has it.
        EXPECT_EQ(versionString(block, "LegalCopyright"), "Copyright 2026 the Velstrom developers");
    }
}

std::string manifestOf(const char* path) {
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        return {};
    }
    std::string text;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        text.assign(bytes, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

TEST(Manifest, TheWindowProgramsCarryOneForWindows7To11SystemDpiAndCommonControls6) {
    for (const char* path : {VELSTROM_PROGRAM, VELSTROM_HELP_VIEWER}) {
        SCOPED_TRACE(path);
        const std::string manifest = manifestOf(path);
        ASSERT_FALSE(manifest.empty()) << "no manifest resource";
        for (const char* part : {
                 "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
                 ">true</dpiAware>",
                 ">system</dpiAwareness>",
                 "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                 "level=\"asInvoker\"",
             }) {
            EXPECT_NE(manifest.find(part), std::string::npos) << part;
        }
    }
}

// The Windows form of DPI awareness that the manifest asked for, as the running program sees it:
// the screen's real DPI (not 96 with the bitmap stretched), and a layout in dialog units that
// grows with it. The prefix's DPI is VELSTROM_EXPECTED_DPI (96 when not set).
TEST(Manifest, IsReadTheProgramIsDpiAwareAndItsFormGrowsWithTheDpi) {
    const char* expected = std::getenv("VELSTROM_EXPECTED_DPI");
    const int dpi = expected ? std::atoi(expected) : 96;
    EXPECT_TRUE(IsProcessDPIAware());
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi);
    ReleaseDC(nullptr, screen);

    runProgramWith([dpi](DialogHandle window) {
        // The dialog font is 8 points: its height in pixels follows the DPI (13 at 96, 20
        // at 144, 26 at 192, as the font's own rounding gives them).
        const DialogBase base = dialogBaseUnits();
        EXPECT_NEAR(base.y, 13.0 * dpi / 96, 2.0 * dpi / 96) << "base height at " << dpi;
        RECT client{};
        GetClientRect(reinterpret_cast<HWND>(window), &client);
        EXPECT_NEAR(client.right, 400 * base.x / 4.0, 1.0);
        EXPECT_NEAR(client.bottom, 267 * base.y / 8.0, 1.0);
    });
}

// At a high DPI on a small screen the form would be larger than the desktop's free area: it is
// made in a smaller font and fits whole, its counter and Close button on the screen.
TEST(Manifest, TheFormFitsTheDesktopsFreeAreaAtAnyDpi) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    runProgramWith([area](DialogHandle window) {
        RECT frame{};
        GetWindowRect(reinterpret_cast<HWND>(window), &frame);
        EXPECT_GE(frame.left, area.left);
        EXPECT_GE(frame.top, area.top);
        EXPECT_LE(frame.right, area.right);
        EXPECT_LE(frame.bottom, area.bottom);
        for (int id : {mainWindowId::counter, mainWindowId::close, mainWindowId::notes}) {
            const Rect control = controlRect(window, id);
            const Rect client = clientRect(window);
            EXPECT_LE(client.x + control.x + control.width, area.right) << id;
            EXPECT_LE(client.y + control.y + control.height, area.bottom) << id;
        }
    });
}

// The help viewer's window is 860 x 620 pixels at 96 DPI and grows with the DPI as the form
// does, rather than being stretched as a bitmap by Windows; never beyond the desktop's free area.
HWND windowOfProcess(const char* className, DWORD processId) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

TEST(Manifest, TheHelpViewersWindowGrowsWithTheDpi) {
    const char* expected = std::getenv("VELSTROM_EXPECTED_DPI");
    const int dpi = expected ? std::atoi(expected) : 96;
    std::string command = std::string("\"") + VELSTROM_HELP_VIEWER + "\" velstrom.hlp";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION viewer{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &viewer));
    HWND window = nullptr;
    for (int tries = 0; tries < 400 && window == nullptr; ++tries) {
        Sleep(50);
        window = windowOfProcess("VelstromHelpWindow", viewer.dwProcessId);
    }
    if (window != nullptr) {
        RECT frame{};
        GetWindowRect(window, &frame);
        RECT desktop{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
        const int width = std::min<int>(MulDiv(860, dpi, 96), desktop.right - desktop.left);
        const int height = std::min<int>(MulDiv(620, dpi, 96), desktop.bottom - desktop.top);
        EXPECT_NEAR(frame.right - frame.left, width, 2) << "at " << dpi << " DPI";
        EXPECT_NEAR(frame.bottom - frame.top, height, 2) << "at " << dpi << " DPI";
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        ADD_FAILURE() << "the help viewer showed no window";
    }
    if (WaitForSingleObject(viewer.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(viewer.hProcess, 1);
    }
    CloseHandle(viewer.hThread);
    CloseHandle(viewer.hProcess);
}

// The buttons are common controls 6's, which draw in the system's visual style: the manifest's
// dependency redirects the class, and only such a button knows BCM_GETIDEALSIZE.
TEST(Manifest, GivesTheProgramCommonControls6) {
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(
        0, nullptr, ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION, L"Button", &redirection))
        << "the program's activation context does not redirect the button class";
    runProgramWith([](DialogHandle window) {
        const HWND close = GetDlgItem(reinterpret_cast<HWND>(window), mainWindowId::close);
        ASSERT_NE(close, nullptr);
        SIZE ideal{};
        EXPECT_TRUE(SendMessageA(close, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
            << "the Close button is not a common controls 6 button";
    });
}

// The pixels of a 32-bit DIB section, top-down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

Pixels iconPixels(HICON icon, int size) {
    Pixels pixels{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Drawn twice, on black and on white: a pixel that comes out the same on both is opaque.
    std::vector<std::uint32_t> onBlack(pixels.argb.size());
    for (std::uint32_t background : {0x000000u, 0xFFFFFFu}) {
        auto* out = static_cast<std::uint32_t*>(bits);
        std::fill(out, out + pixels.argb.size(), background);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        if (background == 0) {
            std::copy(out, out + pixels.argb.size(), onBlack.begin());
        } else {
            for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
                const std::uint32_t colour = out[i] & 0xFFFFFF;
                pixels.argb[i] = colour == (onBlack[i] & 0xFFFFFF) ? 0xFF000000 | colour : 0;
            }
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

Pixels windowPixels(HWND window, int width, int height) {
    Pixels pixels{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC source = GetWindowDC(window);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    GdiFlush();
    const auto* in = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
        pixels.argb[i] = in[i] & 0xFFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// Whether the icon's opaque pixels appear, all of them, somewhere in the picture.
bool showsIcon(const Pixels& picture, const Pixels& icon) {
    for (int top = 0; top + icon.height <= picture.height; ++top) {
        for (int left = 0; left + icon.width <= picture.width; ++left) {
            bool all = true;
            for (int y = 0; y < icon.height && all; ++y) {
                for (int x = 0; x < icon.width && all; ++x) {
                    const std::uint32_t want = icon.argb[y * icon.width + x];
                    all = !(want >> 24) ||
                          (want & 0xFFFFFF) == picture.argb[(top + y) * picture.width + left + x];
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

HICON programIcon(int size) {
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

// The window's icons, large and small, are Velstrom's; the caption shows the small one. The
// window keeps the system's dialog class, by which screen readers know a dialog.
void expectVelstromIcon(DialogHandle dialog, bool captionShowsIt) {
    const HWND window = reinterpret_cast<HWND>(dialog);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "#32770");
    const HICON large = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    const HICON small = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(large, nullptr) << "no large icon";
    ASSERT_NE(small, nullptr) << "no small icon";
    const int smallSize = GetSystemMetrics(SM_CXSMICON);
    const Pixels wanted = iconPixels(programIcon(smallSize), smallSize);
    EXPECT_EQ(iconPixels(small, smallSize).argb, wanted.argb) << "the small icon is not Velstrom's";
    const int largeSize = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(iconPixels(large, largeSize).argb, iconPixels(programIcon(largeSize), largeSize).argb)
        << "the large icon is not Velstrom's";
    if (captionShowsIt) {
        RECT frame{};
        GetWindowRect(window, &frame);
        // The caption strip: the frame, the title bar, a little more.
        const int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 4;
        EXPECT_TRUE(showsIcon(windowPixels(window, frame.right - frame.left, height), wanted))
            << "the caption does not show Velstrom's icon";
    }
}

TEST(ProgramIcon, TheMainWindowFindAndAboutShowVelstromsIcon) {
    // Records to find in: with an empty table the Find button is disabled.
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    runProgramWith([](DialogHandle window) {
        processEvents(50); // painted
        {
            SCOPED_TRACE("main window");
            expectVelstromIcon(window, true);
        }
        // Looked for again on each turn of the Find dialog's loop until it is up.
        auto checked = std::make_shared<bool>(false);
        std::function<void()> checkFind = [checked, &checkFind] {
            const DialogHandle find = findDialog(kFindDialogCaption);
            if (find == 0) {
                runInEventLoop(checkFind);
                return;
            }
            *checked = true;
            SCOPED_TRACE("Find");
            // A tool window with no system menu: Windows draws no icon in its small caption,
            // but the taskbar and Alt+Tab take the window's.
            expectVelstromIcon(find, false);
            endIfOpen(find);
        };
        runInEventLoop(checkFind);
        click(window, mainWindowId::find);
        EXPECT_TRUE(*checked) << "the Find button opened no Find dialog";

        bool answered = false;
        whenModalDialogAppears([&answered](DialogHandle about) {
            answered = true;
            processEvents(50);
            SCOPED_TRACE("About");
            expectVelstromIcon(about, true);
            endDialog(about, 0);
        });
        chooseMenuItem(window, "&Help", "&About");
        EXPECT_TRUE(answered);
    });
}

// What the program would have written to its standard error before any window, a window
// program shows in a message box.
TEST(StartFailure, IsToldInAMessageBox) {
    MessageBoxSeen seen;
    answerNextMessageBox(&seen, kOkPressed);
    tellStartFailure("Velstrom needs a graphical desktop.\n");
    EXPECT_TRUE(allAnswersRan()) << "no message box";
    EXPECT_EQ(seen.text, "Velstrom needs a graphical desktop.\n");
    EXPECT_EQ(seen.caption, "Velstrom - Korvathen");
    EXPECT_EQ(seen.style, style::messageStopIcon);
}

} // namespace
} // namespace velstrom::testing

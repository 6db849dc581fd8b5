// The printer device on the Win32 printing service: PrintDlgA to choose, the printer device
// context it returns, GDI text in TrueType "Courier New", and the spooler through StartDocA /
// EndDoc.

#include "platform/printer_device.h"

#include <windows.h>

#include <commdlg.h>

#include <memory>
#include <string>

#include "platform/win32/print/win32_print_errors.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

namespace {

// The printer's name comes from DEVNAMES, not from DEVMODE's dmDeviceName, which holds only 31
// characters and cuts longer queue names. DEVNAMES keeps its strings after the structure; the
// offsets count characters from its start.
std::string deviceNameOf(HGLOBAL devNames) {
    std::string name;
    if (auto* names = static_cast<DEVNAMES*>(GlobalLock(devNames))) {
        name = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
        GlobalUnlock(devNames);
    }
    return name;
}

// The pitch and family of the faces that Windows ships in fixed pitch. The hint counts only when
// the device lacks the face: Wine without the Windows core fonts has no "Courier New", and its
// font mapper, told nothing, falls back to a proportional sans, which spoils every layout that
// counts on equal widths. Told "fixed pitch, modern", it picks a fixed-pitch TrueType face.
BYTE pitchAndFamilyOf(const std::string& face) {
    for (const char* fixed : {"Courier New", "Courier", "Lucida Console", "Consolas"}) {
        if (lstrcmpiA(face.c_str(), fixed) == 0) {
            return FIXED_PITCH | FF_MODERN;
        }
    }
    return DEFAULT_PITCH | FF_DONTCARE;
}

class Win32PrinterDevice : public PrinterDevice {
  public:
    // Takes the device context and the settings the dialog gave.
    Win32PrinterDevice(HDC dc, HGLOBAL devMode, HGLOBAL devNames)
        : dc_(dc), devMode_(devMode), devNames_(devNames), name_(deviceNameOf(devNames)) {}

    ~Win32PrinterDevice() override {
        if (fontBefore_ != nullptr) {
            SelectObject(dc_, fontBefore_);
        }
        DeleteDC(dc_);
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        if (devMode_ != nullptr) {
            GlobalFree(devMode_);
        }
        if (devNames_ != nullptr) {
            GlobalFree(devNames_);
        }
    }
    Win32PrinterDevice(const Win32PrinterDevice&) = delete;
    Win32PrinterDevice& operator=(const Win32PrinterDevice&) = delete;

    std::string name() const override { return name_; }

    DeviceFailure startDocument(const std::string& title) override {
        DOCINFOA document{};
        document.cbSize = sizeof document;
        document.lpszDocName = title.c_str(); // the spooler's job name
        document.lpszOutput = nullptr;        // to the printer's port, never to a file
        // Wine hands the finished document to CUPS with this name as the job's title.
        if (StartDocA(dc_, &document) <= 0) {
            return withSystemReason("The printer " + quoted() + " could not start the document",
                                    GetLastError());
        }
        return {};
    }

    DeviceFailure startPage(bool first) override {
        if (!first && devMode_ != nullptr) {
            // Between pages the dialog's settings are given to the device again, so that a page
            // never inherits a change a driver made while printing the last one. (ResetDC is
            // refused inside a page, which is why it comes before StartPage.)
            if (const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(devMode_))) {
                ResetDCA(dc_, mode);
                GlobalUnlock(devMode_);
            }
        }
        if (StartPage(dc_) <= 0) {
            return systemReason("The printer " + quoted() + " could not start a page");
        }
        // Drivers of the Windows 95 line reset the device context at StartPage (font, colours,
        // background mode), and ResetDC does so on every line: whatever was chosen before the
        // page opened is chosen again after this.
        SetMapMode(dc_, MM_TEXT);
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        return {};
    }

    DeviceFailure endPage() override {
        if (EndPage(dc_) <= 0) {
            return systemReason("The printer " + quoted() + " could not finish the page");
        }
        return {};
    }

    DeviceFailure endDocument() override {
        // EndDoc hands the spooled document over; on Windows the spooler then owns the job, and
        // whether the printer takes it is for the spooler's own queue window to show.
        if (EndDoc(dc_) <= 0) {
            return withSystemReason("The document for " + quoted() + " could not be finished",
                                    GetLastError());
        }
        return {};
    }

    PixelPair pixelsPerInch() const override {
        return {GetDeviceCaps(dc_, LOGPIXELSX), GetDeviceCaps(dc_, LOGPIXELSY)};
    }

    PrinterMargins margins() const override {
        // The physical offsets are where the printable area starts on the paper; the device's
        // own (0, 0) is that corner already, so no coordinate needs to be shifted. (Wine's
        // PostScript driver takes the area from the queue's PPD, whose ImageableArea may be the
        // whole sheet.)
        const int left = GetDeviceCaps(dc_, PHYSICALOFFSETX);
        const int top = GetDeviceCaps(dc_, PHYSICALOFFSETY);
        return {left, top, GetDeviceCaps(dc_, PHYSICALWIDTH) - left - GetDeviceCaps(dc_, HORZRES),
                GetDeviceCaps(dc_, PHYSICALHEIGHT) - top - GetDeviceCaps(dc_, VERTRES)};
    }

    PixelPair printableSize() const override {
        return {GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
    }

    DeviceFailure selectFont(const FontRequest& request) override {
        // A negative height asks for the em size (the character height without the internal
        // leading); a positive one would ask for the whole cell and give a smaller face.
        // OUT_TT_PRECIS: a PostScript driver offers its own resident Courier, which the font
        // mapper would otherwise be free to pick instead of the TrueType face.
        const HFONT font = CreateFontA(
            -request.emPixels, 0, 0, 0, request.bold ? FW_BOLD : FW_NORMAL,
            request.italic ? TRUE : FALSE, request.underline ? TRUE : FALSE,
            request.strikeOut ? TRUE : FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
            DEFAULT_QUALITY, pitchAndFamilyOf(request.face), request.face.c_str());
        if (font == nullptr) {
            return systemReason("The font \"" + request.face + "\" could not be made");
        }
        selectInto(font);
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        font_ = font;
        return {};
    }

    void reselectFont() override {
        if (font_ != nullptr) {
            selectInto(font_);
        }
    }

    FontMetrics fontMetrics() const override {
        TEXTMETRICA metrics{};
        if (!GetTextMetricsA(dc_, &metrics)) {
            return {};
        }
        return {metrics.tmAscent, metrics.tmDescent, metrics.tmExternalLeading};
    }

    void setColours(Colour text, std::optional<Colour> background) override {
        // Colour is laid out as a COLORREF (0x00BBGGRR) already.
        SetTextColor(dc_, static_cast<COLORREF>(text));
        if (background) {
            background_ = static_cast<COLORREF>(*background);
        }
        SetBkColor(dc_, background_);
        SetBkMode(dc_, background ? OPAQUE : TRANSPARENT);
    }

    DeviceFailure measure(std::string_view text, PixelPair& size) const override {
        SIZE extent{};
        if (!GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &extent)) {
            return systemReason("The text could not be measured on the printer " + quoted());
        }
        size = {static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
        return {};
    }

    DeviceFailure draw(int x, int y, std::string_view text) override {
        // TA_NOUPDATECP leaves the device's current position alone; the session keeps its own.
        if (!TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()))) {
            return systemReason("The text could not be printed on the printer " + quoted());
        }
        return {};
    }

  private:
    std::string quoted() const { return "\"" + name_ + "\""; }

    // The failing call's own reason, read at once, before any other call can overwrite it.
    static std::string systemReason(const std::string& what) {
        return withSystemReason(what, GetLastError());
    }

    void selectInto(HFONT font) {
        const HGDIOBJ before = SelectObject(dc_, font);
        if (fontBefore_ == nullptr) {
            fontBefore_ = before;
        }
    }

    HDC dc_;
    // The settings the user chose in the dialog, applied anew at every page.
    HGLOBAL devMode_;
    HGLOBAL devNames_;
    std::string name_;
    HFONT font_ = nullptr;
    HGDIOBJ fontBefore_ = nullptr; // the device context's own font, put back before ours goes
    COLORREF background_ = RGB(255, 255, 255);
};

} // namespace

std::string whyPrintingCannotStart() {
    return {};
}

// With no printer installed the print dialog puts up a box of its own ("you need to install a
// printer") before it fails; Wine shows it even with PD_NOWARNING. The caller tells the user
// that nothing could be printed, so the dialog is not opened at all then.
bool anyPrinterToChoose() {
    DWORD needed = 0;
    DWORD count = 0;
    // Asked with no buffer, EnumPrinters fails with ERROR_INSUFFICIENT_BUFFER and says how much
    // room the list needs; an empty list needs none.
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
    return needed > 0;
}

ChosenPrinter printerFromDialog() {
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = nullptr; // no owner: the dialog stands on its own, task-modal
    // PD_NOPAGENUMS greys out the page range; with no selection and no print-to-file box the
    // user can choose only the printer, its settings and the copies. The copies go into the
    // DEVMODE for the driver to make: the document itself is always one set. PD_NOWARNING: no
    // warning box of the dialog's own when there is no default printer.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                   PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING;
    dialog.nMinPage = 1;
    dialog.nMaxPage = 1;
    dialog.nFromPage = 1;
    dialog.nToPage = 1;
    dialog.nCopies = 1;
    ChosenPrinter chosen;
    // Under Wine the dialog lists the queues of the CUPS server (the one CUPS_SERVER names, when
    // set), through the 32-bit libcups; without that library it lists none and fails as below.
    if (!PrintDlgA(&dialog)) {
        // Cancel leaves no extended error. With no printer installed the dialog does not even
        // appear: PDERR_NODEFAULTPRN (and PDERR_NODEVICES on older systems), which is "no
        // printer to choose", not a failure.
        const DWORD error = CommDlgExtendedError();
        if (dialog.hDevMode != nullptr) {
            GlobalFree(dialog.hDevMode);
        }
        if (dialog.hDevNames != nullptr) {
            GlobalFree(dialog.hDevNames);
        }
        if (error != 0 && error != PDERR_NODEFAULTPRN && error != PDERR_NODEVICES) {
            chosen.failure = "The print dialog failed: " + commonDialogError(error);
        }
        return chosen;
    }
    if (dialog.hDC == nullptr) {
        GlobalFree(dialog.hDevMode);
        GlobalFree(dialog.hDevNames);
        chosen.failure = "The print dialog gave no printer device.";
        return chosen;
    }
    chosen.device =
        std::make_unique<Win32PrinterDevice>(dialog.hDC, dialog.hDevMode, dialog.hDevNames);
    return chosen;
}

HeldWindows holdProgramWindows() {
    HeldWindows held;
    // Taken before the windows are disabled: a disabled window loses the focus.
    held.active = reinterpret_cast<std::uintptr_t>(GetActiveWindow());
    held.focus = reinterpret_cast<std::uintptr_t>(GetFocus());
    for (const DialogHandle window : win32kit::holdEveryOtherDialog(nullptr)) {
        held.windows.push_back(window);
    }
    return held;
}

void releaseProgramWindows(HeldWindows& held) {
    win32kit::releaseDialogs({held.windows.begin(), held.windows.end()});
    held.windows.clear();
    // A dialog with no owner hands the activation to whatever window comes next when it goes,
    // which need not be the one the user was working in.
    const auto active = reinterpret_cast<HWND>(held.active);
    const auto focus = reinterpret_cast<HWND>(held.focus);
    if (active && IsWindow(active) && IsWindowEnabled(active)) {
        SetForegroundWindow(active);
        if (focus && IsWindow(focus) && IsChild(active, focus) && IsWindowEnabled(focus)) {
            SetFocus(focus);
        }
    }
}

} // namespace velstrom

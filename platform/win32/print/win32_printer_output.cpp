// PrinterOutput on the Win32 printing service: PrintDlgA to choose, the printer device context
// it returns, GDI text in TrueType "Courier New", and the spooler through StartDocA / EndDoc.

#include "platform/printer_output.h"

#include <windows.h>

#include <commdlg.h>

#include <memory>
#include <string>

#include "platform/win32/print/win32_print_errors.h"

namespace velstrom {

namespace {

constexpr std::size_t kMaxPrinterName = 63;
// LF_FACESIZE holds the terminating zero too.
constexpr std::size_t kMaxFaceName = LF_FACESIZE - 1;

struct AttachedPrinter {
    HDC dc = nullptr;
    // The settings the user chose in the dialog, applied anew at every page.
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    std::string name;

    HFONT font = nullptr;
    HGDIOBJ fontBefore = nullptr; // the device context's own font, put back before deleting ours
    int lineHeight = 0;
    COLORREF text = RGB(0, 0, 0);
    bool opaque = false;
    COLORREF background = RGB(255, 255, 255);
    int x = 0;
    int y = 0;
    bool pageOpen = false;
    int pagesStarted = 0;

    ~AttachedPrinter() {
        if (dc != nullptr) {
            if (fontBefore != nullptr) {
                SelectObject(dc, fontBefore);
            }
            DeleteDC(dc);
        }
        if (font != nullptr) {
            DeleteObject(font);
        }
        if (devMode != nullptr) {
            GlobalFree(devMode);
        }
        if (devNames != nullptr) {
            GlobalFree(devNames);
        }
    }
};

std::unique_ptr<AttachedPrinter> attached;
std::string lastError;

int fail(int code, const std::string& why) {
    lastError = why;
    return code;
}

// The failing call's own reason, read at once, before any other call can overwrite it.
int failWithSystemReason(const std::string& what) {
    return fail(kPrinterFailed, withSystemReason(what, GetLastError()));
}

int notAttached() {
    return fail(kNoPrinterAttached, "No printer is attached.");
}

std::string quotedPrinter() {
    return "\"" + attached->name + "\"";
}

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

void applyColours(const AttachedPrinter& p) {
    SetTextColor(p.dc, p.text);
    SetBkColor(p.dc, p.background);
    SetBkMode(p.dc, p.opaque ? OPAQUE : TRANSPARENT);
}

void selectInto(AttachedPrinter& p, HFONT font) {
    const HGDIOBJ before = SelectObject(p.dc, font);
    if (p.fontBefore == nullptr) {
        p.fontBefore = before;
    }
}

// The layer's pages open by themselves at the first drawing operation.
int openPage() {
    if (!attached) {
        return notAttached();
    }
    AttachedPrinter& p = *attached;
    if (p.pageOpen) {
        return kPrinterOk;
    }
    if (p.pagesStarted > 0 && p.devMode != nullptr) {
        // Between pages the dialog's settings are given to the device again, so that a page
        // never inherits a change a driver made while printing the last one. (ResetDC is
        // refused inside a page, which is why it comes before StartPage.)
        if (const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(p.devMode))) {
            ResetDCA(p.dc, mode);
            GlobalUnlock(p.devMode);
        }
    }
    if (StartPage(p.dc) <= 0) {
        return failWithSystemReason("The printer " + quotedPrinter() + " could not start a page");
    }
    p.pageOpen = true;
    ++p.pagesStarted;
    // Drivers of the Windows 95 line reset the device context at StartPage (font, colours,
    // background mode), and ResetDC does so on every line: whatever was chosen before the page
    // opened is chosen again here.
    SetMapMode(p.dc, MM_TEXT);
    SetTextAlign(p.dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    if (p.font != nullptr) {
        selectInto(p, p.font);
    }
    applyColours(p);
    p.x = 0;
    p.y = 0;
    return kPrinterOk;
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

// With no printer installed the print dialog puts up a box of its own ("you need to install a
// printer") before it fails; Wine shows it even with PD_NOWARNING. The caller tells the user
// that nothing could be printed, so the dialog is not opened at all then.
bool anyPrinterInstalled() {
    DWORD needed = 0;
    DWORD count = 0;
    // Asked with no buffer, EnumPrinters fails with ERROR_INSUFFICIENT_BUFFER and says how much
    // room the list needs; an empty list needs none.
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
    return needed > 0;
}

int lineHeightOf(HDC dc) {
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(dc, &metrics)) {
        return 0;
    }
    return metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading;
}

} // namespace

int attachPrinter(std::string_view documentName) {
    if (attached) {
        closePrinter();
    }
    lastError.clear();
    if (!anyPrinterInstalled()) {
        return kPrinterOk;
    }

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
        if (error == 0 || error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES) {
            return kPrinterOk;
        }
        return fail(kPrinterFailed, "The print dialog failed: " + commonDialogError(error));
    }

    auto p = std::make_unique<AttachedPrinter>();
    p->dc = dialog.hDC;
    p->devMode = dialog.hDevMode;
    p->devNames = dialog.hDevNames;
    if (p->dc == nullptr) {
        return fail(kPrinterFailed, "The print dialog gave no printer device.");
    }
    p->name = deviceNameOf(p->devNames).substr(0, kMaxPrinterName);
    if (p->name.empty()) {
        return fail(kPrinterFailed, "The print dialog gave a printer without a name.");
    }

    const std::string title = documentName.empty() ? "Print job" : std::string(documentName);
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str(); // the spooler's job name
    document.lpszOutput = nullptr;        // to the printer's port, never to a file
    // Wine hands the finished document to CUPS with this name as the job's title.
    if (StartDocA(p->dc, &document) <= 0) {
        return fail(kPrinterFailed,
                    withSystemReason("The printer \"" + p->name + "\" could not start the document",
                                     GetLastError()));
    }
    // Until a font is chosen, lines are as high as the device's own font.
    p->lineHeight = lineHeightOf(p->dc);
    attached = std::move(p);
    return kPrinterOk;
}

std::string printerName() {
    return attached ? attached->name : std::string();
}

int pixelsPerInch(PixelPair& perInch) {
    if (!attached) {
        return notAttached();
    }
    perInch = {GetDeviceCaps(attached->dc, LOGPIXELSX), GetDeviceCaps(attached->dc, LOGPIXELSY)};
    return kPrinterOk;
}

int printerMargins(PrinterMargins& margins) {
    if (!attached) {
        return notAttached();
    }
    const HDC dc = attached->dc;
    // The physical offsets are where the printable area starts on the paper; the device's own
    // (0, 0) is that corner already, so no coordinate needs to be shifted. (Wine's PostScript
    // driver takes the area from the queue's PPD, whose ImageableArea may be the whole sheet.)
    const int left = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int top = GetDeviceCaps(dc, PHYSICALOFFSETY);
    margins = {left, top, GetDeviceCaps(dc, PHYSICALWIDTH) - left - GetDeviceCaps(dc, HORZRES),
               GetDeviceCaps(dc, PHYSICALHEIGHT) - top - GetDeviceCaps(dc, VERTRES)};
    return kPrinterOk;
}

int printableSize(PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    size = {GetDeviceCaps(attached->dc, HORZRES), GetDeviceCaps(attached->dc, VERTRES)};
    return kPrinterOk;
}

int setPrintColors(Colour text, Colour background) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    // Colour is laid out as a COLORREF (0x00BBGGRR) already.
    p.text = text < 0 ? RGB(0, 0, 0) : static_cast<COLORREF>(text);
    p.opaque = background >= 0;
    if (p.opaque) {
        p.background = static_cast<COLORREF>(background);
    }
    applyColours(p);
    return kPrinterOk;
}

int selectFont(std::string_view face, int points, int style) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    const long long pixels = static_cast<long long>(points) * GetDeviceCaps(p.dc, LOGPIXELSY) / 72;
    if (pixels < 1 || pixels > 0x7FFF) {
        return fail(kPrinterFailed,
                    "The font size " + std::to_string(points) + " points cannot be printed.");
    }
    const std::string faceName(face.substr(0, kMaxFaceName));
    // A negative height asks for the em size (the character height without the internal
    // leading); a positive one would ask for the whole cell and give a smaller face.
    // OUT_TT_PRECIS: a PostScript driver offers its own resident Courier, which the font mapper
    // would otherwise be free to pick instead of the TrueType face.
    const HFONT font =
        CreateFontA(-static_cast<int>(pixels), 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL,
                    (style & 2) ? TRUE : FALSE, (style & 4) ? TRUE : FALSE,
                    (style & 8) ? TRUE : FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, pitchAndFamilyOf(faceName), faceName.c_str());
    if (font == nullptr) {
        return failWithSystemReason("The font \"" + faceName + "\" could not be made");
    }
    selectInto(p, font);
    if (p.font != nullptr) {
        DeleteObject(p.font);
    }
    p.font = font;
    p.lineHeight = lineHeightOf(p.dc);
    return kPrinterOk;
}

int textSize(std::string_view text, PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    SIZE extent{};
    if (!GetTextExtentPoint32A(attached->dc, text.data(), static_cast<int>(text.size()), &extent)) {
        return failWithSystemReason("The text could not be measured on the printer " +
                                    quotedPrinter());
    }
    size = {static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
    return kPrinterOk;
}

int setPosition(int x, int y) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    attached->x = x;
    attached->y = y;
    return kPrinterOk;
}

int printText(std::string_view text) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    if (text.empty()) {
        return kPrinterOk;
    }
    AttachedPrinter& p = *attached;
    const int length = static_cast<int>(text.size());
    if (!TextOutA(p.dc, p.x, p.y, text.data(), length)) {
        return failWithSystemReason("The text could not be printed on the printer " +
                                    quotedPrinter());
    }
    // TA_NOUPDATECP leaves the device's current position alone; the layer keeps its own.
    SIZE extent{};
    if (GetTextExtentPoint32A(p.dc, text.data(), length, &extent)) {
        p.x += extent.cx;
    }
    return kPrinterOk;
}

int newLine() {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    attached->x = 0;
    attached->y += attached->lineHeight;
    return kPrinterOk;
}

int endPage() {
    if (!attached) {
        return notAttached();
    }
    AttachedPrinter& p = *attached;
    const bool wasOpen = p.pageOpen;
    p.pageOpen = false;
    p.x = 0;
    p.y = 0;
    if (wasOpen && EndPage(p.dc) <= 0) {
        return failWithSystemReason("The printer " + quotedPrinter() +
                                    " could not finish the page");
    }
    return kPrinterOk;
}

int closePrinter() {
    if (!attached) {
        return notAttached();
    }
    const int pageEnded = endPage();
    std::unique_ptr<AttachedPrinter> p = std::move(attached);
    // EndDoc hands the spooled document over; on Windows the spooler then owns the job, and
    // whether the printer takes it is for the spooler's own queue window to show.
    if (EndDoc(p->dc) <= 0) {
        return fail(kPrinterFailed,
                    withSystemReason("The document for \"" + p->name + "\" could not be finished",
                                     GetLastError()));
    }
    return pageEnded;
}

std::string printerError() {
    return lastError;
}

} // namespace velstrom

#pragma once
// What each platform's printing service does for the printer session (printer_session.cpp):
// the print dialog, and a device that starts and ends pages, draws and measures text, takes a
// font and colours and ends the document. The session keeps the bookkeeping that is the same
// on every platform (the position, the open page, the line height, the font size, the name,
// the last error); a device only makes its platform's calls. Text is Windows-1252 bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_output.h"

namespace velstrom {

// Empty when the device did what it was asked; otherwise why not, for the user.
using DeviceFailure = std::string;

struct FontRequest {
    std::string face; // at most 31 bytes
    int emPixels = 0; // the character height without the internal leading
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
};

class PrinterDevice {
  public:
    virtual ~PrinterDevice() = default;

    // The printer's name as its platform gives it (not yet cut to the layer's length).
    virtual std::string name() const = 0;
    // Starts the document under its title; the spooler's job gets that name.
    virtual DeviceFailure startDocument(const std::string& title) = 0;
    // Starts a page; `first` on the document's first one. The settings chosen in the dialog
    // apply to it; the font and the colours are given again afterwards.
    virtual DeviceFailure startPage(bool first) = 0;
    virtual DeviceFailure endPage() = 0;
    // Ends the document, which hands it to the spooler. The device is not used afterwards.
    virtual DeviceFailure endDocument() = 0;

    virtual PixelPair pixelsPerInch() const = 0;
    virtual PrinterMargins margins() const = 0;
    virtual PixelPair printableSize() const = 0;

    // Makes the font the current one, on this page and on every page after it.
    virtual DeviceFailure selectFont(const FontRequest& font) = 0;
    // Selects the current font again on a page just started.
    virtual void reselectFont() = 0;
    // The current font's metrics (the device's own font until one is selected).
    virtual FontMetrics fontMetrics() const = 0;
    // No background: transparent.
    virtual void setColours(Colour text, std::optional<Colour> background) = 0;

    // Width and height of the text in the current font.
    virtual DeviceFailure measure(std::string_view text, PixelPair& size) const = 0;
    // Draws the text with its top-left corner at (x, y).
    virtual DeviceFailure draw(int x, int y, std::string_view text) = 0;
};

// The printer the user chose in the print dialog, or why the dialog could not be used.
struct ChosenPrinter {
    std::unique_ptr<PrinterDevice> device; // none: cancelled, or nothing offered
    std::string failure;
};

// Each platform layer provides these.

// Why printing cannot start at all in this process; empty when it can.
std::string whyPrintingCannotStart();
// Whether there is a printer to choose; the dialog is not shown when there is none.
bool anyPrinterToChoose();
// Shows the system's print dialog (no owner; no selection, page range or print to file) and
// gives the printer chosen with OK.
ChosenPrinter printerFromDialog();

// The windows of the program, kept from taking input while the system's print dialog is up, as
// every modal run of the program keeps them; nested holds count.
struct HeldWindows {
    std::vector<std::uintptr_t> windows;
    std::uintptr_t active = 0; // the window active before, active again after
    std::uintptr_t focus = 0;
};
HeldWindows holdProgramWindows();
void releaseProgramWindows(HeldWindows& held);

} // namespace velstrom

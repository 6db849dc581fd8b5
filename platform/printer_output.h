#pragma once
// Printer output: one attached printer with its current font, line height, position and open
// page. Positions and sizes are printer device pixels, (0, 0) the top-left corner of the
// printable area. Every operation returns an error code, 0 on success; those that draw or
// measure fail when no printer is attached. Text is Windows-1252 bytes. One implementation for
// every platform (printer_session.cpp), over each platform's printer device (printer_device.h).

#include <string>
#include <string_view>

#include "platform/dialog_toolkit.h"

namespace velstrom {

struct PixelPair {
    int x = 0;
    int y = 0;
};

struct PrinterMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Error codes of the printer layer.
inline constexpr int kPrinterOk = 0;
inline constexpr int kNoPrinterAttached = 1;
inline constexpr int kPrinterFailed = 2;

// Shows the system's print dialog (no owner; no selection, page range or print to file). On OK
// keeps the printer and starts a document under the name ("Print job" when empty). Cancel, or
// no printer to choose, returns 0 with none attached.
int attachPrinter(std::string_view documentName);
// Empty when no printer is attached.
std::string printerName();
int pixelsPerInch(PixelPair& perInch);
int printerMargins(PrinterMargins& margins);
int printableSize(PixelPair& size);
// -1 for both: black text on a transparent background.
int setPrintColors(Colour text, Colour background);
// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int selectFont(std::string_view face, int points, int style);
int textSize(std::string_view text, PixelPair& size);
int setPosition(int x, int y);
// Draws with the text's top-left at the position; x moves to the text's right end.
int printText(std::string_view text);
// x to 0, y down by the current line height.
int newLine();
int endPage();
// Ends any open page and the document (the job goes to the spooler) and releases the printer.
int closePrinter();
// Why the last failing operation failed, for the user; empty if nothing failed.
std::string printerError();

} // namespace velstrom

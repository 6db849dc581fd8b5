// PrinterOutput over the platform's printer device: the bookkeeping of the attached printer
// (its name, font size, line height, position, open page and last error), the same on every
// platform.

#include <memory>
#include <string>

#include "platform/printer_device.h"
#include "platform/printer_output.h"

namespace velstrom {

namespace {

constexpr std::size_t kMaxPrinterName = 63;
constexpr std::size_t kMaxFaceName = 31;
constexpr int kPointsPerInch = 72;
constexpr long long kLargestFontPixels = 0x7FFF;
constexpr Colour kBlack = rgb(0, 0, 0);

struct AttachedPrinter {
    std::unique_ptr<PrinterDevice> device;
    std::string name;
    int lineHeight = 0;
    Colour text = kBlack;
    std::optional<Colour> background; // none: transparent
    int x = 0;
    int y = 0;
    bool pageOpen = false;
    int pagesStarted = 0;
};

std::unique_ptr<AttachedPrinter> attached;
std::string lastError;

int fail(int code, const std::string& why) {
    lastError = why;
    return code;
}

int notAttached() {
    return fail(kNoPrinterAttached, "No printer is attached.");
}

// A device's failure as the layer's result.
int outcome(const DeviceFailure& failure) {
    return failure.empty() ? kPrinterOk : fail(kPrinterFailed, failure);
}

int lineHeightOf(const PrinterDevice& device) {
    const FontMetrics metrics = device.fontMetrics();
    return metrics.ascent + metrics.descent + metrics.externalLeading;
}

// While it lives, the program's windows take no input.
class WindowsHeld {
  public:
    WindowsHeld() : held_(holdProgramWindows()) {}
    ~WindowsHeld() { releaseProgramWindows(held_); }
    WindowsHeld(const WindowsHeld&) = delete;
    WindowsHeld& operator=(const WindowsHeld&) = delete;

  private:
    HeldWindows held_;
};

ChosenPrinter askTheUser() {
    // The print dialog has no owner; like every modal window of the program it takes the
    // input of all the others while it is up.
    const WindowsHeld held;
    return printerFromDialog();
}

// Pages open by themselves at the first drawing operation after the attach or an endPage.
int openPage() {
    if (!attached) {
        return notAttached();
    }
    AttachedPrinter& p = *attached;
    if (p.pageOpen) {
        return kPrinterOk;
    }
    if (const DeviceFailure failure = p.device->startPage(p.pagesStarted == 0); !failure.empty()) {
        return fail(kPrinterFailed, failure);
    }
    p.pageOpen = true;
    ++p.pagesStarted;
    p.device->reselectFont();
    p.device->setColours(p.text, p.background);
    p.x = 0;
    p.y = 0;
    return kPrinterOk;
}

} // namespace

int attachPrinter(std::string_view documentName) {
    if (attached) {
        closePrinter();
    }
    lastError.clear();
    if (const std::string why = whyPrintingCannotStart(); !why.empty()) {
        return fail(kPrinterFailed, why);
    }
    if (!anyPrinterToChoose()) {
        return kPrinterOk;
    }
    ChosenPrinter chosen = askTheUser();
    if (!chosen.failure.empty()) {
        return fail(kPrinterFailed, chosen.failure);
    }
    if (!chosen.device) {
        return kPrinterOk;
    }

    auto p = std::make_unique<AttachedPrinter>();
    p->device = std::move(chosen.device);
    p->name = p->device->name().substr(0, kMaxPrinterName);
    if (p->name.empty()) {
        return fail(kPrinterFailed, "The print dialog gave a printer without a name.");
    }
    const std::string title = documentName.empty() ? "Print job" : std::string(documentName);
    if (const DeviceFailure failure = p->device->startDocument(title); !failure.empty()) {
        return fail(kPrinterFailed, failure);
    }
    // Until a font is chosen, lines are as high as the device's own font.
    p->lineHeight = lineHeightOf(*p->device);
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
    perInch = attached->device->pixelsPerInch();
    return kPrinterOk;
}

int printerMargins(PrinterMargins& margins) {
    if (!attached) {
        return notAttached();
    }
    margins = attached->device->margins();
    return kPrinterOk;
}

int printableSize(PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    size = attached->device->printableSize();
    return kPrinterOk;
}

int setPrintColors(Colour text, Colour background) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    p.text = text < 0 ? kBlack : text;
    p.background = background < 0 ? std::nullopt : std::optional<Colour>(background);
    p.device->setColours(p.text, p.background);
    return kPrinterOk;
}

int selectFont(std::string_view face, int points, int style) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    const long long pixels =
        static_cast<long long>(points) * p.device->pixelsPerInch().y / kPointsPerInch;
    if (pixels < 1 || pixels > kLargestFontPixels) {
        return fail(kPrinterFailed,
                    "The font size " + std::to_string(points) + " points cannot be printed.");
    }
    FontRequest font;
    font.face = std::string(face.substr(0, kMaxFaceName));
    font.emPixels = static_cast<int>(pixels);
    font.bold = (style & 1) != 0;
    font.italic = (style & 2) != 0;
    font.underline = (style & 4) != 0;
    font.strikeOut = (style & 8) != 0;
    if (const DeviceFailure failure = p.device->selectFont(font); !failure.empty()) {
        return fail(kPrinterFailed, failure);
    }
    p.lineHeight = lineHeightOf(*p.device);
    return kPrinterOk;
}

int textSize(std::string_view text, PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    return outcome(attached->device->measure(text, size));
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
    if (const DeviceFailure failure = p.device->draw(p.x, p.y, text); !failure.empty()) {
        return fail(kPrinterFailed, failure);
    }
    PixelPair size;
    if (p.device->measure(text, size).empty()) {
        p.x += size.x;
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
    return wasOpen ? outcome(p.device->endPage()) : kPrinterOk;
}

int closePrinter() {
    if (!attached) {
        return notAttached();
    }
    const int pageEnded = endPage();
    const std::unique_ptr<AttachedPrinter> p = std::move(attached);
    if (const DeviceFailure failure = p->device->endDocument(); !failure.empty()) {
        return fail(kPrinterFailed, failure);
    }
    return pageEnded;
}

std::string printerError() {
    return lastError;
}

} // namespace velstrom

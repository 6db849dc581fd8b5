// PrinterOutput on Qt Print Support: QPrintDialog to choose, a high-resolution QPrinter as the
// device, one QPainter for the whole document.

#include "platform/printer_output.h"

#include <QApplication>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringConverter>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt_print/pdf_file_printer.h"
#include "platform/qt_print/spooler_status.h"

namespace velstrom {

namespace {

constexpr std::size_t kMaxPrinterName = 63;
constexpr qsizetype kMaxFaceName = 31;
// The engine property under which Qt's CUPS dialog leaves the job options it collected.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

struct AttachedPrinter {
    std::unique_ptr<QPrinter> printer;
    // Declared after the printer so that it is destroyed first.
    QPainter painter;
    std::string name;
    bool toSpooler = false;

    QFont font;
    int lineHeight = 0;
    QColor text = Qt::black;
    std::optional<QColor> background; // none: transparent
    int x = 0;
    int y = 0;
    bool pageOpen = false;
    int pagesStarted = 0;
};

std::unique_ptr<AttachedPrinter> attached;
std::string lastError;
std::optional<testing::PdfFilePrinter> pdfInsteadOfDialog;

QString fromWindows1252(std::string_view bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toWindows1252(const QString& text) {
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int fail(int code, const QString& why) {
    lastError = toWindows1252(why);
    return code;
}

int notAttached() {
    return fail(kNoPrinterAttached, QStringLiteral("No printer is attached."));
}

QColor colourOf(Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The print dialog is a widget: it needs a QApplication. The program's toolkit normally made
// one already; a caller that only prints gets one here.
bool haveWidgetApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "velstrom";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The document always has exactly one page per endPage; whatever page range or page set the
// dialog let the user pick could only drop pages, so it is undone here.
void printEveryPage(QPrinter& printer) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setFromTo(0, 0);
    QPrintEngine* engine = printer.printEngine();
    if (!engine) {
        return;
    }
    const QStringList options = engine->property(kCupsOptionsProperty).toStringList();
    if (options.isEmpty()) {
        return;
    }
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String("page-ranges") || options[i] == QLatin1String("page-set")) {
            continue;
        }
        kept << options[i] << options[i + 1];
    }
    engine->setProperty(kCupsOptionsProperty, kept);
}

std::unique_ptr<QPrinter> pdfFilePrinter(const testing::PdfFilePrinter& setup) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(setup.path));
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(setup.leftMillimetres, setup.topMillimetres,
                                                 setup.rightMillimetres, setup.bottomMillimetres),
                                       QPageLayout::Millimeter));
    return printer;
}

// The printer the user picks, or none when the dialog was cancelled or offered nothing.
std::unique_ptr<QPrinter> printerFromDialog() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, 1);
    // Like every modal window of the program it takes the input of all the others and opens
    // above a window that stays on top.
    if (qtkit::topmostDialogShown()) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const std::vector<DialogHandle> held = qtkit::holdEveryOtherDialog(0);
    const int answer = dialog.exec();
    qtkit::releaseDialogs(held);
    if (answer != QDialog::Accepted) {
        return nullptr;
    }
    // With no queue the dialog still reports OK, on an empty list.
    if (QPrinterInfo::availablePrinters().isEmpty() || printer->printerName().isEmpty()) {
        return nullptr;
    }
    printEveryPage(*printer);
    return printer;
}

QFontMetrics metrics() {
    return QFontMetrics(attached->font, attached->printer.get());
}

void applyColours(AttachedPrinter& p) {
    p.painter.setPen(p.text);
    if (p.background) {
        p.painter.setBackgroundMode(Qt::OpaqueMode);
        p.painter.setBackground(*p.background);
    } else {
        p.painter.setBackgroundMode(Qt::TransparentMode);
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
    // QPainter::begin already started the first page; later ones need newPage.
    if (p.pagesStarted > 0 && !p.printer->newPage()) {
        return fail(kPrinterFailed, QStringLiteral("The printer could not start a new page."));
    }
    p.pageOpen = true;
    ++p.pagesStarted;
    p.painter.setFont(p.font);
    applyColours(p);
    p.x = 0;
    p.y = 0;
    return kPrinterOk;
}

QRect paperPixels() {
    const QPrinter& printer = *attached->printer;
    return printer.pageLayout().fullRectPixels(printer.resolution());
}

QRect printablePixels() {
    const QPrinter& printer = *attached->printer;
    return printer.pageLayout().paintRectPixels(printer.resolution());
}

} // namespace

namespace testing {

void attachPdfFileInsteadOfDialog(const PdfFilePrinter& printer) {
    pdfInsteadOfDialog = printer;
}

void attachThroughDialogAgain() {
    pdfInsteadOfDialog.reset();
}

} // namespace testing

int attachPrinter(std::string_view documentName) {
    if (attached) {
        closePrinter();
    }
    lastError.clear();
    if (!haveWidgetApplication()) {
        return fail(kPrinterFailed, QStringLiteral("Printing needs the program's windows."));
    }

    auto p = std::make_unique<AttachedPrinter>();
    if (pdfInsteadOfDialog) {
        p->printer = pdfFilePrinter(*pdfInsteadOfDialog);
        p->name = testing::kPdfFilePrinterName;
    } else {
        p->printer = printerFromDialog();
        if (!p->printer) {
            return kPrinterOk;
        }
        p->name = toWindows1252(p->printer->printerName()).substr(0, kMaxPrinterName);
    }
    p->toSpooler = p->printer->outputFormat() == QPrinter::NativeFormat &&
                   p->printer->outputFileName().isEmpty();
    p->printer->setFullPage(false); // (0, 0) is the corner of the printable area
    p->printer->setDocName(documentName.empty() ? QStringLiteral("Print job")
                                                : fromWindows1252(documentName));
    if (!p->painter.begin(p->printer.get())) {
        return fail(kPrinterFailed,
                    QStringLiteral("The printer \"%1\" could not start the document.")
                        .arg(p->printer->printerName()));
    }
    p->font = p->painter.font();
    attached = std::move(p);
    attached->lineHeight = metrics().ascent() + metrics().descent() + metrics().leading();
    return kPrinterOk;
}

std::string printerName() {
    return attached ? attached->name : std::string();
}

int pixelsPerInch(PixelPair& perInch) {
    if (!attached) {
        return notAttached();
    }
    perInch = {attached->printer->logicalDpiX(), attached->printer->logicalDpiY()};
    return kPrinterOk;
}

int printerMargins(PrinterMargins& margins) {
    if (!attached) {
        return notAttached();
    }
    const QRect paper = paperPixels();
    const QRect printable = printablePixels();
    const int left = printable.left() - paper.left();
    const int top = printable.top() - paper.top();
    margins = {left, top, paper.width() - left - printable.width(),
               paper.height() - top - printable.height()};
    return kPrinterOk;
}

int printableSize(PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    const QRect printable = printablePixels();
    size = {printable.width(), printable.height()};
    return kPrinterOk;
}

int setPrintColors(Colour text, Colour background) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    p.text = text < 0 ? QColor(Qt::black) : colourOf(text);
    p.background = background < 0 ? std::nullopt : std::optional<QColor>(colourOf(background));
    applyColours(p);
    return kPrinterOk;
}

int selectFont(std::string_view face, int points, int style) {
    if (const int opened = openPage(); opened != kPrinterOk) {
        return opened;
    }
    AttachedPrinter& p = *attached;
    const long long pixels = static_cast<long long>(points) * p.printer->logicalDpiY() / 72;
    if (pixels < 1 || pixels > 0x7FFF) {
        return fail(kPrinterFailed,
                    QStringLiteral("The font size %1 points cannot be printed.").arg(points));
    }
    QFont font(fromWindows1252(face).left(kMaxFaceName));
    font.setPixelSize(static_cast<int>(pixels));
    font.setWeight((style & 1) ? QFont::Bold : QFont::Normal);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    font.setStrikeOut((style & 8) != 0);
    p.font = font;
    p.painter.setFont(font);
    const QFontMetrics fm = metrics();
    p.lineHeight = fm.ascent() + fm.descent() + fm.leading();
    return kPrinterOk;
}

int textSize(std::string_view text, PixelPair& size) {
    if (!attached) {
        return notAttached();
    }
    const QFontMetrics fm = metrics();
    size = {fm.horizontalAdvance(fromWindows1252(text)), fm.ascent() + fm.descent()};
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
    const QString qtext = fromWindows1252(text);
    const QFontMetrics fm = metrics();
    // Qt places text by its baseline; the layer's position is the text's top-left corner.
    p.painter.drawText(QPoint(p.x, p.y + fm.ascent()), qtext);
    p.x += fm.horizontalAdvance(qtext);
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
    attached->pageOpen = false;
    attached->x = 0;
    attached->y = 0;
    return kPrinterOk;
}

int closePrinter() {
    if (!attached) {
        return notAttached();
    }
    std::unique_ptr<AttachedPrinter> p = std::move(attached);
    const QString printer = p->printer->printerName();
    const bool finished = p->painter.end();
    if (!finished) {
        return fail(kPrinterFailed,
                    QStringLiteral("The document for \"%1\" could not be finished.").arg(printer));
    }
    if (p->toSpooler) {
        if (const std::string refusal = spoolerRefusal(); !refusal.empty()) {
            return fail(kPrinterFailed, QStringLiteral("The print spooler refused the job: %1")
                                            .arg(QString::fromStdString(refusal)));
        }
    }
    return kPrinterOk;
}

std::string printerError() {
    return lastError;
}

} // namespace velstrom

// The printer layer's own rules, the same on every platform: what works only with a printer
// attached, the font size, pages that open by themselves, the document's name, the printer's
// name. Run on the platform's real printer (see test_printer.h).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/printer_output.h"
#include "tests/printing/test_printer.h"

namespace velstrom {
namespace {

using testing::TestPrinter;

// GoogleTest gives a null current_test_info() when no test is running, so call this only from
// inside a test body.
std::string testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// One TestPrinter serves both passes. The second attaches, prints and closes first, so the state
// after a release is held to the same rules as the state before any attach.
TEST(PrinterLayer, EveryOperationFailsWithoutAPrinterAndSaysWhy) {
    TestPrinter printer;
    // Before any attach, and again once the printer is released.
    for (const bool attachFirst : {false, true}) {
        SCOPED_TRACE(attachFirst ? "released" : "never attached");
        if (attachFirst) {
            ASSERT_EQ(printer.attach(testName()), kPrinterOk) << printerError();
            ASSERT_EQ(printText("x"), kPrinterOk);
            ASSERT_EQ(closePrinter(), kPrinterOk);
        }
        EXPECT_EQ(printerName(), "");
        PixelPair pair;
        PrinterMargins margins;
        // The lambdas share pair and margins by reference, so the table must not outlive this pass
        // of the loop. closePrinter is in it too: closing with nothing attached has to be
        // reported, not pass as a harmless no-op.
        const std::vector<std::pair<const char*, std::function<int()>>> operations = {
            {"pixelsPerInch", [&] { return pixelsPerInch(pair); }},
            {"printerMargins", [&] { return printerMargins(margins); }},
            {"printableSize", [&] { return printableSize(pair); }},
            {"setPrintColors", [] { return setPrintColors(kSystemColour, kSystemColour); }},
            {"selectFont", [] { return selectFont("Courier New", 10, 0); }},
            {"textSize", [&] { return textSize("x", pair); }},
            {"setPosition", [] { return setPosition(1, 2); }},
            {"printText", [] { return printText("x"); }},
            {"newLine", [] { return newLine(); }},
            {"endPage", [] { return endPage(); }},
            {"closePrinter", [] { return closePrinter(); }},
        };
        for (const auto& [name, operation] : operations) {
            EXPECT_EQ(operation(), kNoPrinterAttached) << name;
            EXPECT_FALSE(printerError().empty()) << name;
        }
    }
}

TEST(PrinterLayer, FontsAreSizedByTheirEmInAFixedPitchFace) {
    TestPrinter printer;
    ASSERT_EQ(printer.attach(testName()), kPrinterOk) << printerError();
    PixelPair perInch;
    ASSERT_EQ(pixelsPerInch(perInch), kPrinterOk);
    for (const int points : {10, 16}) {
        SCOPED_TRACE(points);
        // points x vertical pixels per inch / 72, truncated
        const int em = points * perInch.y / 72;
        // At 300 pixels per inch, for example, 10 points give an em of 3000 / 72 = 41 pixels and
        // 16 points give 66.
        ASSERT_EQ(selectFont("Courier New", points, 0), kPrinterOk);
        PixelPair narrow, wide, ten;
        ASSERT_EQ(textSize("iiiii", narrow), kPrinterOk);
        ASSERT_EQ(textSize("WWWWW", wide), kPrinterOk);
        ASSERT_EQ(textSize("iiiiiiiiii", ten), kPrinterOk);
        // Five of the narrowest letters are as wide as five of the widest only in a fixed-pitch
        // face; a proportional substitute fails here.
        EXPECT_EQ(narrow.x, wide.x);
        // The ten letters are measured as one string, so rounding may set them a pixel off twice
        // the width of five.
        EXPECT_NEAR(ten.x, 2 * narrow.x, 1);
        // The face's advance is 0.6 em; a cell, unlike an em, holds the internal leading too.
        EXPECT_NEAR(ten.x, 10 * 0.6 * em, 10);
        EXPECT_GT(narrow.y, em);
        EXPECT_LT(narrow.y, 2 * em);
    }
}

TEST(PrinterLayer, AFontSizeOutsideOneTo32767PixelsIsRefusedAndTheFontStays) {
    TestPrinter printer;
    ASSERT_EQ(printer.attach(testName()), kPrinterOk) << printerError();
    PixelPair perInch;
    ASSERT_EQ(pixelsPerInch(perInch), kPrinterOk);
    ASSERT_EQ(selectFont("Courier New", 10, 0), kPrinterOk);
    PixelPair before;
    ASSERT_EQ(textSize("kept", before), kPrinterOk);
    // The first size beyond 0x7FFF pixels, whatever the resolution.
    const int tooLarge = (0x8000 * 72 + perInch.y - 1) / perInch.y;
    // tooLarge is rounded up: at 300 pixels per inch it is 7865 points, or 32770 pixels, while
    // 7864 points still fit with 32766. The last size, 1 << 30, overflows a 32-bit int once
    // multiplied by the resolution, so a wrapped product must not pass as a valid size.
    for (const int points : {0, -10, tooLarge, 1 << 30}) {
        SCOPED_TRACE(points);
        EXPECT_EQ(selectFont("Courier New", points, 0), kPrinterFailed);
        EXPECT_NE(printerError().find("font size " + std::to_string(points) + " points"),
                  std::string::npos)
            << printerError();
        PixelPair after;
        // Measuring the same text again shows whether the refused call touched the selected font;
        // both width and height must match.
        ASSERT_EQ(textSize("kept", after), kPrinterOk);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }
}

TEST(PrinterLayer, PagesOpenByThemselvesAndTheDocumentHasEveryOne) {
    TestPrinter printer;
    // An empty document name becomes "Print job".
    ASSERT_EQ(printer.attach(""), kPrinterOk) << printerError();
    ASSERT_EQ(selectFont("Courier New", 10, 0), kPrinterOk);
    ASSERT_EQ(printText("first page"), kPrinterOk);
    ASSERT_EQ(endPage(), kPrinterOk);
    // This call must succeed without adding a blank page, which would make the count below 3
    // instead of 2.
    ASSERT_EQ(endPage(), kPrinterOk); // no page is open: nothing to end
    // The next page opens at the first drawing, with the font chosen on the page before.
    PixelPair size;
    ASSERT_EQ(textSize("second page", size), kPrinterOk);
    ASSERT_EQ(printText("second page"), kPrinterOk);
    // The second page is still open here, so closing has to finish it along with the document.
    ASSERT_EQ(closePrinter(), kPrinterOk);
    EXPECT_EQ(printerName(), "");
    const testing::PrintedDocument printed = printer.printed("");
    EXPECT_EQ(printed.pages, 2);
    EXPECT_EQ(printed.title, "Print job");
}

// The first document is never closed explicitly. The second attach must complete it with its page,
// and the two distinct names let each be looked up afterwards.
TEST(PrinterLayer, AnotherAttachFinishesTheDocumentStillOpen) {
    TestPrinter printer;
    const std::string first = testName() + "First";
    const std::string second = testName() + "Second";
    ASSERT_EQ(printer.attach(first), kPrinterOk) << printerError();
    ASSERT_EQ(printText("kept"), kPrinterOk);
    ASSERT_EQ(printer.attach(second), kPrinterOk) << printerError();
    ASSERT_EQ(printText("second"), kPrinterOk);
    ASSERT_EQ(closePrinter(), kPrinterOk);
    const testing::PrintedDocument kept = printer.printed(first);
    EXPECT_EQ(kept.pages, 1);
    EXPECT_EQ(kept.title, first);
    EXPECT_EQ(printer.printed(second).pages, 1);
}

// The prefix has 9 characters and the filler 54, which makes exactly 63. The second name has 71
// and must come back cut to the same 63.
TEST(PrinterLayer, ThePrinterNameIsKeptUpTo63Characters) {
    const std::string name63 = "velstrom-" + std::string(54, 'q');
    int attached = 0;
    for (const std::string& name : {name63, name63 + "-cut-off"}) {
        SCOPED_TRACE(name);
        if (!TestPrinter::canBeNamed(name)) {
            continue;
        }
        TestPrinter printer;
        // The counter gives each attach in the loop a document name of its own.
        ASSERT_EQ(printer.attach(testName() + std::to_string(++attached), name), kPrinterOk)
            << printerError();
        EXPECT_EQ(printerName(), name63);
    }
    // This attach runs even if both long names were skipped, so the test always checks at least
    // one name. substr leaves a default name of 63 characters or fewer unchanged.
    TestPrinter printer;
    ASSERT_EQ(printer.attach(testName()), kPrinterOk) << printerError();
    EXPECT_EQ(printerName(), TestPrinter::defaultName().substr(0, 63));
}

} // namespace
} // namespace velstrom

// One session as a user has it: start from a data file, add, update and delete records through
// the form, close, and find the data file sorted and cut after its last record.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

// The texts typed for the added record, field by field, over the record on view; the
// composition is left as it was. "\xB0" is the degree sign.
const std::array<std::string, kFieldCount> kBronze = {
    "Bronze",
    "",
    "4",
    "110",
    "8800",
    "150",
    "300",
    "7.0E6",
    "60",
    "950\xB0"
    "C",
    "Alloy only",
    "Brown gold",
    "Medals, statues, bearings",
    "Hard, resists corrosion",
    "Bearings, ship propellers",
    "Casting",
    "Copper, Brass",
    "First alloy made by people.\nGave an age its name.",
};

TEST(EndToEndTest, AddUpdateAndDeleteReachTheDataFileSorted) {
    TempFolder folder;
    // Steel, Aluminium, Copper and Brass in that order, then part of a record.
    writeDataFile(folder, readFileBytes(fixturePath("editing_start.dat")));
    // The start tells of the part of a record; the user reads it and goes on.
    MessageBoxSeen atStart;
    whenMessageBoxAppears(&atStart);

    runProgramWith([&](DialogHandle window) {
        EXPECT_EQ(controlText(window, counter), "1 / 4");
        EXPECT_EQ(controlText(window, materialName), "Steel");

        click(window, next);
        click(window, next);
        EXPECT_EQ(controlText(window, materialName), "Copper");
        for (int field = 0; field < kFieldCount; ++field) {
            if (field == 1) {
                continue;
            }
            clearText(window, 101 + field);
            typeText(window, 101 + field, kBronze[static_cast<std::size_t>(field)]);
        }
        click(window, add);
        EXPECT_EQ(controlText(window, counter), "5 / 5");

        click(window, prior);
        click(window, prior);
        EXPECT_EQ(controlText(window, materialName), "Copper");
        clearText(window, 105);
        typeText(window, 105, "8960");
        click(window, update);
        EXPECT_EQ(controlText(window, counter), "3 / 5");

        click(window, prior);
        EXPECT_EQ(controlText(window, materialName), "Aluminium");
        whenModalDialogAppears([](DialogHandle question) {
            click(question, 1);
            endIfOpen(question);
        });
        click(window, remove);
        EXPECT_EQ(controlText(window, counter), "2 / 4");
        EXPECT_EQ(controlText(window, materialName), "Copper");

        chooseMenuItem(window, "&File", "&Close");
    });

    EXPECT_NE(atStart.text.find("read 4 whole records"), std::string::npos) << atStart.text;
    EXPECT_EQ(dataFileAfterRun(folder), readFileBytes(fixturePath("editing_expected.dat")));
    EXPECT_EQ(readFileBytes(folder / "VELSTROM.DAT.before-save-1"),
              readFileBytes(fixturePath("editing_start.dat")));
}

} // namespace
} // namespace velstrom::testing

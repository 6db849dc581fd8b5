#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/name_rules.h"

// The one rule by which the data file, the help file and a program on the command line are
// found whatever the case of their names.

namespace velstrom {
namespace {

std::string chosenAmong(const std::vector<std::string>& names, const std::string& wanted) {
    NameChoice choice(wanted);
    for (const std::string& name : names) {
        if (choice.offer(name)) {
            break;
        }
    }
    return choice.chosenOrWanted();
}

TEST(NameRules, TheExactNameElseTheSmallestThatMatchesIgnoringCase) {
    struct Case {
        std::vector<std::string> folder;
        std::string chosen;
    };
    const Case cases[] = {
        {{"velstrom.dat", "VELSTROM.DAT", "Velstrom.dat"}, "VELSTROM.DAT"},
        {{"VELSTROM.DAT", "velstrom.dat"}, "VELSTROM.DAT"},
        {{"velstrom.dat", "Velstrom.dat", "VELSTROM.dat"}, "VELSTROM.dat"},
        {{"Velstrom.dat", "VELSTROM.dat", "velstrom.dat"}, "VELSTROM.dat"},
        {{"notes.txt", "VELSTROM.DAT.bak"}, "VELSTROM.DAT"}, // none: the name itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosenAmong(c.folder, "VELSTROM.DAT"), c.chosen) << c.folder.front();
    }
    // Only A to Z fold: no locale makes another byte (Windows-1252 \xC9 and \xE9) match.
    EXPECT_EQ(chosenAmong({"v\xE9lstrom.dat", "V\xE9LSTROM.DAT"}, "V\xC9LSTROM.DAT"),
              "V\xC9LSTROM.DAT");
    EXPECT_EQ(chosenAmong({"v\xC9lstrom.dat"}, "V\xC9LSTROM.DAT"), "v\xC9lstrom.dat");
    EXPECT_TRUE(equalIgnoringCase("LPT1", "lpt1"));
    EXPECT_FALSE(equalIgnoringCase("\xC9", "\xE9"));
    EXPECT_FALSE(equalIgnoringCase("a", "ab"));
}

} // namespace
} // namespace velstrom

#include <gtest/gtest.h>

#include <string>

#include "platform/temporary_save_name.h"

// The names a save's temporary files get and what a later start concludes from them: the rule
// that decides whether a file may be removed, the same on both platforms.

namespace velstrom {
namespace {

const SaveWriter kHere{"1a2b", "9f8e", "4026531836", 4242};

TEST(TemporarySaveName, TellsTheTargetAndTheWriterBack) {
    const std::string name = temporarySaveStem("VELSTROM.DAT", kHere) + "3";
    EXPECT_EQ(name, "VELSTROM.DAT.saving-1a2b-9f8e-4026531836-4242-3");
    const TemporarySaveName parsed = parseTemporarySaveName(name);
    ASSERT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.target, "VELSTROM.DAT");
    EXPECT_EQ(parsed.writer.machine, "1a2b");
    EXPECT_EQ(parsed.writer.boot, "9f8e");
    EXPECT_EQ(parsed.writer.idSpace, "4026531836");
    EXPECT_EQ(parsed.writer.process, 4242u);

    // The earlier form: the process only, nothing of where it ran.
    const TemporarySaveName earlier = parseTemporarySaveName("VELSTROM.DAT.saving-4242-0");
    ASSERT_TRUE(earlier.valid);
    EXPECT_EQ(earlier.writer.machine, "x");
    EXPECT_EQ(earlier.writer.process, 4242u);

    for (const char* other :
         {"VELSTROM.DAT", ".saving-1-2-3-4-0", "a.saving-1-2-3-4", "a.saving-1-2-3-4-0.bak",
          "a.saving-A-2-3-4-0", "a.saving-1-2-3-0-0", "a.saving-x-0", "a.saving--2-3-4-0"}) {
        EXPECT_FALSE(parseTemporarySaveName(other).valid) << other;
    }
}

// A name near the file systems' limit of 255 bytes still gets a temporary file, one that says
// only its process.
TEST(TemporarySaveName, ALongNameStillFitsAndIsNeverTakenForADeadSave) {
    const std::string target(200, 'n');
    const std::string name = temporarySaveStem(target, kHere) + "999";
    EXPECT_LE(name.size(), 255u);
    const TemporarySaveName parsed = parseTemporarySaveName(name);
    ASSERT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.target, target);
    EXPECT_FALSE(writerHasEnded(parsed.writer, kHere, [](std::uint64_t) { return true; }));
}

TEST(TemporarySaveName, OnlyASaveCertainlyEndedIsTakenForDead) {
    struct Case {
        const char* what;
        SaveWriter writer;
        bool processGone;
        bool ended;
    };
    const Case cases[] = {
        {"this boot and id space, its process gone",
         {"1a2b", "9f8e", "4026531836", 17},
         true,
         true},
        {"this boot and id space, its process running",
         {"1a2b", "9f8e", "4026531836", 17},
         false,
         false},
        {"this very process", kHere, true, false},
        {"an earlier boot of this machine", {"1a2b", "7777", "4026531836", 17}, false, true},
        {"another machine", {"5c5c", "7777", "4026531836", 17}, true, false},
        {"another machine, the same boot id", {"5c5c", "9f8e", "4026531836", 17}, true, false},
        {"another id space", {"1a2b", "9f8e", "4026532000", 17}, true, false},
        {"an unknown id space", {"1a2b", "9f8e", "x", 17}, true, false},
        {"an unknown machine, this boot", {"x", "9f8e", "4026531836", 17}, true, true},
        {"an unknown machine, another boot", {"x", "7777", "4026531836", 17}, true, false},
        {"an unknown boot", {"1a2b", "x", "4026531836", 17}, true, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const bool ended = writerHasEnded(c.writer, kHere, [&](std::uint64_t process) {
            asked = true;
            EXPECT_EQ(process, c.writer.process) << c.what;
            return c.processGone;
        });
        EXPECT_EQ(ended, c.ended) << c.what;
        if (asked) {
            EXPECT_EQ(c.writer.boot, kHere.boot) << c.what << ": a process of elsewhere was asked";
        }
    }
}

TEST(TemporarySaveName, TheFirstFreeNameIsTakenAndAnyOtherFailureEndsTheSearch) {
    std::string name;
    int tries = 0;
    EXPECT_TRUE(createWithFreeName("out.saving-", name, [&](const std::string&, bool& exists) {
        exists = ++tries < 3;
        return !exists;
    }));
    EXPECT_EQ(name, "out.saving-2");

    tries = 0;
    EXPECT_FALSE(createWithFreeName("out.saving-", name, [&](const std::string&, bool& exists) {
        ++tries;
        exists = false;
        return false;
    }));
    EXPECT_EQ(tries, 1);
}

} // namespace
} // namespace velstrom

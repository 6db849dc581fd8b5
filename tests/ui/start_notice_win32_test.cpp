// The start's notice while another copy of the program holds the data file in its load: on
// Windows a copy that holds a file says so to the others, so the notice names it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "platform/file_access.h"
#include "tests/ui/main_window_session.h"
#include "ui/still_saving_notice.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

// The file as a copy of the program holds it while it reads it: openUnshared, no save's file
// beside it.
class HeldByACopy {
  public:
    explicit HeldByACopy(const std::filesystem::path& path) {
        FileError error;
        file_ = openUnshared(path.string(), error);
        EXPECT_GE(file_.native, 0) << error.reason;
    }
    ~HeldByACopy() { closeFile(file_); }
    HeldByACopy(const HeldByACopy&) = delete;
    HeldByACopy& operator=(const HeldByACopy&) = delete;

  private:
    OpenFile file_;
};

void onceItHolds(std::function<bool()> ready, std::function<void()> look) {
    runInEventLoop([ready, look] {
        if (ready()) {
            look();
        } else {
            onceItHolds(ready, look);
        }
    });
}

TEST(StartNotice, ACopyReadingTheFileIsNamedAsACopyOfVelstrom) {
    TempFolder folder;
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    EXPECT_FALSE(heldByThisProgram((folder / kDataFileReadName).string()));
    auto held = std::make_shared<std::unique_ptr<HeldByACopy>>(
        std::make_unique<HeldByACopy>(folder / kDataFileReadName));
    EXPECT_TRUE(heldByThisProgram((folder / kDataFileReadName).string()));
    std::string notice;
    onceItHolds([] { return findDialog(kProgramCaption) != 0; },
                [&notice, held] {
                    notice = controlText(findDialog(kProgramCaption), kStillSavingTextId);
                    held->reset();
                });
    std::string counterAtStart;
    runProgramWith([&](DialogHandle window) { counterAtStart = controlText(window, counter); });
    EXPECT_EQ(notice, "Another copy of Velstrom is reading \"VELSTROM.DAT\". The records are read "
                      "as soon as it is done; Cancel starts without them.");
    EXPECT_EQ(counterAtStart, "1 / 2");
    EXPECT_FALSE(heldByThisProgram((folder / kDataFileReadName).string())) << "let go";
}

} // namespace
} // namespace velstrom::testing

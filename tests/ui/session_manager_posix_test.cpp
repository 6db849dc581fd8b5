// The session manager's end as Qt passes it on: a Quit event to the application, which ends
// every event loop at once. The table is saved first, as a close saves it, window and all.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

// A Quit leaves every event loop of the thread told to stop at once, for good: only the end of
// QCoreApplication::exec clears that, so the tests after this one get working loops again.
void letEventLoopsRunAgain() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(SessionManager, ItsEndSavesTheTableAsACloseDoes) {
    std::string closed;
    for (bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "Quit event" : "close box");
        TempFolder folder;
        writeDataFile(folder, dataFileBytes(namedRecords(3)));
        bool windowShown = true;
        runProgramWith([&](DialogHandle window) {
            clearText(window, materialName);
            typeText(window, materialName, "Added");
            click(window, add);
            program().showExitSaveAfter = 0; // the save shows itself, as a close's does
            if (byQuit) {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                windowShown = dialogSize(window).height != 0;
            } else {
                clickCloseBox(window);
            }
        });
        if (byQuit) {
            letEventLoopsRunAgain();
        }
        const std::string saved = dataFileAfterRun(folder);
        if (!byQuit) {
            closed = saved;
            ASSERT_EQ(closed.size(), 4 * kRecordSize);
            continue;
        }
        EXPECT_EQ(saved, closed);
        EXPECT_FALSE(windowShown) << "the window ended with the save";
    }
}

} // namespace
} // namespace velstrom::testing

#pragma once
// The answers a test sets for the modal dialogs and message boxes to come, shared by both GUI
// drivers: answers wait in line, the first one set takes the first window that appears, the
// next one the window after that, and each gives up after its time. The driver of the toolkit
// under test says what is on screen and presses the buttons (the functions under
// answer_screen, which each driver defines).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dialog_book.h"
#include "platform/dialog_toolkit.h"
#include "tests/support/ui_driver.h"

namespace velstrom::testing {

struct Answer {
    bool forMessageBox = false;
    std::function<void(DialogHandle)> modalAnswer;
    MessageBoxSeen* seen = nullptr;
    int pressed = 0; // a message box's button by its result; 0 for OK or the default one
    std::function<void()> beforePress;
    std::uint64_t afterSerial = 0; // the newest window when the answer was set: not its own
    std::chrono::milliseconds timeout{0};
    std::chrono::steady_clock::time_point started;
    std::function<void()> stopPolling; // set by the driver when it starts polling
    bool sawIt = false;                // seen on screen once: answered at the next poll
    bool ran = false;
};

// Looks whether the answer's window is up and answers it if so; the driver calls this every
// few milliseconds from its event loop, for each answer it polls.
void pollAnswer(const std::shared_ptr<Answer>& answer);
// Whether any message box answer is still waiting.
bool messageBoxAnswersWaiting();

namespace answer_screen {
// Before the first answer is set: what the toolkit needs to poll at all.
void prepare();
// The modal serial of the innermost modal dialog now running, 0 if none.
std::uint64_t newestModalSerial();
// The innermost modal dialog if it is visible, 0 otherwise; *serial its modal serial.
DialogHandle visibleModalDialog(std::uint64_t* serial);
// Whether this message box of the book's log is visible now.
bool messageBoxVisible(const MessageBoxShown& box);
// Records what the box shows into answer.seen, runs answer.beforePress and presses the button.
void answerMessageBox(Answer& answer, const MessageBoxShown& box);
// A script that failed may have stopped before closing its windows, and the test would then
// wait for good: once a test has failed, the script's end also ends every window.
void endEverythingAfterFailure();
// Calls pollAnswer for the answer every few milliseconds, from the event loop, until
// answer.stopPolling is called.
void startPolling(const std::shared_ptr<Answer>& answer);
} // namespace answer_screen

} // namespace velstrom::testing

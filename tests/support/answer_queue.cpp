#include "tests/support/answer_queue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

namespace velstrom::testing {

namespace {

std::deque<std::shared_ptr<Answer>>& queueFor(bool messageBoxes) {
    static std::deque<std::shared_ptr<Answer>> modal;
    static std::deque<std::shared_ptr<Answer>> boxes;
    return messageBoxes ? boxes : modal;
}

std::vector<std::shared_ptr<Answer>>& everyAnswer() {
    static std::vector<std::shared_ptr<Answer>> answers;
    return answers;
}

// The serial of the last window an answer took: the next answer takes only a newer one.
std::uint64_t& lastTakenSerial(bool messageBoxes) {
    static std::uint64_t modal = 0;
    static std::uint64_t boxes = 0;
    return messageBoxes ? boxes : modal;
}

std::uint64_t newestMessageBoxSerial() {
    const auto& boxes = messageBoxesShown();
    return boxes.empty() ? 0 : boxes.back().serial;
}

void finish(const std::shared_ptr<Answer>& answer) {
    if (answer->stopPolling) {
        std::function<void()> stop = std::move(answer->stopPolling);
        answer->stopPolling = nullptr;
        stop();
    }
    std::erase(queueFor(answer->forMessageBox), answer);
}

void queueAnswer(std::shared_ptr<Answer> answer) {
    answer_screen::prepare();
    answer->afterSerial =
        answer->forMessageBox ? newestMessageBoxSerial() : answer_screen::newestModalSerial();
    answer->started = std::chrono::steady_clock::now();
    queueFor(answer->forMessageBox).push_back(answer);
    everyAnswer().push_back(answer);
    // One timer per answer: an answer may open the next modal window from inside its own poll.
    answer_screen::startPolling(answer);
}

} // namespace

void pollAnswer(const std::shared_ptr<Answer>& answer) {
    auto& queue = queueFor(answer->forMessageBox);
    if (std::chrono::steady_clock::now() - answer->started > answer->timeout) {
        finish(answer);
        ADD_FAILURE() << (answer->forMessageBox ? "no message box" : "no modal dialog")
                      << " appeared within " << answer->timeout.count() << " ms";
        return;
    }
    if (queue.empty() || queue.front() != answer) {
        return;
    }
    std::uint64_t threshold = std::max(answer->afterSerial, lastTakenSerial(answer->forMessageBox));
    if (answer->forMessageBox) {
        const auto& boxes = messageBoxesShown();
        if (boxes.empty() || boxes.back().serial <= threshold ||
            !answer_screen::messageBoxVisible(boxes.back())) {
            return;
        }
        // Other scripts due now run first, as they would before a user gets to the box.
        if (!answer->sawIt) {
            answer->sawIt = true;
            return;
        }
        MessageBoxShown shown = boxes.back();
        lastTakenSerial(true) = shown.serial;
        answer->ran = true;
        finish(answer);
        answer_screen::answerMessageBox(*answer, shown);
        return;
    }
    std::uint64_t serial = 0;
    DialogHandle dialog = answer_screen::visibleModalDialog(&serial);
    if (dialog == 0 || serial <= threshold) {
        return;
    }
    if (!answer->sawIt) {
        answer->sawIt = true;
        return;
    }
    lastTakenSerial(false) = serial;
    answer->ran = true;
    finish(answer);
    answer->modalAnswer(dialog);
    answer_screen::endEverythingAfterFailure();
}

bool messageBoxAnswersWaiting() {
    return !queueFor(true).empty();
}

void whenModalDialogAppears(std::function<void(DialogHandle)> answer, int timeoutMs) {
    auto entry = std::make_shared<Answer>();
    entry->modalAnswer = std::move(answer);
    entry->timeout = std::chrono::milliseconds(timeoutMs);
    queueAnswer(entry);
}

void whenMessageBoxAppears(MessageBoxSeen* seen, int timeoutMs) {
    auto entry = std::make_shared<Answer>();
    entry->forMessageBox = true;
    entry->seen = seen;
    entry->timeout = std::chrono::milliseconds(timeoutMs);
    queueAnswer(entry);
}

void answerNextMessageBox(MessageBoxSeen* seen, int pressed, std::function<void()> first,
                          int timeoutMs) {
    auto entry = std::make_shared<Answer>();
    entry->forMessageBox = true;
    entry->seen = seen;
    entry->pressed = pressed;
    entry->beforePress = std::move(first);
    entry->timeout = std::chrono::milliseconds(timeoutMs);
    queueAnswer(entry);
}

bool allAnswersRan() {
    bool all = true;
    for (const std::shared_ptr<Answer>& answer : everyAnswer()) {
        if (!answer->ran) {
            all = false;
            finish(answer);
        }
    }
    everyAnswer().clear();
    return all;
}

} // namespace velstrom::testing

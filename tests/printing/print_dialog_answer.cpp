/*
 * Answers Qt print dialogs from a timer, because the code that opens a modal dialog does not
 * return until the dialog is closed. Each call to whenPrintDialogAppears adds an entry to a shared
 * list with a timer of its own. When a poll finds a print dialog as the active modal widget, it
 * stops the timer, records what the dialog shows, runs the caller's preparation and then sends the
 * closing key. printDialogsAnswered comes last: it gives the verdict and empties the list for the
 * next test.
 */
#include "tests/printing/print_dialog_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ui_driver.h"

namespace velstrom::testing {

namespace {

constexpr int kPollMilliseconds = 10;
// Long enough for a slow machine to bring the dialog up; the test fails if it never comes.
constexpr int kAppearWithinMilliseconds = 30000;

// done means that polling is over, whether by an answer or by timeout; answered is set only when a
// dialog was found.
struct PendingAnswer {
    PrintDialogAnswer answer = PrintDialogAnswer::cancel;
    PrintDialogSeen* seen = nullptr;
    std::function<void(QWidget*)> prepare;
    QTimer* timer = nullptr;
    QElapsedTimer clock;
    bool done = false;
    bool answered = false;
};

std::vector<std::shared_ptr<PendingAnswer>>& pending() {
    static std::vector<std::shared_ptr<PendingAnswer>> answers;
    return answers;
}

// May be called twice for one entry, since the timer is cleared the first time. deleteLater is
// needed because poll gets here from inside the timer's own timeout signal.
void finish(PendingAnswer& answer) {
    answer.done = true;
    if (answer.timer) {
        answer.timer->stop();
        answer.timer->deleteLater();
        answer.timer = nullptr;
    }
}

void poll(const std::shared_ptr<PendingAnswer>& answer) {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        // Giving up leaves answered false, which printDialogsAnswered later reports.
        if (answer->clock.elapsed() > kAppearWithinMilliseconds) {
            finish(*answer);
        }
        return;
    }
    // Stop first: the preparation and the key click can run events, and another timeout would
    // answer the same dialog again.
    finish(*answer);
    answer->answered = true;
    if (answer->seen) {
        answer->seen->appeared = true;
        answer->seen->hadOwner = dialog->parentWidget() != nullptr;
        if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
            for (int i = 0; i < list->count(); ++i) {
                answer->seen->printers.push_back(list->itemText(i).toStdString());
            }
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != dialog && window->isVisible() && window->isEnabled()) {
                answer->seen->windowsTakingInput.push_back(window->windowTitle().toStdString());
            }
        }
    }
    dialog->activateWindow();
    if (answer->prepare) {
        answer->prepare(dialog);
    }
    QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(focus,
                    answer->answer == PrintDialogAnswer::print ? Qt::Key_Return : Qt::Key_Escape);
}

// A failed EXPECT does not stop the function, so callers must check for null.
template <typename Widget> Widget* child(QWidget* dialog, const char* name) {
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "the print dialog has no " << name;
    return widget;
}

} // namespace

// seen is kept as a plain pointer, so it must outlive the wait, until the dialog is answered or
// printDialogsAnswered is called.
void whenPrintDialogAppears(PrintDialogAnswer answer, PrintDialogSeen* seen,
                            std::function<void(QWidget*)> prepare) {
    processEvents(); // the toolkit's application must exist for the timer to run
    auto entry = std::make_shared<PendingAnswer>();
    entry->answer = answer;
    entry->seen = seen;
    entry->prepare = std::move(prepare);
    entry->clock.start();
    entry->timer = new QTimer(QCoreApplication::instance());
    entry->timer->setInterval(kPollMilliseconds);
    // The list owns the entry and the timer only watches it, so a timeout after the list is
    // cleared does nothing.
    std::weak_ptr<PendingAnswer> weak = entry;
    QObject::connect(entry->timer, &QTimer::timeout, entry->timer, [weak] {
        if (auto strong = weak.lock(); strong && !strong->done) {
            poll(strong);
        }
    });
    entry->timer->start();
    pending().push_back(entry);
}

bool printDialogsAnswered() {
    bool all = true;
    for (const auto& answer : pending()) {
        all = all && answer->answered;
        finish(*answer);
    }
    pending().clear();
    return all;
}

void showAllOptions(QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Options")) && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "the print dialog shows no Options button";
}

void choosePageSet(QWidget* dialog, int entry) {
    if (auto* pageSet = child<QComboBox>(dialog, "pageSetCombo")) {
        pageSet->setFocus();
        // Moves only downwards: from entry 0 to entry 2 takes two key presses. If the list already
        // stands past the wanted entry, no key is sent and the check below fails.
        for (int i = pageSet->currentIndex(); i < entry; ++i) {
            QTest::keyClick(pageSet, Qt::Key_Down);
        }
        EXPECT_EQ(pageSet->currentIndex(), entry);
    }
}

} // namespace velstrom::testing

/*
 * Answers the Windows print dialog from a thread timer, whose callback is run by whatever message
 * loop the thread is in, the dialog's own included. One answer can wait at a time, held in
 * waiting. Each poll searches the thread's windows; once the dialog is there, it takes the answer
 * out of waiting, records the dialog's state and sends a real key press. A timeout or a replaced
 * answer clears allAnswered, which printDialogsAnswered reports and sets back for the next test.
 */
#include "tests/printing/print_dialog_answer_win32.h"

#include <windows.h>

#include <dlgs.h>

#include <memory>

namespace velstrom::testing {

namespace {

constexpr UINT kPollMilliseconds = 50;

struct Waiting {
    PrintDialogAnswer answer = PrintDialogAnswer::cancel;
    PrintDialogSeen* seen = nullptr;
    DWORD started = 0;
    DWORD timeoutMs = 0;
    UINT_PTR timer = 0;
};

std::unique_ptr<Waiting> waiting;
bool allAnswered = true;

// Returning FALSE ends the enumeration at the first match; with no match the caller's handle stays
// null. A class name cut to fit the buffer is still 15 characters long, so it cannot equal the one
// sought.
BOOL CALLBACK findPrintDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    // The system's dialog class, with the printer list (cmb4) of the print dialog's template.
    if (IsWindowVisible(window) && lstrcmpA(name, "#32770") == 0 &&
        GetDlgItem(window, cmb4) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A control counts as offered only if it exists, is visible and is enabled.
bool offered(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

struct OtherWindows {
    HWND dialog;
    std::vector<std::string>* enabled;
};

BOOL CALLBACK noteEnabledWindow(HWND window, LPARAM others) {
    auto* seen = reinterpret_cast<OtherWindows*>(others);
    if (window != seen->dialog && IsWindowVisible(window) && IsWindowEnabled(window)) {
        char caption[128] = {};
        GetWindowTextA(window, caption, sizeof caption);
        seen->enabled->push_back(caption);
    }
    return TRUE;
}

void record(HWND dialog, PrintDialogSeen& seen) {
    seen.appeared = true;
    seen.hadOwner = GetWindow(dialog, GW_OWNER) != nullptr;
    const HWND list = GetDlgItem(dialog, cmb4);
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, i, 0);
        // One byte more than the length leaves room for the terminating null, and an error result,
        // which is negative, counts as length 0. An entry of 5 characters gets 6 bytes and is cut
        // back to 5 below.
        std::string entry(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(std::char_traits<char>::length(entry.c_str()));
        seen.printers.push_back(entry);
    }
    seen.pageRangeOffered = offered(dialog, rad3);
    seen.selectionOffered = offered(dialog, rad2);
    // Only visibility counts here, so a greyed check box is still recorded as shown.
    const HWND toFile = GetDlgItem(dialog, chx1);
    seen.printToFileShown = toFile != nullptr && IsWindowVisible(toFile);
    OtherWindows others{dialog, &seen.windowsTakingInput};
    EnumThreadWindows(GetCurrentThreadId(), noteEnabledWindow, reinterpret_cast<LPARAM>(&others));
}

// A key as the keyboard gives it, to the window in front.
void pressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// A timer message already queued can arrive after KillTimer, so an empty waiting is normal here.
void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
    if (!waiting) {
        return;
    }
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findPrintDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) {
        // Unsigned subtraction stays right when the tick count wraps: started at FFFFFFF0 and now
        // at 10, both hexadecimal, gives 32 ms.
        if (GetTickCount() - waiting->started > waiting->timeoutMs) {
            KillTimer(nullptr, waiting->timer);
            allAnswered = false;
            waiting.reset();
        }
        return;
    }
    // The timer goes first: the dialog may still be running its loop when the key arrives.
    KillTimer(nullptr, waiting->timer);
    // Emptying waiting before the key is sent lets the next answer be set without this one
    // counting as unanswered.
    const std::unique_ptr<Waiting> answering = std::move(waiting);
    if (answering->seen != nullptr) {
        record(dialog, *answering->seen);
    }
    // A user looks at the dialog in front; the keys then reach the control with the focus,
    // and Enter and Esc reach the dialog's OK and Cancel from any of its controls.
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, cmb4));
    pressKey(answering->answer == PrintDialogAnswer::print ? VK_RETURN : VK_ESCAPE);
}

} // namespace

// Replacing an answer that still waits counts as a failure, since its dialog did not come. seen
// must stay alive until the answer is given or dropped.
void whenPrintDialogAppears(PrintDialogAnswer answer, PrintDialogSeen* seen, int timeoutMs) {
    if (waiting) {
        KillTimer(nullptr, waiting->timer);
        allAnswered = false;
    }
    waiting = std::make_unique<Waiting>();
    waiting->answer = answer;
    waiting->seen = seen;
    waiting->started = GetTickCount();
    waiting->timeoutMs = static_cast<DWORD>(timeoutMs);
    // Without a window, SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    waiting->timer = SetTimer(nullptr, 0, kPollMilliseconds, poll);
}

// An answer still waiting is dropped and makes the result false, even if its time had not run out.
bool printDialogsAnswered() {
    bool answered = allAnswered;
    if (waiting) {
        KillTimer(nullptr, waiting->timer);
        waiting.reset();
        answered = false;
    }
    allAnswered = true;
    return answered;
}

} // namespace velstrom::testing

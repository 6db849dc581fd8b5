// A window that waits for work done elsewhere: disabled, its messages still handled.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

// Set by wakeEventPump from any thread; the wait below returns when it is, and taking it resets
// it (an auto-reset event), so a wake that came while no pump ran ends the next one at once.
HANDLE pumpWake() {
    static const HANDLE wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return wake;
}

} // namespace

void pumpEventsFor(int milliseconds) {
    const DWORD started = GetTickCount();
    const DWORD length = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
    const HANDLE wake = pumpWake();
    for (;;) {
        while (handleOneMessage(false)) {
        }
        const DWORD passed = GetTickCount() - started;
        if (passed >= length) {
            return;
        }
        const DWORD waited =
            MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, length - passed,
                                        QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (wake && waited == WAIT_OBJECT_0) {
            while (handleOneMessage(false)) {
            }
            return;
        }
    }
}

void wakeEventPump() {
    if (const HANDLE wake = pumpWake()) {
        SetEvent(wake);
    }
}

bool screenReaderListening() {
    BOOL listening = FALSE;
    return SystemParametersInfoA(SPI_GETSCREENREADER, 0, &listening, 0) && listening;
}

void enableDialog(DialogHandle dialog, bool enabled) {
    if (DialogRecord* record = findLivingDialog(dialog)) {
        EnableWindow(record->window, enabled ? TRUE : FALSE);
    }
}

} // namespace velstrom

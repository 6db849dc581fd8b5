// A window that waits for work done elsewhere: disabled, its messages still handled.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

void pumpEventsFor(int milliseconds) {
    const DWORD started = GetTickCount();
    const DWORD length = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
    for (;;) {
        while (handleOneMessage(false)) {
        }
        const DWORD passed = GetTickCount() - started;
        if (passed >= length) {
            return;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, length - passed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void enableDialog(DialogHandle dialog, bool enabled) {
    if (DialogRecord* record = findLivingDialog(dialog)) {
        EnableWindow(record->window, enabled ? TRUE : FALSE);
    }
}

} // namespace velstrom

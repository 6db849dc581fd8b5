// Showing dialogs, modal and modeless runs, and the end of a dialog: the protocol's native half.

#include "platform/dialog_protocol.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

class Win32DialogRenderer final : public DialogRenderer {
  public:
    // DS_CENTER centres the window when the dialog is made, before its menu bar grows it; the
    // protocol centres it again, as a whole, when it is first shown.
    PlacementFacts placementFacts(DialogHandle dialog) override {
        DialogRecord& record = *findLivingDialog(dialog);
        fitClientArea(record);
        RECT frame;
        GetWindowRect(record.window, &frame);
        PlacementFacts facts;
        facts.frameWidth = frame.right - frame.left;
        facts.frameHeight = frame.bottom - frame.top;
        RECT area;
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
            area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        facts.freeArea = {area.left, area.top, area.right - area.left, area.bottom - area.top};
        POINT origin = {0, 0};
        if (record.owner) {
            ClientToScreen(toWindow(record.owner), &origin);
        }
        facts.originX = origin.x;
        facts.originY = origin.y;
        return facts;
    }
    void moveWindow(DialogHandle dialog, ScreenPoint position) override {
        SetWindowPos(toWindow(dialog), nullptr, position.x, position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void showWindow(DialogHandle dialog) override {
        ShowWindow(toWindow(dialog), SW_SHOW);
        SetForegroundWindow(toWindow(dialog));
    }
    bool showInState(DialogHandle dialog, int state) override {
        HWND window = toWindow(dialog);
        switch (state) {
        case SW_HIDE:
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            ShowWindow(window, state);
            return false;
        default: // 1 normal, 5 shown, 9 restored, and the rest
            ShowWindow(window, SW_SHOWNORMAL);
            SetForegroundWindow(window);
            return true;
        }
    }
    bool isShown(DialogHandle dialog) override { return IsWindowVisible(toWindow(dialog)) != 0; }
    void activateWindow(DialogHandle dialog) override { SetForegroundWindow(toWindow(dialog)); }
    bool topmostDialogShown() override { return win32kit::topmostDialogShown(); }
    void keepOnTop(DialogHandle dialog) override {
        SetWindowPos(toWindow(dialog), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void focusControl(DialogHandle dialog, int id) override {
        HWND window = toWindow(dialog);
        HWND control = findLivingControl(dialog, id)->window;
        if (GetForegroundWindow() != window) {
            SetForegroundWindow(window);
        }
        // Through the dialog manager, so that it also moves the default button's frame.
        SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
    bool focusIsInside(DialogHandle dialog) override {
        HWND focus = GetFocus();
        return focus && IsChild(toWindow(dialog), focus);
    }
    void focusFirstTabStop(DialogHandle dialog) override {
        HWND window = toWindow(dialog);
        if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) {
            SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        }
    }

    void runModalLoop(DialogHandle dialog) override {
        while (findLivingDialog(dialog)) {
            if (!handleOneMessage(true)) {
                break; // WM_QUIT: the program is being ended from outside
            }
        }
    }
    // The window's WM_DESTROY ends the owned windows and tells the handler; WM_NCDESTROY
    // takes it out of the book.
    void destroyDialog(DialogHandle dialog) override { DestroyWindow(toWindow(dialog)); }

    // The window procedure paints from the record at the next paint.
    void repaintColours(DialogHandle dialog, int controlIndex) override {
        DialogRecord& record = *findLivingDialog(dialog);
        HWND window = controlIndex == kWholeDialog
                          ? record.window
                          : record.controls[static_cast<std::size_t>(controlIndex)].window;
        InvalidateRect(window, nullptr, TRUE);
    }
};

} // namespace

DialogOperations& toolkitDialogs() {
    static Win32DialogRenderer renderer;
    static DialogProtocol<DialogRecord> protocol(dialogBook(), renderer);
    return protocol;
}

namespace win32kit {

void fitClientArea(DialogRecord& record) {
    const int wantedWidth = horizontalPixels(record.units, record.width);
    const int wantedHeight = verticalPixels(record.units, record.height);
    RECT client;
    GetClientRect(record.window, &client);
    int growX = wantedWidth - client.right;
    int growY = wantedHeight - client.bottom;
    if (growX == 0 && growY == 0) {
        return;
    }
    RECT frame;
    GetWindowRect(record.window, &frame);
    SetWindowPos(record.window, nullptr, 0, 0, frame.right - frame.left + growX,
                 frame.bottom - frame.top + growY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace win32kit

void pumpEvent() {
    if (handleOneMessage(false)) {
        return;
    }
    // Sleeps until something arrives: an idle program costs nothing. MWMO_INPUTAVAILABLE also
    // wakes for messages that a peek has already seen.
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    handleOneMessage(false);
}

} // namespace velstrom

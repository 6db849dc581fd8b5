// The spoken form of a control's value, told to a screen reader through Active Accessibility.

// The property ids and the class of the annotation service are GUIDs that this file defines.
#include <initguid.h>

#include <string>

#include <oleacc.h>

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

// The annotation service of oleacc: a screen reader asking a standard control for its name or
// description gets what was set here in place of the proxy's own answer (for a static, its
// text). Made once; nullptr where the system has none.
IAccPropServices* annotations() {
    static IAccPropServices* service = [] {
        // The program's one thread takes COM as a window thread does; a caller that set COM up
        // otherwise keeps its own.
        (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IAccPropServices* made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&made)))) {
            return static_cast<IAccPropServices*>(nullptr);
        }
        return made;
    }();
    return service;
}

void annotate(HWND window, const MSAAPROPID& property, const std::wstring& words) {
    if (IAccPropServices* service = annotations()) {
        (void)service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      property, words.c_str());
    }
}

// The control that reports the words as its description; they go once the focus moves on.
HWND& tellingControl() {
    static HWND control = nullptr;
    return control;
}

} // namespace

void announce(DialogHandle dialog, int id, std::string_view words) {
    ControlRecord* control = findLivingControl(dialog, id);
    if (!control || !control->window) {
        return;
    }
    const std::wstring spoken = wideFromAnsi(words.substr(0, words.find('\0')));
    annotate(control->window, PROPID_ACC_NAME, spoken);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control->window, OBJID_CLIENT, CHILDID_SELF);
    // Screen readers speak a change of the focused control; the counter never has the focus.
    HWND focused = GetFocus();
    HWND& telling = tellingControl();
    if (telling && telling != focused && IsWindow(telling)) {
        annotate(telling, PROPID_ACC_DESCRIPTION, std::wstring());
    }
    telling = focused;
    if (focused && focused != control->window) {
        annotate(focused, PROPID_ACC_DESCRIPTION, spoken);
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, focused, OBJID_CLIENT, CHILDID_SELF);
    }
}

} // namespace velstrom

#include "helpviewer/win32/accessible_name.h"

// The property ids and the class of the annotation service are GUIDs that this file defines.
#include <initguid.h>

#include <oleacc.h>

namespace velstrom::help {

namespace {

// Made once, on the viewer's one thread; nullptr where the system has none.
IAccPropServices* annotations() {
    static IAccPropServices* service = [] {
        // The viewer's thread takes COM as a window thread does; a caller that set COM up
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

} // namespace

void setAccessibleName(HWND control, const wchar_t* name) {
    if (IAccPropServices* service = annotations()) {
        (void)service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_NAME, name);
    }
}

void setAccessibleDescription(HWND control, const std::wstring& description) {
    IAccPropServices* service = annotations();
    if (service == nullptr) {
        return;
    }
    if (description.empty()) {
        (void)service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      &PROPID_ACC_DESCRIPTION, 1);
    } else {
        (void)service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_DESCRIPTION, description.c_str());
    }
}

} // namespace velstrom::help

// Named values kept with a dialog's window (SetPropA and friends), gone with it.

#include "platform/win32/toolkit/win32_dialog_registry.h"

namespace velstrom {

using namespace win32kit;

namespace {

// The window while it exists, also while its destroy event runs.
HWND livingWindow(DialogHandle dialog) {
    HWND window = toWindow(dialog);
    return dialog != 0 && IsWindow(window) && GetAncestor(window, GA_ROOT) == window ? window
                                                                                     : nullptr;
}

} // namespace

bool setWindowProperty(DialogHandle dialog, std::string_view name, std::uintptr_t value) {
    HWND window = livingWindow(dialog);
    if (!window || !findLivingDialog(window)) {
        return false;
    }
    std::string key(name);
    return SetPropA(window, key.c_str(), reinterpret_cast<HANDLE>(value)) != 0;
}

std::uintptr_t getWindowProperty(DialogHandle dialog, std::string_view name) {
    HWND window = livingWindow(dialog);
    if (!window) {
        return 0;
    }
    std::string key(name);
    return reinterpret_cast<std::uintptr_t>(GetPropA(window, key.c_str()));
}

std::uintptr_t removeWindowProperty(DialogHandle dialog, std::string_view name) {
    HWND window = livingWindow(dialog);
    if (!window) {
        return 0;
    }
    std::string key(name);
    return reinterpret_cast<std::uintptr_t>(RemovePropA(window, key.c_str()));
}

} // namespace velstrom

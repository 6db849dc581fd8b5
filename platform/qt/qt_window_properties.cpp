// Named values kept with a dialog, gone with it.

#include "platform/qt/qt_dialog_registry.h"

namespace velstrom {

using namespace qtkit;

bool setWindowProperty(DialogHandle dialog, std::string_view name, std::uintptr_t value) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record) {
        return false;
    }
    record->properties.insert_or_assign(std::string(name), value);
    return true;
}

std::uintptr_t getWindowProperty(DialogHandle dialog, std::string_view name) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record) {
        return 0;
    }
    auto found = record->properties.find(name);
    return found == record->properties.end() ? 0 : found->second;
}

std::uintptr_t removeWindowProperty(DialogHandle dialog, std::string_view name) {
    DialogRecord* record = findDialogRecord(dialog);
    if (!record) {
        return 0;
    }
    auto found = record->properties.find(name);
    if (found == record->properties.end()) {
        return 0;
    }
    std::uintptr_t value = found->second;
    record->properties.erase(found);
    return value;
}

} // namespace velstrom

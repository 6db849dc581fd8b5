#include "platform/win32/print/win32_print_errors.h"

#include <windows.h>

#include <cderr.h>

#include <cstdio>

namespace velstrom {

std::string withSystemReason(const std::string& what, unsigned long code) {
    if (code == 0) {
        return what + ".";
    }
    char* text = nullptr;
    // FORMAT_MESSAGE_IGNORE_INSERTS: a message with %1 in it would otherwise read arguments
    // that were never passed.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    std::string reason;
    if (length > 0 && text != nullptr) {
        reason.assign(text, length);
    }
    if (text != nullptr) {
        LocalFree(text);
    }
    // System messages end with a line break (and usually a full stop).
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        reason = "error " + std::to_string(code);
    }
    return what + ": " + reason + ".";
}

std::string commonDialogError(unsigned long code) {
    struct Name {
        unsigned long code;
        const char* name;
    };
    static constexpr Name names[] = {
        {CDERR_DIALOGFAILURE, "the dialog could not be created"},
        {CDERR_INITIALIZATION, "initialisation failed (memory?)"},
        {CDERR_LOADRESFAILURE, "a resource could not be loaded"},
        {CDERR_LOADSTRFAILURE, "a string could not be loaded"},
        {CDERR_LOCKRESFAILURE, "a resource could not be locked"},
        {CDERR_MEMALLOCFAILURE, "out of memory"},
        {CDERR_MEMLOCKFAILURE, "memory could not be locked"},
        {CDERR_STRUCTSIZE, "wrong structure size"},
        {PDERR_CREATEICFAILURE, "the printer's information context could not be made"},
        {PDERR_DEFAULTDIFFERENT, "the default printer changed"},
        {PDERR_DNDMMISMATCH, "the printer settings do not match the printer"},
        {PDERR_GETDEVMODEFAIL, "the printer driver gave no settings"},
        {PDERR_INITFAILURE, "initialisation failed"},
        {PDERR_LOADDRVFAILURE, "the printer driver could not be loaded"},
        {PDERR_PARSEFAILURE, "the printer entry could not be read"},
        {PDERR_PRINTERNOTFOUND, "the printer was not found"},
        {PDERR_RETDEFFAILURE, "no default printer could be returned"},
        {PDERR_SETUPFAILURE, "the printer setup failed"},
    };
    char number[16];
    std::snprintf(number, sizeof number, "0x%04lX", code);
    for (const Name& name : names) {
        if (name.code == code) {
            return std::string(name.name) + " (" + number + ").";
        }
    }
    return std::string("error ") + number + ".";
}

} // namespace velstrom

#include "platform/qt_print/spooler_status.h"

#ifdef VELSTROM_HAVE_CUPS
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace velstrom {

std::string spoolerRefusal() {
#ifdef VELSTROM_HAVE_CUPS
    // Qt's print plugin submits the job with cupsPrintFile and drops its result; the status of
    // that request is still CUPS's last error on this thread. The library is the plugin's, so
    // it is looked up, not linked: linking it would load it, and the twenty libraries it needs,
    // at every start of the program. If it is not loaded, no job went through CUPS.
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (cups == nullptr) {
        return {};
    }
    const auto lastError = reinterpret_cast<decltype(&cupsLastError)>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString =
        reinterpret_cast<decltype(&cupsLastErrorString)>(dlsym(cups, "cupsLastErrorString"));
    const auto errorString =
        reinterpret_cast<decltype(&ippErrorString)>(dlsym(cups, "ippErrorString"));
    std::string refusal;
    if (lastError && lastErrorString && errorString) {
        const ipp_status_t status = lastError();
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            const char* reason = lastErrorString();
            refusal = reason && *reason ? reason : errorString(status);
        }
    }
    dlclose(cups);
    return refusal;
#else
    return {};
#endif
}

} // namespace velstrom

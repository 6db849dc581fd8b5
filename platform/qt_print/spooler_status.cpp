#include "platform/qt_print/spooler_status.h"

#ifdef VELSTROM_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace velstrom {

std::string spoolerRefusal() {
#ifdef VELSTROM_HAVE_CUPS
    // Qt submits the job with cupsPrintFile and drops its result; the status of that
    // request is still CUPS's last error on this thread.
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {};
    }
    const char* reason = cupsLastErrorString();
    return reason && *reason ? reason : ippErrorString(status);
#else
    return {};
#endif
}

} // namespace velstrom

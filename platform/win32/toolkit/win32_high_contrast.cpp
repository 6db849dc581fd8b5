#include "platform/win32/toolkit/win32_high_contrast.h"

namespace velstrom::win32kit {

bool highContrastChosen() {
    HIGHCONTRASTA scheme{};
    scheme.cbSize = sizeof(scheme);
    if (!SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(scheme), &scheme, 0)) {
        return false;
    }
    return (scheme.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

} // namespace velstrom::win32kit

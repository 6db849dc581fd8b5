#include "platform/qt/qt_font_configuration.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

namespace velstrom::qtkit {

FontConfigurationRead::FontConfigurationRead() {
    try {
        // fontconfig's first use is safe from any thread: a second caller waits for it or uses
        // what it read.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself when it first needs a font.
    }
}

FontConfigurationRead::~FontConfigurationRead() {
    if (reader_.joinable()) {
        reader_.join();
    }
}

} // namespace velstrom::qtkit

#pragma once
// Reading what a window manager sees and says about windows: their X properties.

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace velstrom::testing {

class XProperties {
  public:
    XProperties(); // the display DISPLAY names
    ~XProperties();
    XProperties(const XProperties&) = delete;
    XProperties& operator=(const XProperties&) = delete;

    bool connected() const;
    std::uint32_t root() const { return root_; }
    std::uint32_t atom(const std::string& name);
    std::string atomName(std::uint32_t atom);
    // The property's 32-bit values (atoms, cardinals, window ids); empty when it is not set.
    std::vector<std::uint32_t> values(std::uint32_t window, const std::string& property);
    // The names of the atoms a property lists, e.g. _NET_WM_ALLOWED_ACTIONS.
    std::vector<std::string> atomNames(std::uint32_t window, const std::string& property);
    // Asks the window manager, as a pager or a task bar would, to close the window.
    void askToClose(std::uint32_t window);

  private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace velstrom::testing

#include "tests/wm/x_properties.h"

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace velstrom::testing {

XProperties::XProperties() : connection_(xcb_connect(nullptr, nullptr)) {
    if (connected()) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
}

XProperties::~XProperties() {
    xcb_disconnect(connection_);
}

bool XProperties::connected() const {
    return xcb_connection_has_error(connection_) == 0;
}

std::uint32_t XProperties::atom(const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

std::string XProperties::atomName(std::uint32_t atom) {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
    std::string name;
    if (reply) {
        name.assign(xcb_get_atom_name_name(reply),
                    static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    }
    std::free(reply);
    return name;
}

std::vector<std::uint32_t> XProperties::values(std::uint32_t window, const std::string& property) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, atom(property),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr);
    std::vector<std::uint32_t> result;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        result.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return result;
}

std::vector<std::string> XProperties::atomNames(std::uint32_t window, const std::string& property) {
    std::vector<std::string> names;
    for (std::uint32_t value : values(window, property)) {
        names.push_back(atomName(value));
    }
    return names;
}

void XProperties::askToClose(std::uint32_t window) {
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_CLOSE_WINDOW");
    message.data.data32[1] = 2; // from a pager or task bar, as the user asked
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

} // namespace velstrom::testing

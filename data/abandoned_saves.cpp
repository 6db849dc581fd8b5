#include "data/abandoned_saves.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/data_file.h"
#include "data/material_table.h"
#include "platform/file_access.h"
#include "platform/name_rules.h"

namespace velstrom {

namespace {

// "VELSTROM-unsaved-<n>.DAT" in any letter case, as a save names them.
bool isSideFileName(std::string_view name) {
    constexpr std::string_view lead = "VELSTROM-unsaved-";
    constexpr std::string_view tail = ".DAT";
    if (name.size() <= lead.size() + tail.size() ||
        !equalIgnoringCase(name.substr(0, lead.size()), lead) ||
        !equalIgnoringCase(name.substr(name.size() - tail.size()), tail)) {
        return false;
    }
    const std::string_view number =
        name.substr(lead.size(), name.size() - lead.size() - tail.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isOurFileName(std::string_view name) {
    return equalIgnoringCase(name, kDataFileReadName) || isSideFileName(name);
}

} // namespace

void removeAbandonedSaves() {
    removeAbandonedTemporaries(".", isOurFileName);
    // Where nothing beside the data file could be written, the side files go to the user's own
    // folder.
    if (const std::string own = userDocumentsFolder(); !own.empty()) {
        removeAbandonedTemporaries(own, isSideFileName);
    }
    // A save through a link writes beside the file the link leads to.
    const FolderAndName target = linkDestination(dataFileName(kDataFileReadName));
    if (!target.name.empty()) {
        removeAbandonedTemporaries(target.folder,
                                   [&](std::string_view name) { return name == target.name; });
    }
}

} // namespace velstrom

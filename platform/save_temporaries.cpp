// The sweep of the temporary files that saves left behind, and the list of those whose save may
// still be running, by the rules of their names (platform/temporary_save_name.h).

#include "platform/file_access.h"
#include "platform/native_save_temporaries.h"
#include "platform/temporary_save_name.h"

namespace velstrom {

namespace {

// The temporary files in folder whose target isOurs accepts and whose writer has certainly
// ended (or, for ended false, may still run).
std::vector<std::string> temporaries(const std::string& folder,
                                     const std::function<bool(std::string_view target)>& isOurs,
                                     bool ended) {
    std::vector<std::string> found;
    const SaveWriter self = thisSaveWriter();
    for (const std::string& name : entryNamesIn(folder)) {
        const TemporarySaveName parsed = parseTemporarySaveName(name);
        if (parsed.valid && isOurs(parsed.target) && mayBeSaveTemporary(folder, name, ended) &&
            writerHasEnded(parsed.writer, self, processHasEnded) == ended) {
            found.push_back(name);
        }
    }
    return found;
}

} // namespace

std::vector<std::string>
removeAbandonedTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isOurs) {
    std::vector<std::string> removed;
    for (const std::string& name : temporaries(folder, isOurs, true)) {
        if (removeFile(pathInFolder(folder.empty() ? "." : folder, name))) {
            removed.push_back(name);
        }
    }
    return removed;
}

std::vector<std::string>
runningSaveTemporaries(const std::string& folder,
                       const std::function<bool(std::string_view target)>& isOurs) {
    return temporaries(folder, isOurs, false);
}

} // namespace velstrom

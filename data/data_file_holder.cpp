#include "data/data_file.h"

#include <string_view>

#include "platform/file_access.h"
#include "platform/name_rules.h"
#include "platform/temporary_save_name.h"

namespace velstrom {

namespace {

bool ourSaveRunsIn(const std::string& folder, const std::string& name) {
    return !runningSaveTemporaries(folder, [&](std::string_view target) {
                return equalIgnoringCase(target, name);
            }).empty();
}

} // namespace

DataFileHolder holderOfDataFile(const std::string& name) {
    // A save through a link writes beside the file the link leads to.
    const FolderAndName target = linkDestination(name);
    const bool running =
        target.name.empty() ? ourSaveRunsIn(".", name) : ourSaveRunsIn(target.folder, target.name);
    // A backup left by a save that stopped does not hold the file; one beside a file held now
    // is that of a save writing in place.
    if (running || !unfinishedSaveBackups(name).empty()) {
        return DataFileHolder::ourSave;
    }
    return heldByThisProgram(name) ? DataFileHolder::anotherCopy : DataFileHolder::anotherProgram;
}

std::string pathTooLongNotice(const std::string& name) {
    // The longest name a save makes beside the data file: its temporary file, with room for a
    // two-digit counter.
    const std::string temporary = temporarySaveStem(name, thisSaveWriter()) + "99";
    const PathLength needed = pathLength(pathInFolder(".", temporary));
    if (needed.limit == 0 || needed.length <= needed.limit) {
        return {};
    }
    const PathLength folder = pathLength(".");
    const std::string quotedName = "\"" + textOfFileName(name) + "\"";
    return "The path of this folder, \"" + textOfFileName(folder.fullPath) +
           "\", is too long for Velstrom to save " + quotedName +
           " in it: the system takes paths of up to " + std::to_string(needed.limit) +
           " characters, and the file that a save writes beside " + quotedName + " needs " +
           std::to_string(needed.length) + ". Changes you make now cannot be written to " +
           quotedName +
           "; when the window closes they go to a side file elsewhere, and Velstrom says where. "
           "To keep them in this folder, move it to a shorter path or give it a shorter name.";
}

} // namespace velstrom

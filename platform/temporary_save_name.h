#pragma once
// The name of the temporary file that a save writes beside the file it replaces, the rule that
// tells from that name whether the save that wrote it has certainly ended, and the loop that
// finds a free name. Both platforms' file access use these rules; each layer gives only how it
// creates a file and asks after a process.
//
// "<name>.saving-<machine>-<boot>-<space>-<process>-<n>": the machine, the start of its
// system, the space that its process ids belong to and the process id of the writer. A process
// id means something only on the machine, in the boot and in the id space where it was given:
// another machine sharing a network folder, or a sandbox with ids of its own, may run a save
// under an id that this process sees as unused.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velstrom {

// What a process id needs beside it to name one process. Each part is made of 0-9 and a-z; a
// part the system does not tell is "x" and proves nothing.
struct SaveWriter {
    std::string machine;
    std::string boot;
    std::string idSpace;
    std::uint64_t process = 0;
};

inline constexpr std::string_view kUnknownPart = "x";

// A part of a writer from any text: kept where it is made of 0-9 and a-z (upper case folded),
// else "x".
std::string writerPart(std::string_view text);

// The name without its counter: "<target>.saving-<machine>-<boot>-<space>-<process>-".
std::string temporarySaveStem(std::string_view target, const SaveWriter& writer);

struct TemporarySaveName {
    std::string_view target;
    SaveWriter writer;
    bool valid = false; // false: not the name of a temporary file of a save
};

// Names of the earlier form "<target>.saving-<process>-<n>" are read as a writer whose machine
// is unknown: they may be another machine's and are never taken for ended.
TemporarySaveName parseTemporarySaveName(std::string_view name);

// Whether the writer of a temporary file has certainly ended, as seen by `self`: in this boot
// of this machine and this id space, a process that processEnded finds gone; or on this machine
// in an earlier boot. Anything else (another machine, another id space, a part unknown, this
// very process) is kept: a live save's file must never be taken. A boot id is drawn at random
// at each start of a machine, so an equal one tells the same machine where its id is unknown.
bool writerHasEnded(const SaveWriter& writer, const SaveWriter& self,
                    const std::function<bool(std::uint64_t process)>& processEnded);

// The backup of a file's old contents that a save writing into the file itself keeps until the
// new contents are on disk: "<target>.before-save-<n>".
std::string saveBackupName(std::string_view target, int n);
// The target of a backup's name; empty for any other name.
std::string_view saveBackupTarget(std::string_view name);

// Tries "<stem>0", "<stem>1", ... with create (which must fail with exists set when the name is
// taken, and create nothing then) until one is created or create fails for another reason.
// Returns whether a file was created; name is the last one tried.
bool createWithFreeName(const std::string& stem, std::string& name,
                        const std::function<bool(const std::string& name, bool& exists)>& create);

} // namespace velstrom

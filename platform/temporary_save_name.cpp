#include "platform/temporary_save_name.h"

#include <algorithm>
#include <vector>

namespace velstrom {

namespace {

constexpr std::string_view kSavingMark = ".saving-";
constexpr std::string_view kBackupMark = ".before-save-";
constexpr int kNameAttempts = 1000;
constexpr std::size_t kLongestName = 255;

// At most 18 digits, so that the number always fits.
bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPart(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

std::uint64_t numberOf(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

std::vector<std::string_view> splitAtDashes(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t dash = text.find('-');
        parts.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dash + 1);
    }
}

bool known(std::string_view part) {
    return !part.empty() && part != kUnknownPart;
}

} // namespace

std::string writerPart(std::string_view text) {
    std::string part;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        part += c;
    }
    return isPart(part) ? part : std::string(kUnknownPart);
}

std::string temporarySaveStem(std::string_view target, const SaveWriter& writer) {
    const std::string full = std::string(target) + std::string(kSavingMark) +
                             writerPart(writer.machine) + "-" + writerPart(writer.boot) + "-" +
                             writerPart(writer.idSpace) + "-" + std::to_string(writer.process) +
                             "-";
    // A name must fit the file systems' 255 bytes with its counter. A long one says only the
    // process, and what it leaves is never taken for a dead save's: kept, not lost.
    if (full.size() + 4 <= kLongestName) {
        return full;
    }
    return std::string(target) + std::string(kSavingMark) + "x-x-x-" +
           std::to_string(writer.process) + "-";
}

TemporarySaveName parseTemporarySaveName(std::string_view name) {
    const std::size_t mark = name.rfind(kSavingMark);
    if (mark == std::string_view::npos || mark == 0) {
        return {};
    }
    const std::vector<std::string_view> parts =
        splitAtDashes(name.substr(mark + kSavingMark.size()));
    TemporarySaveName parsed;
    parsed.target = name.substr(0, mark);
    if (parts.size() == 2 && allDigits(parts[0]) && allDigits(parts[1])) {
        parsed.writer = {std::string(kUnknownPart), std::string(kUnknownPart),
                         std::string(kUnknownPart), numberOf(parts[0])};
    } else if (parts.size() == 5 && isPart(parts[0]) && isPart(parts[1]) && isPart(parts[2]) &&
               allDigits(parts[3]) && allDigits(parts[4])) {
        parsed.writer = {std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                         numberOf(parts[3])};
    } else {
        return {};
    }
    parsed.valid = parsed.writer.process != 0;
    return parsed;
}

bool writerHasEnded(const SaveWriter& writer, const SaveWriter& self,
                    const std::function<bool(std::uint64_t process)>& processEnded) {
    if (writer.process == 0 || !known(writer.boot) || !known(self.boot)) {
        return false;
    }
    const bool machinesDiffer =
        known(writer.machine) && known(self.machine) && writer.machine != self.machine;
    if (writer.boot == self.boot) {
        // One boot of one machine (a boot id is drawn at random): its process ids are this
        // process's to ask after, if they are of the same id space.
        if (machinesDiffer || !known(writer.idSpace) || writer.idSpace != self.idSpace ||
            writer.process == self.process) {
            return false;
        }
        return processEnded(writer.process);
    }
    // A machine that was started again since runs none of the processes of before.
    return known(writer.machine) && writer.machine == self.machine;
}

std::string saveBackupName(std::string_view target, int n) {
    return std::string(target) + std::string(kBackupMark) + std::to_string(n);
}

std::string_view saveBackupTarget(std::string_view name) {
    const std::size_t mark = name.rfind(kBackupMark);
    if (mark == std::string_view::npos || mark == 0 ||
        !allDigits(name.substr(mark + kBackupMark.size()))) {
        return {};
    }
    return name.substr(0, mark);
}

bool createWithFreeName(const std::string& stem, std::string& name,
                        const std::function<bool(const std::string& name, bool& exists)>& create) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = stem + std::to_string(attempt);
        bool exists = false;
        if (create(name, exists)) {
            return true;
        }
        if (!exists) {
            return false;
        }
    }
    return false;
}

} // namespace velstrom

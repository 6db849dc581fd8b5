#pragma once
// Helpers of the data tests: records made from texts, tables read back from disk, and work run
// in a child process (for resource limits, another user, or a second opener of a file).

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/material_record.h"
#include "data/material_table.h"
#include "platform/file_access.h"
#include "tests/support/record_bytes.h"

namespace velstrom::testing {

// A record whose first fields hold these texts (padded); the rest spaces.
inline MaterialRecord makeRecord(std::initializer_list<std::string_view> texts) {
    MaterialRecord record{};
    int field = 0;
    for (std::string_view text : texts) {
        setField(record, field++, text);
    }
    for (; field < kFieldCount; ++field) {
        setField(record, field, "");
    }
    return record;
}

inline std::vector<MaterialRecord> slotsOf(const MaterialTable& table) {
    std::vector<MaterialRecord> records;
    for (int i = 1; i <= table.count; ++i) {
        records.push_back(readSlot(table, i));
    }
    return records;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ChildResult {
    bool exitedNormally = false;
    std::string output;
};

// Runs work in a forked child and gives back what it returned. The child never returns into
// the test framework: it leaves with _exit.
inline ChildResult runInChild(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string output = work();
        std::size_t done = 0;
        while (done < output.size()) {
            const ssize_t put = write(pipeEnds[1], output.data() + done, output.size() - done);
            if (put <= 0) {
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// A process that holds the file open with no sharing until the holder is destroyed: a second
// copy of the program in the middle of its load or save.
class OtherOpener {
  public:
    explicit OtherOpener(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            FileError error;
            OpenFile file = openUnshared(path, error);
            const char answer = file.native >= 0 ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) {
            }
            closeFile(file);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char answer = 'n';
        holding_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~OtherOpener() {
        if (release_ >= 0) {
            close(release_);
        }
        if (child_ > 0) {
            int status = 0;
            waitpid(child_, &status, 0);
        }
    }
    OtherOpener(const OtherOpener&) = delete;
    OtherOpener& operator=(const OtherOpener&) = delete;
    bool holding() const { return holding_; }

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

} // namespace velstrom::testing

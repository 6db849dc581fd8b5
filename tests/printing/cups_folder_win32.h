#pragma once
// The private CUPS server that with_private_cups.sh started, as a Windows program under Wine
// sees it: its folder through drive Z: (the host's root), its jobs by the files it keeps.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace velstrom::testing {

inline constexpr const char* kQueue = "velstrom-test";

// The server's folder; empty when the test was not started by the script.
std::filesystem::path cupsFolder();

// The jobs the server has taken, by the document it keeps for each (PreserveJobFiles). (Not by
// their control files: the server writes those a while after it took the job.)
std::set<int> jobIds();

struct LoggedJob {
    int id = 0;
    int pages = -1;
    std::string name;
};
// The job's last line in the page log ("total", the page count and the job's name), once the
// server has printed it; none if that did not happen in time.
std::optional<LoggedJob> jobWhenLogged(int id);
// The same for the first job of that name.
std::optional<LoggedJob> jobWhenLogged(const std::string& name);

// The document the program handed to the spooler, kept by the server (PreserveJobFiles).
std::filesystem::path submittedDocument(int id);

} // namespace velstrom::testing

#pragma once
// The private CUPS server that with_private_cups.sh started for this test run: its queue,
// its jobs and the files it keeps.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velstrom::testing {

inline constexpr const char* kQueue = "velstrom-test";

// The server's folder (VELSTROM_CUPS_DIR); empty when the test was not started by the script.
std::filesystem::path cupsFolder();

// A cups-pdf queue, the default destination.
bool addQueue();
bool removeQueue();
bool acceptJobs(bool accept);

struct JobSeen {
    int id = 0;
    std::string title;
    int state = 0; // ipp_jstate_t
};
std::vector<JobSeen> jobs();
// The job once it has ended (completed, cancelled or aborted); none if it did not end in time.
std::optional<JobSeen> jobWhenEnded(int id);
bool completed(const JobSeen& job);

// The document the program handed to the spooler, kept by the server.
std::filesystem::path submittedDocument(int id);
// The page count the server logged for the finished job, or -1.
int pagesLogged(int id);
// Where cups-pdf writes, when the script could point it into the server's folder; else empty.
std::filesystem::path cupsPdfFolder();
// What cups-pdf wrote for the job: the newest PDF in its folder that appeared after `since`.
std::optional<std::filesystem::path> cupsPdfOutput(std::filesystem::file_time_type since);

} // namespace velstrom::testing

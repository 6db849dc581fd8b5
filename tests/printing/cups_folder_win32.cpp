#include "tests/printing/cups_folder_win32.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace velstrom::testing {

namespace {

// The server works through a job in well under a second; this only bounds a broken run.
constexpr auto kJobEndsWithin = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(50);

} // namespace

std::filesystem::path cupsFolder() {
    const char* folder = std::getenv("VELSTROM_CUPS_DIR");
    if (folder == nullptr || *folder != '/') {
        return {};
    }
    return std::filesystem::path(std::string("Z:") + folder);
}

std::set<int> jobIds() {
    std::set<int> ids;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(cupsFolder() / "spool", ignored)) {
        const std::string name = entry.path().filename().string();
        int id = 0;
        int file = 0;
        // d00001-001 is job 1's first document.
        if (std::sscanf(name.c_str(), "d%d-%d", &id, &file) == 2) {
            ids.insert(id);
        }
    }
    return ids;
}

namespace {

std::optional<LoggedJob> firstLogged(const std::function<bool(const LoggedJob&)>& wanted) {
    // Lines of "printer job user [date zone] page copies job-name"; the job's last line has
    // "total" for the page and the page count in place of the copies.
    const auto deadline = std::chrono::steady_clock::now() + kJobEndsWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream log(cupsFolder() / "logs" / "page_log");
        for (std::string line; std::getline(log, line);) {
            std::istringstream fields(line);
            std::string printer, user, time, zone, page;
            LoggedJob job;
            fields >> printer >> job.id >> user >> time >> zone >> page >> job.pages;
            std::getline(fields >> std::ws, job.name);
            if (page == "total" && wanted(job)) {
                return job;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

} // namespace

std::optional<LoggedJob> jobWhenLogged(int id) {
    return firstLogged([id](const LoggedJob& job) { return job.id == id; });
}

std::optional<LoggedJob> jobWhenLogged(const std::string& name) {
    return firstLogged([&name](const LoggedJob& job) { return job.name == name; });
}

std::filesystem::path submittedDocument(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", id);
    return cupsFolder() / "spool" / name;
}

} // namespace velstrom::testing

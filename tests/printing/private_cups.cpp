#include "tests/printing/private_cups.h"

#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace velstrom::testing {

namespace {

// The server works through a job in well under a second; this only bounds a broken run.
constexpr auto kJobEndsWithin = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(50);

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

std::filesystem::path cupsFolder() {
    const char* folder = std::getenv("VELSTROM_CUPS_DIR");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

std::filesystem::path cupsPdfFolder() {
    const char* folder = std::getenv("VELSTROM_CUPS_PDF_DIR");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

bool addQueue() {
    const std::string queue = kQueue;
    // lpadmin warns on stderr that PPD drivers are deprecated; the queue works all the same.
    return run("lpadmin -p " + queue +
               " -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null") &&
           run("lpadmin -d " + queue);
}

bool removeQueue() {
    return run(std::string("lpadmin -x ") + kQueue);
}

bool acceptJobs(bool accept) {
    return run(std::string(accept ? "cupsaccept " : "cupsreject ") + kQueue);
}

std::vector<JobSeen> jobs() {
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<JobSeen> seen;
    for (int i = 0; i < count; ++i) {
        seen.push_back({list[i].id, list[i].title ? list[i].title : "", list[i].state});
    }
    cupsFreeJobs(count, list);
    return seen;
}

bool completed(const JobSeen& job) {
    return job.state == IPP_JSTATE_COMPLETED;
}

std::optional<JobSeen> jobWhenEnded(int id) {
    const auto deadline = std::chrono::steady_clock::now() + kJobEndsWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const JobSeen& job : jobs()) {
            if (job.id == id && job.state >= IPP_JSTATE_CANCELED) {
                return job;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

std::filesystem::path submittedDocument(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", id);
    return cupsFolder() / "spool" / name;
}

int pagesLogged(int id) {
    // Lines of "printer job user [date zone] page copies job-name"; the job's last line has
    // "total" for the page and the page count in place of the copies.
    const auto deadline = std::chrono::steady_clock::now() + kJobEndsWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream log(cupsFolder() / "logs" / "page_log");
        for (std::string line; std::getline(log, line);) {
            std::istringstream fields(line);
            std::string printer, job, user, time, zone, page;
            int count = -1;
            fields >> printer >> job >> user >> time >> zone >> page >> count;
            if (job == std::to_string(id) && page == "total") {
                return count;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return -1;
}

std::optional<std::filesystem::path> cupsPdfOutput(std::filesystem::file_time_type since) {
    const auto deadline = std::chrono::steady_clock::now() + kJobEndsWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<std::filesystem::path> newest;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(cupsPdfFolder(), ignored)) {
            if (entry.path().extension() == ".pdf" && entry.last_write_time() >= since &&
                entry.file_size() > 0) {
                newest = entry.path();
            }
        }
        if (newest) {
            return newest;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

} // namespace velstrom::testing

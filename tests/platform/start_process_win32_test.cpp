// Starting another program on Windows: CreateProcessA's own search finds it beside the program
// first, it runs in the same working folder with the command line as given, and the start does
// not wait for it.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include "platform/dialog_toolkit.h"
#include "tests/support/temp_folder.h"

namespace velstrom {
namespace {

using namespace velstrom::testing;

// The records the stand-in wrote, each as its lines: command line, working folder, own path.
std::vector<std::vector<std::string>> standInCalls(const TempFolder& folder) {
    std::vector<std::vector<std::string>> calls(1);
    const std::string text = readFileBytes(folder / "stand-in-calls.txt");
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        if (line == "end") {
            calls.emplace_back();
        } else {
            calls.back().push_back(line);
        }
    }
    calls.pop_back();
    return calls;
}

// Waits until the started process has ended (it writes its record first).
void waitForExit(std::int64_t pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    CloseHandle(process);
}

// Waits until every process that this one started and that still runs has ended: one started
// by mistake would write its record before it ends.
void waitForChildrenToEnd() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId()) {
            if (HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
                EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0);
                CloseHandle(child);
            }
        }
    }
    CloseHandle(snapshot);
}

std::filesystem::path ownFolder() {
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    return std::filesystem::path(module).parent_path();
}

TEST(StartProcess, FindsTheProgramBesideThisOneAndRunsItInTheWorkingFolder) {
    TempFolder folder;
    const std::string line = "velstrom_stand_in.exe velstrom.hlp \"two words\"";
    const std::int64_t first = startProcess(line, 1);
    ASSERT_NE(first, 0);
    waitForExit(first);
    const std::int64_t second = startProcess(line, 1);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first) << "each start is a process of its own";
    waitForExit(second);

    const auto calls = standInCalls(folder);
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        ASSERT_EQ(call.size(), 3u);
        EXPECT_EQ(call[0], line) << "the command line as given";
        EXPECT_TRUE(std::filesystem::equivalent(call[1], folder.path())) << call[1];
        EXPECT_TRUE(
            std::filesystem::equivalent(std::filesystem::path(call[2]).parent_path(), ownFolder()))
            << call[2];
    }
}

TEST(StartProcess, WhatCannotBeStartedGivesZeroAndStartsNothing) {
    TempFolder folder;
    const std::string tooLong = "velstrom_stand_in.exe " + std::string(240, 'x');
    ASSERT_GT(tooLong.size(), 256u);
    const char* lines[] = {"no-such-program-here.exe velstrom.hlp", "", tooLong.c_str()};
    for (const char* line : lines) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(startProcess(line, 1), 0) << line;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    waitForChildrenToEnd();
    EXPECT_FALSE(std::filesystem::exists(folder / "stand-in-calls.txt"));
}

} // namespace
} // namespace velstrom

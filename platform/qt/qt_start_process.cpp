// Starting another program, detached, never through a shell.

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "platform/command_line_rule.h"
#include "platform/qt/qt_dialog_registry.h"
#include "platform/qt/qt_text_codec.h"
#include "platform/qt/windows_command_line.h"

namespace velstrom {

using namespace qtkit;

namespace {

// The child gets the standard descriptors and nothing else of ours. Qt 6.4 runs no child
// modifier for a detached start, so the descriptors are marked close-on-exec here, in the
// program itself; nothing in it hands a descriptor to a child on purpose.
void keepOnlyStandardDescriptors() {
    std::error_code error;
    std::vector<int> open;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        char* rest = nullptr;
        long fd = std::strtol(name.c_str(), &rest, 10);
        if (rest && *rest == '\0' && fd > 2) {
            open.push_back(static_cast<int>(fd));
        }
    }
    for (int fd : open) {
        int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) {
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
}

std::string toLocal(std::string_view windowsText) {
    return fromWindows1252(windowsText).toStdString();
}

} // namespace

std::int64_t startProcess(std::string_view commandLine, int /*showState*/) {
    CommandLine parsed = splitCommandLine(commandLineToStart(commandLine));
    if (parsed.program.empty()) {
        return 0;
    }
    ensureApplication();
    std::filesystem::path working = std::filesystem::current_path();
    const char* path = std::getenv("PATH");
    std::filesystem::path program =
        findProgram(toLocal(parsed.program), QCoreApplication::applicationDirPath().toStdString(),
                    working, path ? path : "");
    if (program.empty()) {
        return 0;
    }
    QStringList arguments;
    for (const std::string& argument : parsed.arguments) {
        arguments << fromWindows1252(argument);
    }
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(working.string()));
    keepOnlyStandardDescriptors();
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        return 0;
    }
    return pid;
}

} // namespace velstrom

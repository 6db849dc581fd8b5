#include "tools/data_tool.h"

#include <new>
#include <ostream>

#include "tools/commands.h"
#include "tools/help_text.h"

namespace velstrom::datatool {
namespace {

struct Verb {
    std::string_view name;
    AllowedOptions options;
    std::size_t operandCount;
    std::string_view operandNames;
    int (*run)(const Invocation&, ToolStreams);
};

constexpr Verb kVerbs[] = {
    {"export", {true, true, false, false, false}, 2, "DATAFILE CSVFILE", runExport},
    {"import", {true, true, false, false, false}, 2, "CSVFILE DATAFILE", runImport},
    {"check", {false, false, false, false, false}, 1, "DATAFILE", runCheck},
    {"report", {false, false, true, true, true}, 1, "DATAFILE -o PAGE", runReport},
};

int usageError(std::ostream& err, const std::string& problem, std::string_view verb) {
    err << "velstrom-data: " << problem << "\n"
        << "Try 'velstrom-data " << (verb.empty() ? "" : std::string(verb) + " ") << "--help'.\n";
    return kExitUsage;
}

} // namespace

int runDataTool(const std::vector<std::string>& arguments, ToolStreams streams) {
    if (arguments.empty()) {
        return usageError(streams.err, "no command given (export, import, check or report)", "");
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help") {
        if (arguments.size() > 2) {
            return usageError(streams.err, "help takes at most one command", "");
        }
        const std::string verb = arguments.size() == 2 ? arguments[1] : "";
        const std::string help = helpFor(verb);
        if (help.empty()) {
            return usageError(streams.err, "unknown command '" + verb + "'", "");
        }
        streams.out << help;
        return kExitSuccess;
    }

    for (const Verb& verb : kVerbs) {
        if (first != verb.name) {
            continue;
        }
        Invocation invocation;
        std::string problem;
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (!parseInvocation(rest, verb.options, invocation, problem)) {
            return usageError(streams.err, problem, verb.name);
        }
        if (invocation.help) {
            streams.out << helpFor(verb.name);
            return kExitSuccess;
        }
        if (invocation.operands.size() != verb.operandCount ||
            (verb.options.output && invocation.output.empty())) {
            return usageError(streams.err,
                              std::string(verb.name) + " takes " + std::string(verb.operandNames),
                              verb.name);
        }
        try {
            return verb.run(invocation, streams);
        } catch (const std::bad_alloc&) {
            // Every verb checks what it holds against the memory there is; this is the last
            // word where the system refused less than that.
            streams.err << "velstrom-data: there is not enough memory for " << verb.name << " of "
                        << invocation.operands[0] << ". Nothing written.\n";
            return kExitRefused;
        }
    }
    return usageError(streams.err, "unknown command '" + first + "'", "");
}

} // namespace velstrom::datatool

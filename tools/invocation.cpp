#include "tools/invocation.h"

namespace velstrom::datatool {
namespace {

bool encodingNamed(const std::string& name, TextEncoding& encoding) {
    std::string lower;
    for (const char c : name) {
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (lower == "utf-8" || lower == "utf8") {
        encoding = TextEncoding::utf8;
        return true;
    }
    if (lower == "windows-1252" || lower == "cp1252") {
        encoding = TextEncoding::windows1252;
        return true;
    }
    return false;
}

} // namespace

bool parseInvocation(const std::vector<std::string>& arguments, AllowedOptions allowed,
                     Invocation& invocation, std::string& problem) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            invocation.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            invocation.help = true;
        } else if (allowed.force && argument == "--force") {
            invocation.force = true;
        } else if (allowed.output && (argument == "-o" || argument == "--output" ||
                                      argument.starts_with("--output="))) {
            if (argument.starts_with("--output=")) {
                invocation.output = argument.substr(std::string("--output=").size());
            } else if (i + 1 < arguments.size()) {
                invocation.output = arguments[++i];
            }
            if (invocation.output.empty()) {
                problem = argument + " needs the name of the page to write";
                return false;
            }
        } else if (allowed.families &&
                   (argument == "--families" || argument.starts_with("--families="))) {
            if (argument.starts_with("--families=")) {
                invocation.families = argument.substr(std::string("--families=").size());
            } else if (i + 1 < arguments.size()) {
                invocation.families = arguments[++i];
            }
            if (invocation.families.empty()) {
                problem = argument + " needs the name of the families file";
                return false;
            }
        } else if (allowed.filter &&
                   (argument == "--filter" || argument.starts_with("--filter="))) {
            if (argument.starts_with("--filter=")) {
                invocation.filter = argument.substr(std::string("--filter=").size());
            } else if (i + 1 < arguments.size()) {
                invocation.filter = arguments[++i];
            }
            if (invocation.filter.find_first_not_of(" \t") == std::string::npos) {
                problem = argument + " needs the text to look for in the materials' names and "
                                     "compositions";
                return false;
            }
        } else if (allowed.encoding &&
                   (argument == "--encoding" || argument.starts_with("--encoding="))) {
            std::string name;
            if (argument == "--encoding") {
                if (i + 1 == arguments.size()) {
                    problem = "--encoding needs a name: utf-8 or windows-1252";
                    return false;
                }
                name = arguments[++i];
            } else {
                name = argument.substr(std::string("--encoding=").size());
            }
            if (!encodingNamed(name, invocation.encoding)) {
                problem = "unknown encoding '" + name + "': use utf-8 or windows-1252";
                return false;
            }
        } else {
            problem = "unknown option '" + argument + "'";
            return false;
        }
    }
    return true;
}

} // namespace velstrom::datatool

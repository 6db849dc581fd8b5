#pragma once
// The command line of one verb: its operands and options.

#include <string>
#include <vector>

#include "tools/source_text.h"

namespace velstrom::datatool {

struct Invocation {
    std::vector<std::string> operands;
    TextEncoding encoding = TextEncoding::utf8;
    bool force = false;
    bool help = false;
    std::string output;   // -o FILE; empty when not given
    std::string families; // --families FILE; empty when not given
    std::string filter;   // --filter TEXT, as given; empty when not given
};

struct AllowedOptions {
    bool encoding = false;
    bool force = false;
    bool output = false;
    bool families = false;
    bool filter = false;
};

// The arguments after the verb. False, with the problem for the user, on an unknown option,
// a bad encoding name or an option without its value. "-" is an operand; "--" ends the options.
bool parseInvocation(const std::vector<std::string>& arguments, AllowedOptions allowed,
                     Invocation& invocation, std::string& problem);

} // namespace velstrom::datatool

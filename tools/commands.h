#pragma once
// The verbs of velstrom-data; each returns the program's exit status.

#include "tools/data_tool.h"
#include "tools/invocation.h"

namespace velstrom::datatool {

// operands: DATAFILE CSVFILE
int runExport(const Invocation& invocation, ToolStreams streams);
// operands: CSVFILE DATAFILE
int runImport(const Invocation& invocation, ToolStreams streams);
// operands: DATAFILE
int runCheck(const Invocation& invocation, ToolStreams streams);
// operands: DATAFILE; invocation.output names the page ("-": standard output)
int runReport(const Invocation& invocation, ToolStreams streams);

} // namespace velstrom::datatool

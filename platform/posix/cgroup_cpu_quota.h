#pragma once
// The CPU quota of a Linux control group (cgroup v2), as its cpu.max file states it.

#include <string_view>

namespace velstrom {

// The processors a cpu.max line "QUOTA PERIOD" lets the group use, rounded up (150000 100000
// gives 2), never more than `processors` and at least 1; "max ..." and a line that cannot be
// read leave `processors` as they are.
int processorsWithinQuota(std::string_view cpuMax, int processors);

} // namespace velstrom

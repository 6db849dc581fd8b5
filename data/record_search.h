#pragma once
// The search of the table for a text, ignoring the case of the letters a to z only (é and É
// stay different). A record's text is its 1664 bytes at full width, so a key with inner spaces
// can match across two fields through the padding, but never across two records.
//
// Users keep tables of a million records (1.6 GB), so the scan runs over the table's memory in
// place, at the speed memory delivers it, instead of copying and upper-casing record by record.

#include <cstddef>
#include <string>
#include <string_view>

#include "data/material_record.h"
#include "data/material_table.h"

namespace velstrom {

// The letters a to z replaced by A to Z; every other byte unchanged.
std::string upperCaseKey(std::string_view text);

// The ways the scan can run: `best` picks the fastest this processor has. The others exist so
// that tests and benchmarks can reach each of them on any machine that has it.
enum class ScanKind { best, portable, sse2, avx2, avx512 };
bool scanKindAvailable(ScanKind kind);

// The 0-based position, in [first, last), of the first of records[first..last) whose text
// contains upperKey (which must be upper case already); `last` when none does. An empty key
// matches nothing.
std::size_t firstMatchingRecord(const MaterialRecord* records, std::size_t first, std::size_t last,
                                std::string_view upperKey, ScanKind kind = ScanKind::best);

// The next record after `current` (1-based, 0 for none) that contains upperKey, searching
// current + 1 .. count and then 1 .. current, so that the current record is tested last.
// Returns its 1-based index, or 0 when no record matches or the key is empty.
int findNextMatch(const MaterialTable& table, std::string_view upperKey, int current);

} // namespace velstrom

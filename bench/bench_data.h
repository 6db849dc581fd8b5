#pragma once
// What the data generator and the benchmarks agree on.

namespace velstrom::bench {

// Held by one record near the end of every generated file, and by no other.
inline constexpr const char* kMarkerWord = "Velstromite";
// Held by no record.
inline constexpr const char* kMissingWord = "Unobtainium";

// The 0-based position of the record that holds kMarkerWord: 99.9 % of the way in.
inline long markedRecord(long count) {
    return count - 1 - count / 1000;
}

} // namespace velstrom::bench

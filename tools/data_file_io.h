#pragma once
// Reading a data file and writing one, for the tool. A data file is read as it goes, a run of
// records at a time, so that a file of any size takes the same small memory; writing always
// goes through the same atomic replace as the program's save: a failure leaves the old file
// whole.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/data_file.h"
#include "data/material_record.h"
#include "data/record_block.h"
#include "platform/file_access.h"

namespace velstrom::datatool {

class DataFileReader {
  public:
    DataFileReader() = default;
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;
    ~DataFileReader();

    // Never creates the file: a missing one is an error, and so is a file of more records than
    // the program can keep (a data file holds at most the largest 32-bit count).
    bool open(const std::string& path, std::string& reason);
    std::size_t recordCount() const { return count_; }
    std::int64_t trailingBytes() const { return trailing_; } // of a partial record, never read

    // From the first record again.
    void rewind() { next_ = 0; }
    // The next run of records, in file order; empty at the end. The records stay valid until
    // the next call. False, with the reason, when the file cannot be read.
    bool next(std::span<const MaterialRecord>& records, std::string& reason);
    // Hands each run of records from the next one on, in file order, to visit (which returns
    // whether to go on) until the end. False, with the reason, when the file cannot be read.
    template <class Visit> bool eachRun(Visit visit, std::string& reason) {
        for (std::span<const MaterialRecord> run;;) {
            if (!next(run, reason)) {
                return false;
            }
            if (run.empty() || !visit(run)) {
                return true;
            }
        }
    }

  private:
    DataFile data_;
    bool opened_ = false;
    std::size_t count_ = 0;
    std::int64_t trailing_ = 0;
    std::size_t next_ = 0;
    RecordBlock buffer_;
};

bool pathExists(const std::string& path);

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason,
                    LinkHandling links = LinkHandling::replaceTarget);
bool writeWholeFile(const std::string& path, std::span<const ByteRange> pieces, std::string& reason,
                    LinkHandling links = LinkHandling::replaceTarget);

} // namespace velstrom::datatool

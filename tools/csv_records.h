#pragma once
// Records as CSV text and back: the header of field names, then one row a record.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/material_record.h"
#include "data/record_block.h"
#include "tools/source_text.h"

namespace velstrom::datatool {

// The header line and its line end.
std::string csvHeaderLine();
// The rows of the records, each with its line end, after out's text.
void appendCsvRows(std::string& out, const MaterialRecord* records, std::size_t count,
                   TextEncoding encoding);
std::string csvForRecords(const std::vector<MaterialRecord>& records, TextEncoding encoding);

struct CsvFault {
    TextPosition position;
    std::string reason;
};

inline constexpr std::size_t kMostFaultsReported = 20;

// The records of a CSV text that arrives piece by piece. Each row is checked as it is read and
// only its record is kept, so the memory grows with the records kept and not with the text:
// a fault anywhere means nothing is imported, so from the first fault on no record is kept at
// all, and a row beyond `mostRecords` is a fault of its own ("this row would be record N+1,
// but at most N records" + whyMost).
class CsvRecordReader {
  public:
    CsvRecordReader(TextEncoding encoding, std::size_t mostRecords, std::string whyMost);
    ~CsvRecordReader();
    CsvRecordReader(const CsvRecordReader&) = delete;
    CsvRecordReader& operator=(const CsvRecordReader&) = delete;

    void read(std::string_view bytes);
    // False when any cell or row is refused, with the first kMostFaultsReported faults in file
    // order and the count of all of them. A malformed text (no CSV, no UTF-8) is one fault.
    bool finish(std::vector<CsvFault>& faults, std::size_t& faultCount);
    // The records read, in row order, once finish gave true.
    const RecordBlock& records() const;

  private:
    struct Reading;
    std::unique_ptr<Reading> reading_;
};

// The whole text in one piece, for tests and small files.
bool recordsFromCsv(std::string_view bytes, TextEncoding encoding,
                    std::vector<MaterialRecord>& records, std::vector<CsvFault>& faults,
                    std::size_t& faultCount);

} // namespace velstrom::datatool

#include "tools/csv_records.h"

#include <cstring>

#include "tools/csv_cell_value.h"
#include "tools/csv_stream.h"
#include "tools/field_text.h"

namespace velstrom::datatool {
namespace {

std::string headerText() {
    std::string header;
    for (const FieldLayout& layout : kFieldLayout) {
        if (!header.empty()) {
            header += ',';
        }
        header += layout.name;
    }
    return header;
}

// A header cell that long is no field name; its start is enough to show which it is.
constexpr std::size_t kMostHeaderCellKept = 1 << 16;

struct HeaderCell {
    TextPosition start;
    std::string shown; // its raw text, ASCII only: another character shows as '?'
    bool plainAscii = true;
};

} // namespace

// Receives the cells of the CSV stream: the header row is checked against the field names, a
// record row is read into one record, kept only while no fault has been found.
struct CsvRecordReader::Reading {
    Reading(TextEncoding encoding, std::size_t most, std::string why)
        : stream(encoding, *this), mostRecords(most), whyMost(std::move(why)) {}

    CsvStream<Reading> stream;
    std::size_t mostRecords;
    std::string whyMost;
    RecordBlock records;
    std::size_t kept = 0;

    std::vector<CsvFault> faults;
    std::size_t faultsFound = 0;

    bool inHeader = true;
    std::vector<HeaderCell> header;
    TextPosition rowStart;
    std::size_t cellCount = 0;
    TextPosition extraCellStart; // of the first cell past the eighteenth
    MaterialRecord row = blankRecord();
    std::vector<CsvFault> rowFaults; // held until the row proves to have its eighteen cells
    CellValueReader cell;

    void addFault(TextPosition at, std::string reason) {
        ++faultsFound;
        if (faults.size() < kMostFaultsReported) {
            faults.push_back({at, std::move(reason)});
        }
        if (records.size() > 0 || kept > 0) {
            records = RecordBlock(); // nothing will be written: give the memory back now
            kept = 0;
        }
    }

    void rowBegins(TextPosition at) {
        rowStart = at;
        cellCount = 0;
        rowFaults.clear();
        std::memset(static_cast<void*>(&row), 0, sizeof row);
    }

    void cellBegins(TextPosition at) {
        ++cellCount;
        if (inHeader) {
            header.push_back({at, {}, true});
        } else if (cellCount <= kFieldLayout.size()) {
            cell.begin(at, kFieldLayout[cellCount - 1].width);
        } else if (cellCount == kFieldLayout.size() + 1) {
            extraCellStart = at;
        }
    }

    void content(char32_t c, TextPosition at) {
        if (inHeader) {
            HeaderCell& named = header.back();
            if (named.shown.size() < kMostHeaderCellKept) {
                named.plainAscii = named.plainAscii && c < 0x80;
                named.shown.push_back(c < 0x80 ? static_cast<char>(c) : '?');
                if (c == U'"') {
                    named.shown.push_back('"'); // written twice in the file
                }
            }
        } else if (cellCount <= kFieldLayout.size()) {
            cell.take(c, at);
        }
    }

    void contentRun(std::string_view ascii, TextPosition at) {
        if (inHeader) {
            HeaderCell& named = header.back();
            if (named.shown.size() < kMostHeaderCellKept) {
                named.shown.append(ascii);
            }
        } else if (cellCount <= kFieldLayout.size()) {
            cell.takeRun(ascii, at);
        }
    }

    void cellEnds(bool /*quoted*/) {
        if (inHeader || cellCount > kFieldLayout.size()) {
            return;
        }
        const FieldLayout& layout = kFieldLayout[cellCount - 1];
        TextPosition faultAt;
        std::string reason;
        if (!cell.end(faultAt, reason)) {
            rowFaults.push_back({faultAt, std::string(layout.name) + ": " + reason});
        } else if (faultsFound == 0) {
            cell.copyField(reinterpret_cast<char*>(&row) + layout.offset);
        }
    }

    void rowEnds(TextPosition at) {
        if (inHeader) {
            inHeader = false;
            checkHeader();
            return;
        }
        if (cellCount != kFieldLayout.size()) {
            addFault(cellCount > kFieldLayout.size() ? extraCellStart : at,
                     "the row has " + std::to_string(cellCount) +
                         (cellCount == 1 ? " cell" : " cells") + "; every row must have " +
                         std::to_string(kFieldLayout.size()));
            return;
        }
        for (CsvFault& fault : rowFaults) {
            addFault(fault.position, std::move(fault.reason));
        }
        if (faultsFound == 0) {
            keepRow();
        }
    }

    void keepRow() {
        if (kept >= mostRecords || !records.resize(kept + 1)) {
            const std::size_t most = std::min(kept, mostRecords);
            addFault(rowStart, "this row would be record " + std::to_string(kept + 1) +
                                   ", but at most " + std::to_string(most) + " records" + whyMost);
            return;
        }
        std::memcpy(static_cast<void*>(records.data() + kept), &row, sizeof row);
        ++kept;
    }

    void checkHeader() {
        const std::string expected = headerText();
        if (header.size() != kFieldLayout.size()) {
            addFault(header.front().start, "the header has " + std::to_string(header.size()) +
                                               " columns; it must name the " +
                                               std::to_string(kFieldLayout.size()) +
                                               " fields: " + expected);
        } else {
            for (std::size_t i = 0; i < kFieldLayout.size(); ++i) {
                const HeaderCell& named = header[i];
                if (!named.plainAscii || named.shown != kFieldLayout[i].name) {
                    addFault(named.start, "header column " + std::to_string(i + 1) + " is '" +
                                              named.shown + "'; it must be '" +
                                              std::string(kFieldLayout[i].name) +
                                              "' (the header is " + expected + ")");
                    break;
                }
            }
        }
        header = {};
    }
};

CsvRecordReader::CsvRecordReader(TextEncoding encoding, std::size_t mostRecords,
                                 std::string whyMost)
    : reading_(std::make_unique<Reading>(encoding, mostRecords, std::move(whyMost))) {}

CsvRecordReader::~CsvRecordReader() = default;

void CsvRecordReader::read(std::string_view bytes) {
    reading_->stream.read(bytes);
}

bool CsvRecordReader::finish(std::vector<CsvFault>& faults, std::size_t& faultCount) {
    Reading& reading = *reading_;
    CsvStreamFault malformed;
    if (!reading.stream.finish(malformed)) {
        reading.records = RecordBlock();
        faults.push_back({malformed.position, malformed.reason});
        faultCount = 1;
        return false;
    }
    if (reading.stream.empty()) {
        faults.push_back({{1, 1},
                          "the file is empty; it must start with a header row of the "
                          "field names: " +
                              headerText()});
        faultCount = 1;
        return false;
    }
    faults.insert(faults.end(), reading.faults.begin(), reading.faults.end());
    faultCount = reading.faultsFound;
    // A header alone is a table of no records.
    if (reading.records.size() != reading.kept) {
        reading.records.resize(reading.kept);
    }
    return reading.faultsFound == 0;
}

const RecordBlock& CsvRecordReader::records() const {
    return reading_->records;
}

std::string csvHeaderLine() {
    return headerText() + "\r\n";
}

void appendCsvRows(std::string& out, const MaterialRecord* records, std::size_t count,
                   TextEncoding encoding) {
    for (std::size_t r = 0; r < count; ++r) {
        for (int field = 0; field < kFieldCount; ++field) {
            if (field > 0) {
                out += ',';
            }
            out += cellForField(fieldBytes(records[r], field), encoding);
        }
        out += "\r\n";
    }
}

std::string csvForRecords(const std::vector<MaterialRecord>& records, TextEncoding encoding) {
    std::string csv = csvHeaderLine();
    appendCsvRows(csv, records.data(), records.size(), encoding);
    return csv;
}

bool recordsFromCsv(std::string_view bytes, TextEncoding encoding,
                    std::vector<MaterialRecord>& records, std::vector<CsvFault>& faults,
                    std::size_t& faultCount) {
    CsvRecordReader reader(encoding, static_cast<std::size_t>(-1), {});
    reader.read(bytes);
    if (!reader.finish(faults, faultCount)) {
        records.clear();
        return false;
    }
    const RecordBlock& read = reader.records();
    records.assign(read.data(), read.data() + read.size());
    return true;
}

} // namespace velstrom::datatool

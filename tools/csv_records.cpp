#include "tools/csv_records.h"

#include <cstring>

#include "tools/csv_reader.h"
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

std::u32string widened(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

std::string narrowed(const std::u32string& text, const CsvCell& cell) {
    std::string name;
    for (std::size_t i = cell.contentBegin; i < cell.contentEnd; ++i) {
        name.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    }
    return name;
}

struct FaultList {
    const SourceText& source;
    std::vector<CsvFault>& faults;
    std::size_t found = 0;

    void add(std::size_t offset, std::string reason) {
        ++found;
        if (faults.size() < kMostFaultsReported) {
            faults.push_back({source.positionOf(offset), std::move(reason)});
        }
    }
};

void checkHeader(const std::u32string& text, const CsvRow& header, FaultList& faults) {
    const std::string expected = headerText();
    if (header.cells.size() != kFieldLayout.size()) {
        faults.add(header.cells.front().start,
                   "the header has " + std::to_string(header.cells.size()) +
                       " columns; it must name the " + std::to_string(kFieldLayout.size()) +
                       " fields: " + expected);
        return;
    }
    for (std::size_t i = 0; i < kFieldLayout.size(); ++i) {
        const CsvCell& cell = header.cells[i];
        const std::u32string_view name(text.data() + cell.contentBegin,
                                       cell.contentEnd - cell.contentBegin);
        if (name != widened(kFieldLayout[i].name)) {
            faults.add(cell.start, "header column " + std::to_string(i + 1) + " is '" +
                                       narrowed(text, cell) + "'; it must be '" +
                                       std::string(kFieldLayout[i].name) + "' (the header is " +
                                       expected + ")");
            return;
        }
    }
}

void readRecord(const std::u32string& text, const CsvRow& row, MaterialRecord& record,
                FaultList& faults) {
    if (row.cells.size() != kFieldLayout.size()) {
        const std::size_t offset =
            row.cells.size() > kFieldLayout.size() ? row.cells[kFieldLayout.size()].start : row.end;
        faults.add(offset, "the row has " + std::to_string(row.cells.size()) +
                               (row.cells.size() == 1 ? " cell" : " cells") +
                               "; every row must have " + std::to_string(kFieldLayout.size()));
        return;
    }
    for (std::size_t i = 0; i < kFieldLayout.size(); ++i) {
        const FieldLayout& layout = kFieldLayout[i];
        CellValue value;
        CellFailure failure;
        if (!valueOfCell(text, row.cells[i], value, failure)) {
            faults.add(failure.offset, std::string(layout.name) + ": " + failure.reason);
            continue;
        }
        if (value.fittedLength() > layout.width) {
            faults.add(row.cells[i].start, std::string(layout.name) + ": the value is " +
                                               std::to_string(value.fittedLength()) +
                                               " bytes long in Windows-1252; the field holds " +
                                               std::to_string(layout.width));
            continue;
        }
        const std::string field = fieldForValue(value, layout.width);
        std::memcpy(reinterpret_cast<char*>(&record) + layout.offset, field.data(), layout.width);
    }
}

} // namespace

std::string csvForRecords(const std::vector<MaterialRecord>& records, TextEncoding encoding) {
    std::string csv = headerText() + "\r\n";
    for (const MaterialRecord& record : records) {
        for (int field = 0; field < kFieldCount; ++field) {
            if (field > 0) {
                csv += ',';
            }
            csv += cellForField(fieldBytes(record, field), encoding);
        }
        csv += "\r\n";
    }
    return csv;
}

bool recordsFromCsv(std::string_view bytes, TextEncoding encoding,
                    std::vector<MaterialRecord>& records, std::vector<CsvFault>& faults,
                    std::size_t& faultCount) {
    faultCount = 1;
    DecodeFailure decodeFailure;
    const std::optional<SourceText> source = decodeSource(bytes, encoding, decodeFailure);
    if (!source) {
        faults.push_back({decodeFailure.position, decodeFailure.reason});
        return false;
    }
    const std::u32string& text = source->characters();
    std::vector<CsvRow> rows;
    CsvSyntaxError syntaxError;
    if (!readCsvRows(text, rows, syntaxError)) {
        faults.push_back({source->positionOf(syntaxError.offset), syntaxError.reason});
        return false;
    }
    if (rows.empty()) {
        faults.push_back({{1, 1},
                          "the file is empty; it must start with a header row of the "
                          "field names: " +
                              headerText()});
        return false;
    }

    FaultList faultList{*source, faults};
    checkHeader(text, rows.front(), faultList);
    records.assign(rows.size() - 1, blankRecord());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        readRecord(text, rows[i], records[i - 1], faultList);
    }
    faultCount = faultList.found;
    if (faultList.found > 0) {
        records.clear();
        return false;
    }
    return true;
}

} // namespace velstrom::datatool

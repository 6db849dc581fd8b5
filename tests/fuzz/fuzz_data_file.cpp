// Arbitrary bytes as a data file: load it, browse every slot, add, change and delete records as
// the input says, save. The saved file must hold exactly the whole records loaded, with the
// changes, in the order the table's quicksort gives, byte for byte; a table left unchanged must
// leave the file as it was. Nothing but the data file may remain in the folder, and beside it,
// after a save that changed a file of part records, the old file kept whole as its backup.
//
// Input: byte 0 is the number n of edit bytes that follow; the rest is the data file.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/material_table.h"
#include "tests/data/reference_quicksort.h"

using namespace velstrom;

namespace {

std::filesystem::path workFolder;

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void removeWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

std::string readBack(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Few distinct keys, so that equal keys meet in the sort.
MaterialRecord editedRecord(unsigned arg, unsigned serial) {
    MaterialRecord record{};
    std::memset(&record, ' ', sizeof record);
    record.materialName[0] = static_cast<char>("AaB \0"[arg % 5]);
    record.composition[0] = static_cast<char>('0' + (arg / 5) % 3);
    std::memcpy(record.notes, &serial, sizeof serial);
    return record;
}

bool sameBytes(const MaterialRecord& a, const MaterialRecord& b) {
    return std::memcmp(&a, &b, kRecordSize) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory file system where there is one: every save flushes to disk.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/velstrom-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    workFolder = pattern;
    std::filesystem::current_path(workFolder);
    std::atexit(removeWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t edits = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* edit = data + 1;
    const std::string file(reinterpret_cast<const char*>(data + 1 + edits), size - 1 - edits);
    {
        std::ofstream out("VELSTROM.DAT", std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }

    MaterialTable table;
    const LoadOutcome loaded = loadTable(table);
    check(loaded.readWhole);
    std::vector<MaterialRecord> model(file.size() / kRecordSize);
    if (!model.empty()) {
        std::memcpy(static_cast<void*>(model.data()), file.data(), model.size() * kRecordSize);
    }
    check(table.count == static_cast<std::int32_t>(model.size()));

    for (std::size_t k = 0; k < edits; ++k) {
        const unsigned kind = edit[k] & 3u;
        const unsigned arg = edit[k] >> 2;
        const auto count = static_cast<unsigned>(table.count);
        if (kind == 0 && count > 0) {
            table.currentIndex = static_cast<std::int32_t>(1 + arg % count);
        } else if (kind == 1) {
            check(appendSlot(table));
            const MaterialRecord record = editedRecord(arg, static_cast<unsigned>(k));
            storeSlot(table, table.currentIndex, record);
            model.push_back(record);
            table.modified = true;
        } else if (kind == 2 && count > 0) {
            model.erase(model.begin() + (table.currentIndex - 1));
            deleteCurrent(table);
            table.modified = true;
        } else if (kind == 3 && count > 0) {
            const MaterialRecord record = editedRecord(arg, static_cast<unsigned>(k));
            storeSlot(table, table.currentIndex, record);
            model[static_cast<std::size_t>(table.currentIndex - 1)] = record;
            table.modified = true;
        }
        // Browsing: every slot as the model has it, blank outside the table.
        check(table.count == static_cast<std::int32_t>(model.size()));
        check(slotCount(table) == std::max<std::int32_t>(table.count, 1));
        check((table.currentIndex == 0) == (table.count == 0));
        check(table.currentIndex >= 0 && table.currentIndex <= table.count);
        for (int i = 0; i <= slotCount(table) + 1; ++i) {
            const bool inside = i >= 1 && i <= table.count;
            check(sameBytes(readSlot(table, i),
                            inside ? model[static_cast<std::size_t>(i - 1)] : blankRecord()));
        }
    }

    const bool modified = table.modified;
    const SaveOutcome saved = saveTable(table);
    check(!saved.failed);
    check(saved.written == modified);
    const std::string after = readBack("VELSTROM.DAT");
    if (modified) {
        const std::vector<MaterialRecord> expected = testing::referenceSorted(model);
        check(after.size() == expected.size() * kRecordSize);
        check(expected.empty() || std::memcmp(after.data(), expected.data(), after.size()) == 0);
    } else {
        check(after == file);
    }
    const bool keptBeside = modified && file.size() % kRecordSize != 0;
    if (keptBeside) {
        check(readBack("VELSTROM.DAT.before-save-1") == file);
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) {
        ++entries;
    }
    check(entries == (keptBeside ? 2u : 1u));
    // The next input starts in a folder of the data file alone.
    std::filesystem::remove("VELSTROM.DAT.before-save-1");
    return 0;
}

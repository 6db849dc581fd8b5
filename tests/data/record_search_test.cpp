#include "data/record_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/guarded_pages.h"

namespace velstrom {
namespace {

// The plain way: copy each record, upper-case a-z, look for the key.
std::size_t plainFirstMatch(const MaterialRecord* records, std::size_t first, std::size_t last,
                            std::string_view upperKey) {
    for (std::size_t i = first; i < last; ++i) {
        std::string text(reinterpret_cast<const char*>(&records[i]), kRecordSize);
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            }
        }
        if (text.find(upperKey) != std::string::npos) {
            return i;
        }
    }
    return last;
}

int plainFindNext(const std::vector<MaterialRecord>& records, std::string_view upperKey,
                  int current) {
    const auto n = records.size();
    const auto c = static_cast<std::size_t>(current);
    std::size_t found = plainFirstMatch(records.data(), c, n, upperKey);
    if (found != n) {
        return static_cast<int>(found + 1);
    }
    found = plainFirstMatch(records.data(), 0, c, upperKey);
    return found != c ? static_cast<int>(found + 1) : 0;
}

std::vector<ScanKind> availableKinds() {
    std::vector<ScanKind> kinds;
    for (ScanKind kind :
         {ScanKind::best, ScanKind::portable, ScanKind::sse2, ScanKind::avx2, ScanKind::avx512}) {
        if (scanKindAvailable(kind)) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

const char* kindName(ScanKind kind) {
    switch (kind) {
    case ScanKind::best:
        return "best";
    case ScanKind::portable:
        return "portable";
    case ScanKind::sse2:
        return "sse2";
    case ScanKind::avx2:
        return "avx2";
    case ScanKind::avx512:
        return "avx512";
    }
    return "?";
}

// Records laid out so that the last one ends exactly where an unreadable page begins (and the
// first starts right after one): a scan that reads one byte outside the table crashes.
class GuardedRecords {
  public:
    explicit GuardedRecords(std::size_t count)
        : count_(count), pages_(count * kRecordSize),
          records_(reinterpret_cast<MaterialRecord*>(pages_.end() - count * kRecordSize)) {
        std::memset(static_cast<void*>(records_), '.', count * kRecordSize);
    }

    MaterialRecord* data() { return records_; }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(records_); }
    std::size_t size() const { return count_; }

  private:
    std::size_t count_;
    testing::GuardedPages pages_;
    MaterialRecord* records_ = nullptr;
};

// Bytes that make near misses likely: both cases of a few letters, the pairs that differ only
// in bit 0x20 without being letters ('@' '`', '[' '{', 0xC9 0xE9 which are É and é), space.
constexpr std::string_view kAlphabet = "aAbBeE @`[{ \xC9\xE9\x80\xFF";

char randomByte(std::mt19937& generator) {
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    return kAlphabet[pick(generator)];
}

TEST(RecordSearch, UpperCaseKeyFoldsOnlyAsciiLetters) {
    EXPECT_EQ(upperCaseKey("steel 304"), "STEEL 304");
    EXPECT_EQ(upperCaseKey("a-z@`[{\xE9\xC9"), "A-Z@`[{\xE9\xC9");
    EXPECT_EQ(upperCaseKey(std::string_view("a\0b", 3)), std::string_view("A\0B", 3));
}

TEST(RecordSearch, RandomTablesAgreeWithThePlainSearch) {
    std::mt19937 generator(20240611);
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        for (int round = 0; round < 60; ++round) {
            const std::size_t count = 1 + generator() % 7;
            GuardedRecords records(count);
            for (std::size_t i = 0; i < count * kRecordSize; ++i) {
                records.bytes()[i] = static_cast<unsigned char>(randomByte(generator));
            }
            for (int k = 0; k < 40; ++k) {
                std::string key(1 + generator() % 6, ' ');
                for (char& c : key) {
                    c = randomByte(generator);
                }
                key = upperCaseKey(key);
                const std::size_t first = generator() % count;
                const std::size_t last = first + generator() % (count - first + 1);
                ASSERT_EQ(firstMatchingRecord(records.data(), first, last, key, kind),
                          plainFirstMatch(records.data(), first, last, key))
                    << "key '" << key << "' records " << first << ".." << last;
            }
        }
    }
}

// A key placed into one record of a table of dots, at a given offset, in a given case.
struct Placement {
    const char* what;
    std::size_t offset; // from the start of the record
    bool expectMatch;
};

TEST(RecordSearch, KeysOfEveryLengthAtTheEdgesOfRecordsAndFields) {
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        for (std::size_t length = 1; length <= 40; ++length) {
            std::string typed;
            for (std::size_t i = 0; i < length; ++i) {
                typed += static_cast<char>(i % 2 == 0 ? 'a' + i % 26 : 'A' + i % 26);
            }
            const std::string key = upperCaseKey(typed);
            const Placement placements[] = {
                {"at the record's start", 0, true},
                {"at the record's end", kRecordSize - length, true},
                {"across name and composition", 64 - length / 2, true},
                {"across the notes' start", 640 - (length + 1) / 2, true},
                {"spanning two records", kRecordSize - length / 2, false},
            };
            for (const Placement& placement : placements) {
                if (!placement.expectMatch && length < 2) {
                    continue;
                }
                SCOPED_TRACE(std::string(placement.what) + ", length " + std::to_string(length));
                const std::size_t count = 5;
                for (std::size_t target = 0; target + 1 < count; ++target) {
                    GuardedRecords records(count);
                    std::memcpy(records.bytes() + target * kRecordSize + placement.offset,
                                typed.data(), length);
                    const std::size_t expected = placement.expectMatch ? target : count;
                    EXPECT_EQ(firstMatchingRecord(records.data(), 0, count, key, kind), expected);
                    EXPECT_EQ(plainFirstMatch(records.data(), 0, count, key), expected);
                }
            }
        }
    }
}

TEST(RecordSearch, KeyAtTheVeryEndOfTheTable) {
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        for (std::size_t count : {1u, 2u, 3u, 17u}) {
            for (std::size_t length : {1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u}) {
                GuardedRecords records(count);
                std::memset(records.bytes() + count * kRecordSize - length, 'q', length);
                const std::string key(length, 'Q');
                EXPECT_EQ(firstMatchingRecord(records.data(), 0, count, key, kind), count - 1)
                    << count << " records, length " << length;
                // The same record is outside a range that stops before it.
                EXPECT_EQ(firstMatchingRecord(records.data(), 0, count - 1, key, kind), count - 1);
            }
        }
    }
}

TEST(RecordSearch, LongKeys) {
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        GuardedRecords records(3);
        // Record 2's notes hold 1023 letters, in mixed case.
        for (std::size_t i = 0; i < 1023; ++i) {
            records.bytes()[kRecordSize + 640 + i] = static_cast<unsigned char>("xX"[i % 2]);
        }
        EXPECT_EQ(firstMatchingRecord(records.data(), 0, 3, std::string(1023, 'X'), kind), 1u);
        EXPECT_EQ(firstMatchingRecord(records.data(), 0, 3, std::string(1024, 'X'), kind), 3u);
        // The whole record as the key, and one byte more than any record holds.
        std::string whole(reinterpret_cast<const char*>(records.bytes() + kRecordSize),
                          kRecordSize);
        EXPECT_EQ(firstMatchingRecord(records.data(), 0, 3, upperCaseKey(whole), kind), 1u);
        EXPECT_EQ(firstMatchingRecord(records.data(), 0, 3, upperCaseKey(whole + "."), kind), 3u);
        // One byte changed in the middle of a long key.
        std::string almost(1023, 'X');
        almost[500] = 'Y';
        EXPECT_EQ(firstMatchingRecord(records.data(), 0, 3, almost, kind), 3u);
    }
}

TEST(RecordSearch, OnlyAsciiLettersIgnoreCase) {
    struct Case {
        const char* stored;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"Stainless Steel", "steel", true},
        {"STAINLESS STEEL", "Steel", true},
        {"Caf\xE9", "CAF\xE9", true},      // é stays é, but the letters around it fold
        {"Caf\xE9", "CAF\xC9", false},     // é does not find É
        {"Caf\xC9", "caf\xE9", false},     // nor É é
        {"user@host", "USER`HOST", false}, // '@' and '`' differ only in the bit that folds letters
        {"a[1]", "A{1}", false},
        {"{x}", "[X]", false},
        {"\xFF\xDF", "\xDF\xDF", false},
        {"Al 6061-T6", "al 6061-t6", true},
    };
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        for (const Case& c : cases) {
            GuardedRecords records(2);
            std::memcpy(records.bytes() + kRecordSize + 64, c.stored, std::strlen(c.stored));
            const std::string key = upperCaseKey(c.typed);
            EXPECT_EQ(firstMatchingRecord(records.data(), 0, 2, key, kind) == 1, c.matches)
                << c.stored << " / " << c.typed;
            EXPECT_EQ(plainFirstMatch(records.data(), 0, 2, key) == 1, c.matches);
        }
    }
}

TEST(RecordSearch, KeysOfOneLetterAndKeysWithSpaces) {
    for (ScanKind kind : availableKinds()) {
        SCOPED_TRACE(kindName(kind));
        GuardedRecords records(4);
        // Record 1: e's everywhere but one X near the end, so that every position is a
        // candidate for a key of E's with an X.
        std::memset(records.bytes(), 'e', kRecordSize);
        records.bytes()[kRecordSize - 3] = 'x';
        // Record 3: a name padded with spaces, then a composition.
        std::memset(records.bytes() + 2 * kRecordSize, ' ', 128);
        std::memcpy(records.bytes() + 2 * kRecordSize, "Brass", 5);
        std::memcpy(records.bytes() + 2 * kRecordSize + 64, "Cu Zn", 5);
        struct Case {
            std::string key;
            std::size_t expected;
        };
        const Case cases[] = {
            {"E", 0},
            {std::string(1000, 'E'), 0},
            {std::string(kRecordSize - 3, 'E') + "X", 0},
            {std::string(kRecordSize - 2, 'E') + "X", 4},
            {"EEX", 0},
            {"EXE", 0},
            {"XEE", 0},
            {"XEEE", 4}, // the fourth byte would be the next record's first
            {"BRASS" + std::string(59, ' ') + "CU", 2},
            {"BRASS" + std::string(58, ' ') + "CU", 4},
            {"CU ZN", 2},
            {"CU  ZN", 4},
            {"  ", 2},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(firstMatchingRecord(records.data(), 0, 4, c.key, kind), c.expected)
                << "key of " << c.key.size() << " bytes: " << c.key.substr(0, 20);
            EXPECT_EQ(plainFirstMatch(records.data(), 0, 4, c.key), c.expected);
        }
    }
}

TEST(RecordSearch, EmptyKeyAndEmptyRangeMatchNothing) {
    GuardedRecords records(2);
    EXPECT_EQ(firstMatchingRecord(records.data(), 0, 2, ""), 2u);
    EXPECT_EQ(firstMatchingRecord(records.data(), 1, 1, "."), 1u);
    EXPECT_EQ(firstMatchingRecord(records.data(), 0, 2, "."), 0u);
}

MaterialTable tableOf(const std::vector<MaterialRecord>& records, int current) {
    MaterialTable table;
    if (!table.slots.resize(std::max<std::size_t>(records.size(), 1))) {
        throw std::bad_alloc();
    }
    std::copy(records.begin(), records.end(), table.slots.data());
    table.count = static_cast<std::int32_t>(records.size());
    table.currentIndex = current;
    return table;
}

std::vector<MaterialRecord> namedRecords(std::initializer_list<const char*> names) {
    std::vector<MaterialRecord> records;
    for (const char* name : names) {
        MaterialRecord record = blankRecord();
        for (int field = 0; field < kFieldCount; ++field) {
            setField(record, field, "");
        }
        setField(record, 0, name);
        records.push_back(record);
    }
    return records;
}

TEST(FindNextMatch, SearchesAfterTheCurrentRecordAndWrapsAround) {
    // Steel in records 2 and 5.
    const auto records =
        namedRecords({"Aluminium", "Mild steel", "Brass", "Copper", "Stainless STEEL"});
    struct Case {
        const char* key;
        int current;
        int expected;
    };
    const Case cases[] = {
        {"STEEL", 3, 5},     {"STEEL", 5, 2}, {"STEEL", 2, 5}, {"STEEL", 1, 2},
        {"STEEL", 4, 5},     {"BRASS", 3, 3}, // only in the current record: found again
        {"ALUMINIUM", 5, 1},                  // after the last record the search starts at 1
        {"ALUMINIUM", 1, 1}, {"GOLD", 3, 0},  {"", 3, 0},
    };
    for (const Case& c : cases) {
        const MaterialTable table = tableOf(records, c.current);
        EXPECT_EQ(findNextMatch(table, c.key, c.current), c.expected)
            << c.key << " from " << c.current;
        if (*c.key != '\0') {
            EXPECT_EQ(plainFindNext(records, c.key, c.current), c.expected);
        }
    }
}

TEST(FindNextMatch, EmptyTableFindsNothing) {
    const MaterialTable table = tableOf({}, 0);
    EXPECT_EQ(findNextMatch(table, " ", 0), 0);
    // The empty table's one blank slot is never searched, whatever its bytes.
    EXPECT_EQ(findNextMatch(table, std::string(1, '\0'), 0), 0);
}

TEST(FindNextMatch, RandomTablesAgreeWithThePlainSearch) {
    std::mt19937 generator(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<MaterialRecord> records(1 + generator() % 9);
        for (MaterialRecord& record : records) {
            auto* bytes = reinterpret_cast<char*>(&record);
            for (std::size_t i = 0; i < kRecordSize; ++i) {
                bytes[i] = randomByte(generator);
            }
        }
        std::string key(2 + generator() % 4, ' ');
        for (char& c : key) {
            c = randomByte(generator);
        }
        key = upperCaseKey(key);
        const int current = static_cast<int>(generator() % (records.size() + 1));
        const MaterialTable table = tableOf(records, current);
        ASSERT_EQ(findNextMatch(table, key, current), plainFindNext(records, key, current))
            << "key '" << key << "' from " << current << " of " << records.size();
    }
}

} // namespace
} // namespace velstrom

// Writes a data file of N realistic records for the benchmarks: names and compositions from a
// list of real alloys and compounds with grade numbers, numbers in the property fields,
// descriptive texts, a few CR LF lines of notes. One record near the end holds a marker word
// that no other record holds, so that a search for it runs through almost the whole table.
//
//   velstrom_generate_data COUNT FILE
//
// The records are in a random order, as a file of many edits would be before its next save.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "data/material_record.h"

namespace {

using velstrom::MaterialRecord;
using velstrom::setField;

// make() draws an index into this list and uses the same index for kCompositions.
constexpr const char* kBases[] = {"Mild steel",
                                  "Stainless steel",
                                  "Tool steel",
                                  "Cast iron",
                                  "Aluminium",
                                  "Copper",
                                  "Brass",
                                  "Bronze",
                                  "Titanium",
                                  "Nickel alloy",
                                  "Magnesium alloy",
                                  "Zinc alloy",
                                  "Lead",
                                  "Tin",
                                  "Tungsten carbide",
                                  "Alumina",
                                  "Silicon carbide",
                                  "Soda-lime glass",
                                  "Borosilicate",
                                  "Polyethylene",
                                  "Polypropylene",
                                  "Nylon",
                                  "Polycarbonate",
                                  "PTFE",
                                  "Epoxy",
                                  "CFRP",
                                  "GFRP",
                                  "Concrete",
                                  "Oak",
                                  "Pine",
                                  "Granite",
                                  "Marble",
                                  "Rubber",
                                  "Cork",
                                  "Silicone"};

// Runs parallel to kBases: entry i is the composition of base i, so a change to one list needs the
// same change in the other. Index 6, for example, pairs "Brass" with "Cu 35Zn".
constexpr const char* kCompositions[] = {"Fe 0.2C 0.8Mn",
                                         "Fe 18Cr 8Ni",
                                         "Fe 1C 5Cr 1Mo",
                                         "Fe 3.5C 2Si",
                                         "Al 1Mg 0.6Si 0.3Cu",
                                         "Cu 99.9",
                                         "Cu 35Zn",
                                         "Cu 12Sn",
                                         "Ti 6Al 4V",
                                         "Ni 20Cr 5Fe",
                                         "Mg 3Al 1Zn",
                                         "Zn 4Al 1Cu",
                                         "Pb 99.9",
                                         "Sn 99.9",
                                         "WC 6Co",
                                         "Al2O3",
                                         "SiC",
                                         "SiO2 Na2O CaO",
                                         "SiO2 B2O3",
                                         "(C2H4)n",
                                         "(C3H6)n",
                                         "(C12H22N2O2)n",
                                         "(C16H14O3)n",
                                         "(C2F4)n",
                                         "C21H25ClO5",
                                         "C fibre epoxy",
                                         "E-glass epoxy",
                                         "Cement sand gravel",
                                         "Cellulose lignin",
                                         "Cellulose resin",
                                         "Quartz feldspar mica",
                                         "CaCO3",
                                         "(C5H8)n",
                                         "Suberin",
                                         "(SiO(CH3)2)n"};

constexpr const char* kForms[] = {"Sheet",  "Bar",    "Plate", "Tube",  "Wire",
                                  "Powder", "Pellet", "Block", "Fibre", "Casting"};

// Each word must begin with a lower-case ASCII letter, because sentence() capitalises the first
// one by arithmetic. The marker word and the missing word must stay out of this list, or the
// searches for them would stop early.
constexpr const char* kWords[] = {
    "strong",   "light",   "tough",    "brittle",  "ductile",  "corrosion", "resistant", "cheap",
    "machined", "welded",  "cast",     "forged",   "rolled",   "drawn",     "moulded",   "bonded",
    "bridges",  "engines", "frames",   "pipes",    "cables",   "boats",     "aircraft",  "tools",
    "surface",  "finish",  "polished", "matte",    "grey",     "silvery",   "reddish",   "white",
    "high",     "low",     "thermal",  "electric", "fatigue",  "creep",     "wear",      "heat",
    "treated",  "coated",  "annealed", "hardened", "tempered", "extruded",  "sintered",  "glued"};

// Each draw advances the one generator, so a record depends on the start number and on all calls
// before it. The same start number and the same standard library give the same records again.
class RecordMaker {
  public:
    explicit RecordMaker(unsigned start) : generator_(start) {}

    // The serial number ends the name, which keeps names distinct although bases and grades
    // repeat. Serial 12345 gives grade 100 + 12345 % 9000 = 3445, so the name ends in
    // "3445-12345".
    MaterialRecord make(long serial) {
        MaterialRecord record{};
        const std::size_t base = pick(std::size(kBases));
        setField(record, 0,
                 std::string(kBases[base]) + " " + std::to_string(100 + serial % 9000) + "-" +
                     std::to_string(serial));
        // With lists of equal length the remainder changes nothing; it keeps the index in range
        // should kCompositions become the shorter one.
        setField(record, 1, kCompositions[base % std::size(kCompositions)]);
        for (int field = 2; field < 10; ++field) {
            setField(record, field, number());
        }
        setField(record, 10, kForms[pick(std::size(kForms))]);
        // Six texts of 3 to 8 words each, since pick(6) gives 0 to 5.
        for (int field = 11; field < 17; ++field) {
            setField(record, field, sentence(3 + pick(6)));
        }
        std::string notes;
        // One to four lines of 6 to 15 words. The CR LF goes between lines only, so the notes do
        // not end in a line break.
        const std::size_t lines = 1 + pick(4);
        for (std::size_t line = 0; line < lines; ++line) {
            if (line > 0) {
                notes += "\r\n";
            }
            notes += sentence(6 + pick(10));
        }
        setField(record, 17, notes);
        return record;
    }

  private:
    // The distribution includes both of its bounds, hence count - 1. The count must be at least 1:
    // zero would wrap round to the largest std::size_t.
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator_);
    }

    // Values below 10 keep three significant digits and larger ones become whole numbers: 3.14159
    // gives "3.14" and 1234.6 gives "1235". The range stays below five digits, so 16 bytes are
    // ample.
    std::string number() {
        const double value = std::uniform_real_distribution<double>(0.01, 9999.0)(generator_);
        char text[16];
        std::snprintf(text, sizeof text, value < 10 ? "%.3g" : "%.0f", value);
        return text;
    }

    // Needs at least one word, because the first character is changed afterwards; the calls in
    // make() ask for 3 or more.
    std::string sentence(std::size_t words) {
        std::string text;
        for (std::size_t w = 0; w < words; ++w) {
            if (w > 0) {
                text += ' ';
            }
            text += kWords[pick(std::size(kWords))];
        }
        // Shifts the letter from the lower-case to the upper-case range: 's' is 115, and 115 - 97
        // + 65 = 83 is 'S'.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text + ".";
    }

    std::mt19937 generator_;
};

} // namespace

// Exits with 2 for wrong arguments, 1 when the file cannot be opened or written, and 0 once it is
// closed without an error.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s COUNT FILE\n", argv[0]);
        return 2;
    }
    // atol gives 0 for text that does not start with a number, so such an argument ends in the
    // message below as well.
    const long count = std::atol(argv[1]);
    if (count < 1) {
        std::fprintf(stderr, "COUNT must be at least 1\n");
        return 2;
    }
    // Binary mode, because text mode on Windows would change the line feeds inside the records and
    // so shift all that follows.
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    // The count is also the start number: the same COUNT repeats the same draws, and another COUNT
    // gives other records.
    RecordMaker maker(static_cast<unsigned>(count));
    const long marked = velstrom::bench::markedRecord(count);
    std::vector<MaterialRecord> chunk;
    // Room for a whole chunk up front. The loop empties the vector as soon as it reaches its
    // capacity, so it does not grow.
    chunk.reserve(4096);
    for (long serial = 0; serial < count; ++serial) {
        MaterialRecord record = maker.make(serial);
        if (serial == marked) {
            // The notes are read back trimmed, so that the marker follows their text directly.
            // With CR LF in front it stands on a line of its own.
            std::string notes(velstrom::trimField(velstrom::fieldBytes(record, 17)));
            notes += "\r\nSee also ";
            notes += velstrom::bench::kMarkerWord;
            notes += ".";
            setField(record, 17, notes);
        }
        chunk.push_back(record);
        // The second condition writes the last, shorter chunk. At a capacity of 4096, 10,000
        // records go out as 4096, 4096 and 1808.
        if (chunk.size() == chunk.capacity() || serial + 1 == count) {
            // The records are written as they lie in memory, one after the other, with no header
            // before them.
            if (std::fwrite(chunk.data(), sizeof(MaterialRecord), chunk.size(), file) !=
                chunk.size()) {
                std::perror(argv[2]);
                return 1;
            }
            chunk.clear();
        }
    }
    // Closing writes out what the stream still buffers, so a full disk may show only here.
    if (std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}

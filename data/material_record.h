#pragma once
// One material: eighteen fixed-width single-byte text fields, 1664 bytes, no pointers.
// The layout is the data file's layout; copying a record copies its bytes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velstrom {

struct MaterialRecord {
    char materialName[64];
    char composition[64];
    char costFactor[8];
    char youngsModulus[8];
    char density[8];
    char yieldStrength[8];
    char tensileStrength[8];
    char electricalConductivity[8];
    char thermalConductivity[8];
    char meltingPoint[8];
    char naturalForm[64];
    char appearance[64];
    char everydayExamples[64];
    char notableProperties[64];
    char engineeringApplications[64];
    char processesAndTechniques[64];
    char alsoSee[64];
    char notes[1024];
};

inline constexpr std::size_t kRecordSize = 1664;
// The sort key: materialName followed by composition, at full width.
inline constexpr std::size_t kKeySize = 128;
inline constexpr int kFieldCount = 18;

struct FieldLayout {
    std::string_view name; // the member's name, also used as the CSV column name
    std::size_t offset;
    std::size_t width;
};

// The fields in record order; field i (0-based) is shown in text box 101 + i.
inline constexpr std::array<FieldLayout, kFieldCount> kFieldLayout{{
    {"materialName", 0, 64},
    {"composition", 64, 64},
    {"costFactor", 128, 8},
    {"youngsModulus", 136, 8},
    {"density", 144, 8},
    {"yieldStrength", 152, 8},
    {"tensileStrength", 160, 8},
    {"electricalConductivity", 168, 8},
    {"thermalConductivity", 176, 8},
    {"meltingPoint", 184, 8},
    {"naturalForm", 192, 64},
    {"appearance", 256, 64},
    {"everydayExamples", 320, 64},
    {"notableProperties", 384, 64},
    {"engineeringApplications", 448, 64},
    {"processesAndTechniques", 512, 64},
    {"alsoSee", 576, 64},
    {"notes", 640, 1024},
}};

static_assert(sizeof(MaterialRecord) == kRecordSize);
static_assert(alignof(MaterialRecord) == 1);
static_assert(offsetof(MaterialRecord, materialName) == 0);
static_assert(offsetof(MaterialRecord, composition) == 64);
static_assert(offsetof(MaterialRecord, costFactor) == 128);
static_assert(offsetof(MaterialRecord, youngsModulus) == 136);
static_assert(offsetof(MaterialRecord, density) == 144);
static_assert(offsetof(MaterialRecord, yieldStrength) == 152);
static_assert(offsetof(MaterialRecord, tensileStrength) == 160);
static_assert(offsetof(MaterialRecord, electricalConductivity) == 168);
static_assert(offsetof(MaterialRecord, thermalConductivity) == 176);
static_assert(offsetof(MaterialRecord, meltingPoint) == 184);
static_assert(offsetof(MaterialRecord, naturalForm) == 192);
static_assert(offsetof(MaterialRecord, appearance) == 256);
static_assert(offsetof(MaterialRecord, everydayExamples) == 320);
static_assert(offsetof(MaterialRecord, notableProperties) == 384);
static_assert(offsetof(MaterialRecord, engineeringApplications) == 448);
static_assert(offsetof(MaterialRecord, processesAndTechniques) == 512);
static_assert(offsetof(MaterialRecord, alsoSee) == 576);
static_assert(offsetof(MaterialRecord, notes) == 640);
static_assert(kFieldLayout.back().offset + kFieldLayout.back().width == kRecordSize);

// A record of 1664 NUL bytes: a blank slot.
inline MaterialRecord blankRecord() {
    return MaterialRecord{};
}

// The bytes of field i (0-based) of a record, at full width.
std::string_view fieldBytes(const MaterialRecord& record, int field);
// Replaces field i (0-based) with padField(text, its width).
void setField(MaterialRecord& record, int field, std::string_view text);

// The first `width` bytes of text, filled up to `width` with spaces.
std::string padField(std::string_view text, std::size_t width);
// The field less its trailing spaces; only byte 32 is removed.
std::string_view trimField(std::string_view field);

} // namespace velstrom

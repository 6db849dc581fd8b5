#include "data/record_search.h"

#include <algorithm>
#include <cstdint>

// The vector scans need SSE2 at compile time (x86-64 always has it; the 32-bit Windows build
// asks for it); AVX2 is chosen at run time.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VELSTROM_SEARCH_X86 1
#endif

namespace velstrom {

namespace {

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

constexpr unsigned char upperCase(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

constexpr bool isUpperLetter(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

// What the scan looks for. A byte of the key matches a byte of the data when
// (data | mask) == target: for a letter the mask 0x20 lets both cases through, for any other
// byte the mask is 0 and only the byte itself matches ('@' and '`' differ by 0x20 too, so the
// mask must not be applied to them).
struct Needle {
    const unsigned char* key = nullptr;
    std::size_t length = 0;
    unsigned char firstMask = 0, firstTarget = 0;
    unsigned char lastMask = 0, lastTarget = 0;
};

Needle makeNeedle(std::string_view upperKey) {
    Needle needle;
    needle.key = reinterpret_cast<const unsigned char*>(upperKey.data());
    needle.length = upperKey.size();
    const unsigned char first = needle.key[0];
    const unsigned char last = needle.key[needle.length - 1];
    needle.firstMask = isUpperLetter(first) ? 0x20 : 0;
    needle.firstTarget = static_cast<unsigned char>(first | needle.firstMask);
    needle.lastMask = isUpperLetter(last) ? 0x20 : 0;
    needle.lastTarget = static_cast<unsigned char>(last | needle.lastMask);
    return needle;
}

// data[0..length) upper-cased a-z only equals key[0..length).
bool equalsFolded(const unsigned char* data, const unsigned char* key, std::size_t length) {
    std::size_t i = 0;
#if defined(VELSTROM_SEARCH_X86)
    const __m128i shift = _mm_set1_epi8(static_cast<char>(128 - 'a'));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // 'a'..'z' land on -128..-103 as signed bytes, every other byte above that.
        const __m128i isLower = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit);
        const __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(isLower, caseBit));
        const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(upper, wanted)) != 0xFFFF) {
            return false;
        }
    }
#endif
    for (; i < length; ++i) {
        if (upperCase(data[i]) != key[i]) {
            return false;
        }
    }
    return true;
}

// A candidate at `position` (from the start of a record-aligned range) is a match when the key
// fits inside the record that holds its first byte and all of it matches.
bool isMatchAt(const unsigned char* data, std::size_t position, const Needle& needle) {
    return position % kRecordSize + needle.length <= kRecordSize &&
           equalsFolded(data + position, needle.key, needle.length);
}

bool endsMatch(const unsigned char* data, std::size_t position, const Needle& needle) {
    return (data[position] | needle.firstMask) == needle.firstTarget &&
           (data[position + needle.length - 1] | needle.lastMask) == needle.lastTarget;
}

// The scalar scan: from `position` up to the last place the key fits in `size` bytes.
std::size_t scanScalar(const unsigned char* data, std::size_t size, std::size_t position,
                       const Needle& needle) {
    const std::size_t lastStart = size - needle.length;
    for (; position <= lastStart; ++position) {
        if (endsMatch(data, position, needle) && isMatchAt(data, position, needle)) {
            return position;
        }
    }
    return kNoMatch;
}

#if defined(VELSTROM_SEARCH_X86)

// Tests every candidate whose bit is set in `bits`, lowest position first.
template <typename Bits>
std::size_t checkCandidates(const unsigned char* data, std::size_t base, Bits bits,
                            const Needle& needle) {
    while (bits != 0) {
        const std::size_t position = base + static_cast<std::size_t>(__builtin_ctzll(bits));
        if (isMatchAt(data, position, needle)) {
            return position;
        }
        bits &= bits - 1;
    }
    return kNoMatch;
}

// The positions at..at+31 whose first and last byte fit the key, as a byte mask.
__attribute__((target("avx2"))) inline __m256i
avx2Candidates(const unsigned char* at, std::size_t tail, const __m256i (&ends)[4]) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + tail));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(first, ends[0]), ends[1]),
                            _mm256_cmpeq_epi8(_mm256_or_si256(last, ends[2]), ends[3]));
}

__attribute__((target("avx2"))) std::size_t scanAvx2(const unsigned char* data, std::size_t size,
                                                     const Needle& needle) {
    const std::size_t tail = needle.length - 1;
    const std::size_t positions = size - tail; // candidate starts 0 .. positions - 1
    const __m256i ends[4] = {_mm256_set1_epi8(static_cast<char>(needle.firstMask)),
                             _mm256_set1_epi8(static_cast<char>(needle.firstTarget)),
                             _mm256_set1_epi8(static_cast<char>(needle.lastMask)),
                             _mm256_set1_epi8(static_cast<char>(needle.lastTarget))};
    std::size_t position = 0;
    // Two vectors per round, so that the common case (no candidate at all) costs one branch
    // per 64 bytes.
    for (; position + 64 <= positions; position += 64) {
        const __m256i low = avx2Candidates(data + position, tail, ends);
        const __m256i high = avx2Candidates(data + position + 32, tail, ends);
        if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_set1_epi8(-1))) {
            continue;
        }
        const std::uint64_t bits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high)))
             << 32);
        const std::size_t found = checkCandidates(data, position, bits, needle);
        if (found != kNoMatch) {
            return found;
        }
    }
    for (; position + 32 <= positions; position += 32) {
        const auto bits = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(avx2Candidates(data + position, tail, ends)));
        const std::size_t found = checkCandidates(data, position, bits, needle);
        if (found != kNoMatch) {
            return found;
        }
    }
    return scanScalar(data, size, position, needle);
}

std::size_t scanSse2(const unsigned char* data, std::size_t size, const Needle& needle) {
    const std::size_t tail = needle.length - 1;
    const std::size_t positions = size - tail;
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(needle.firstMask));
    const __m128i firstTarget = _mm_set1_epi8(static_cast<char>(needle.firstTarget));
    const __m128i lastMask = _mm_set1_epi8(static_cast<char>(needle.lastMask));
    const __m128i lastTarget = _mm_set1_epi8(static_cast<char>(needle.lastTarget));
    std::size_t position = 0;
    for (; position + 16 <= positions; position += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + position));
        const __m128i last =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + position + tail));
        const __m128i both =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, firstMask), firstTarget),
                          _mm_cmpeq_epi8(_mm_or_si128(last, lastMask), lastTarget));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(both));
        const std::size_t found = checkCandidates(data, position, bits, needle);
        if (found != kNoMatch) {
            return found;
        }
    }
    return scanScalar(data, size, position, needle);
}

bool cpuHasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}

#endif

ScanKind resolve(ScanKind kind) {
    if (kind != ScanKind::best) {
        return kind;
    }
#if defined(VELSTROM_SEARCH_X86)
    return cpuHasAvx2() ? ScanKind::avx2 : ScanKind::sse2;
#else
    return ScanKind::portable;
#endif
}

// The first place in data[0..size) where the key matches within one record; data starts at
// the start of a record.
std::size_t scan(const unsigned char* data, std::size_t size, const Needle& needle, ScanKind kind) {
    if (needle.length > kRecordSize || size < needle.length) {
        return kNoMatch;
    }
    switch (resolve(kind)) {
#if defined(VELSTROM_SEARCH_X86)
    case ScanKind::avx2:
        if (cpuHasAvx2()) {
            return scanAvx2(data, size, needle);
        }
        break;
    case ScanKind::sse2:
        return scanSse2(data, size, needle);
#endif
    default:
        break;
    }
    return scanScalar(data, size, 0, needle);
}

} // namespace

std::string upperCaseKey(std::string_view text) {
    std::string key(text);
    for (char& c : key) {
        c = static_cast<char>(upperCase(static_cast<unsigned char>(c)));
    }
    return key;
}

bool scanKindAvailable(ScanKind kind) {
    switch (kind) {
    case ScanKind::best:
    case ScanKind::portable:
        return true;
#if defined(VELSTROM_SEARCH_X86)
    case ScanKind::sse2:
        return true;
    case ScanKind::avx2:
        return cpuHasAvx2();
#endif
    default:
        return false;
    }
}

std::size_t firstMatchingRecord(const MaterialRecord* records, std::size_t first, std::size_t last,
                                std::string_view upperKey, ScanKind kind) {
    if (upperKey.empty() || first >= last) {
        return last;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(records + first);
    const std::size_t found = scan(data, (last - first) * kRecordSize, makeNeedle(upperKey), kind);
    return found == kNoMatch ? last : first + found / kRecordSize;
}

} // namespace velstrom

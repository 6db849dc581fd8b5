#pragma once
// Dialog units, the measure every dialog of the program is laid out in: a quarter of the
// dialog font's average character width across, an eighth of its height down. Every toolkit
// turns them into pixels with the same rounding, so that a control stands on the same pixel
// whichever layer draws it.

#include <cstdint>

namespace velstrom {

// A dialog font's base units in pixels (average character width, height).
struct BaseUnits {
    int x = 0;
    int y = 0;
};

// Windows' MulDiv: the product divided, rounded half away from zero.
inline int mulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

inline int horizontalPixels(BaseUnits units, int dialogUnits) {
    return mulDiv(dialogUnits, units.x, 4);
}
inline int verticalPixels(BaseUnits units, int dialogUnits) {
    return mulDiv(dialogUnits, units.y, 8);
}

// The dialog units a text of this many pixels needs across, rounded up so that it fits; 0
// where the font is not known.
inline int dialogUnitsAcross(BaseUnits units, int pixels) {
    return units.x > 0 ? (pixels * 4 + units.x - 1) / units.x : 0;
}

} // namespace velstrom

#include "platform/readable_colours.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velstrom {

namespace {

constexpr Colour kBlack = rgb(0, 0, 0);
constexpr Colour kWhite = rgb(255, 255, 255);
// Small enough steps that a colour moved until it reads stops close to the least change.
constexpr int kSteps = 128;

int red(Colour colour) {
    return colour & 0xFF;
}
int green(Colour colour) {
    return (colour >> 8) & 0xFF;
}
int blue(Colour colour) {
    return (colour >> 16) & 0xFF;
}

double linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

int mixChannel(int from, int to, double share) {
    return static_cast<int>(std::lround(from + (to - from) * share));
}

Colour mix(Colour from, Colour to, double share) {
    return rgb(mixChannel(red(from), red(to), share), mixChannel(green(from), green(to), share),
               mixChannel(blue(from), blue(to), share));
}

// The first colour on the way from `from` to `to` that passes, `to` itself included.
template <typename Passes>
std::optional<Colour> firstOnTheWay(Colour from, Colour to, Passes passes) {
    for (int step = 0; step <= kSteps; ++step) {
        const Colour candidate = mix(from, to, static_cast<double>(step) / kSteps);
        if (passes(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

Colour schemeText(const SchemeColours& scheme, ControlKind kind) {
    switch (kind) {
    case ControlKind::label:
        return scheme.windowText;
    case ControlKind::textBox:
        return scheme.boxText;
    case ControlKind::button:
        return scheme.buttonText;
    }
    return scheme.windowText;
}

Colour schemeBackground(const SchemeColours& scheme, ControlKind kind) {
    switch (kind) {
    case ControlKind::label:
        return scheme.window;
    case ControlKind::textBox:
        return scheme.box;
    case ControlKind::button:
        return scheme.button;
    }
    return scheme.window;
}

bool readsOn(Colour text, Colour background) {
    return contrastRatio(text, background) >= kTextContrast;
}

} // namespace

double relativeLuminance(Colour colour) {
    return 0.2126 * linear(red(colour)) + 0.7152 * linear(green(colour)) +
           0.0722 * linear(blue(colour));
}

double contrastRatio(Colour first, Colour second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

DialogPaint dialogPaint(SetColours dialog, std::span<const ControlColours> controls,
                        const SchemeColours& scheme) {
    const DialogPaint schemes{false, kSystemColour};
    if (scheme.highContrast) {
        return schemes;
    }
    const bool ownBackground = dialog.background >= 0;
    const Colour dialogBackground = ownBackground ? dialog.background : scheme.window;
    // The program's own text colours that stand on the dialog's own background.
    std::vector<Colour> onOwnBackground;
    bool deepen = false;
    for (const ControlColours& control : controls) {
        const bool ownText = control.set.text >= 0;
        const bool onDialog = control.set.background == kTransparent;
        const bool ownControlBackground = control.set.background >= 0;
        if (!ownText && !ownControlBackground && !(onDialog && ownBackground)) {
            continue; // the scheme's colours on the scheme's background: the scheme's own concern
        }
        const Colour text = ownText ? control.set.text : schemeText(scheme, control.kind);
        const Colour background = ownControlBackground ? control.set.background
                                  : onDialog           ? dialogBackground
                                                       : schemeBackground(scheme, control.kind);
        const bool standsOnOwnDialogBackground = onDialog && ownBackground;
        if (standsOnOwnDialogBackground) {
            onOwnBackground.push_back(text);
        }
        if (readsOn(text, background)) {
            continue;
        }
        // The scheme's text on a colour of the program's, or the program's text on a colour it
        // did not choose: only the scheme's colours throughout fit together.
        if (!ownText || !standsOnOwnDialogBackground) {
            return schemes;
        }
        deepen = true;
    }
    if (!deepen) {
        return {true, dialog.background};
    }
    const auto allRead = [&onOwnBackground](Colour background) {
        return std::all_of(onOwnBackground.begin(), onOwnBackground.end(),
                           [background](Colour text) { return readsOn(text, background); });
    };
    const std::optional<Colour> darker = firstOnTheWay(dialogBackground, kBlack, allRead);
    const std::optional<Colour> lighter = firstOnTheWay(dialogBackground, kWhite, allRead);
    if (!darker && !lighter) {
        return schemes;
    }
    // The smaller change keeps the colour closer to what was chosen.
    const auto distance = [dialogBackground](Colour other) {
        return std::abs(relativeLuminance(other) - relativeLuminance(dialogBackground));
    };
    if (darker && (!lighter || distance(*darker) <= distance(*lighter))) {
        return {true, *darker};
    }
    return {true, *lighter};
}

Colour readableDisabledText(Colour disabled, Colour normalText, std::span<const Colour> behind) {
    const auto readsOnAll = [behind](Colour text) {
        return std::all_of(behind.begin(), behind.end(),
                           [text](Colour background) { return readsOn(text, background); });
    };
    return firstOnTheWay(disabled, normalText, readsOnAll).value_or(normalText);
}

Colour focusMarkColour(Colour preferred, Colour text, std::span<const Colour> beside) {
    const auto standsOut = [beside](Colour mark) {
        return std::all_of(beside.begin(), beside.end(), [mark](Colour other) {
            return contrastRatio(mark, other) >= kMarkContrast;
        });
    };
    if (const std::optional<Colour> found = firstOnTheWay(preferred, text, standsOut)) {
        return *found;
    }
    const auto weakest = [beside](Colour mark) {
        double least = 21.0;
        for (Colour other : beside) {
            least = std::min(least, contrastRatio(mark, other));
        }
        return least;
    };
    return weakest(kBlack) >= weakest(kWhite) ? kBlack : kWhite;
}

} // namespace velstrom

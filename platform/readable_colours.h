#pragma once
// Which colours a window is painted in so that every text and mark on it can be read: the
// contrast ratios of WCAG 2.1 (4.5:1 for text, 3:1 for a mark such as the focus), when a window
// gives up its own colours for the scheme's, and the colours of disabled text and of the focus
// mark. Plain arithmetic over RGB values: each toolkit reads its scheme's colours, asks here and
// paints what it is told.

#include <span>

#include "platform/dialog_toolkit.h"

namespace velstrom {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

// WCAG 2.1's relative luminance (0 for black, 1 for white) and contrast ratio (1 to 21).
double relativeLuminance(Colour colour);
double contrastRatio(Colour first, Colour second);

// The scheme's colours for each kind of control (the system's colours on Windows, the palette
// on Qt), and whether the user chose a high-contrast scheme.
struct SchemeColours {
    Colour windowText = rgb(0, 0, 0);
    Colour window = rgb(255, 255, 255);
    Colour boxText = rgb(0, 0, 0);
    Colour box = rgb(255, 255, 255);
    Colour buttonText = rgb(0, 0, 0);
    Colour button = rgb(255, 255, 255);
    bool highContrast = false;
};

// Colours as the program set them with setColors: kSystemColour or an RGB value; a control's
// background may also be kTransparent (it stands on the dialog's background).
struct SetColours {
    Colour text = kSystemColour;
    Colour background = kSystemColour;
};
struct ControlColours {
    ControlKind kind = ControlKind::label;
    SetColours set;
};

// How a dialog is painted: in its own colours (the dialog's background maybe deepened, see
// below) or, where its texts could not be read in them, in the scheme's throughout.
struct DialogPaint {
    bool ownColours = true;
    Colour background = kSystemColour; // the dialog's own background when ownColours; else unused
};

// A dialog keeps its own colours unless the scheme is high contrast or one of its texts would
// read below 4.5:1 on what it stands on with the scheme's text colour (white labels of a dark
// scheme on the pale blue form). Where only the program's own text colours fall short on the
// dialog's own background (white on pure red, 4.0:1), the background is deepened, keeping its
// hue, just enough for them: the red notice stays red.
DialogPaint dialogPaint(SetColours dialog, std::span<const ControlColours> controls,
                        const SchemeColours& scheme);

// Disabled text: the scheme's disabled colour where it reads at 4.5:1 on every shade that the
// style paints behind it (a button's face is a gradient), otherwise that colour moved towards
// the normal text colour until it does (it stays the paler of the two, so disabled still looks
// disabled).
Colour readableDisabledText(Colour disabled, Colour normalText, std::span<const Colour> behind);

// The focus mark's colour: the preferred one (the scheme's highlight) where it stands at 3:1
// against every colour it is seen beside (the background under it, the control's unfocused
// border), otherwise that colour moved towards the text colour until it does; failing that,
// black or white, whichever stands out more.
Colour focusMarkColour(Colour preferred, Colour text, std::span<const Colour> beside);

} // namespace velstrom

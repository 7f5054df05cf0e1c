#pragma once
// The colours that tell a plot's curves of one kind apart: each kind its own palette, told apart
// also by colour-blind readers, every colour standing out against the plot's background by at
// least the contrast WCAG asks of graphics (3:1); a curve takes the first colour no other curve
// of its kind shows, and the palette cycles when every colour is shown.

#include "plot/CGraphCurve.h"
#include "records/Color.h"

#include <vector>

namespace quorvel {

enum class CurveKind { envelope, isochore, alphaBetaCurve, aqueousIsopleth };

inline constexpr double kLeastCurveContrast = 3.0;

// WCAG's relative luminance of an opaque colour and the contrast ratio of two colours, 1 to 21.
[[nodiscard]] double relativeLuminance(const Color& colour);
[[nodiscard]] double contrastRatio(const Color& first, const Color& second);

// The colour, darkened on a light background or lightened on a dark one, just enough to stand
// out against the background; its hue kept.
[[nodiscard]] Color legibleOn(const Color& colour, const Color& background);
// The kind's colours in the palette's order, each made to stand out against the background.
[[nodiscard]] std::vector<Color> curvePalette(CurveKind kind, const Color& background);
// The first of them no colour of `shown` is; once every one is shown, the one after the count.
[[nodiscard]] Color curveColourBeside(CurveKind kind, const std::vector<Color>& shown, const Color& background);
// The colour and dash of the curve at the index among those of its kind drawn by position (the
// aqueous isopleths): the palette in turn, then again with the next dash.
struct CurveStyle
{
    Color colour;
    LineDash dash = LineDash::Solid;
};
[[nodiscard]] CurveStyle curveStyleAt(CurveKind kind, std::size_t index, const Color& background);

}  // namespace quorvel

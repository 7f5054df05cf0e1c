#include "plot/CurvePalettes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

Color rgb(int red, int green, int blue) { return Color::fromRgb(red / 255.0, green / 255.0, blue / 255.0); }

// Envelopes: Okabe and Ito's (2008) colours. Isochores and alpha-beta curves: Tol's darker
// qualitative colours, apart from the envelopes'. Aqueous isopleths: dashed, in teal and
// other colours none of the above uses.
const std::vector<Color>& paletteOf(CurveKind kind)
{
    static const std::vector<Color> envelopes{rgb(213, 94, 0),  rgb(0, 114, 178),   rgb(0, 158, 115), rgb(230, 159, 0),
                                              rgb(204, 121, 167), rgb(86, 180, 233), rgb(0, 0, 0)};
    static const std::vector<Color> isochores{rgb(51, 34, 136),  rgb(136, 34, 85),  rgb(17, 119, 51),
                                              rgb(170, 68, 153), rgb(136, 68, 0),   rgb(204, 102, 119),
                                              rgb(0, 102, 136),  rgb(153, 153, 51)};
    static const std::vector<Color> isopleths{rgb(0, 128, 128), rgb(170, 85, 0), rgb(0, 68, 136), rgb(102, 102, 102)};
    switch (kind) {
    case CurveKind::envelope: return envelopes;
    case CurveKind::isochore:
    case CurveKind::alphaBetaCurve: return isochores;
    case CurveKind::aqueousIsopleth: break;
    }
    return isopleths;
}

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const Color& colour)
{
    return 0.2126 * linear(colour.redComponent()) + 0.7152 * linear(colour.greenComponent())
           + 0.0722 * linear(colour.blueComponent());
}

double contrastRatio(const Color& first, const Color& second)
{
    const double a = relativeLuminance(first), b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Color legibleOn(const Color& colour, const Color& background)
{
    // Darker on a light background, lighter on a dark one, in small steps that keep the hue.
    constexpr double kStep = 0.06;
    constexpr int kMostSteps = 40;
    const bool darken = contrastRatio(background, Color::fromRgb(0, 0, 0)) >= contrastRatio(background, Color::fromRgb(1, 1, 1));
    Color shown = colour;
    for (int step = 0; step < kMostSteps && contrastRatio(shown, background) < kLeastCurveContrast; ++step) {
        const auto towards = [&](double component) {
            return darken ? component * (1 - kStep) : component + (1 - component) * kStep;
        };
        shown = Color::fromRgb(towards(shown.redComponent()), towards(shown.greenComponent()),
                               towards(shown.blueComponent()), shown.alphaComponent());
    }
    return shown;
}

std::vector<Color> curvePalette(CurveKind kind, const Color& background)
{
    std::vector<Color> legible;
    for (const Color& colour : paletteOf(kind))
        legible.push_back(legibleOn(colour, background));
    return legible;
}

Color curveColourBeside(CurveKind kind, const std::vector<Color>& shown, const Color& background)
{
    const std::vector<Color> palette = curvePalette(kind, background);
    for (const Color& colour : palette)
        if (std::find(shown.begin(), shown.end(), colour) == shown.end())
            return colour;
    return palette[shown.size() % palette.size()];
}

CurveStyle curveStyleAt(CurveKind kind, std::size_t index, const Color& background)
{
    static constexpr std::array kDashes{LineDash::Dashed, LineDash::DashDotted, LineDash::Dotted};
    const std::vector<Color> palette = curvePalette(kind, background);
    return {palette[index % palette.size()], kDashes[(index / palette.size()) % kDashes.size()]};
}

}  // namespace quorvel

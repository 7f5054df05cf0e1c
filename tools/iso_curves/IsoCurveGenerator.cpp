/*
 * Builds lines of constant C7+ percent, methane percent, stock-tank API and stock-tank GOR over
 * the model's alpha-beta square, each as (alpha, beta) points taken at the beta steps 0 to 0.99.
 * Composition lines bisect alpha at each beta. API and GOR lines call the model's first/next alpha
 * searches, seeded with the last accepted alpha, and keep a result only when the property it gives
 * matches the target. Once lines exist, placeLabels puts each label on its line clear of earlier
 * labels, and the text functions write the index and line files from the lines and their labels.
 */
#include "IsoCurveGenerator.h"

#include "thermo/AlphaBetaModel.h"

#include <algorithm>
#include <cmath>

namespace quorvel::iso_curves {

namespace {

constexpr double kPercent = 100;
// The model's distribution degenerates at alpha 1: lines stop just below it.
constexpr double kHighestAlpha = 0.999;
// 60 halvings shrink the bracket [0, 0.999] to about 9e-19, below the spacing of doubles near 1,
// so the bracket ends up as narrow as doubles allow.
constexpr int kBisections = 60;
// With kBetaStep this gives beta 0, 0.01, …, 0.99; beta 1 itself is never sampled.
constexpr int kBetaStepCount = 100;
constexpr double kBetaStep = 0.01;
// A search result counts when the property it gives is this close to the target.
constexpr double kAPITolerance = 0.01;
// Scaled by the target at use, e.g. GOR 1000 accepts results within 0.1.
constexpr double kGORRelativeTolerance = 1e-4;

// The plot of the lines (unit square) and the labels' size in it: a label's text in the
// plot's legend font is about this wide per character and this high, in data units of a
// plot window of the usual size.
constexpr double kLabelCharacterWidth = 0.014;
// Added once to a label's whole width, not per character.
constexpr double kLabelPadding = 0.01;
constexpr double kLabelHeight = 0.04;
// Gap a label box must keep from each edge of the unit square.
constexpr double kPlotMargin = 0.01;

// Each value is first + i * step, so rounding does not build up. The 1e-9 slack keeps last when i
// * step lands a hair above it, e.g. ladder(20, 60, 5) gives 20, 25, …, 60.
std::vector<double> ladder(double first, double last, double step)
{
    std::vector<double> values;
    for (int i = 0; first + i * step <= last + 1e-9; ++i)
        values.push_back(first + i * step);
    return values;
}

// Root of an increasing or decreasing function on [low, high] by bisection; none when
// the ends do not bracket one.
template <class Function>
std::optional<double> bisect(Function f, double low, double high)
{
    double fLow = f(low);
    const double fHigh = f(high);
    // An exact zero counts as non-positive, so a root lying exactly at an end is found only when
    // the other end is positive.
    if (!std::isfinite(fLow) || !std::isfinite(fHigh) || (fLow > 0) == (fHigh > 0))
        return std::nullopt;
    for (int i = 0; i < kBisections; ++i) {
        const double middle = 0.5 * (low + high);
        const double fMiddle = f(middle);
        // The middle replaces whichever end has the same sign as it, so the root stays bracketed.
        if ((fMiddle > 0) == (fLow > 0)) {
            low = middle;
            fLow = fMiddle;
        } else {
            high = middle;
        }
    }
    return 0.5 * (low + high);
}

// Sums the mole fractions of components first to last inclusive, then turns the sum into percent.
double percentOf(CAlphaBetaModelInterface& model, double alpha, double beta, int first, int last)
{
    // Past the model's physical fluids the engine keeps its composition before, which the
    // shipped lines were drawn with up to the plot's edge.
    (void)model.calculateComposition(alpha, beta, 0, 0, 0);
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += model.getMoleFraction(i);
    return sum * kPercent;
}

using Content = double (*)(CAlphaBetaModelInterface&, double, double);

// At each beta the alpha of the content; where the line leaves the model's range of
// alpha, its last point is where it meets the limit.
IsoLine compositionLine(CAlphaBetaModelInterface& model, double value, Content content)
{
    IsoLine line{value, {}, {}};
    // Beta of the last point found; it stays empty until the line has started.
    std::optional<double> lastBeta;
    for (const double beta : betaSteps()) {
        const auto alpha = bisect([&](double a) { return content(model, a, beta) - value; }, 0, kHighestAlpha);
        if (alpha) {
            line.points.emplace_back(QPointF(*alpha, beta));
            lastBeta = beta;
            continue;
        }
        // Before the line starts, betas without a root are skipped. After it starts, the first
        // miss ends the line: beta is bisected at alpha 0.999 between the last found beta and this
        // one, e.g. 0.42 and 0.43. The result becomes the end point, if that range brackets the
        // value.
        if (lastBeta) {
            const auto end = bisect([&](double b) { return content(model, kHighestAlpha, b) - value; }, *lastBeta,
                                    beta);
            if (end)
                line.points.emplace_back(QPointF(kHighestAlpha, *end));
            break;
        }
    }
    return line;
}

using Property = std::optional<double> (*)(CAlphaBetaModelInterface&, double, double);
using Search = char (CAlphaBetaModelInterface::*)(double, double*, double);

// Whether alpha really gives the target: the searches accept their last secant step.
bool reaches(CAlphaBetaModelInterface& model, Property property, double alpha, double beta, double target,
             double tolerance)
{
    const std::optional<double> reached = property(model, alpha, beta);
    // Alpha must lie strictly between 0 and 1, and the property must exist and lie within
    // tolerance of the target.
    return alpha > 0 && alpha < 1 && reached && std::fabs(*reached - target) <= tolerance;
}

}  // namespace

// 10, 20, …, 90: nine lines each for C7+ and methane.
std::vector<double> c7plusValues() { return ladder(10, 90, 10); }
std::vector<double> methaneValues() { return ladder(10, 90, 10); }
// 20, 25, …, 60: nine lines.
std::vector<double> apiValues() { return ladder(20, 60, 5); }
std::vector<double> gorValues() { return {50, 100, 200, 500, 1000, 2000, 5000}; }

std::vector<double> betaSteps()
{
    std::vector<double> steps;
    for (int i = 0; i < kBetaStepCount; ++i)
        steps.push_back(i * kBetaStep);
    return steps;
}

double c7plusPercent(CAlphaBetaModelInterface& model, double alpha, double beta)
{
    return percentOf(model, alpha, beta, kC7, kCn2);
}

double methanePercent(CAlphaBetaModelInterface& model, double alpha, double beta)
{
    return percentOf(model, alpha, beta, kC1, kC1);
}

namespace {

// Reads the first entry of the tank's API or GOR. No value comes back when no separation was
// found, or when the value is not finite or is exactly zero.
std::optional<double> stockTankProperty(CAlphaBetaModelInterface& model, double alpha, double beta, bool api)
{
    (void)model.calculateComposition(alpha, beta, 0, 0, 0);  // as in percentOf
    const Oil::StockTank tank = model.calculateGOR();
    const double value = api ? tank.api[0] : tank.gor[0];
    if (!tank.separation.found() || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> stockTankAPI(CAlphaBetaModelInterface& model, double alpha, double beta)
{
    return stockTankProperty(model, alpha, beta, true);
}

std::optional<double> stockTankGOR(CAlphaBetaModelInterface& model, double alpha, double beta)
{
    return stockTankProperty(model, alpha, beta, false);
}

IsoLine c7plusLine(CAlphaBetaModelInterface& model, double value)
{
    return compositionLine(model, value, c7plusPercent);
}

IsoLine methaneLine(CAlphaBetaModelInterface& model, double value)
{
    return compositionLine(model, value, methanePercent);
}

IsoLine apiLine(CAlphaBetaModelInterface& model, double value)
{
    IsoLine line{value, {}, {}};
    double alpha = 0;
    bool started = false;
    for (const double beta : betaSteps()) {
        // Starts at the last accepted alpha, 0 before the first, and receives the search's result.
        double found = alpha;
        const AlphaSearch code = started ? model.nextAlphaBetaAPI(value, &found, beta)
                                  : model.firstAlphaBetaAPI(value, &found, beta);
        if (code == AlphaSearch::found && reaches(model, stockTankAPI, found, beta, value, kAPITolerance)) {
            line.points.emplace_back(QPointF(found, beta));
            alpha = found;
            started = true;
        } else if (!line.points.empty() && line.points.back()) {
            line.points.emplace_back(std::nullopt);
        }
    }
    // Trailing gaps are dropped, so a line with points ends on a point.
    while (!line.points.empty() && !line.points.back())
        line.points.pop_back();
    return line;
}

IsoLine gorLine(CAlphaBetaModelInterface& model, double value)
{
    IsoLine line{value, {}, {}};
    double alpha = 0;
    for (const double beta : betaSteps()) {
        double found = alpha;
        const AlphaSearch code = line.points.empty() ? model.firstAlphaBetaGOR(value, &found, beta)
                                              : model.nextAlphaBetaGOR(value, &found, beta);
        // Unlike apiLine, the first failure after the line starts ends it, so GOR lines have no
        // gaps.
        if (code != AlphaSearch::found ||
            !reaches(model, stockTankGOR, found, beta, value, kGORRelativeTolerance * value)) {
            if (line.points.empty())
                continue;  // not started yet
            break;
        }
        line.points.emplace_back(QPointF(found, beta));
        alpha = found;
    }
    return line;
}

// ---- Labels ----

LabelBox labelBox(const QString& text, QPointF centre)
{
    // Half sizes: for "40", half width 0.5 × (2 × 0.014 + 0.01) = 0.019 and half height 0.02.
    return {centre, QPointF(0.5 * (kLabelCharacterWidth * text.size() + kLabelPadding), 0.5 * kLabelHeight)};
}

namespace {

bool overlap(const LabelBox& a, const LabelBox& b)
{
    // The inequalities are strict, so boxes that only touch do not overlap.
    return std::fabs(a.centre.x() - b.centre.x()) < a.halfSize.x() + b.halfSize.x() &&
           std::fabs(a.centre.y() - b.centre.y()) < a.halfSize.y() + b.halfSize.y();
}

bool insidePlot(const LabelBox& box)
{
    return box.centre.x() - box.halfSize.x() >= kPlotMargin && box.centre.x() + box.halfSize.x() <= 1 - kPlotMargin &&
           box.centre.y() - box.halfSize.y() >= kPlotMargin && box.centre.y() + box.halfSize.y() <= 1 - kPlotMargin;
}

// The line's points from its middle outwards: labels sit away from the ends first.
std::vector<QPointF> candidatePositions(const IsoLine& line)
{
    std::vector<QPointF> points;
    for (const LinePoint& point : line.points)
        if (point)
            points.push_back(*point);
    std::vector<QPointF> ordered;
    // For 5 points, middle is 2 and the order is 2, 1, 3, 0, 4. Running the offset to middle + 1
    // reaches both ends for any size, even or odd.
    const int middle = static_cast<int>(points.size()) / 2;
    for (int offset = 0; offset <= middle + 1; ++offset) {
        for (const int i : {middle + offset, middle - offset - 1})
            if (i >= 0 && i < static_cast<int>(points.size()))
                ordered.push_back(points[i]);
    }
    return ordered;
}

}  // namespace

// placed is a copy, so the caller's boxes stay unchanged. Every label set here is added to it, so
// later lines avoid it.
void placeLabels(std::vector<IsoFamily*> families, std::vector<LabelBox> placed)
{
    for (IsoFamily* family : families)
        for (IsoLine& line : family->lines) {
            const std::vector<QPointF> candidates = candidatePositions(line);
            // A line without points keeps its label unchanged and takes no space.
            if (candidates.empty())
                continue;
            line.label = candidates.front();  // where no free place exists
            const QString text = labelText(*family, line.value);
            for (const QPointF& candidate : candidates) {
                const LabelBox box = labelBox(text, candidate);
                if (!insidePlot(box) ||
                    std::any_of(placed.begin(), placed.end(), [&](const LabelBox& other) { return overlap(box, other); }))
                    continue;
                line.label = candidate;
                break;
            }
            // The fallback box is added even when it overlaps others.
            placed.push_back(labelBox(text, line.label));
        }
}

// ---- Files ----

QString lineFileName(const IsoFamily& family, double value) { return QString::asprintf(family.curveFormat, value); }

QString labelText(const IsoFamily& family, double value) { return QString::asprintf(family.labelFormat, value); }

// One row per line that has points: value, then label x and y. Lines without points get no row.
QByteArray indexFileText(const IsoFamily& family)
{
    QByteArray text;
    for (const IsoLine& line : family.lines)
        if (!line.points.empty())
            text += QString::asprintf("%g %.4f %.4f\n", line.value, line.label.x(), line.label.y()).toLatin1();
    return text;
}

// One row per point with x and y. Each gap becomes a row "-1".
QByteArray lineFileText(const IsoLine& line)
{
    QByteArray text;
    for (const LinePoint& point : line.points)
        text += point ? QString::asprintf("%.6f %.6f\n", point->x(), point->y()).toLatin1() : QByteArray("-1\n");
    return text;
}

}  // namespace quorvel::iso_curves

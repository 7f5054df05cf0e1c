#include "plot/PlotFrame.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quorvel {

float AxisTransform::toView(float value) const
{
    float coordinate = value;
    if (logarithmic)
        coordinate = value > 0.0f ? static_cast<float>(std::log10(static_cast<double>(value))) : logMin;
    return a * coordinate + b;
}

float AxisTransform::toData(float view) const
{
    const float coordinate = a != 0.0f ? (view - b) / a : 0.0f;
    return logarithmic ? static_cast<float>(std::pow(10.0, static_cast<double>(coordinate))) : coordinate;
}

namespace {

QRectF clampedInside(QRectF rect, const QRectF& bounds)
{
    rect.moveLeft(std::clamp(rect.left(), bounds.left(), std::max(bounds.left(), bounds.right() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - rect.height())));
    return rect;
}

// Whether the segment lies inside the rectangle or crosses one of its edges.
bool segmentMeets(const QRectF& box, QPointF from, QPointF to)
{
    if (box.contains(from) || box.contains(to))
        return true;
    const QLineF segment(from, to);
    const QLineF edges[]{{box.topLeft(), box.topRight()},
                         {box.topRight(), box.bottomRight()},
                         {box.bottomRight(), box.bottomLeft()},
                         {box.bottomLeft(), box.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&segment](const QLineF& edge) {
        return segment.intersects(edge) == QLineF::BoundedIntersection;
    });
}

// The shifts a label tries, in whole heights (j) and half widths (i), the nearest first; for
// shifts as near, straight up or down before sideways, up before down.
struct Shift {
    int i, j;
};
std::vector<Shift> labelShifts(QSizeF size, int verticalSteps)
{
    constexpr int kSidewaysSteps = 4;
    std::vector<Shift> shifts;
    for (int j = -verticalSteps; j <= verticalSteps; ++j)
        for (int i = -kSidewaysSteps; i <= kSidewaysSteps; ++i)
            shifts.push_back({i, j});
    const auto distance = [size](const Shift& s) {
        return std::hypot(0.5 * s.i * size.width(), s.j * size.height());
    };
    std::stable_sort(shifts.begin(), shifts.end(), [&](const Shift& a, const Shift& b) {
        const double da = distance(a), db = distance(b);
        if (da != db)
            return da < db;
        if (std::abs(a.i) != std::abs(b.i))
            return std::abs(a.i) < std::abs(b.i);
        return a.j > b.j;
    });
    return shifts;
}

} // namespace

int PlotFrame::curveSegmentsIn(const QRectF& rect) const
{
    int count = 0;
    for (const QPolygonF& line : *curveLines) {
        if (line.size() < 2 || !line.boundingRect().adjusted(-1, -1, 1, 1).intersects(rect))
            continue;
        for (qsizetype k = 1; k < line.size(); ++k)
            count += segmentMeets(rect, line[k - 1], line[k]) ? 1 : 0;
    }
    return count;
}

QRectF PlotFrame::placeLabel(QSizeF size, QPointF centre) const
{
    const QRectF unmoved(centre.x() - 0.5 * size.width(), centre.y() - 0.5 * size.height(), size.width(),
                         size.height());
    // The label of a curve out of sight goes with it.
    const QRectF bounds = plotRect.normalized();
    if (!bounds.contains(centre))
        return unmoved;
    const QRectF wanted = clampedInside(unmoved, bounds);
    const auto clearOfLabels = [this](const QRectF& rect) {
        return std::none_of(placedLabels->begin(), placedLabels->end(),
                            [&rect](const QRectF& taken) { return taken.intersects(rect); });
    };
    // Steps of a label's height each way, within the plot's height.
    const int steps = size.height() > 0 ? int(bounds.height() / size.height()) + 1 : 0;
    QRectF placed = wanted;
    std::optional<std::pair<int, QRectF>> leastCrossed;  // the crossings and the place
    for (const Shift& shift : labelShifts(size, steps)) {
        const QRectF place =
            clampedInside(wanted.translated(0.5 * shift.i * size.width(), shift.j * size.height()), bounds);
        if (!clearOfLabels(place))
            continue;
        const int crossings = curveSegmentsIn(place);
        if (crossings == 0) {
            leastCrossed.reset();
            placed = place;
            break;
        }
        if (!leastCrossed || crossings < leastCrossed->first)
            leastCrossed = std::pair{crossings, place};
    }
    if (leastCrossed)
        placed = leastCrossed->second;
    placedLabels->push_back(placed);
    return placed;
}

} // namespace quorvel

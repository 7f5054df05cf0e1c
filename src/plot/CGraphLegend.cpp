#include "plot/CGraphLegend.h"

#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphPointCurve.h"
#include "plot/PlotFrame.h"

#include <QLineF>

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace quorvel {

namespace {
constexpr double kFramePadding = 3.0; // between the bounds and the highlight's frame
constexpr double kPlacementMargin = 8.0; // between a placed legend and the plot's frame
constexpr double kLeastNameWidth = 160.0;

// A row's name as the legend draws it: no wider than half the plot, or than kLeastNameWidth
// where that is wider.
QString rowName(const CGraphObject& object, const PlotFrame& frame)
{
    const double width = std::max(kLeastNameWidth, 0.5 * frame.plotRect.width());
    return elidedText(object.name().value_or(QStringLiteral("Untitled")), frame.legendsAttributes, width);
}

// Whether the object has a row in the legend: curves, points and marker lists.
bool hasRow(const CGraphObject& object)
{
    const std::type_info& type = typeid(object);
    return type == typeid(CGraphCurve) || type == typeid(CGraphPoint) || type == typeid(CGraphPointCurve);
}

bool segmentMeets(const QRectF& box, QPointF from, QPointF to)
{
    if (box.contains(from) || box.contains(to))
        return true;
    const QLineF segment(from, to);
    const QLineF edges[]{{box.topLeft(), box.topRight()}, {box.topRight(), box.bottomRight()},
                         {box.bottomRight(), box.bottomLeft()}, {box.bottomLeft(), box.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&segment](const QLineF& edge) { return segment.intersects(edge) == QLineF::BoundedIntersection; });
}

// How much of the plot the box covers: the curve segments and markers inside it or crossing
// it, and the labels it overlaps (a hidden label counts as much as a line).
int coverage(const QRectF& box, const std::vector<GraphObjectPtr>& objects, const PlotFrame& frame)
{
    int covered = 0;
    for (const GraphObjectPtr& object : objects) {
        if (!object || object->isHidden())
            continue;
        if (const auto* curve = dynamic_cast<const CGraphCurve*>(object.get())) {
            const std::vector<CurvePoint>& points = curve->mPointsList();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const QPointF at = frame.toView(points[i].point.x, points[i].point.y);
                const QPointF before = i > 0 ? frame.toView(points[i - 1].point.x, points[i - 1].point.y) : at;
                covered += segmentMeets(box, before, at) ? 1 : 0;
            }
        } else {
            covered += box.intersects(object->getBounds(frame)) ? 1 : 0;
        }
    }
    for (const QRectF& label : *frame.placedLabels)
        covered += box.intersects(label) ? 10 : 0;
    return covered;
}
} // namespace

CGraphLegend::CGraphLegend()
{
    mSelectable = true;
}

void CGraphLegend::addReferenceObject(const GraphObjectPtr& object)
{
    if (object)
        mRefObjects.push_back(object);
}

void CGraphLegend::removeReferenceObject(const CGraphObject* object)
{
    std::erase_if(mRefObjects, [object](const GraphObjectPtr& listed) { return listed.get() == object; });
}

QSizeF CGraphLegend::extent(const PlotFrame& frame) const
{
    double width = 0.0, height = 0.0;
    int rows = 0;
    for (const GraphObjectPtr& object : mRefObjects) {
        if (!hasRow(*object))
            continue;
        const QSizeF size = textSize(rowName(*object, frame), frame.legendsAttributes);
        width = std::max(width, size.width() + 30.0);
        height += size.height() + (rows++ > 0 ? 6.0 : 0.0);
    }
    return {width, height};
}

void CGraphLegend::placeClearOf(const std::vector<GraphObjectPtr>& objects, const PlotFrame& frame)
{
    mPlaceClearOfData = false;
    const QSizeF size = extent(frame);
    const QRectF plot = frame.plotRect;
    if (size.isEmpty() || plot.width() < size.width() + 2 * kPlacementMargin ||
        plot.height() < size.height() + 2 * kPlacementMargin)
        return;  // no room anywhere: it stays
    // Lower-left corners of the candidate places, y growing upward: the four corners first.
    const double left = plot.left() + kPlacementMargin, right = plot.right() - kPlacementMargin - size.width();
    const double bottom = plot.top() + kPlacementMargin, top = plot.bottom() - kPlacementMargin - size.height();
    const double middleX = plot.center().x() - size.width() / 2, middleY = plot.center().y() - size.height() / 2;
    const QPointF places[]{{left, top},        {right, top},  {right, bottom}, {left, bottom},
                           {middleX, top},     {right, middleY}, {middleX, bottom}, {left, middleY}};
    const QPointF* best = nullptr;
    int least = 0;
    for (const QPointF& place : places) {
        const QRectF box = QRectF(place, size).adjusted(-kFramePadding, -kFramePadding, kFramePadding, kFramePadding);
        const int covered = coverage(box, objects, frame);
        if (!best || covered < least) {
            best = &place;
            least = covered;
        }
    }
    setPosition(frame.x.toData(static_cast<float>(best->x())), frame.y.toData(static_cast<float>(best->y())));
}

void CGraphLegend::keepInside(const PlotFrame& frame)
{
    const QSizeF size = extent(frame);
    const QRectF plot = frame.plotRect;
    const QPointF anchor = frame.toView(mX, mY);
    if (mHidden || size.isEmpty() || plot.contains(QRectF(anchor, size)))
        return;
    // The lower-left corner's places, y growing upward, as placeClearOf takes them.
    const double left = plot.left() + kPlacementMargin, right = plot.right() - kPlacementMargin - size.width();
    const double bottom = plot.top() + kPlacementMargin, top = plot.bottom() - kPlacementMargin - size.height();
    if (right < left || top < bottom)
        return;  // no room anywhere: it stays
    setPosition(frame.x.toData(static_cast<float>(std::clamp(anchor.x(), left, right))),
                frame.y.toData(static_cast<float>(std::clamp(anchor.y(), bottom, top))));
}

void CGraphLegend::render(ViewCanvas& canvas, const PlotFrame& frame)
{
    if (mHidden)
        return; // the former extent stays
    canvas.save();
    canvas.setColor(mColor);
    const QPointF anchor = frame.toView(mX, mY);
    const TextAttributes& attributes = frame.legendsAttributes;
    const float x = static_cast<float>(anchor.x());
    float y = static_cast<float>(anchor.y());
    mWidth = 0.0f;
    mHeight = 0.0f;

    // From the last included to the first, each row above the previous one.
    for (auto it = mRefObjects.rbegin(); it != mRefObjects.rend(); ++it) {
        const CGraphObject& object = **it;
        const QString text = rowName(object, frame);
        const QSizeF size = textSize(text, attributes);
        const float w = static_cast<float>(size.width());
        const float h = static_cast<float>(size.height());
        const std::type_info& type = typeid(object);
        if (type == typeid(CGraphCurve)) {
            canvas.setColor(object.color());
            // The sample is as thick as the curve draws its line, and dashed as it is.
            QPainterPath sample;
            sample.moveTo(x, y + 0.5f * h);
            sample.lineTo(x + 20.0f, y + 0.5f * h);
            canvas.stroke(sample, object.size(), dashPattern(static_cast<const CGraphCurve&>(object).lineDash()));
        } else if (type == typeid(CGraphPoint) || type == typeid(CGraphPointCurve)) {
            const float f = object.getToolSizeFactor();
            const float r = 0.5f * f + 2.0f;
            const QPainterPath marker = constructPoint0(object.selector(), r, r, x + 8.0f - 0.5f * f, y + 0.5f * h);
            canvas.setColor(object.color());
            if (isFilledMarker(object.selector()))
                canvas.fill(marker);
            else
                canvas.stroke(marker, 0.1f * mToolSizeFactor + 1.0f);
        } else {
            continue; // labelled points, labelled marker lists and texts get no row
        }
        canvas.drawText(text, attributes, {x + 30.0f, y});
        y += h + 2.0f;
        mWidth = std::max(mWidth, w + 30.0f);
        mHeight += h + 6.0f;
    }
    mHeight -= 6.0f;

    if (mHilited) {
        canvas.setColor(Color::black());
        canvas.fill(QRectF(anchor.x() - 5.0, anchor.y() - 5.0, 10.0, 10.0));
        // The dashed frame keeps clear of the row texts, whose last letter ends at the
        // right edge of the bounds.
        QPainterPath outline;
        outline.addRect(getBounds(frame).adjusted(-kFramePadding, -kFramePadding, kFramePadding, kFramePadding));
        canvas.stroke(outline, 1.0, {5.0, 2.0}, 0.0);
    }
    canvas.restore();
}

QRectF CGraphLegend::getBounds(const PlotFrame& frame) const
{
    const QPointF origin = frame.toView(mX, mY);
    return QRectF(origin.x(), origin.y(), mWidth, mHeight);
}

bool CGraphLegend::isHit(QPointF point, const PlotFrame& frame) const
{
    if (mHidden || !mSelectable)
        return false;
    const QRectF bounds = getBounds(frame);
    // Inside as an unflipped view sees it: the left and top edges are in, the right and
    // bottom edges out.
    return point.x() >= bounds.x() && point.x() < bounds.x() + bounds.width() && point.y() > bounds.y()
           && point.y() <= bounds.y() + bounds.height();
}

std::shared_ptr<CGraphObject> CGraphLegend::copy() const
{
    auto legend = std::make_shared<CGraphLegend>();
    copyTextInto(*legend);
    legend->mRefObjects = mRefObjects;
    return legend;
}

} // namespace quorvel

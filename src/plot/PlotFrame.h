#pragma once
// How a plot view shows data at one draw: the data-to-view transform of each axis, the
// plot rectangle and the font of the texts that plot objects draw. The view builds it
// once per paint (and for each mouse event) and hands it to its objects, which draw and
// answer hit tests through it, never through the view.

#include "plot/ViewCanvas.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <memory>
#include <vector>

namespace quorvel {

// view = a * coordinate + b, where the coordinate of a value is the value itself, or its
// decade on a logarithmic axis (values of 0 and below go to the lower decade `logMin`).
struct AxisTransform {
    float a = 1.0f;
    float b = 0.0f;
    bool logarithmic = false;
    float logMin = 0.0f;

    float toView(float value) const;
    // The value shown at the view coordinate.
    float toData(float view) const;
};

struct PlotFrame {
    AxisTransform x;
    AxisTransform y;
    QRectF plotRect;                  // view coordinates, y growing upward
    TextAttributes legendsAttributes; // legend rows and the labels of curves and markers
    // The curve labels drawn so far in this paint, shared by the frame's copies.
    std::shared_ptr<std::vector<QRectF>> placedLabels = std::make_shared<std::vector<QRectF>>();
    // The lines of the curves this paint draws (view coordinates, a polyline a run), which labels
    // keep clear of; shared like the labels.
    std::shared_ptr<std::vector<QPolygonF>> curveLines = std::make_shared<std::vector<QPolygonF>>();

    QPointF toView(float dataX, float dataY) const { return {x.toView(dataX), y.toView(dataY)}; }
    // Where a label of the size goes, centred on `centre` if it can be: inside the plot
    // rectangle and clear of the labels placed before and of every curve line, moved by whole
    // heights up or down, or by half widths to a side, as little as it must (up and down first,
    // as far as the plot's height; sideways up to two widths). Where no place is clear, the
    // nearest one clear of labels that the fewest curve segments cross. The rectangle taken
    // counts for the labels placed after.
    QRectF placeLabel(QSizeF size, QPointF centre) const;
    // How many segments of the curve lines lie inside the rectangle or cross it.
    [[nodiscard]] int curveSegmentsIn(const QRectF& rect) const;
};

} // namespace quorvel

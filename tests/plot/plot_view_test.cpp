// Plot view state: ranges, coordinates, content, purges and copies.
#include "support/ProbeView.h"

#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphPointCurve.h"
#include "plot/CGraphStringPointCurve.h"
#include "plot/PlotViewProvider.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

using namespace quorvel;
using quorvel::test::bounds;
using quorvel::test::ProbeView;

namespace {

// Builds a named curve whose two points, (0.1, 0.1) and (0.9, 0.9), lie inside the [0, 1] ranges
// of a new view. Tests that only need some legend-listable content use it.
std::shared_ptr<CGraphCurve> namedCurve(const QString& name)
{
    auto curve = std::make_shared<CGraphCurve>();
    curve->setName(name);
    curve->addPoint(0.1f, 0.1f, false);
    curve->addPoint(0.9f, 0.9f, false);
    return curve;
}

// An empty subclass of CGraphCurve. The purge test uses it to show that purgeCurves matches the
// exact type: an object of this subclass stays in the view after that purge.
class DerivedCurve : public CGraphCurve { };

// Checks identity, not name. Scans the legend's reference list and compares raw pointers,
// returning true at the first entry that holds this very object.
bool listed(const CGraphLegend& legend, const CGraphObject* object)
{
    for (const GraphObjectPtr& entry : legend.mRefObjectList())
        if (entry.get() == object)
            return true;
    return false;
}

} // namespace

// A ProbeView built with no arguments must show the stock state: both ranges [0, 1], 2 x ticks, 3
// y digits, margins 80/15/30/60, a hidden legend already tied to the view, linear axes without a
// grid, and the two fill colours.
TEST(PlotView, StartsWithTheStateOfANewView)
{
    ProbeView view;
    float x0, x1, y0, y1;
    view.getXYRange(x0, x1, y0, y1);
    EXPECT_EQ((std::array{x0, x1, y0, y1}), (std::array{0.f, 1.f, 0.f, 1.f}));
    view.getMaxXYRange(x0, x1, y0, y1);
    EXPECT_EQ((std::array{x0, x1, y0, y1}), (std::array{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(view.mNbXTicks(), 2);
    EXPECT_EQ(view.mYTicksDigits(), 3);
    const PlotGeometry& geometry = view.drawing().geometry();
    EXPECT_EQ((std::array{geometry.marginLeft, geometry.marginTop, geometry.marginRight, geometry.marginBottom}),
              (std::array{80.f, 15.f, 30.f, 60.f}));
    EXPECT_EQ(view.mXLabel().string, QStringLiteral("Undefined"));
    EXPECT_FALSE(view.mXLabel().attributes); // made before the attributes existed
    EXPECT_TRUE(view.mLegend()->isHidden());
    EXPECT_EQ(view.mLegend()->getPlotView(), &view);
    EXPECT_FALSE(view.state().axes().showLogX || view.state().axes().showLogY || view.state().axes().drawGrid);
    EXPECT_EQ(view.drawing().backColor(), Color::fromRgb(1, 1, 0.7));
    EXPECT_EQ(view.drawing().foreColor(), Color::fromRgb(0.6, 1, 1));

    // The label made by the constructor has no attributes. Setting the labels here must give them
    // the view's label font.
    view.setLabels(QStringLiteral("T (\u00B0C)"), QStringLiteral("P (bar)"));
    EXPECT_EQ(view.mYLabel().attributes, view.state().fonts().labels);
}

// setDefaultXYRange also sets the current range, so defaults and current match right after it. The
// maximum range keeps its own values.
TEST(PlotView, DefaultAndCurrentRanges)
{
    ProbeView view;
    view.setMaxXYRange(-10, 200, -50, 50);
    view.setDefaultXYRange(0, 100, -5, 5);
    float d[4], c[4], m[4];
    view.getDefaultXYRange(d[0], d[1], d[2], d[3]);
    view.getXYRange(c[0], c[1], c[2], c[3]);
    view.getMaxXYRange(m[0], m[1], m[2], m[3]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i], (std::array{0.f, 100.f, -5.f, 5.f})[i]);
        EXPECT_EQ(c[i], d[i]);
        EXPECT_EQ(m[i], (std::array{-10.f, 200.f, -50.f, 50.f})[i]);
    }
    // Zooming with setXYRange changes only the current range. The upper x default stays 100.
    view.setXYRange(10, 20, 0, 1);
    view.getDefaultXYRange(d[0], d[1], d[2], d[3]);
    EXPECT_EQ(d[1], 100.f);
}

// Each call may only widen the defaults, and the result also becomes the current range. From [0,
// 1], x 15..25 gives 0..30 while y -3..7 is kept as given.
TEST(PlotView, AdjustWidensTheDefaultsAndMakesThemCurrent)
{
    ProbeView view;
    view.adjustXYRange(15, 25, -3, 7, 10, 10);
    EXPECT_EQ(bounds(view.state().ranges().defaults), (std::array{0.f, 30.f, -3.f, 7.f}));
    EXPECT_EQ(bounds(view.state().ranges().current),
              (std::array{0.f, 30.f, -3.f, 7.f}));
    // Covered bounds stay.
    view.adjustXYRange(5, 30, 0, 1, 10, 10);
    EXPECT_EQ(bounds(view.state().ranges().defaults), (std::array{0.f, 30.f, -3.f, 7.f}));
    // Here x -15..31 passes both x ends and gives -20..40; y -4..8 is taken as it is.
    view.adjustXYRange(-15, 31, -4, 8, 10, 10);
    EXPECT_EQ(bounds(view.state().ranges().defaults), (std::array{-20.f, 40.f, -4.f, 8.f}));
}

// The logarithmic mapping is set up only by a draw, so renderImage must come before the checks.
// For 0.5..200, log10 gives about -0.3 and 2.3, which widen to the whole decades -1 and 3.
TEST(PlotView, LogarithmicAxisMapsDecadesAfterADraw)
{
    ProbeView view(QRect(0, 0, 500, 400));
    view.state().axes().showLogX = true;
    view.setXYRange(0.5f, 200, 0, 1);
    view.renderImage();
    EXPECT_EQ(view.drawing().geometry().logXmin, -1.0f);
    EXPECT_EQ(view.drawing().geometry().logXmax, 3.0f);
    const QRectF plot = view.drawing().getPlotRect();
    // With four decades across the plot, 1 (decade 0) sits a quarter of the way in and 100 (decade
    // 2) three quarters of the way in.
    EXPECT_NEAR(view.getXValue(1.0f), plot.x() + 0.25 * plot.width(), 1e-3);
    EXPECT_NEAR(view.getXValue(100.0f), plot.x() + 0.75 * plot.width(), 1e-3);
    // Zero and negative values have no logarithm. Both are expected at the left edge of the plot
    // area.
    EXPECT_FLOAT_EQ(view.getXValue(0.0f), static_cast<float>(plot.x()));
    EXPECT_FLOAT_EQ(view.getXValue(-3.0f), static_cast<float>(plot.x()));
    // A click at the pixel of decade 2 is the value 100.
    EXPECT_NEAR(view.drawing().getXFromPixelValue(static_cast<float>(plot.x() + 0.75 * plot.width())), 100.0f, 1e-3);
}

// Runs the same pixel round trip on linear and on logarithmic axes. Each value goes to a pixel
// with getXValue or getYValue and back with getXFromPixelValue or getYFromPixelValue.
TEST(PlotView, PixelConversionInvertsTheTransform)
{
    for (const bool logarithmic : {false, true}) {
        ProbeView view(QRect(0, 0, 640, 480));
        view.state().axes().showLogX = logarithmic;
        view.state().axes().showLogY = logarithmic;
        view.setXYRange(0.01f, 5000.0f, 0.2f, 80.0f);
        view.renderImage();
        // Single precision: relative on a logarithmic axis, a fraction of the range on a linear one.
        const auto tolerance = [&](float v, float range) { return logarithmic ? 1e-4 * v : 1e-6 * range; };
        for (const float v : {0.02f, 0.5f, 1.0f, 7.5f, 64.0f, 333.0f, 4999.0f}) {
            EXPECT_NEAR(view.drawing().getXFromPixelValue(view.getXValue(v)), v, tolerance(v, 5000))
                << v << " log " << logarithmic;
            // The y range is only 0.2..80, so y is checked only for the values inside it. For
            // example, 0.02 and 333 are checked on x alone.
            if (v <= 80.0f && v >= 0.2f) {
                EXPECT_NEAR(view.drawing().getYFromPixelValue(view.getYValue(v)), v, tolerance(v, 80)) << v;
            }
        }
    }
}

// After a draw, the left and bottom margins follow from the measured text sizes. "Undefined" is
// the constructor's axis label. "-1.000" is a tick text at the default 3 digits.
TEST(PlotView, DrawSizesTheMarginsToTheLabels)
{
    ProbeView view(QRect(0, 0, 400, 300));
    view.renderImage();
    const QSizeF label = textSize(QStringLiteral("Undefined"), TextAttributes::defaultText());
    const QSizeF tick = textSize(QStringLiteral("-1.000"), view.state().fonts().ticks);
    // The unrotated y title and the widest tick label side by side: inset 5, gap 8 between
    // them, gap 10 to the plot area; never less than the label's height + tick width + 25.
    const double sideBySide = 5.0 + label.width() + 8.0 + tick.width() + 10.0;
    const PlotGeometry& g = view.drawing().geometry();
    EXPECT_FLOAT_EQ(g.marginLeft, static_cast<float>(std::max(label.height() + tick.width() + 25.0, sideBySide)));
    // The bottom margin is the label height plus the tick height plus 25. The top and right
    // margins keep their fixed 15 and 30.
    EXPECT_FLOAT_EQ(g.marginBottom, static_cast<float>(label.height() + tick.height() + 25.0));
    EXPECT_EQ(g.marginTop, 15.0f);
    EXPECT_EQ(g.marginRight, 30.0f);
    const QRectF plot = view.drawing().getPlotRect();
    EXPECT_FLOAT_EQ(static_cast<float>(plot.x()), g.marginLeft);
    // The plot width is what remains of 400 after the left margin and the fixed right margin of
    // 30.
    EXPECT_FLOAT_EQ(static_cast<float>(plot.width()), 400.0f - g.marginLeft - 30.0f);
}

// Each case sets up a range, tick count or view size that leaves no room to draw. The test then
// requires only that the draw returns and that the x coefficients and both conversion directions
// stay finite.
TEST(PlotView, UnusableGeometryDrawsAndEnds)
{
    struct Case {
        const char* name;
        QSize size;
        bool logX;
        float minX, maxX;
        int xTicks;
    };
    // The log cases cover ranges with no positive values, with decades in reverse order, and with
    // one equal decade at both ends.
    const Case cases[] = {
        {"empty range", {400, 300}, false, 5, 5, 5},
        {"reversed range", {400, 300}, false, 10, 0, 5},
        {"one tick", {400, 300}, false, 0, 1, 1},
        {"no ticks", {400, 300}, false, 0, 1, 0},
        {"a million ticks", {400, 300}, false, 0, 1, 1000000},
        {"narrow range far from zero", {400, 300}, false, 1e7f, 1e7f + 1, 10},
        {"view smaller than its margins", {50, 40}, false, 0, 100, 10},
        {"one-pixel view", {1, 1}, false, 0, 100, 10},
        {"log over non-positive values", {400, 300}, true, -5, 0, 5},
        {"log with reversed decades", {400, 300}, true, 0, 0.0005f, 5},
        {"log with equal decades", {400, 300}, true, 100, 100, 5},
    };
    for (const Case& c : cases) {
        ProbeView view(QRect(QPoint(0, 0), c.size));
        view.state().axes().showLogX = c.logX;
        view.setXYRange(c.minX, c.maxX, 0, 1);
        view.setTicksNumber(c.xTicks, 5);
        view.setDrawGrid(true);
        auto curve = namedCurve(QStringLiteral("c"));
        view.addGraphObject(curve);
        view.includesIntoLegend(curve);
        // The legend is anchored at each case's minX, so it also takes the degenerate values, such
        // as -5 on a logarithmic axis.
        view.setLegendPosition(c.minX, 0.5f);
        view.renderImage();
        const PlotGeometry& g = view.drawing().geometry();
        EXPECT_TRUE(std::isfinite(g.ax) && std::isfinite(g.bx)) << c.name;
        EXPECT_TRUE(std::isfinite(view.drawing().getXFromPixelValue(100.0f))) << c.name;
        EXPECT_TRUE(std::isfinite(view.getXValue(0.5f))) << c.name;
    }
}

// Removing an object must also detach it, drop it from the legend and clear the selection.
// Removing an object only from the legend must leave it in the view.
TEST(PlotView, AddAndRemoveKeepViewLegendAndSelectionInStep)
{
    ProbeView view;
    auto a = namedCurve(QStringLiteral("A"));
    auto b = namedCurve(QStringLiteral("B"));
    view.addGraphObject(a);
    view.addGraphObject(b);
    EXPECT_EQ(a->getPlotView(), &view);
    EXPECT_FALSE(listed(*view.mLegend(), a.get())); // adding does not enter the legend
    view.includesIntoLegend(a);
    view.includesIntoLegend(b);

    // Object b is selected and a is removed. Yet the selection is expected to be empty, so any
    // removal clears it.
    view.setSelectedObject(b.get());
    view.removeGraphObject(a.get());
    EXPECT_EQ(view.selectedObject(), nullptr); // cleared whichever object was selected
    EXPECT_EQ(a->getPlotView(), nullptr);
    EXPECT_FALSE(listed(*view.mLegend(), a.get()));
    EXPECT_TRUE(listed(*view.mLegend(), b.get()));
    ASSERT_EQ(view.graphObjects().size(), 1u);

    view.removeFromLegend(b.get());
    EXPECT_EQ(view.graphObjects().size(), 1u);
    EXPECT_TRUE(view.mLegend()->mRefObjectList().empty());

    view.includesIntoLegend(b);
    // purge empties the view and the legend and detaches each object.
    view.purge();
    EXPECT_TRUE(view.graphObjects().empty());
    EXPECT_TRUE(view.mLegend()->mRefObjectList().empty());
    EXPECT_EQ(b->getPlotView(), nullptr);
}

// Seven objects of different types, two of them holding a reference record, are added in a fixed
// order. The remaining list keeps that order, so each purge's result can be compared as one
// vector.
TEST(PlotView, SelectivePurgesRemoveTheirObjectsFromViewAndLegend)
{
    const Dictionary record;
    // Attaching any Dictionary makes hasReferenceObject true. The purges below look at whether a
    // record is present, not at what it holds.
    const auto withRecord = [&](GraphObjectPtr object) {
        object->setReferenceObject(Value(record));
        return object;
    };
    ProbeView view;
    auto curve = std::make_shared<CGraphCurve>();
    auto derived = std::make_shared<DerivedCurve>();
    auto recordCurve = withRecord(std::make_shared<CGraphCurve>());
    auto pointCurve = std::make_shared<CGraphPointCurve>();
    auto recordPointCurve = withRecord(std::make_shared<CGraphPointCurve>());
    auto labelled = std::make_shared<CGraphStringPointCurve>();
    auto point = std::make_shared<CGraphPoint>();
    const std::vector<GraphObjectPtr> all{curve, derived, recordCurve, pointCurve, recordPointCurve, labelled, point};
    // Every sub-case starts from the same full view, with all seven objects added and listed in
    // the legend.
    const auto reset = [&] {
        view.purge();
        for (const GraphObjectPtr& object : all) {
            view.addGraphObject(object);
            view.includesIntoLegend(object);
        }
    };
    const auto remaining = [&] {
        std::vector<CGraphObject*> objects;
        for (const GraphObjectPtr& object : view.graphObjects())
            objects.push_back(object.get());
        return objects;
    };

    reset();
    view.setSelectedObject(point.get());
    // Both the plain and the recorded CGraphCurve go. The subclass, the point curves, the labelled
    // list and the point all remain.
    view.purgeCurves(); // exactly CGraphCurve, with or without a record
    EXPECT_EQ(remaining(), (std::vector<CGraphObject*>{derived.get(), pointCurve.get(), recordPointCurve.get(),
                                                       labelled.get(), point.get()}));
    EXPECT_FALSE(listed(*view.mLegend(), curve.get()));
    EXPECT_FALSE(listed(*view.mLegend(), recordCurve.get()));
    EXPECT_EQ(curve->getPlotView(), nullptr);
    // The selection survives here because the selected point is not removed.
    EXPECT_EQ(view.selectedObject(), point.get()); // not among those removed

    reset();
    // Only pointCurve goes. recordPointCurve stays because it holds a record.
    view.purgePointCurves(); // record-less point curves only
    EXPECT_EQ(remaining(), (std::vector<CGraphObject*>{curve.get(), derived.get(), recordCurve.get(),
                                                       recordPointCurve.get(), labelled.get(), point.get()}));
    EXPECT_FALSE(listed(*view.mLegend(), pointCurve.get()));

    reset();
    view.setSelectedObject(recordCurve.get());
    // The two objects with a record leave both the view and the legend, so the legend goes from 7
    // to 5 entries. The selected recordCurve was among them, so the selection is cleared.
    view.purgeReferenceObjects();
    EXPECT_EQ(remaining(), (std::vector<CGraphObject*>{curve.get(), derived.get(), pointCurve.get(), labelled.get(),
                                                       point.get()}));
    EXPECT_EQ(view.mLegend()->mRefObjectList().size(), 5u);
    EXPECT_EQ(view.selectedObject(), nullptr);
}

// A legend the new ranges would put outside the frame (left of -80 °C, the minimum shown now 0)
// is moved inside it at the next draw, line samples and all; one inside stays where it is.
TEST(PlotView, ARangeChangeKeepsTheLegendInsideTheFrame)
{
    ProbeView view(QRect(0, 0, 640, 480));
    view.setDefaultXYRange(-80, 300, 0, 500);
    auto curve = namedCurve(QStringLiteral("Envelope of a long name"));
    curve->setColor(Color::fromRgb(0, 0, 1));
    view.addGraphObject(curve);
    view.includesIntoLegend(curve);
    view.setLegendPosition(-75, 400);
    view.renderImage();
    const PlotFrame before = view.drawing().plotFrame();
    ASSERT_TRUE(before.plotRect.contains(view.mLegend()->getBounds(before)));

    // The new minimum x of 0 leaves the legend's anchor at -75 off the left side. The next draw
    // must move the legend back inside the plot area.
    view.setXYRange(0, 300, 0, 1000);
    const QImage image = view.renderImage();
    const PlotFrame after = view.drawing().plotFrame();
    const QRectF legend = view.mLegend()->getBounds(after);
    EXPECT_TRUE(after.plotRect.contains(legend)) << "the legend at " << legend.x() << ", " << legend.y();
    // The row's line sample, 20 points long at mid-height of the row: blue over the plot's cyan.
    bool sample = false;
    // Sampling five rows around mid-height allows for the sample line's position varying by a
    // pixel or two.
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor pixel = test::pixelAtView(image, legend.x() + 10, legend.y() + legend.height() / 2 + dy);
        sample = sample || (pixel.red() < 100 && pixel.blue() > 150);
    }
    EXPECT_TRUE(sample);

    // Once the legend is inside, a further range change must leave its stored position exactly as
    // it was.
    float x = 0, y = 0;
    view.mLegend()->getPosition(x, y);
    view.setXYRange(0, 300, 0, 1200);
    view.renderImage();
    float xAfter = 0, yAfter = 0;
    view.mLegend()->getPosition(xAfter, yAfter);
    EXPECT_EQ(std::pair(xAfter, yAfter), std::pair(x, y)) << "inside, it stays";
}

// The copy must hold new objects attached to itself, listed in its own legend. It must also keep
// the source's axis settings.
TEST(PlotView, CopyHoldsCopiesListedInItsOwnLegend)
{
    const Dictionary record;
    ProbeView view(QRect(0, 0, 500, 350));
    view.setMaxXYRange(-100, 100, -100, 100);
    view.setDefaultXYRange(0, 50, 0, 10);
    view.setXYRange(10, 20, 1, 2); // zoomed
    view.setTicksNumber(6, 7);
    view.setTicksDigits(1, 2);
    view.state().axes().showLogY = true;
    view.setLabels(QStringLiteral("T"), QStringLiteral("P"));
    auto a = namedCurve(QStringLiteral("A"));
    a->setReferenceObject(Value(record));
    auto b = std::make_shared<CGraphPoint>();
    view.addGraphObject(a);
    view.addGraphObject(b);
    view.includesIntoLegend(a);
    view.setLegendPosition(12, 1.5f);

    std::unique_ptr<CPlotView> copy = view.copy();
    ASSERT_EQ(copy->graphObjects().size(), 2u);
    const CGraphObject* copiedA = copy->graphObjects()[0].get();
    EXPECT_NE(copiedA, a.get());
    EXPECT_EQ(copiedA->name(), a->name());
    EXPECT_EQ(copiedA->getPlotView(), copy.get());
    // The reference record is not carried over, and the original object stays attached to the
    // source view.
    EXPECT_FALSE(copiedA->hasReferenceObject());
    EXPECT_EQ(a->getPlotView(), &view);
    // Only a was listed in the source legend, so the copy's legend has exactly one entry, the copy
    // of a.
    ASSERT_EQ(copy->mLegend()->mRefObjectList().size(), 1u);
    EXPECT_EQ(copy->mLegend()->mRefObjectList()[0].get(), copiedA);
    EXPECT_EQ(copy->mLegend()->getPlotView(), copy.get());
    EXPECT_FALSE(copy->mLegend()->isHidden());

    float d[4], m[4];
    copy->getDefaultXYRange(d[0], d[1], d[2], d[3]);
    copy->getMaxXYRange(m[0], m[1], m[2], m[3]);
    // The copy's defaults are the source's zoomed current range 10..20 by 1..2, not the source
    // defaults 0..50 by 0..10. The maximum range is copied as it is.
    EXPECT_EQ((std::array{d[0], d[1], d[2], d[3]}), (std::array{10.f, 20.f, 1.f, 2.f}));
    EXPECT_EQ((std::array{m[0], m[1], m[2], m[3]}), (std::array{-100.f, 100.f, -100.f, 100.f}));
    EXPECT_EQ(copy->mNbYTicks(), 7);
    EXPECT_EQ(copy->mYTicksDigits(), 2);
    EXPECT_TRUE(copy->state().axes().showLogY);
    EXPECT_EQ(copy->mXLabel(), view.mXLabel());
    EXPECT_EQ(copy->size(), view.size());
}

// The shared pointer keeps the curve alive past the inner scope. Destroying the view must reset
// the curve's view pointer to null.
TEST(PlotView, ObjectsOutlivingTheirViewAreDetached)
{
    auto curve = namedCurve(QStringLiteral("kept by its record"));
    {
        ProbeView view;
        view.addGraphObject(curve);
    }
    EXPECT_EQ(curve->getPlotView(), nullptr);
}

// The selected point and object are read back as set. Showing the selection point sets
// pointVisible in the view state.
TEST(PlotView, SelectionAccessors)
{
    ProbeView view;
    auto point = std::make_shared<CGraphPoint>();
    view.setSelectedPointX(3.5f);
    view.setSelectedPointY(-1.0f);
    view.setSelectedObject(point.get());
    float x, y;
    CGraphObject* object = nullptr;
    view.getSelectedPoint(x, y);
    object = view.selectedObject();
    EXPECT_EQ(x, 3.5f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(object, point.get());
    view.showSelectionPoint(true);
    EXPECT_TRUE(view.state().selection().pointVisible);
}

TEST(PlotView, FindsTheDocumentOfItsWindow)
{
    // A local provider whose plotView returns the view that the test assigns to it.
    struct Document : PlotViewProvider {
        CPlotView* view = nullptr;
        CPlotView* plotView() const override { return view; }
    } document;
    QWidget window;
    auto* view = new ProbeView(QRect(0, 0, 200, 100), &window);
    document.view = view;
    // Until a document is registered for the parent window, the view finds none.
    EXPECT_EQ(view->getDocument(), nullptr);
    PlotViewProvider::setDocumentOfWindow(&window, &document);
    EXPECT_EQ(view->getDocument(), &document);
    EXPECT_EQ(ProbeView().getDocument(), nullptr); // no window
    // Clears the registration before the local document and window go out of scope.
    PlotViewProvider::setDocumentOfWindow(&window, nullptr);
}

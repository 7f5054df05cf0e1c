// The plot view as a widget: its parts, the ranges and settings the rest of the system
// sets, its events and its context menus.
#include "plot/CPlotView.h"

#include "plot/CAxisRangeWindow.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphPointCurve.h"
#include "plot/PlotViewProvider.h"

#include "records/NotificationCenter.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <typeinfo>

namespace quorvel {

// The parts are built in the order they are declared, and each one takes references to the parts
// built before it. Reordering the fields in the header would give a part a reference to a member
// that is not built yet.
CPlotView::CPlotView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , mState(this)
    , mDrawing(*this, mState)
    , mChanges(*this, mState)
    , mCommands(*this, mState, mDrawing, mChanges)
    , mMouse(*this, mState, mDrawing, mCommands, mChanges)
{
    setGeometry(frame);
    // Qt does not erase the background before painting, so the drawing has to cover every pixel of
    // the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both Tab and a click can give the view focus, and focusInEvent tells these apart by the
    // focus reason.
    setFocusPolicy(Qt::StrongFocus);
    // The menus need mCommands, which has already been built at this point.
    buildMenus();
}

CPlotView::~CPlotView() = default;

std::unique_ptr<CPlotView> CPlotView::copy() const
{
    // Only the state is copied. The new view has no parent and builds its own parts and menus.
    auto view = std::make_unique<CPlotView>(QRect(QPoint(0, 0), size()));
    view->mState.copyContentOf(mState);
    return view;
}

// --- Ranges, ticks and selection

void CPlotView::setDefaultXYRange(float minX, float maxX, float minY, float maxY)
{
    mState.setDefaultRange({minX, maxX, minY, maxY});
}

void CPlotView::setMaxXYRange(float minX, float maxX, float minY, float maxY)
{
    // The maximum ranges are stored exactly as given, without the handling that setDefaultRange
    // applies to the default ranges.
    mState.ranges().maximum = {minX, maxX, minY, maxY};
}

void CPlotView::setXYRange(float minX, float maxX, float minY, float maxY)
{
    mState.ranges().current = {minX, maxX, minY, maxY};
    CAxisRangeWindow* panel = CAxisRangeWindow::sharedAxisRangeWindowCtroller();
    if (panel->isWindowVisible())
        panel->updatePanel();
}

void CPlotView::adjustXYRange(float minX, float maxX, float minY, float maxY, float lowStep, float highStep)
{
    mState.adjustDefaultRange({minX, maxX, minY, maxY}, lowStep, highStep);
    CAxisRangeWindow* panel = CAxisRangeWindow::sharedAxisRangeWindowCtroller();
    // Unlike setXYRange, this also checks that the panel is loaded before asking whether it is
    // visible.
    if (panel->isWindowLoaded() && panel->isWindowVisible())
        panel->updatePanel();
}

void CPlotView::widenDefaultXYRange(float minX, float maxX, float minY, float maxY, float step)
{
    mState.holdInDefaultRange({minX, maxX, minY, maxY}, step);
}

void CPlotView::showXYPoint(float x, float y, float step)
{
    // No value means the point is already shown, so the ranges and the panel stay as they are.
    if (const std::optional<XYRange> showing = mState.currentRangeShowing(x, y, step))
        setXYRange(showing->minX, showing->maxX, showing->minY, showing->maxY);
}

namespace {
void getRange(const XYRange& range, float& minX, float& maxX, float& minY, float& maxY)
{
    minX = range.minX;
    maxX = range.maxX;
    minY = range.minY;
    maxY = range.maxY;
}
} // namespace

void CPlotView::getDefaultXYRange(float& minX, float& maxX, float& minY, float& maxY) const
{
    getRange(mState.ranges().defaults, minX, maxX, minY, maxY);
}

void CPlotView::getXYRange(float& minX, float& maxX, float& minY, float& maxY) const
{
    getRange(mState.ranges().current, minX, maxX, minY, maxY);
}

void CPlotView::getMaxXYRange(float& minX, float& maxX, float& minY, float& maxY) const
{
    getRange(mState.ranges().maximum, minX, maxX, minY, maxY);
}

void CPlotView::setTicksNumber(int x, int y)
{
    mState.axes().xTickCount = x;
    mState.axes().yTickCount = y;
}

void CPlotView::setTicksDigits(int x, int y)
{
    mState.axes().xTickDigits = x;
    mState.axes().yTickDigits = y;
}

void CPlotView::getSelectedPoint(float& x, float& y) const
{
    x = mState.selection().pointX;
    y = mState.selection().pointY;
}

void CPlotView::showSelectionPoint(bool visible)
{
    mState.selection().pointVisible = visible;
    // This redraws at once, unlike the range and tick setters.
    update();
}

void CPlotView::notifyObjectSelection()
{
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("PlotSelection"), this);
}

PlotViewProvider* CPlotView::getDocument() const
{
    return PlotViewProvider::documentOfWindow(window());
}

// --- Drawing

void CPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawView(painter);
    // On screen only: output draws through drawForOutput.
    if (mFocusShown && hasFocus()) {
        constexpr int kFocusFrameWidth = 2;
        painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrameWidth));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is inset by 1 because the 2-pixel pen is centred on it. For a view 400
        // wide, the rectangle runs from x 1 to 399, so the pen covers pixels 0–2 and 398–400,
        // inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// Tab and Backtab show where the keyboard went; a click needs no frame to say so. The focus
// coming back otherwise (with its window, say) keeps what the view showed.
void CPlotView::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        mFocusShown = true;
    else if (event->reason() == Qt::MouseFocusReason)
        mFocusShown = false;
    // A focus change from any other reason leaves mFocusShown as it was. The repaint afterwards
    // draws or removes the frame.
    QWidget::focusInEvent(event);
    update();
}

void CPlotView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CPlotView::drawView(QPainter& painter)
{
    ViewCanvas canvas(painter, height());
    mDrawing.draw(canvas);
}

void CPlotView::drawForOutput(QPainter& painter)
{
    // The printing flag is reset after the draw, so the next screen paint shows the selection
    // cross again.
    mDrawing.setPrinting(true);
    drawView(painter);
    mDrawing.setPrinting(false);
}

// --- Mouse

QPointF CPlotView::viewPoint(QPointF widgetPosition) const
{
    // The y axis is flipped so that view y grows upward. With a height of 300, widget y 20 becomes
    // view y 280.
    return {widgetPosition.x(), height() - widgetPosition.y()};
}

void CPlotView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt sends the second press of a double click to mouseDoubleClickEvent rather than here, so
    // mouseDown sees a count of 1 and then 2.
    mMouse.mouseDown(viewPoint(event->position()), 1);
}

void CPlotView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    mMouse.mouseDown(viewPoint(event->position()), 2);
}

void CPlotView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves reach mMouse only while a drag is in progress.
    if (!mMouse.isDragging()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mMouse.dragTo(viewPoint(event->position()));
}

void CPlotView::mouseReleaseEvent(QMouseEvent* event)
{
    // A drag ends only on a left-button release, and only while one is in progress.
    if (event->button() != Qt::LeftButton || !mMouse.isDragging()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mMouse.mouseUp(viewPoint(event->position()));
}

// --- Menus

void CPlotView::buildMenus()
{
    using enum PlotCommand;
    // An empty optional in a command list stands for a separator.
    constexpr std::optional<PlotCommand> separator;
    mPlotMenu = mCommands.makeMenu(tr("Plot"), {ZoomIn, ZoomOut, ShowAxisRangePanel, AxisRangesByDefault,
                                                LabelFontSettings, GraduationFontSettings, ToggleShowLogX,
                                                ToggleShowLogY, separator, PrintPlot, separator, OpenNewPlotWindow});
    mCurvesMenu = mCommands.makeMenu(tr("Curves"), {NormalThickness, DoubleThickness, TripleThickness, separator,
                                                    GraphObjectColor, separator, CurvesSettingsPanel, separator,
                                                    ExportCurveData});
    mPointsMenu = mCommands.makeMenu(tr("Points"), {IncreasePointSize, DecreasePointSize, separator, GraphObjectColor,
                                                    separator, PointsSettingsPanel});
    mFontsMenu = mCommands.makeMenu(tr("Texts"), {GraphObjectFont});
}

QAction* CPlotView::addMenuItem(QMenu* menu, const QString& title, PlotCommand command)
{
    return mCommands.addMenuItem(menu, title, command);
}

bool CPlotView::validateMenuItem(QAction* item)
{
    return mCommands.validate(*item);
}

QMenu* CPlotView::menuForEvent(QPointF point)
{
    testClickedGraphObject(point);
    // The hit test runs first and updates the selection, and the menu is chosen from that new
    // selection.
    const CGraphObject* selected = mState.selection().object;
    if (!selected)
        return mPlotMenu;
    // typeid compares exact dynamic types. An object whose type matches none of the three listed
    // classes gets no menu, and a CGraphPointCurve gets the points menu.
    const std::type_info& type = typeid(*selected);
    if (type == typeid(CGraphCurve))
        return mCurvesMenu;
    if (type == typeid(CGraphPoint) || type == typeid(CGraphPointCurve))
        return mPointsMenu;
    return nullptr;
}

void CPlotView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(viewPoint(event->pos()));
    // The repaint is scheduled before exec, whose event loop runs until the menu closes, so the
    // new selection shows while the menu is open.
    update();
    // When there is no menu, nothing is shown and the event is not passed on.
    if (menu)
        menu->exec(event->globalPos());
}

} // namespace quorvel

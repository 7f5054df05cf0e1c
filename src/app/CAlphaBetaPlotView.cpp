/*
 * Builds the context menus of the alpha-beta plot view and forwards their commands to the view's
 * alpha-beta document. The constructor fixes both axes to the unit square and builds the menus
 * from lists of Item descriptions. A click goes through menuForEvent, which picks a menu from the
 * exact dynamic type of the object hit. Just before a menu opens, validateMenuItem re-enables its
 * entries and retitles the iso-curve toggles. Every action first looks up alphaBetaDocument() and
 * does nothing without one; actions that change the data repaint and post AlphaBetaPlotModified.
 */
#include "app/CAlphaBetaPlotView.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/InclusionRecord.h"
#include "calc/QuantityRules.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphStringPoint.h"
#include "plot/CGraphStringPointCurve.h"
#include "records/NotificationCenter.h"
#include "records/UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <typeinfo>
#include <variant>

namespace quorvel {

namespace {

// Beta over alpha on the unit square.
constexpr float kMinimum = 0;
constexpr float kMaximum = 1;
constexpr float kLegendX = 0.1f;
constexpr float kLegendY = 0.8f;
constexpr int kTicks = 11;
constexpr int kTickDigits = 3;

// Marks the item whose title follows the visible state of a family of reference curves.
const char* const kIsoFamilyProperty = "alphaBetaIsoFamily";
// Stored on a QAction as an int property; an action without the property reads as an invalid
// QVariant whose toInt() is 0, that is none.
enum class IsoFamily : int { none, gor, api };

// What the document's interpolation answers off the curve.
constexpr double kOffTheCurve = -1;

}  // namespace

// One entry of a menu description: a plot command handled by CPlotView, one of this view's own
// actions with its untranslated title, or a separator.
struct CAlphaBetaPlotView::Item
{
    // The alternative held decides which of the three branches of makeAlphaBetaMenu adds the
    // entry.
    std::variant<std::monostate, PlotCommand, Action> what;  // monostate: a rule
    const char* title = nullptr;                             // for this view's own actions
    IsoFamily isoFamily = IsoFamily::none;                   // the item retitled by its family
};

CAlphaBetaPlotView::CAlphaBetaPlotView(const QRect& frame, QWidget* parent) : CPlotView(frame, parent)
{
    setDefaultXYRange(kMinimum, kMaximum, kMinimum, kMaximum);
    setMaxXYRange(kMinimum, kMaximum, kMinimum, kMaximum);
    setLabels(tr("Alpha"), tr("Beta"));
    setLegendPosition(kLegendX, kLegendY);
    setTicksNumber(kTicks, kTicks);
    setTicksDigits(kTickDigits, kTickDigits);
    buildAlphaBetaMenus(UserDefaults::debugMode());
    // Before any click the selection stands on the fluid a new alpha-beta field starts from,
    // which the panel's fluid takes.
    setSelectedPoint(float(kDefaultAlpha), float(kDefaultBeta));
}

// The menu is parented to the view, so the view's QObject tree owns it. Each time the menu is
// about to show, every non-separator entry is run through validateMenuItem, so enabled state and
// iso-curve titles follow the document at that moment rather than at build time.
QMenu* CAlphaBetaPlotView::makeAlphaBetaMenu(const QString& title, const std::vector<Item>& items)
{
    auto* menu = new QMenu(title, this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
    });
    for (const Item& item : items) {
        if (const auto* command = std::get_if<PlotCommand>(&item.what)) {
            // Command titles come from CPlotView's command table, so they are translated in
            // CPlotView's context, while own actions use this class's tr.
            addMenuItem(menu, CPlotView::tr(commandRow(*command).title), *command);
        } else if (const auto* action = std::get_if<Action>(&item.what)) {
            QAction* entry = menu->addAction(tr(item.title));
            if (item.isoFamily != IsoFamily::none)
                entry->setProperty(kIsoFamilyProperty, static_cast<int>(item.isoFamily));
            // The pointer-to-member is copied into the lambda, and the entry itself is passed as
            // the sender.
            connect(entry, &QAction::triggered, this, [this, entry, method = *action] { (this->*method)(entry); });
        } else {
            menu->addSeparator();
        }
    }
    return menu;
}

// Several items are shared between menus: rule, generateFluid and setMarker appear in more than
// one list. In debug mode the Plot menu gains a separator and two grid commands at its end.
void CAlphaBetaPlotView::buildAlphaBetaMenus(bool debugMode)
{
    using enum PlotCommand;
    using View = CAlphaBetaPlotView;
    // A default Item holds monostate, so every use of rule becomes a separator.
    const Item rule{};
    // Own actions built this way carry no iso family; only the two Show/Hide items set one.
    const auto own = [](Action action, const char* title) { return Item{action, title}; };
    const Item generateFluid = own(&View::onGenerateFluidModel, QT_TR_NOOP("Generate Fluid Model..."));
    const Item setMarker = own(&View::onSetAlphaBetaMarker, QT_TR_NOOP("Set a marker..."));

    std::vector<Item> plot{own(&View::onNewAlphaBetaCurve, QT_TR_NOOP("New Alpha-Beta Curve...")),
                           setMarker,
                           own(&View::onPlotAlphaBetaCorr, QT_TR_NOOP("Plot correlation...")),
                           rule,
                           generateFluid,
                           rule,
                           Item{&View::onShowHideIsoGORs, QT_TR_NOOP("Show/Hide iso-GORs"), IsoFamily::gor},
                           Item{&View::onShowHideIsoAPIs, QT_TR_NOOP("Show/Hide iso-APIs"), IsoFamily::api},
                           rule,
                           {ZoomIn},
                           {ZoomOut},
                           {ShowAxisRangePanel},
                           {AxisRangesByDefault},
                           {LabelFontSettings},
                           {GraduationFontSettings},
                           rule,
                           {PrintPlot}};
    if (debugMode)
        plot.insert(plot.end(), {rule, own(&View::onDoMcCainClassification, QT_TR_NOOP("Do McCain classification")),
                                 own(&View::onCalculateFvGrid, QT_TR_NOOP("Fv grid"))});
    // The marker-like menus end alike.
    const auto withMarkerStyle = [&](std::vector<Item> items) {
        // Appends Generate Fluid, the point-size, colour and points-settings entries; the Points
        // and Correlations menus both end this way.
        items.insert(items.end(), {rule, generateFluid, rule, {IncreasePointSize}, {DecreasePointSize}, rule,
                                   {GraphObjectColor}, rule, {PointsSettingsPanel}});
        return items;
    };

    // Menus left from an earlier build of these three are deleted before they are replaced.
    delete mPlotMenu;
    delete mCurvesMenu;
    delete mPointsMenu;
    mPlotMenu = makeAlphaBetaMenu(tr("Plot"), plot);
    mCurvesMenu = makeAlphaBetaMenu(
        tr("Curves"), {own(&View::onShowAlphaBetaCurvesPanel, QT_TR_NOOP("Alpha-Beta Curves Panel...")), setMarker,
                       own(&View::onDeleteAlphaBetaCurve, QT_TR_NOOP("Delete the curve...")), rule, {ExportCurveData},
                       rule, generateFluid, rule, {NormalThickness}, {DoubleThickness}, {TripleThickness}, rule,
                       {GraphObjectColor}, rule, {CurvesSettingsPanel}});
    mPointsMenu = makeAlphaBetaMenu(
        tr("Points"), withMarkerStyle({own(&View::onShowAlphaBetaFluidsPanel, QT_TR_NOOP("Alpha-Beta Fluids...")),
                                       own(&View::onDeleteAlphaBetaMarker, QT_TR_NOOP("Remove the marker..."))}));
    mCorrelationsMenu = makeAlphaBetaMenu(
        tr("Correlations"),
        withMarkerStyle({own(&View::onDeleteCorrelation, QT_TR_NOOP("Remove the correlation..."))}));
}

// ---- What a click hit ----

QMenu* CAlphaBetaPlotView::menuForEvent(QPointF point)
{
    // This call must come first: it updates the selection that selectedObject() reads on the next
    // line.
    testClickedGraphObject(point);
    const CGraphObject* selected = selectedObject();
    if (!selected)
        return mPlotMenu;
    // typeid compares exact dynamic types, so an object of any other class, subclasses of these
    // three included, gets no menu (nullptr).
    const std::type_info& type = typeid(*selected);
    if (type == typeid(CGraphCurve))
        return mCurvesMenu;
    if (type == typeid(CGraphStringPoint))
        return mPointsMenu;
    if (type == typeid(CGraphStringPointCurve))
        return mCorrelationsMenu;
    return nullptr;
}

// Always answers true, so every entry is enabled. A toggle reads "Hide" only when a document
// exists and reports its curves visible; without a document it reads "Show".
bool CAlphaBetaPlotView::validateMenuItem(QAction* item)
{
    const auto family = static_cast<IsoFamily>(item->property(kIsoFamilyProperty).toInt());
    const CAlphaBetaPlotDocument* document = alphaBetaDocument();
    if (family == IsoFamily::gor)
        item->setText(document && document->areIsoGORCurvesVisible() ? tr("Hide iso-GOR curves")
                                                                     : tr("Show iso-GOR curves"));
    else if (family == IsoFamily::api)
        item->setText(document && document->areIsoAPICurvesVisible() ? tr("Hide iso-API curves")
                                                                     : tr("Show iso-API curves"));
    return true;
}

void CAlphaBetaPlotView::notifyObjectSelection()
{
    // The view itself goes out as the notification's object.
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotSelection, this);
}

CAlphaBetaPlotDocument* CAlphaBetaPlotView::alphaBetaDocument() const
{
    // nullptr when the view has no document or its document is of another class; every action
    // below checks for this.
    return dynamic_cast<CAlphaBetaPlotDocument*>(getDocument());
}

// ---- Actions ----

void CAlphaBetaPlotView::onNewAlphaBetaCurve(QObject* sender)
{
    // New Alpha-Beta Curve and the curves panel both open page 1 of the same panel.
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->onShowAlphaBetaPanelPage1(sender);
}

void CAlphaBetaPlotView::onShowAlphaBetaCurvesPanel(QObject* sender)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->onShowAlphaBetaPanelPage1(sender);
}

void CAlphaBetaPlotView::onShowAlphaBetaFluidsPanel(QObject* sender)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->onShowAlphaBetaPanelPage2(sender);
}

// With a curve selected whose reference object is a dictionary, the marker is snapped onto that
// curve. The selected alpha is kept, beta and pressure come from the document's interpolation, and
// CO2, N2 and H2S are read from the curve. Otherwise the marker goes to the selected point, with
// zero pressure and zero impurities.
void CAlphaBetaPlotView::onSetAlphaBetaMarker(QObject*)
{
    CAlphaBetaPlotDocument* document = alphaBetaDocument();
    if (!document)
        return;
    std::optional<Dictionary> curve;
    if (const auto* object = dynamic_cast<const CGraphCurve*>(selectedObject());
        object && object->referenceObject().isDictionary())
        curve = object->referenceObject().toDictionary();
    const double alpha = selectedPointX();
    double beta = selectedPointY();
    double pressure = 0;
    double CO2 = 0, N2 = 0, H2S = 0;
    if (curve) {
        beta = document->getBetaFromAlpha(*curve, alpha, &pressure);
        // An exact compare with the interpolation's off-curve answer: no marker is set and nothing
        // is notified. For example, alpha 0.4 beyond the curve's range returns -1 and ends here.
        if (beta == kOffTheCurve)
            return;
        CO2 = curve->doubleValue(inclusionkey::CO2);
        N2 = curve->doubleValue(inclusionkey::N2);
        H2S = curve->doubleValue(inclusionkey::H2S);
    }
    // curve is nullopt for a free marker, so the document can tell the two kinds apart.
    document->setAlphaBetaMarker(alpha, beta, CO2, N2, H2S, pressure, curve);
    update();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Modified is posted before Selection, so listeners see the new data before the selection
    // change.
    center.postNotification(AlphaBetaPlotModified, this);
    center.postNotification(AlphaBetaPlotSelection, this);
}

void CAlphaBetaPlotView::onPlotAlphaBetaCorr(QObject*)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->addAlphaBetaCorrelation();
}

void CAlphaBetaPlotView::onGenerateFluidModel(QObject*)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->generateFluidModel(selectedPointX(), selectedPointY(), 0, 0, 0);
}

void CAlphaBetaPlotView::onShowHideIsoGORs(QObject*)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->showHideIsoGORCurves();
}

void CAlphaBetaPlotView::onShowHideIsoAPIs(QObject*)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->showHideIsoAPICurves();
}

void CAlphaBetaPlotView::onDoMcCainClassification(QObject* sender)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->calculateMacCainGrid(sender);
}

void CAlphaBetaPlotView::onCalculateFvGrid(QObject* sender)
{
    if (CAlphaBetaPlotDocument* document = alphaBetaDocument())
        document->calculateFvGrid(sender);
}

void CAlphaBetaPlotView::onDeleteAlphaBetaCurve(QObject*)
{
    CAlphaBetaPlotDocument* document = alphaBetaDocument();
    const CGraphObject* selected = selectedObject();
    // Removal is keyed by the selected object's reference dictionary, so an object without one
    // cannot be deleted from here.
    if (!document || !selected || !selected->referenceObject().isDictionary())
        return;
    document->removeAlphaBetaCurve(selected->referenceObject().toDictionary());
    afterDeletion();
}

void CAlphaBetaPlotView::onDeleteAlphaBetaMarker(QObject*)
{
    CAlphaBetaPlotDocument* document = alphaBetaDocument();
    const CGraphObject* selected = selectedObject();
    if (!document || !selected || !selected->referenceObject().isDictionary())
        return;
    document->removeAlphaBetaPoint(selected->referenceObject().toDictionary());
    afterDeletion();
}

void CAlphaBetaPlotView::onDeleteCorrelation(QObject*)
{
    CAlphaBetaPlotDocument* document = alphaBetaDocument();
    const CGraphObject* selected = selectedObject();
    if (!document || !selected || !selected->referenceObject().isDictionary())
        return;
    document->removeAlphaBetaCorrelation(selected->referenceObject().toDictionary());
    afterDeletion();
}

// Shared by the three delete actions: repaint, then AlphaBetaPlotModified only, with no selection
// notification.
void CAlphaBetaPlotView::afterDeletion()
{
    update();
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotModified, this);
}

}  // namespace quorvel

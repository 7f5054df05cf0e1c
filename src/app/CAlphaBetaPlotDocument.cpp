/*
 * Keeps the alpha-beta plot document's three record lists (computed curves, markers and
 * correlation lines) and its plot format, writes them to a keyed archive and reads them back after
 * checking every record, and draws each record in the plot view. Each record gets a plot object
 * stored under a run-time key, and the object points back at the record. Removal, unplotting,
 * selection and label toggling find the object through that key. Edits mark the document changed
 * and post AlphaBetaPlotModified, and usually AlphaBetaPlotSelection too, so observers such as the
 * inspector panels refresh.
 */
#include "app/CAlphaBetaPlotDocument.h"

#include "app/AlphaBetaCurveEngine.h"
#include "app/AlphaBetaReferenceCurves.h"
#include "app/CAlphaBetaPlotWindow.h"
#include "app/CFluidModelDataDocument.h"
#include "app/DocumentTypes.h"
#include "app/InclusionRecord.h"
#include "app/PlotPrinting.h"
#include "app/Ports.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphStringPoint.h"
#include "plot/CGraphStringPointCurve.h"
#include "plot/CPlotFormat.h"
#include "plot/CPlotView.h"
#include "records/ArchivableObject.h"
#include "records/Color.h"
#include "records/FluidRecordKeys.h"
#include "records/KeyedUnarchiver.h"
#include "records/NotificationCenter.h"
#include "records/RecordKinds.h"
#include "records/RunTimeKeys.h"
#include "records/StringFormat.h"

#include <QAction>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// The root keys of the archive: three record lists and the plot-format object.
const QString& kCurvesKey = DocumentTypes::rootkey::curves;
const QString& kPointsKey = DocumentTypes::rootkey::points;
const QString& kCorrelationsKey = DocumentTypes::rootkey::correlations;
const QString& kPlotFormatKey = DocumentTypes::rootkey::plotFormat;

// The marker every new point and correlation line starts with.
constexpr MarkerCode kMarkerCode = MarkerCode::FilledCircle;
// The gases that alphaBetaFluidFromMarker turns from percent into fractions.
const QStringList kGasKeys{fluidkey::CO2, fluidkey::N2, fluidkey::H2S};
// What a correlation line keeps of each alpha-beta fluid of a fluid-model file.
const QStringList kCorrelationFluidKeys{fluidkey::name, fluidkey::alpha, fluidkey::beta, fluidkey::CO2,
                                        fluidkey::N2,   fluidkey::H2S,   fluidkey::gor,  fluidkey::api};

// Holds a record's plot object under its run-time key; never archived (the key is transient).
class PlotObjectHandle : public ArchivableObject
{
public:
    // Holds the view's object by shared pointer, so the record keeps it alive while the record
    // holds the handle.
    explicit PlotObjectHandle(GraphObjectPtr object) : object(std::move(object)) {}
    GraphObjectPtr object;
};

// Gives the record its plot object under the run-time key, and the object the record's style.
void attachPlotObject(Dictionary& record, const QString& key, const GraphObjectPtr& object)
{
    // Plot objects are stored wrapped in a PlotObjectHandle, and plotObjectOf unwraps them; a
    // record without the key yields null there.
    record.setValue(key, Value(std::make_shared<PlotObjectHandle>(object)));
    object->setReferenceObject(record);
    object->setSize(record.floatValue(alphabetakey::size));
    object->setColor(record.colorValue(alphabetakey::color));
}

// Null when the record has no handle under the key, as for a point asked for its graphCurve.
GraphObjectPtr plotObjectOf(const Dictionary& record, const QString& key)
{
    const auto handle = record.objectValue<PlotObjectHandle>(key);
    return handle ? handle->object : nullptr;
}

// The colour of every new point record.
Color blue() { return Color::fromRgb(0, 0, 1); }

// Gases are left out of the name when all three are zero, so alpha 0.5 and beta 0.25 give "AB
// 0.500 0.250", while CO2 10 gives "AB 0.500 0.250 10.0 0.0 0.0".
QString unlabelledPointName(double alpha, double beta, double CO2, double N2, double H2S)
{
    if (CO2 == 0 && N2 == 0 && H2S == 0)
        return formatString("AB %.3f %.3f", alpha, beta);
    return formatString("AB %.3f %.3f %.1f %.1f %.1f", alpha, beta, CO2, N2, H2S);
}

// Every new point starts with size 1, blue, the default marker and the alpha-beta fluid type;
// gases are stored as passed in.
Dictionary pointRecord(double alpha, double beta, double CO2, double N2, double H2S, const QString& name)
{
    return Dictionary{{fluidkey::alpha, alpha},
                      {fluidkey::beta, beta},
                      {fluidkey::CO2, CO2},
                      {fluidkey::N2, N2},
                      {fluidkey::H2S, H2S},
                      {fluidkey::name, name},
                      {alphabetakey::size, 1},
                      {alphabetakey::color, blue()},
                      {alphabetakey::selector, code_number(kMarkerCode)},
                      {fluidkey::fluidType, code_number(FluidType::alphaBeta)}};
}

// The elements of a curve's stored point, in their order.
enum class CurveElement { alpha, beta, pressure };
// Follows the enum, so it is 3 now and grows if an element is appended after pressure.
constexpr int kCurvePointSize = static_cast<int>(CurveElement::pressure) + 1;

// The point must hold at least `which`+1 entries; the loader's wrongCurvePoints guarantees three
// for curves read from a file.
double element(const Array& point, CurveElement which)
{
    return point.at(static_cast<int>(which)).toDouble();
}

// Interpolation of element `out` at the value `x` of element `in` of a curve's points.
double interpolateOnCurve(const Dictionary& curve, CurveElement in, CurveElement out, double x, double* pressure)
{
    // Returns -1 and leaves *pressure unchanged for an empty curve, for x outside the points'
    // range, and for a single-point curve, since the segment loop below never runs for it.
    const Array data = curve.arrayValue(alphabetakey::data);
    if (data.isEmpty())
        return -1;
    // The first pass finds the range of the input element over all points, so out-of-range values
    // are rejected before any segment is tried.
    double lowest = element(data.at(0).toArray(), in);
    double highest = lowest;
    for (const Value& point : data) {
        lowest = std::min(lowest, element(point.toArray(), in));
        highest = std::max(highest, element(point.toArray(), in));
    }
    if (x < lowest || x > highest)
        return -1;
    // Walks consecutive pairs and uses the first segment whose ends bracket x, in either
    // direction, so on a curve that folds back the earliest matching segment wins.
    for (int i = 1; i < data.size(); ++i) {
        const Array previous = data.at(i - 1).toArray();
        const Array current = data.at(i).toArray();
        const double xPrevious = element(previous, in);
        const double xCurrent = element(current, in);
        if (x < std::min(xPrevious, xCurrent) || x > std::max(xPrevious, xCurrent))
            continue;
        const double yCurrent = element(current, out);
        const double pCurrent = element(current, CurveElement::pressure);
        // A vertical segment has no slope, so the current point's values are used as they are.
        if (xPrevious == xCurrent) {
            *pressure = pCurrent;
            return yCurrent;
        }
        // Linear weight from the current point toward the previous one. Example: previous (alpha
        // 0.2, beta 0.4, p 100), current (0.4, 0.6, 200), x = 0.3 gives weight 0.5, pressure 150
        // and beta 0.5.
        const double weight = (x - xCurrent) / (xPrevious - xCurrent);
        *pressure = weight * (element(previous, CurveElement::pressure) - pCurrent) + pCurrent;
        return weight * (element(previous, out) - yCurrent) + yCurrent;
    }
    return -1;
}

}  // namespace

Dictionary newAlphaBetaPoint(double alpha, double beta, double CO2, double N2, double H2S)
{
    // The name is built from the same numbers, with gases as given.
    return pointRecord(alpha, beta, CO2, N2, H2S, unlabelledPointName(alpha, beta, CO2, N2, H2S));
}

Dictionary alphaBetaFluidFromMarker(const Dictionary& marker)
{
    // A deep copy, so removing the run-time and curve keys and rescaling the gases leaves the
    // marker untouched.
    Dictionary fluid = marker.deepCopy();
    for (const QString& key : {runtimekey::graphPoint, runtimekey::graphCurve, fluidkey::curve})
        fluid.remove(key);
    // Markers keep gases in percent and the engine takes fractions, so 12.5 becomes 0.125.
    for (const QString& gas : kGasKeys)
        fluid.setValue(gas, marker.doubleValue(gas) / 100.0);
    return fluid;
}

bool alphaBetaCurveCompareUsingAlpha(const Value& a, const Value& b)
{
    // Orders by the curve's first alpha (alpha0); used by sortAlphaBetaCurves for
    // CurveOrder::byFirstAlpha.
    return a.toDictionary().doubleValue(alphabetakey::alpha0) < b.toDictionary().doubleValue(alphabetakey::alpha0);
}

bool alphaBetaCurveCompareUsingIndex(const Value& a, const Value& b)
{
    // Orders by the creation index kept under "index".
    return a.toDictionary().intValue(alphabetakey::index) < b.toDictionary().intValue(alphabetakey::index);
}

CAlphaBetaPlotDocument::CAlphaBetaPlotDocument()
    : mPlotFormat(std::make_shared<CPlotFormat>()), mIsoCurveFolder(kIsoCurveResourceFolder)
{
    // A new document starts with both axes, in their limits and current ranges, spanning 0 to 1.
    CPlotFormat& format = *mPlotFormat;
    format.setMinX(0);
    format.setCurrentMinX(0);
    format.setMaxX(1);
    format.setCurrentMaxX(1);
    format.setMinY(0);
    format.setCurrentMinY(0);
    format.setMaxY(1);
    format.setCurrentMaxY(1);
    format.setLegendX(0.1f);
    format.setLegendY(0.8f);
    // Registers the panel-page and grid actions so that menu items reach this document.
    answerDocumentActions();
}

CAlphaBetaPlotDocument::~CAlphaBetaPlotDocument()
{
    // Observers get one last modified notice naming this document before it stops being an
    // observer.
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotModified, this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void CAlphaBetaPlotDocument::makeWindowControllers()
{
    auto controller = std::make_unique<CAlphaBetaPlotWindow>();
    // Closing the plot window closes the document as well.
    controller->setShouldCloseDocument(true);
    addWindowController(std::move(controller));
    // Shows the alpha-beta inspector panel for this document, then posts a change notice so the
    // panel reads its lists.
    InspectorPanels::current().showAlphaBetaPanel(this);
    postModified();
}

// ---- File ----

Outcome<QByteArray> CAlphaBetaPlotDocument::dataRepresentationOfType(const QString&)
{
    // Copies the view's current settings into the format first, so the file keeps what the user
    // last saw.
    if (mPlotView)
        mPlotView->updatePlotFormat(*mPlotFormat);
    // The archiver writes each record once and leaves out the run-time keys, so a
    // marker's "curve" becomes a reference to the record stored under "curves".
    return archiveRoots({{kCurvesKey, mAlphaBetaCurves},
                         {kPointsKey, mAlphaBetaPoints},
                         {kCorrelationsKey, mAlphaBetaCorrelations},
                         {kPlotFormatKey, Value(mPlotFormat)}});
}

namespace {

// Refuses the file at the first key a record of it lacks. A curve may lack its
// "inclusion" (computed from typed data), a marker its "curve" and "inclusion" (placed on
// none) and its "Ph" (read as 0: not on a curve).
Done missingRecordKeyOfPlot(const Dictionary& roots)
{
    // The keys each record kind must have; the lists are checked in order (curves, points,
    // correlations, then each correlation's fluids), and the first missing key is reported.
    static const QStringList curveKeys{inclusionkey::name,  inclusionkey::Th,  inclusionkey::Fv,  inclusionkey::Tv,
                                       inclusionkey::CO2,   inclusionkey::N2,  inclusionkey::H2S, inclusionkey::homog,
                                       alphabetakey::data,  alphabetakey::size, alphabetakey::color,
                                       alphabetakey::alpha0, alphabetakey::index};
    static const QStringList pointKeys{fluidkey::alpha, fluidkey::beta,      fluidkey::CO2,        fluidkey::N2,
                                       fluidkey::H2S,   alphabetakey::name,  alphabetakey::size,   alphabetakey::color,
                                       alphabetakey::selector, fluidkey::fluidType};
    static const QStringList correlationKeys{alphabetakey::name,     alphabetakey::path,  alphabetakey::size,
                                             alphabetakey::selector, alphabetakey::color, alphabetakey::data};
    static const QStringList correlationFluidKeys{fluidkey::name, fluidkey::alpha, fluidkey::beta, fluidkey::CO2,
                                                  fluidkey::N2,   fluidkey::H2S,   fluidkey::gor,  fluidkey::api};
    // Refuses the file on the first curve record missing one of curveKeys.
    if (Done keys = missingKeyInRecords(roots.arrayValue(kCurvesKey), QObject::tr("curve record"), curveKeys); !keys)
        return keys;
    if (Done keys = missingKeyInRecords(roots.arrayValue(kPointsKey), QObject::tr("point record"), pointKeys); !keys)
        return keys;
    // Each correlation's data must be a list of records before its fluids can be checked for keys.
    const Array correlations = roots.arrayValue(kCorrelationsKey);
    if (Done keys = missingKeyInRecords(correlations, QObject::tr("correlation record"), correlationKeys); !keys)
        return keys;
    for (const Value& correlation : correlations) {
        const Value fluids = correlation.toDictionary().value(alphabetakey::data);
        if (const std::optional<Value> wrong = notARecordIn(fluids))
            return damagedFileRefusal(wrongKindMessage(QObject::tr("correlation record"), alphabetakey::data, *wrong,
                                                       QObject::tr("a list of fluid records")));
        if (Done keys = missingKeyInRecords(fluids.toArray(), QObject::tr("correlation fluid"), correlationFluidKeys);
            !keys)
            return keys;
    }
    return {};
}

// The plot style every record of the plot keeps.
RecordKinds withPlotStyle(RecordKinds kinds)
{
    using enum ValueKind;
    // Adds size, colour and marker selector to a kind table, so all three record kinds check their
    // style the same way.
    kinds.append({{alphabetakey::size, wholeNumber}, {alphabetakey::color, colour}, {alphabetakey::selector, wholeNumber}});
    return kinds;
}

// A curve's points: lists of three numbers, alpha, beta and the pressure.
Done wrongCurvePoints(const Dictionary& curve, const QString& owner)
{
    // Each value inside a point must be a number, as checked by holdsKind against a key of number
    // kind.
    const KeyKind number{alphabetakey::data, ValueKind::number};
    const QString expected = QObject::tr("a list of points of %1 numbers").arg(kCurvePointSize);
    for (const Value& point : curve.arrayValue(alphabetakey::data)) {
        const Array values = point.toArray();
        // A point that is not a list, or whose length is not kCurvePointSize, is refused before
        // its values are looked at.
        if (!point.isArray() || values.size() != kCurvePointSize)
            return damagedFileRefusal(wrongKindMessage(owner, alphabetakey::data, point, expected));
        for (const Value& value : values)
            if (!holdsKind(value, number))
                return damagedFileRefusal(wrongKindMessage(owner, alphabetakey::data, value, expected));
    }
    return {};
}

// Refuses the file at the first value of the plot's records of another kind than its key's;
// what a record keeps of its inclusion is checked as an inclusion.
Done wrongKindInPlot(const Dictionary& roots)
{
    using enum ValueKind;
    // Curve records take the inclusion key kinds plus their points, first alpha, index and a
    // nested inclusion record.
    static const RecordKinds curveKinds = withPlotStyle(inclusionKeyKinds() + RecordKinds{
        {alphabetakey::data, list}, {alphabetakey::alpha0, number}, {alphabetakey::index, wholeNumber},
        {fluidkey::inclusion, record}});
    // Point records take the fluid key kinds plus the marker's pressure.
    static const RecordKinds pointKinds = withPlotStyle(fluidKeyKinds() + RecordKinds{{alphabetakey::Ph, number}});
    static const RecordKinds correlationKinds = withPlotStyle(
        {{alphabetakey::name, text}, {alphabetakey::path, text}, {alphabetakey::data, list}});
    for (const Value& element : roots.arrayValue(kCurvesKey)) {
        const Dictionary curve = element.toDictionary();
        // The curve's quoted name goes into every refusal message, so the user can find the bad
        // record.
        const QString owner = QObject::tr("curve record %1").arg(quotedText(curve.stringValue(inclusionkey::name)));
        if (Done kinds = wrongKindInRecord(curve, owner, curveKinds); !kinds)
            return kinds;
        if (Done kinds = wrongCurvePoints(curve, owner); !kinds)
            return kinds;
        // The inclusion a curve keeps is checked with the inclusion rules, whether present or not.
        if (Done kinds = wrongKindInInclusion(curve.dictionaryValue(fluidkey::inclusion)); !kinds)
            return kinds;
    }
    for (const Value& element : roots.arrayValue(kPointsKey)) {
        const Dictionary point = element.toDictionary();
        const QString owner = QObject::tr("point record %1").arg(quotedText(point.stringValue(fluidkey::name)));
        if (Done kinds = wrongKindInRecord(point, owner, pointKinds); !kinds)
            return kinds;
        // A marker's copied inclusion is checked the same way as a curve's.
        if (Done kinds = wrongKindInInclusion(point.dictionaryValue(fluidkey::inclusion)); !kinds)
            return kinds;
    }
    for (const Value& element : roots.arrayValue(kCorrelationsKey)) {
        const Dictionary correlation = element.toDictionary();
        const QString name = quotedText(correlation.stringValue(alphabetakey::name));
        if (Done kinds = wrongKindInRecord(correlation, QObject::tr("correlation record %1").arg(name),
                                           correlationKinds);
            !kinds)
            return kinds;
        // Each fluid of a correlation line is checked against the fluid key kinds.
        if (Done kinds = wrongKindInRecords(correlation.arrayValue(alphabetakey::data),
                                            QObject::tr("fluid of correlation %1").arg(name),
                                            fluidKeyKinds());
            !kinds)
            return kinds;
    }
    return {};
}

}  // namespace

// Checks run in order: archive type, record lists, format object, missing keys, then value kinds.
// The document's state is replaced only after all of them pass, so a refused file leaves the open
// plot as it was.
Done CAlphaBetaPlotDocument::loadDataRepresentation(const QByteArray& data, const QString&)
{
    const QStringList recordLists{kCurvesKey, kPointsKey, kCorrelationsKey};
    const Outcome<Dictionary> roots = DocumentTypes::unarchiveRootsOfType(data, DocumentTypes::AlphaBetaPlot);
    if (!roots)
        return roots.refusal();
    // A damaged or foreign file is refused whole rather than opened half empty.
    for (const QString& key : recordLists)
        if (const std::optional<Value> wrong = notARecordIn(roots->value(key)))
            return damagedFileRefusal(damagedRootEntryMessage(key, *wrong, QObject::tr("a list of records")));
    // Null unless the entry holds a CPlotFormat object.
    const auto format = roots->value(kPlotFormatKey).toObject<CPlotFormat>();
    if (!format)
        return damagedFileRefusal(damagedRootEntryMessage(kPlotFormatKey, roots->value(kPlotFormatKey),
                                                          KeyedUnarchiver::objectKindText(typeid(CPlotFormat))));
    if (Done keys = missingRecordKeyOfPlot(roots.value()); !keys)
        return keys;
    if (Done kinds = wrongKindInPlot(roots.value()); !kinds)
        return kinds;
    // The old records' plot objects leave the view before the lists that hold their handles are
    // replaced.
    unplotAll();
    mAlphaBetaCurves = roots->value(kCurvesKey).toArray();
    mAlphaBetaPoints = roots->value(kPointsKey).toArray();
    mAlphaBetaCorrelations = roots->value(kCorrelationsKey).toArray();
    for (const Value& point : mAlphaBetaPoints) {
        Dictionary marker = point.toDictionary();
        // A marker's curve counts only when it equals one of the loaded curves; otherwise the
        // reference is dropped.
        if (marker.contains(fluidkey::curve) && mAlphaBetaCurves.indexOf(marker.value(fluidkey::curve)) < 0)
            marker.remove(fluidkey::curve);  // only a curve of this document
    }
    mPlotFormat = format;
    // Without a view the records wait for plotData, which the window calls once its view exists.
    if (mPlotView)
        plotData();
    return {};
}

void CAlphaBetaPlotDocument::documentDidRevert()
{
    // After a revert the view is repainted and observers are told the lists and selection changed.
    redraw();
    postModifiedAndSelection();
}

// ---- Plotting ----

void CAlphaBetaPlotDocument::plotData()
{
    if (!mPlotView)
        return;
    // The view takes its axes and legend from the format before any object is added.
    mPlotView->setFromPlotFormat(*mPlotFormat);
    // Curves, then points, then correlation lines are added in that order, each getting its plot
    // object and handle.
    for (const Value& element : mAlphaBetaCurves) {
        Dictionary curve = element.toDictionary();
        plotAlphaBetaCurve(curve);
    }
    for (const Value& element : mAlphaBetaPoints) {
        Dictionary point = element.toDictionary();
        plotAlphaBetaPoint(point);
    }
    for (const Value& element : mAlphaBetaCorrelations) {
        Dictionary correlation = element.toDictionary();
        plotAlphaBetaCorrelation(correlation);
    }
}

// Does nothing without a view, so a record is never left with a handle to an object outside a
// view.
void CAlphaBetaPlotDocument::plotAlphaBetaCurve(Dictionary& curve)
{
    if (!mPlotView)
        return;
    auto object = std::make_shared<CGraphCurve>();
    object->setSelectable(true);
    // Only alpha and beta of each stored point are plotted; the pressure stays in the record for
    // interpolation.
    for (const Value& point : curve.arrayValue(alphabetakey::data)) {
        const Array values = point.toArray();
        object->addPoint(values.at(0).toFloat(), values.at(1).toFloat(), false);
    }
    attachPlotObject(curve, runtimekey::graphCurve, object);
    object->setName(curve.stringValue(inclusionkey::name));
    // Only curves go into the legend; points and correlation lines are added to the view alone.
    mPlotView->includesIntoLegend(object);
    mPlotView->addGraphObject(object);
    redraw();
}

void CAlphaBetaPlotDocument::plotAlphaBetaPoint(Dictionary& point)
{
    if (!mPlotView)
        return;
    // The marker sits at the record's alpha and beta.
    auto object =
        CGraphStringPoint::newGraphStringPoint(point.floatValue(fluidkey::alpha), point.floatValue(fluidkey::beta));
    object->setSelectable(true);
    attachPlotObject(point, runtimekey::graphPoint, object);
    object->setSelector(markerCodeFromNumber(point.intValue(alphabetakey::selector)));
    object->setLabel(point.stringValue(fluidkey::name));
    // New markers follow the document's current label setting.
    object->setShowLabel(mShowLabels);
    object->setName(point.stringValue(fluidkey::name));
    mPlotView->addGraphObject(object);
    redraw();
}

void CAlphaBetaPlotDocument::plotAlphaBetaCorrelation(Dictionary& correlation)
{
    if (!mPlotView)
        return;
    auto object = std::make_shared<CGraphStringPointCurve>();
    object->setSelectable(true);
    object->setName(correlation.stringValue(alphabetakey::name));
    // Each fluid becomes a named point of the line, in the order the correlation keeps them.
    for (const Value& entry : correlation.arrayValue(alphabetakey::data)) {
        const Dictionary fluid = entry.toDictionary();
        object->addPoint(fluid.stringValue(fluidkey::name), fluid.floatValue(fluidkey::alpha),
                         fluid.floatValue(fluidkey::beta));
    }
    attachPlotObject(correlation, runtimekey::graphCurve, object);
    object->setSelector(markerCodeFromNumber(correlation.intValue(alphabetakey::selector)));
    mPlotView->addGraphObject(object);
    redraw();
}

// Takes every record's plot object out of the view (before the records are replaced).
void CAlphaBetaPlotDocument::unplotAll()
{
    // Tries both run-time keys on every record, since curves and correlation lines use graphCurve
    // and points use graphPoint; unplot does nothing for an absent key.
    for (const Array& list : {mAlphaBetaCurves, mAlphaBetaPoints, mAlphaBetaCorrelations})
        for (const Value& element : list) {
            Dictionary record = element.toDictionary();
            for (const QString& key : {runtimekey::graphCurve, runtimekey::graphPoint}) {
                unplot(record, key);
                record.remove(key);
            }
        }
}

// Takes a record's plot object out of the legend, the selection and the view.
void CAlphaBetaPlotDocument::unplot(const Dictionary& record, const QString& key)
{
    const GraphObjectPtr object = plotObjectOf(record, key);
    if (!object || !mPlotView)
        return;
    // The selection is cleared first, so the view never keeps a removed object as selected.
    if (mPlotView->selectedObject() == object.get())
        mPlotView->setSelectedObject(nullptr);
    mPlotView->removeFromLegend(object.get());
    mPlotView->removeGraphObject(object.get());
}

// ---- Removal and order ----

void CAlphaBetaPlotDocument::removeAlphaBetaCurve(const Dictionary& curve)
{
    // Marks the change, takes the object out of the view, then removes the record by equality.
    updateChangeCount(ChangeDone);
    unplot(curve, runtimekey::graphCurve);
    mAlphaBetaCurves.removeAt(mAlphaBetaCurves.indexOf(curve));
    // Markers placed on the removed curve lose their curve reference and keep their own values.
    for (const Value& point : mAlphaBetaPoints) {
        Dictionary marker = point.toDictionary();
        if (marker.value(fluidkey::curve).toDictionary() == curve)
            marker.remove(fluidkey::curve);
    }
    redraw();
    postModifiedAndSelection();
}

void CAlphaBetaPlotDocument::removeAlphaBetaPoint(const Dictionary& point)
{
    updateChangeCount(ChangeDone);
    unplot(point, runtimekey::graphPoint);
    mAlphaBetaPoints.removeAt(mAlphaBetaPoints.indexOf(point));
    redraw();
    postModifiedAndSelection();
}

void CAlphaBetaPlotDocument::removeAlphaBetaCorrelation(const Dictionary& correlation)
{
    updateChangeCount(ChangeDone);
    unplot(correlation, runtimekey::graphCurve);
    mAlphaBetaCorrelations.removeAt(mAlphaBetaCorrelations.indexOf(correlation));
    redraw();
    postModifiedAndSelection();
}

void CAlphaBetaPlotDocument::sortAlphaBetaCurves(CurveOrder order)
{
    // Remembers the order asked for; the sort marks the document changed but neither redraws nor
    // posts a notice.
    mSorted = order;
    mAlphaBetaCurves.sort(order == CurveOrder::byFirstAlpha ? alphaBetaCurveCompareUsingAlpha
                                                            : alphaBetaCurveCompareUsingIndex);
    updateChangeCount(ChangeDone);
}

// ---- Interpolation ----

double CAlphaBetaPlotDocument::getBetaFromAlpha(const Dictionary& curve, double alpha, double* pressure) const
{
    // Reads beta at alpha from the curve's points, with the pressure interpolated alongside.
    return interpolateOnCurve(curve, CurveElement::alpha, CurveElement::beta, alpha, pressure);
}

double CAlphaBetaPlotDocument::getAlphaFromBeta(const Dictionary& curve, double beta, double* pressure) const
{
    // The inverse lookup, reading alpha at beta over the same segments.
    return interpolateOnCurve(curve, CurveElement::beta, CurveElement::alpha, beta, pressure);
}

// ---- Markers, labels, correlations ----

void CAlphaBetaPlotDocument::setShowLabels(bool show)
{
    // Stored so markers plotted later follow it; markers already on the plot are updated below.
    mShowLabels = show;
    // Records with no point object, or whose object is not a CGraphPoint, are skipped.
    for (const Value& point : mAlphaBetaPoints)
        if (auto object =
                std::dynamic_pointer_cast<CGraphPoint>(plotObjectOf(point.toDictionary(), runtimekey::graphPoint)))
            object->setShowLabel(show);
}

Dictionary CAlphaBetaPlotDocument::setAlphaBetaMarker(double alpha, double beta, double CO2, double N2, double H2S,
                                                      double pressure, const std::optional<Dictionary>& curve)
{
    updateChangeCount(ChangeDone);
    // A marker on a curve is named after the curve and its alpha, so curve "Inc1" and alpha 0.4125
    // give "Inc1: 0.412".
    const QString name = curve
                             ? formatString("%s: %.3f", qPrintable(curve->stringValue(inclusionkey::name)), alpha)
                             : unlabelledPointName(alpha, beta, CO2, N2, H2S);
    Dictionary marker = pointRecord(alpha, beta, CO2, N2, H2S, name);
    marker.setValue(alphabetakey::Ph, pressure);
    if (curve) {
        // The marker keeps the curve record itself, which the loader later matches against the
        // curve list.
        marker.setValue(fluidkey::curve, *curve);
        if (curve->contains(fluidkey::inclusion))
            marker.setValue(fluidkey::inclusion, curve->dictionaryValue(fluidkey::inclusion).deepCopy());
    }
    mAlphaBetaPoints.append(marker);
    plotAlphaBetaPoint(marker);
    // The new marker becomes the selection, which postModifiedAndSelection then announces.
    if (mPlotView)
        mPlotView->setSelectedObject(plotObjectOf(marker, runtimekey::graphPoint).get());
    postModifiedAndSelection();
    return marker;
}

std::optional<Dictionary> CAlphaBetaPlotDocument::addAlphaBetaCorrelation()
{
    DocumentController* controller = DocumentController::sharedDocumentController();
    if (!controller)
        return std::nullopt;
    // An empty path means the user cancelled the open panel.
    const QString path = controller->runModalOpenPanel({DocumentTypes::FluidModelExtension});
    if (path.isEmpty())
        return std::nullopt;
    // A document the user has open is read as it is and stays open; any other file is
    // read without being listed or shown.
    Array fluids;
    // An open fluid-model document supplies its live fluids, including edits not yet saved.
    if (auto* open = dynamic_cast<CFluidModelDataDocument*>(controller->documentForFile(path))) {
        fluids = open->fluids();
    } else {
        // A local reader that reads the file and goes away when this branch ends.
        CFluidModelDataDocument reader;
        if (Done read = reader.readFromFile(path); !read) {
            alertFileProblem(tr("opened"), path, read.refusal().sentence);
            return std::nullopt;
        }
        fluids = reader.fluids();
    }

    Array entries;
    for (const Value& element : fluids) {
        const Dictionary fluid = element.toDictionary();
        // Only alpha-beta fluids take part; other fluid types are skipped.
        if (fluidTypeOf(fluid) != FluidType::alphaBeta)
            continue;
        // A fluid lacking any of the eight correlation keys is left out, so a file with none of
        // them still yields a line, just without points.
        const bool complete = std::all_of(kCorrelationFluidKeys.begin(), kCorrelationFluidKeys.end(),
                                          [&](const QString& key) { return fluid.contains(key); });
        if (!complete)
            continue;  // never an entry built from missing values
        Dictionary entry;
        for (const QString& key : kCorrelationFluidKeys)
            entry.setValue(key, fluid.value(key));
        entries.append(entry);
    }
    // The line is named after the file's complete base name, so "field.b.ext" gives "field.b"; the
    // path is kept too.
    Dictionary correlation{{alphabetakey::name, QFileInfo(path).completeBaseName()},
                           {alphabetakey::path, path},
                           {alphabetakey::size, 1},
                           {alphabetakey::selector, code_number(kMarkerCode)},
                           {alphabetakey::color, Color::black()},
                           {alphabetakey::data, entries}};
    updateChangeCount(ChangeDone);
    mAlphaBetaCorrelations.append(correlation);
    plotAlphaBetaCorrelation(correlation);
    postModified();
    redraw();
    // Brings the plot window to the front, since the open panel may have left another window
    // active.
    if (mPlotView && mPlotView->window()) {
        mPlotView->window()->raise();
        mPlotView->window()->activateWindow();
    }
    return correlation;
}

// ---- Panel pages and menus ----

void CAlphaBetaPlotDocument::onShowAlphaBetaPanelPage1(QObject*)
{
    // Shows the panel's curves page; the other two handlers show the fluids and correlations
    // pages.
    InspectorPanels::current().selectAlphaBetaPage(AlphaBetaPanelPage::Curves);
}

void CAlphaBetaPlotDocument::onShowAlphaBetaPanelPage2(QObject*)
{
    InspectorPanels::current().selectAlphaBetaPage(AlphaBetaPanelPage::Fluids);
}

void CAlphaBetaPlotDocument::onShowAlphaBetaPanelPage3(QObject*)
{
    InspectorPanels::current().selectAlphaBetaPage(AlphaBetaPanelPage::Correlations);
}

namespace {

// The page items.
const std::array<const QString*, 3> kPageActions{
    &actionname::showAlphaBetaPanelPage1, &actionname::showAlphaBetaPanelPage2, &actionname::showAlphaBetaPanelPage3};

// The validation of a page item: ticked when the panel is on screen at that page.
ActionRow pageRow(const QString& action, AlphaBetaPanelPage page, std::function<void(QObject*)> show)
{
    // The validator always returns true, so the item stays enabled; it is ticked only while the
    // panel is on screen, and only for the page it is showing.
    return {action,
            [page](QAction* item) {
                const InspectorPanels& panels = InspectorPanels::current();
                if (item && panels.isAlphaBetaPanelVisible()) {
                    item->setCheckable(true);
                    item->setChecked(panels.alphaBetaSelectedPage() == page);
                }
                return true;
            },
            std::move(show)};
}

}  // namespace

void CAlphaBetaPlotDocument::answerDocumentActions()
{
    // Page items get the tick validator; the grid and fluid-properties items get no validator.
    answerActions({
        pageRow(actionname::showAlphaBetaPanelPage1, AlphaBetaPanelPage::Curves,
                [this](QObject* s) { onShowAlphaBetaPanelPage1(s); }),
        pageRow(actionname::showAlphaBetaPanelPage2, AlphaBetaPanelPage::Fluids,
                [this](QObject* s) { onShowAlphaBetaPanelPage2(s); }),
        pageRow(actionname::showAlphaBetaPanelPage3, AlphaBetaPanelPage::Correlations,
                [this](QObject* s) { onShowAlphaBetaPanelPage3(s); }),
        {actionname::calculateFvGrid, nullptr, [this](QObject* s) { calculateFvGrid(s); }},
        {actionname::calculateMacCainGrid, nullptr, [this](QObject* s) { calculateMacCainGrid(s); }},
        {actionname::calculateCompoGrid, nullptr, [this](QObject* s) { calculateCompoGrid(s); }},
        {actionname::calculateGORAPIGrid, nullptr, [this](QObject* s) { calculateGORAPIGrid(s); }},
        {actionname::showFluidPropertiesPanel, nullptr, [this](QObject* s) { showFluidPropertiesPanel(s); }},
    });
}

bool CAlphaBetaPlotDocument::validateAction(const QString& action, QAction* item)
{
    // Page items go to the base class, which runs their registered validators; every other item is
    // reported enabled.
    if (std::ranges::any_of(kPageActions, [&](const QString* page) { return *page == action; }))
        return Document::validateAction(action, item);
    return true;
}

// ---- Printing ----

void CAlphaBetaPlotDocument::printToDevice(QPagedPaintDevice& device) const
{
    // Printing needs the view, so a document without one prints nothing.
    if (mPlotView)
        printPlotViewToDevice(*mPlotView, device);
}

void CAlphaBetaPlotDocument::printDocument()
{
    if (mPlotView)
        printPlotViewWithDialog(*mPlotView, displayName());
}

// ---- Notifications ----

void CAlphaBetaPlotDocument::postModified()
{
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotModified, this);
}

void CAlphaBetaPlotDocument::postModifiedAndSelection()
{
    // The modified notice always comes before the selection notice.
    postModified();
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotSelection, this);
}

void CAlphaBetaPlotDocument::redraw()
{
    // Without a view there is nothing to repaint.
    if (mPlotView)
        mPlotView->update();
}

}  // namespace quorvel

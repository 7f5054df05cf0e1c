#include "app/CPhaseDiagDocument.h"

#include "app/AqueousIsoplethCurves.h"
#include "app/CPhaseDiagWindow.h"
#include "app/CalculationLog.h"
#include "app/DocumentTypes.h"
#include "app/PhaseDiagramCalculator.h"
#include "app/PhaseDiagramExports.h"
#include "app/Ports.h"
#include "app/RecordDrawings.h"
#include "characterisation/SpeciesIdentifier.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/PrintPanel.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CPlotFormat.h"
#include "plot/CPlotView.h"
#include "plot/CurvePalettes.h"
#include "plot/PlotDrawing.h"
#include "records/ArchivableObject.h"
#include "records/Color.h"
#include "records/FluidRecordKeys.h"
#include "records/KeyedUnarchiver.h"
#include "records/NotificationCenter.h"
#include "records/RecordKinds.h"
#include "records/StringFormat.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

const QString& kPhaseDiagramsKey = DocumentTypes::rootkey::phaseDiagrams;
const QString& kPlotFormatKey = DocumentTypes::rootkey::plotFormat;

// The validation of a page item: ticked when the panel is on screen at that page.
std::function<bool(QAction*)> tickedAtPage(PhaseDiagPanelPage page)
{
    return [page](QAction* item) {
        const InspectorPanels& panels = InspectorPanels::current();
        if (item && panels.isPhaseDiagPanelVisible()) {
            item->setCheckable(true);
            item->setChecked(panels.phaseDiagSelectedPage() == page);
        }
        return true;
    };
}

// A new document's plot: 0 to 300 °C, 0 to 500 bar, the legend at (20, 400).
constexpr float kNewMaxT = 300;
constexpr float kNewMaxP = 500;
constexpr float kNewLegendT = 20;
constexpr float kNewLegendP = 400;

// Branch extents start from these and get this margin above.
constexpr double kExtentStartT = 5000;
constexpr double kExtentStartP = 100000;
constexpr double kExtentMargin = 2;
constexpr float kRangeStep = 10;

// Last branch points closer than this (°C) meet at a critical point.
constexpr float kCriticalPointGap = 1;
constexpr float kCriticalPointSize = 3;
constexpr MarkerCode kCriticalPointMarker = MarkerCode::FilledCircle;

// The most characters of a name that a label or a marker's name keeps: more than any shows.
constexpr qsizetype kShownNameCharacters = 400;

// The aqueous line runs from 0 bar to this much above the trapping pressure.
constexpr double kAqueousLineHeadroom = 1.1;

// Whether the last point of a branch is known to be no critical point: its incipient phase, where
// the point holds one, is not the feed, as where a second liquid stops both branches together.
bool endsOffTheCriticalPoint(const CIsopleth& branch)
{
    const auto& points = branch.points();
    const auto last =
        std::find_if(points.rbegin(), points.rend(), [](const auto& point) { return point && point->isOrdinary(); });
    return last != points.rend() && !(*last)->otherz().empty() && (*last)->otherz() != branch.xref();
}

// The last point of the branch, whatever its kind; none without points.
std::optional<DiagramPoint> lastPointOf(const IsoplethPtr& branch)
{
    if (!branch)
        return std::nullopt;
    const auto& points = branch->points();
    const auto last = std::find_if(points.rbegin(), points.rend(), [](const auto& point) { return point != nullptr; });
    if (last == points.rend())
        return std::nullopt;
    return DiagramPoint{(*last)->T(), (*last)->P()};
}

// The ordinary point of the diagram's branches that `better` prefers to every other.
template <class Better>
std::optional<DiagramPoint> extremeOf(const CPhaseDiagram& diagram, Better better)
{
    std::optional<DiagramPoint> found;
    for (const IsoplethPtr& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()})
        if (branch)
            for (const IsoplethPointPtr& point : branch->points())
                if (point && point->isOrdinary() && (!found || better(DiagramPoint{point->T(), point->P()}, *found)))
                    found = DiagramPoint{point->T(), point->P()};
    return found;
}

// The equation of state a calculation's line in the log names (the alpha-beta model's is
// Peng-Robinson's with its own component data).
QString equationOfStateName(const CPhaseDiagram& diagram)
{
    return diagram.equationOfState() == EquationOfState::srk ? QStringLiteral("Soave-Redlich-Kwong")
                                                              : QStringLiteral("Peng-Robinson");
}

QString fluidNameOf(const CPhaseDiagram& diagram)
{
    return diagram.thermoModel().stringValue(fluidkey::name);
}

Color blue() { return Color::fromRgb(0, 0, 1); }
Color magenta() { return Color::fromRgb(1, 0, 1); }

// Each new envelope takes the first envelope colour no other envelope of the document shows.
Color envelopeColourBeside(const std::vector<PhaseDiagramPtr>& others, const Color& background)
{
    std::vector<Color> shown;
    for (const PhaseDiagramPtr& other : others)
        if (other && other->liquidIsopleth() && other->liquidIsopleth()->curveFormat())
            shown.push_back(other->liquidIsopleth()->curveFormat()->color());
    return curveColourBeside(CurveKind::envelope, shown, background);
}

// Each new isochore takes, for both its parts, the first isochore colour no other one-phase
// isochore of the document shows.
Color isochoreColourBeside(const std::vector<PhaseDiagramPtr>& diagrams, const Color& background)
{
    std::vector<Color> shown;
    for (const PhaseDiagramPtr& diagram : diagrams)
        for (const IsochorPtr& isochor : diagram ? diagram->monophasicIsochors() : std::vector<IsochorPtr>{})
            if (isochor && isochor->curveFormat())
                shown.push_back(isochor->curveFormat()->color());
    return curveColourBeside(CurveKind::isochore, shown, background);
}

void colourEnvelope(CPhaseDiagram& diagram, const Color& colour)
{
    for (const IsoplethPtr& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()})
        if (branch && branch->curveFormat())
            branch->curveFormat()->setColor(colour);
}

// Takes every curve of an isochore part and of its trapping lines out of the plot.
void unplotIsochore(const IsochorPtr& isochor)
{
    if (!isochor)
        return;
    setGraphCurve(*isochor, nullptr);
    for (const TrappingLinePtr& line : isochor->trappingLines())
        if (line)
            setGraphCurve(*line, nullptr);
}

void unplotDiagram(CPhaseDiagram& diagram)
{
    for (const IsoplethPtr& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()})
        if (branch)
            setGraphCurve(*branch, nullptr);
    setCriticalPoint(diagram, nullptr);
    for (const auto* list : {&diagram.biphasicIsochors(), &diagram.monophasicIsochors()})
        for (const IsochorPtr& isochor : *list)
            unplotIsochore(isochor);
}

bool eraseFrom(std::vector<IsochorPtr>& list, const IsochorPtr& isochor)
{
    return isochor && std::erase(list, isochor) > 0;
}

// The diagram holding the isochore: its own link, or the document's diagram that lists it.
PhaseDiagramPtr diagramOf(const IsochorPtr& isochor, const std::vector<PhaseDiagramPtr>& diagrams)
{
    if (PhaseDiagramPtr linked = isochor->phaseDiagram())
        return linked;
    for (const PhaseDiagramPtr& diagram : diagrams)
        for (const auto* list : {&diagram->biphasicIsochors(), &diagram->monophasicIsochors()})
            if (std::find(list->begin(), list->end(), isochor) != list->end())
                return diagram;
    return nullptr;
}

// After loading: every isochore knows its diagram and every trapping line its isochore,
// also when the file left a link out.
void relinkRecords(const PhaseDiagramPtr& diagram)
{
    for (const auto* list : {&diagram->biphasicIsochors(), &diagram->monophasicIsochors()})
        for (const IsochorPtr& isochor : *list) {
            if (!isochor->phaseDiagram())
                isochor->setPhaseDiagram(diagram);
            for (const TrappingLinePtr& line : isochor->trappingLines())
                if (line && !line->isochor())
                    line->setIsochor(isochor);
        }
}

// The phase diagrams of a decoded list; refused when it is no list or holds anything else.
Outcome<std::vector<PhaseDiagramPtr>> diagramsOf(const Value& list)
{
    const auto refusal = [](const Value& found) {
        return Refusal{RefusalCode::unreadable,
                       damagedRootEntryMessage(kPhaseDiagramsKey, found,
                                               QObject::tr("a list of %1 objects")
                                                   .arg(ArchivableClasses::classNameOf(typeid(CPhaseDiagram))))};
    };
    if (!list.isArray())
        return refusal(list);
    std::vector<PhaseDiagramPtr> diagrams;
    for (const Value& element : list.toArray()) {
        auto diagram = element.toObject<CPhaseDiagram>();
        if (!diagram)
            return refusal(element);
        diagrams.push_back(std::move(diagram));
    }
    return diagrams;
}

// The plain dictionary saved for an aqueous isopleth, with its curve where it has one.
Value aqueousIsoplethEntry(const AqueousIsoplethRecord& isopleth)
{
    Dictionary entry;
    entry.setValue(DocumentTypes::aqueouskey::name, Value(isopleth.name));
    entry.setValue(DocumentTypes::aqueouskey::methaneMolality, Value(isopleth.methane));
    entry.setValue(DocumentTypes::aqueouskey::naclMolality, Value(isopleth.nacl));
    if (!isopleth.curve.points.empty())
        entry.setValue(DocumentTypes::aqueouskey::curve,
                       Value(keptCurveEntry({isopleth.methane, isopleth.nacl}, isopleth.curve)));
    return Value(entry);
}

// A file's aqueous isopleths, their curves as kept or computed again, and why each that has no curve has none.
struct ReadAqueousIsopleths
{
    std::vector<AqueousIsoplethPtr> isopleths;
    std::vector<std::string> notes;
};

// Why an entry of a file's aqueous isopleths is damaged, naming the entry, the field and what
// it holds: none when it is a brine of the model's range.
std::optional<QString> damagedAqueousEntry(const Value& element, qsizetype index)
{
    const QString& key = DocumentTypes::rootkey::aqueousIsopleths;
    if (!element.isDictionary())
        return damagedRootEntryMessage(key, element,
                                       QObject::tr("a list of dictionaries of a name and two molalities"));
    const Dictionary entry = element.toDictionary();
    const auto wrong = [&](const QString& field, const QString& expected) {
        return QObject::tr("The archive's \"%1\" entry is damaged: the \"%2\" of its isopleth %3 is %4, where %5 is "
                           "expected.")
            .arg(key, field)
            .arg(index + 1)
            .arg(describedValue(entry.value(field)), expected);
    };
    if (!entry.value(DocumentTypes::aqueouskey::name).isString())
        return wrong(DocumentTypes::aqueouskey::name, QObject::tr("a text"));
    for (const QString& field : {DocumentTypes::aqueouskey::methaneMolality, DocumentTypes::aqueouskey::naclMolality})
        if (!entry.value(field).isNumber())
            return wrong(field, QObject::tr("a number"));
    const double methane = entry.value(DocumentTypes::aqueouskey::methaneMolality).toDouble();
    const double nacl = entry.value(DocumentTypes::aqueouskey::naclMolality).toDouble();
    if (const Done brine = aqueous::checkBrine(methane, nacl); !brine) {
        const QString field = aqueous::checkBrine(methane, 0) ? DocumentTypes::aqueouskey::naclMolality
                                                                : DocumentTypes::aqueouskey::methaneMolality;
        return wrong(field, QObject::tr("a molality of the aqueous model's range (%1)").arg(brine.refusal().sentence));
    }
    return std::nullopt;
}

// The aqueous isopleths of a file's entry (none when the file has no such entry), their
// curves as kept where they may be trusted and computed again where not, and their names made
// again from their molalities (a saved name that says otherwise is not shown); refused when it
// is no list of brines of the model's range.
Outcome<ReadAqueousIsopleths> aqueousIsoplethsOf(const Value& list)
{
    ReadAqueousIsopleths read;
    if (list.isNull())
        return read;
    if (!list.isArray())
        return Refusal{RefusalCode::unreadable,
                       damagedRootEntryMessage(DocumentTypes::rootkey::aqueousIsopleths, list,
                                               QObject::tr("a list of dictionaries of a name and two molalities"))};
    if (const qsizetype count = list.toArray().size(); count > CPhaseDiagDocument::kMostAqueousIsopleths)
        return Refusal{RefusalCode::unreadable,
                       QObject::tr("The archive's \"%1\" entry holds %2 aqueous isopleths, more than the %3 a phase "
                                   "diagram may hold.")
                           .arg(DocumentTypes::rootkey::aqueousIsopleths)
                           .arg(count)
                           .arg(CPhaseDiagDocument::kMostAqueousIsopleths)};
    std::vector<aqueous::Brine> brines;
    std::vector<Value> kept;
    for (qsizetype index = 0; index < list.toArray().size(); ++index) {
        const Value& element = list.toArray().at(index);
        if (const std::optional<QString> damaged = damagedAqueousEntry(element, index))
            return Refusal{RefusalCode::unreadable, *damaged};
        const Dictionary entry = element.toDictionary();
        brines.push_back({entry.value(DocumentTypes::aqueouskey::methaneMolality).toDouble(),
                          entry.value(DocumentTypes::aqueouskey::naclMolality).toDouble()});
        kept.push_back(entry.value(DocumentTypes::aqueouskey::curve));
    }
    std::vector<Outcome<aqueous::Isopleth>> curves = keptOrComputedCurves(brines, kept);
    QStringList taken;
    for (std::size_t index = 0; index < brines.size(); ++index) {
        auto isopleth = std::make_shared<AqueousIsoplethRecord>();
        isopleth->methane = brines[index].methane;
        isopleth->nacl = brines[index].nacl;
        isopleth->name = uniqueName(aqueous::isoplethName(isopleth->methane, isopleth->nacl), taken);
        taken << isopleth->name;
        if (Outcome<aqueous::Isopleth>& curve = curves[index])
            isopleth->curve = std::move(curve).value();
        else  // kept as saved, with no curve to draw
            read.notes.push_back(QObject::tr("The aqueous isopleth %1 has no curve: %2\n")
                                     .arg(quotedText(isopleth->name), curve.refusal().sentence)
                                     .toStdString());
        read.isopleths.push_back(std::move(isopleth));
    }
    return read;
}

// Writes the log's lines naming each diagram an earlier version calculated with Peng-Robinson
// although its fluid names another equation of state.
void writeEarlierEquationOfStateNotes(const std::vector<PhaseDiagramPtr>& diagrams, const NoteSink& notes)
{
    for (const PhaseDiagramPtr& diagram : diagrams)
        if (const std::optional<EquationOfState> named = diagram->earlierFluidEquationOfState())
            notes.write(QObject::tr("The phase diagram \u201c%1\u201d was calculated with %2 by an earlier "
                                    "version, although its fluid names %3: its numbers are %2 ones. Calculate "
                                    "the fluid's phase envelope again for %3 ones.\n")
                            .arg(diagram->name(), equationOfStateName(diagram->equationOfState()),
                                 equationOfStateName(*named)));
}

void Msg_noTrappingPressure(double T)
{
    showAlert(QObject::tr("The isochor has no pressure at %1 °C: no trapping line was set.")
                  .arg(formatLocaleString("%.1f", T)));
}

// Writes the log's lines naming where a second liquid appears beside the envelope's branches.
void writeSecondLiquidNotes(const Envelope& traced, const NoteSink& notes)
{
    const auto note = [&](const QString& sentence) { notes.writeLine(sentence); };
    for (const ThreePhaseStretch& stretch : traced.bubbleBreaks)
        note(formatLocaleString("A second liquid appears at %.2lf °C and %.2lf bar on the bubble-point branch; "
                                "the branch goes on from %.2lf °C and %.2lf bar.",
                                stretch.fromT.celsius(), stretch.fromP.bar(), stretch.toT.celsius(), stretch.toP.bar()));
    if (const std::optional<ThreePhaseStretch>& start = traced.threePhasesAtStart)
        note(formatLocaleString("A second liquid appears on the bubble-point branch between %.2lf and "
                                "%.2lf °C; the branch starts at %.2lf °C and %.2lf bar.",
                                start->fromT.celsius(), start->toT.celsius(), start->toT.celsius(), start->toP.bar()));
    for (const ThreePhaseStretch& stretch : traced.dewBreaks)
        note(formatLocaleString("A second liquid appears at %.2lf °C and %.2lf bar on the dew-point branch; "
                                "the branch goes on from %.2lf °C and %.2lf bar.",
                                stretch.fromT.celsius(), stretch.fromP.bar(), stretch.toT.celsius(), stretch.toP.bar()));
    if (const std::optional<EnvelopePlace>& dewStop = traced.secondLiquidOnDewBranch)
        note(formatLocaleString("A second liquid appears at %.2lf °C and %.2lf bar on the dew-point branch, "
                                "which stops there.",
                                dewStop->T.celsius(), dewStop->P.bar()));
}

QString homogenisationName(Homogenisation homog)
{
    return homog == Homogenisation::toLiquid ? QStringLiteral("liquid") : QStringLiteral("vapour");
}

// What the log says of each calculation: what it made, of which fluid, with which equation.
// A new envelope's line, with the note of a pure species drawn below its triple point.
LogReport envelopeCalculationLine(const CPhaseDiagram& diagram)
{
    const auto place = [](const std::optional<DiagramPoint>& point) {
        return point ? formatLocaleString("%.2f \u00b0C, %.2f bar", point->celsius, point->bar) : QStringLiteral("none");
    };
    LogReport report(LogReport::LineEnd::lf);
    report.format("Phase envelope of \u201c%@\u201d, calculated with %@: critical point %@; cricondenbar %@; "
                  "cricondentherm %@.",
                  fluidNameOf(diagram), equationOfStateName(diagram), place(criticalPointOf(diagram)),
                  place(cricondenbarOf(diagram)), place(cricondenthermOf(diagram)));
    if (const std::optional<QString> note = belowTriplePointNote(diagram, false))
        report.line(*note);
    return report;
}

LogReport isochoreCalculationLine(const CPhaseDiagram& diagram, const CIsochor& isochore)
{
    return LogReport(LogReport::LineEnd::lf)
        .format("Isochor \u201c%@\u201d of \u201c%@\u201d, calculated with %@ from Th %.2f \u00b0C (homogenisation to "
                "%@) and Ph %.2f bar.",
                isochore.name(), fluidNameOf(diagram), equationOfStateName(diagram), isochore.Th(),
                homogenisationName(isochore.homog()), isochore.Ph());
}

LogReport trappingLineCalculationLine(const CPhaseDiagram& diagram, const CIsochor& isochore, const CTrappingLine& line)
{
    return LogReport(LogReport::LineEnd::lf)
        .format("Trapping line on the isochore \u201c%@\u201d of \u201c%@\u201d, calculated with %@: %.2f \u00b0C, "
                "%.2f bar.",
                isochore.name(), fluidNameOf(diagram), equationOfStateName(diagram), line.trapCelsius(), line.Ptrap());
}

}  // namespace

void Msg_IsoplethLLG(const std::optional<EnvelopePlace>& at) { showAlert(liquidLiquidGasSentence(at)); }

std::optional<DiagramPoint> criticalPointOf(const CPhaseDiagram& diagram)
{
    const std::optional<DiagramPoint> liquid = lastPointOf(diagram.liquidIsopleth());
    const std::optional<DiagramPoint> vapour = lastPointOf(diagram.vapourIsopleth());
    // In single precision, as the plot reads its curves' last points.
    if (!liquid || !vapour || !(std::fabs(float(liquid->celsius) - float(vapour->celsius)) < kCriticalPointGap)
        || endsOffTheCriticalPoint(*diagram.liquidIsopleth()))
        return std::nullopt;
    return liquid;
}

std::optional<DiagramPoint> cricondenbarOf(const CPhaseDiagram& diagram)
{
    return extremeOf(diagram, [](const DiagramPoint& a, const DiagramPoint& b) { return a.bar > b.bar; });
}

std::optional<DiagramPoint> cricondenthermOf(const CPhaseDiagram& diagram)
{
    return extremeOf(diagram, [](const DiagramPoint& a, const DiagramPoint& b) { return a.celsius > b.celsius; });
}

std::optional<QString> belowTriplePointNote(const CPhaseDiagram& diagram, bool forFile)
{
    QString species;
    int present = 0;
    for (const Value& element : diagram.thermoModel().arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        if (component.doubleValue(componentkey::mole) > 0) {
            ++present;
            species = component.stringValue(componentkey::name);
        }
    }
    const std::optional<TriplePoint> found = present == 1 ? triplePointOf(getSpeciesIdentifier(species)) : std::nullopt;
    const std::optional<DiagramPoint> coldest =
        extremeOf(diagram, [](const DiagramPoint& a, const DiagramPoint& b) { return a.celsius < b.celsius; });
    if (!found || !coldest)
        return std::nullopt;
    const TriplePoint triple = *found;
    if (coldest->celsius >= units::celsiusOfKelvin(triple.T))
        return std::nullopt;
    const char* const note = "Pure %@ is solid below its triple point (%.2f \u00b0C, %.2f bar): its curve is drawn on "
                             "down to %.2f \u00b0C, %.2f bar, where the liquid it draws is not stable.";
    const double tripleT = units::celsiusOfKelvin(triple.T);
    return forFile ? formatString(note, species, tripleT, triple.P, coldest->celsius, coldest->bar)
                   : formatLocaleString(note, species, tripleT, triple.P, coldest->celsius, coldest->bar);
}

Outcome<aqueous::IsoplethPoint> CPhaseDiagDocument::aqueousCrossing(const CIsochor& isochor,
                                                                    const AqueousIsoplethRecord& isopleth)
{
    return aqueous::crossing(
        [&isochor](Temperature T) -> std::optional<Pressure> {
            // Only where the isochore is drawn, the stretch a trapping line can stand on.
            if (isochor.getPressure(T.celsius(), nullptr) <= 0)
                return std::nullopt;
            return isochor.homogeneousPressure(T);
        },
        Temperature::fromCelsius(isochor.Th()), isopleth.methane, isopleth.nacl);
}

CPhaseDiagDocument::CPhaseDiagDocument() : mPlotFormat(std::make_shared<CPlotFormat>())
{
    registerPhaseDiagramClasses();
    mPhaseDiagrams.reserve(10);
    CPlotFormat& format = *mPlotFormat;
    format.setMinX(0);
    format.setCurrentMinX(0);
    format.setMaxX(kNewMaxT);
    format.setCurrentMaxX(kNewMaxT);
    format.setMinY(0);
    format.setCurrentMinY(0);
    format.setMaxY(kNewMaxP);
    format.setCurrentMaxY(kNewMaxP);
    format.setLegendX(kNewLegendT);
    format.setLegendY(kNewLegendP);
    answerActions({
        {actionname::showPhaseDiagPanelPage1, tickedAtPage(PhaseDiagPanelPage::Isopleths),
         [this](QObject* s) { onShowPhaseDiagPanelPage1(s); }},
        {actionname::showPhaseDiagPanelPage2, tickedAtPage(PhaseDiagPanelPage::Isochors),
         [this](QObject* s) { onShowPhaseDiagPanelPage2(s); }},
        {actionname::showPhaseDiagPanelPage3, tickedAtPage(PhaseDiagPanelPage::Volumes),
         [this](QObject* s) { onShowPhaseDiagPanelPage3(s); }},
        {actionname::showPhaseDiagPanelPage4, tickedAtPage(PhaseDiagPanelPage::Trapping),
         [this](QObject* s) { onShowPhaseDiagPanelPage4(s); }},
        {actionname::showPhaseDiagPanelPage5, tickedAtPage(PhaseDiagPanelPage::Aqueous),
         [this](QObject* s) { onShowPhaseDiagPanelPage5(s); }},
        {actionname::exportToASCII, nullptr, [this](QObject*) { PhaseDiagramExports(*this).exportToASCII(); }},
        {actionname::exportToLaTeX, nullptr, [this](QObject*) { PhaseDiagramExports(*this).exportToLaTeX(); }},
        {actionname::exportToHTML, nullptr, [this](QObject*) { PhaseDiagramExports(*this).exportToHTML(); }},
    });
}

CPhaseDiagDocument::~CPhaseDiagDocument()
{
    // Records the panel may still hold must not leave their curves in the closing view.
    unplotAll();
}

QString CPhaseDiagDocument::name() const
{
    return filePath().isEmpty() ? QString() : QFileInfo(filePath()).fileName();
}

void CPhaseDiagDocument::makeWindowControllers()
{
    auto controller = std::make_unique<CPhaseDiagWindow>();
    controller->setShouldCloseDocument(true);
    addWindowController(std::move(controller));
    InspectorPanels::current().showPhaseDiagPanel(this);
}

// ---- File ----

Outcome<QByteArray> CPhaseDiagDocument::dataRepresentationOfType(const QString&)
{
    if (mPlotView)
        mPlotView->updatePlotFormat(*mPlotFormat);
    Array diagrams;
    for (const PhaseDiagramPtr& diagram : mPhaseDiagrams)
        diagrams.append(Value(diagram));
    KeyedArchiver::RootList roots{{kPhaseDiagramsKey, diagrams}, {kPlotFormatKey, Value(mPlotFormat)}};
    // Written only when there are any: a document without keeps the bytes it always had.
    if (!mAqueousIsopleths.empty()) {
        Array isopleths;
        for (const AqueousIsoplethPtr& isopleth : mAqueousIsopleths)
            isopleths.append(aqueousIsoplethEntry(*isopleth));
        roots.append({DocumentTypes::rootkey::aqueousIsopleths, Value(isopleths)});
    }
    return archiveRoots(roots);
}

Done CPhaseDiagDocument::loadDataRepresentation(const QByteArray& data, const QString&)
{
    registerPhaseDiagramClasses();
    const Outcome<Dictionary> roots = DocumentTypes::unarchiveRootsOfType(data, DocumentTypes::PhaseDiagram);
    if (!roots)
        return roots.refusal();
    // A damaged or foreign file is refused whole rather than opened half empty.
    auto diagrams = diagramsOf(roots->value(kPhaseDiagramsKey));
    if (!diagrams)
        return damagedFileRefusal(diagrams.refusal().sentence);
    const auto format = roots->value(kPlotFormatKey).toObject<CPlotFormat>();
    if (!format)
        return damagedFileRefusal(damagedRootEntryMessage(kPlotFormatKey, roots->value(kPlotFormatKey),
                                                          KeyedUnarchiver::objectKindText(typeid(CPlotFormat))));
    auto aqueousIsopleths = aqueousIsoplethsOf(roots->value(DocumentTypes::rootkey::aqueousIsopleths));
    if (!aqueousIsopleths)
        return damagedFileRefusal(aqueousIsopleths.refusal().sentence);
    unplotAll();
    mAqueousHomogLine.reset();
    mAqueousIsopleths = std::move(aqueousIsopleths->isopleths);
    const NoteSink log = calculationLog();
    for (const std::string& note : aqueousIsopleths->notes)
        log.write(QString::fromStdString(note));
    mPhaseDiagrams = std::move(diagrams).value();
    for (const PhaseDiagramPtr& diagram : mPhaseDiagrams)
        relinkRecords(diagram);
    writeEarlierEquationOfStateNotes(mPhaseDiagrams, log);
    mPlotFormat = format;
    if (mPlotView)
        plotData();
    return {};
}

void CPhaseDiagDocument::placeLegendClearOfData()
{
    if (mPlotView)
        mPlotView->mLegend()->placeClearOfDataAtNextDraw();
}

void CPhaseDiagDocument::documentDidRevert()
{
    redraw();
    postModified();
}

// ---- Calculations ----

void CPhaseDiagDocument::calculateImmiscibilityLoop(const FluidRecord& fluid)
{
    // The fluid's own equation of state, which its diagram and every isochore on it keep.
    auto calculator = PhaseDiagramCalculator::make(fluidTypeOf(fluid), equationOfStateOf(fluid));
    const Outcome<Envelope> traced = calculator->calculateImmiscibilityLoop(fluid);
    const NoteSink log = calculationLog();
    if (traced && traced->metLiquidLiquidGas) {
        if (traced->liquidLiquidGasAt)
            log.writeLine(liquidLiquidGasSentence(traced->liquidLiquidGasAt));
        Msg_IsoplethLLG(traced->liquidLiquidGasAt);
    }
    if (traced)
        writeSecondLiquidNotes(traced.value(), log);
    if (traced) {
        const PhaseDiagramPtr& diagram = traced->diagram;
        QStringList taken;
        for (const PhaseDiagramPtr& other : mPhaseDiagrams)
            taken << (other ? other->name() : QString());
        diagram->setName(uniqueName(diagram->name(), taken));
        colourEnvelope(*diagram, envelopeColourBeside(mPhaseDiagrams, plotBackground()));
        mPhaseDiagrams.push_back(diagram);
        CLogWindow::sharedLogWindowCtroller()->write(envelopeCalculationLine(*diagram));
        plotIsoplethsOfPhaseDiagram(diagram);
        if (mPlotView)
            mPlotView->onAxisRangesByDefault(nullptr);
        placeLegendClearOfData();
        redraw();
        // A computed envelope is not lost without a prompt.
        updateChangeCount(ChangeDone);
    } else {
        if (traced.refusal().code == RefusalCode::threePhases)
            log.writeLine(traced.refusal().sentence);
        showAlert(traced.refusal().sentence);
    }
    calculator.reset();
    postModified();
}

bool CPhaseDiagDocument::calculateIsochor(const PhaseDiagramPtr& diagram, const std::optional<InclusionRecord>& inclusion,
                                          double Th, Homogenisation homog, IsochorPtr* monophasic, double Ph)
{
    const FluidType fluidType = diagram ? fluidTypeOf(diagram->thermoModel()) : FluidType::none;
    const EquationOfState eos = diagram ? diagram->equationOfState() : EquationOfState::pengRobinson;
    auto calculator = PhaseDiagramCalculator::make(fluidType, eos);
    const std::optional<Pressure> picked = Ph > 0 ? std::optional(Pressure::fromBar(Ph)) : std::nullopt;
    const Outcome<Isochores> made = calculator->calculateIsochors(diagram, inclusion ? &*inclusion : nullptr,
                                                                  Temperature::fromCelsius(Th), picked, homog);
    if (!made)
        showAlert(made.refusal().sentence);
    const IsochorPtr onePhase = made ? made->monophasic : nullptr;
    const IsochorPtr twoPhase = made ? made->biphasic : nullptr;
    if (onePhase || twoPhase) {
        const Color colour = isochoreColourBeside(mPhaseDiagrams, plotBackground());
        for (const IsochorPtr& part : {onePhase, twoPhase})
            if (part && part->curveFormat())
                part->curveFormat()->setColor(colour);
    }
    if (twoPhase)
        plotBiphasicIsochorCurve(twoPhase);
    if (onePhase) {
        plotMonophasicIsochorCurve(onePhase);
        // The two parts share their colour from the start, as they do once reopened.
        if (twoPhase && graphCurve(*onePhase) && graphCurve(*twoPhase))
            graphCurve(*onePhase)->setColorCousinship(graphCurve(*twoPhase).get());
    }
    if (monophasic)
        *monophasic = onePhase;
    if (onePhase && diagram)
        CLogWindow::sharedLogWindowCtroller()->write(isochoreCalculationLine(*diagram, *onePhase));
    placeLegendClearOfData();
    redraw();
    updateChangeCount(ChangeDone);
    if (onePhase && mPlotView && graphCurve(*onePhase))
        mPlotView->setSelectedObject(graphCurve(*onePhase).get());
    calculator.reset();
    postModified();
    return made.ok();
}

TrappingLinePtr CPhaseDiagDocument::addTrappingLineTo(const IsochorPtr& isochor, double T)
{
    if (!isochor)
        return nullptr;
    auto line = std::make_shared<CTrappingLine>();
    if (!line->attachToIsochor(isochor, T)) {
        Msg_noTrappingPressure(T);
        return nullptr;
    }
    plotTrappingLine(line);
    showTrappingPoint(*line);
    if (const PhaseDiagramPtr diagram = diagramOf(isochor, mPhaseDiagrams))
        CLogWindow::sharedLogWindowCtroller()->write(trappingLineCalculationLine(*diagram, *isochor, *line));
    if (mAqueousHomogLine && graphCurve(*mAqueousHomogLine))
        graphCurve(*mAqueousHomogLine)->setHidden(true);
    placeLegendClearOfData();
    redraw();
    updateChangeCount(ChangeDone);
    postModified();
    return line;
}

// ---- Aqueous isopleths ----

AqueousIsoplethPtr CPhaseDiagDocument::calculateAqueousIsopleth(double methane, double nacl)
{
    if (mAqueousIsopleths.size() >= std::size_t(kMostAqueousIsopleths)) {
        showAlert(tr("The phase diagram holds %1 aqueous isopleths, the most it may hold: delete one to add another.")
                      .arg(kMostAqueousIsopleths));
        return nullptr;
    }
    Outcome<aqueous::Isopleth> curve = std::move(AqueousIsoplethCalculator::isopleths({{methane, nacl}}).front());
    if (!curve) {
        showAlert(curve.refusal().sentence);
        return nullptr;
    }
    auto isopleth = std::make_shared<AqueousIsoplethRecord>();
    isopleth->methane = methane;
    isopleth->nacl = nacl;
    QStringList taken;
    for (const AqueousIsoplethPtr& other : mAqueousIsopleths)
        taken << other->name;
    isopleth->name = uniqueName(aqueous::isoplethName(methane, nacl), taken);
    isopleth->curve = std::move(curve).value();
    placeLegendClearOfData();  // a row longer, it may no longer fit where it stood
    insertAqueousIsopleth(isopleth, mAqueousIsopleths.size());
    if (undoManager())
        undoManager()->setActionName(tr("Aqueous Isopleth"));
    return isopleth;
}

void CPhaseDiagDocument::insertAqueousIsopleth(const AqueousIsoplethPtr& isopleth, std::size_t index)
{
    mAqueousIsopleths.insert(mAqueousIsopleths.begin() + std::ptrdiff_t(std::min(index, mAqueousIsopleths.size())),
                             isopleth);
    plotAqueousIsopleth(isopleth);
    if (undoManager())
        undoManager()->registerUndo(this, [this, isopleth] { removeAqueousIsopleth(isopleth); });
    redraw();
    updateChangeCount(ChangeDone);
    postModified();
}

void CPhaseDiagDocument::removeAqueousIsopleth(const AqueousIsoplethPtr& isopleth)
{
    const auto found = std::find(mAqueousIsopleths.begin(), mAqueousIsopleths.end(), isopleth);
    if (found == mAqueousIsopleths.end())
        return;
    const auto index = std::size_t(found - mAqueousIsopleths.begin());
    mAqueousIsopleths.erase(found);
    if (isopleth->drawing)
        setGraphCurve(*isopleth->drawing, nullptr);
    isopleth->drawing.reset();
    if (undoManager()) {
        undoManager()->registerUndo(this, [this, isopleth, index] { insertAqueousIsopleth(isopleth, index); });
        undoManager()->setActionName(tr("Delete Aqueous Isopleth"));
    }
    redraw();
    updateChangeCount(ChangeDone);
    postModified();
}

// ---- The aqueous homogenisation line ----

void CPhaseDiagDocument::setTemporaryAqueousHomogLine(double T, double P)
{
    if (mAqueousHomogLine) {
        setGraphCurve(*mAqueousHomogLine, nullptr);
        mAqueousHomogLine->points().clear();
    }
    mAqueousHomogLine = std::make_shared<CIsochor>();
    for (const double pressure : {0.0, kAqueousLineHeadroom * P}) {
        auto point = std::make_shared<CIsochorPoint>();
        point->setT(T);
        point->setP(pressure);
        mAqueousHomogLine->points().push_back(point);
    }
    mAqueousHomogLine->setName(formatString("Th (Aq.) = %.1f °C", T));
    plotTrappingLine(mAqueousHomogLine);
    if (const auto& curve = graphCurve(*mAqueousHomogLine)) {
        curve->setSelectable(false);
        curve->setSize(1);
        curve->setColor(magenta());
    }
    if (mPlotView)
        mPlotView->setSelectedPoint(float(T), float(P));
    redraw();
}

void CPhaseDiagDocument::hideTemporaryAqueousHomogLine()
{
    if (!mAqueousHomogLine || !graphCurve(*mAqueousHomogLine))
        return;
    graphCurve(*mAqueousHomogLine)->setHidden(true);
    redraw();
}

void CPhaseDiagDocument::removeAqueousHomogLine()
{
    if (mAqueousHomogLine)
        setGraphCurve(*mAqueousHomogLine, nullptr);
}

// ---- Removals ----

void CPhaseDiagDocument::removeTrappingLine(const TrappingLinePtr& line)
{
    if (!line)
        return;
    if (const IsochorPtr isochor = line->isochor())
        std::erase(isochor->trappingLines(), line);
    setGraphCurve(*line, nullptr);
    updateChangeCount(ChangeDone);
    postModified();
}

void CPhaseDiagDocument::deleteIsochor(const IsochorPtr& isochor)
{
    if (!isochor)
        return;
    // A trapping line is no part of an isochore: it leaves the isochore it stands on.
    if (auto line = std::dynamic_pointer_cast<CTrappingLine>(isochor)) {
        removeTrappingLine(line);
        return;
    }
    // Whichever parts are there go: the isochore and its sister, when it has one.
    const IsochorPtr sister = isochor->sister();
    if (const PhaseDiagramPtr diagram = diagramOf(isochor, mPhaseDiagrams)) {
        for (const IsochorPtr& part : {isochor, sister}) {
            eraseFrom(diagram->biphasicIsochors(), part);
            eraseFrom(diagram->monophasicIsochors(), part);
        }
    }
    unplotIsochore(isochor);
    unplotIsochore(sister);
    updateChangeCount(ChangeDone);
    postModified();
}

void CPhaseDiagDocument::removeFluidPhaseDiagram(const PhaseDiagramPtr& removed)
{
    // Held here: the caller's pointer may be the list's own element, gone once erased.
    const PhaseDiagramPtr diagram = removed;
    if (!diagram)
        return;
    std::erase(mPhaseDiagrams, diagram);
    unplotDiagram(*diagram);
    updateChangeCount(ChangeDone);
    postModified();
}

// ---- Drawing ----

void CPhaseDiagDocument::plotData()
{
    if (!mPlotView)
        return;
    mPlotView->setFromPlotFormat(*mPlotFormat);
    for (const PhaseDiagramPtr& diagram : mPhaseDiagrams) {
        plotIsoplethsOfPhaseDiagram(diagram);
        plotIsochorsOfPhaseDiagram(diagram);
    }
    for (const AqueousIsoplethPtr& isopleth : mAqueousIsopleths)
        plotAqueousIsopleth(isopleth);
    // Drawing the branches widens the default ranges and shows them; the file's own view comes back.
    const CPlotFormat& format = *mPlotFormat;
    mPlotView->setXYRange(format.currentMinX(), format.currentMaxX(), format.currentMinY(), format.currentMaxY());
}

namespace {

// A new selectable curve through the record's points, owned by the record, named and
// styled after it, standing for it and added to the view.
template <class Record, class BreakFlag>
void drawRecord(CPlotView& view, const std::shared_ptr<Record>& record, BreakFlag breakFlag)
{
    auto curve = std::make_shared<CGraphCurve>();
    curve->setSelectable(true);
    for (const auto& point : record->points())
        if (point)
            curve->addPoint(float(point->T()), float(point->P()), breakFlag(*point));
    setGraphCurve(*record, curve);
    curve->setName(record->name());
    curve->setSize(float(record->curveFormat()->size()));
    curve->setColor(record->curveFormat()->color());
    curve->setReferenceObject(Value(record));
    view.addGraphObject(curve);
}

bool noBreak(const CIsochorPoint&) { return false; }

// The curve drawing the record labelled at the record's point of the index, if it has one.
void labelCurve(const CIsochor& record, const QString& label, std::size_t index)
{
    const std::shared_ptr<CGraphCurve>& curve = graphCurve(record);
    if (!curve || index >= record.points().size() || !record.points()[index])
        return;
    const CIsochorPoint& at = *record.points()[index];
    curve->setLabel(label, float(at.T()), float(at.P()));
}

// An isochore's label: the inclusion it belongs to (or its Th) without the fluid's name the
// legend gives; set a quarter along it, clear of the envelope it starts on. A label shows a
// few words: of a huge name only the start is searched and kept.
void labelIsochore(const CIsochor& isochor)
{
    const QString name = isochor.name();
    const QStringView start = QStringView(name).first(std::min(name.size(), kShownNameCharacters));
    const qsizetype colon = start.indexOf(QStringLiteral(" : "));
    const QStringView label = colon < 0 ? QStringView(name) : QStringView(name).sliced(colon + 3);
    labelCurve(isochor, shortenedText(label.first(std::min(label.size(), kShownNameCharacters + 1)).toString(),
                                      kShownNameCharacters),
               isochor.points().size() / 4);
}

// A trapping line's label: its temperature and pressure, at its upper end; a click on the line
// gives the trapping point itself.
void labelTrappingLine(const CTrappingLine& line)
{
    labelCurve(line, QObject::tr("Trap %1 °C, %2 bar").arg(line.trapCelsius(), 0, 'f', 0).arg(line.Ptrap(), 0, 'f', 0),
               line.points().empty() ? 0 : line.points().size() - 1);
    if (const std::shared_ptr<CGraphCurve>& curve = graphCurve(line))
        curve->setStandsForPoint(PlotPoint{float(line.trapCelsius()), float(line.Ptrap())});
}

}  // namespace

void CPhaseDiagDocument::plotIsoplethCurve(const IsoplethPtr& isopleth)
{
    if (!isopleth)
        return;
    // Every point counts in the extents, break points included.
    double minT = kExtentStartT, maxT = -kExtentStartT, minP = kExtentStartP, maxP = -kExtentStartP;
    for (const IsoplethPointPtr& point : isopleth->points()) {
        if (!point)
            continue;
        minT = std::min(minT, point->T());
        maxT = std::max(maxT, point->T());
        minP = std::min(minP, point->P());
        maxP = std::max(maxP, point->P());
    }
    maxT += kExtentMargin;
    maxP += kExtentMargin;
    isopleth->setMinT(minT);
    isopleth->setMaxT(maxT);
    isopleth->setMinP(minP);
    isopleth->setMaxP(maxP);
    if (!mPlotView)
        return;
    drawRecord(*mPlotView, isopleth, [](const CIsoplethPoint& point) { return point.skip() != 0; });
    mPlotView->adjustXYRange(float(minT), float(maxT), float(minP), float(maxP), kRangeStep, kRangeStep);
}

void CPhaseDiagDocument::plotBiphasicIsochorCurve(const IsochorPtr& isochor)
{
    if (isochor && mPlotView)
        drawRecord(*mPlotView, isochor, noBreak);
}

void CPhaseDiagDocument::plotMonophasicIsochorCurve(const IsochorPtr& isochor)
{
    if (!isochor || !mPlotView)
        return;
    drawRecord(*mPlotView, isochor, noBreak);
    labelIsochore(*isochor);
    for (const TrappingLinePtr& line : isochor->trappingLines())
        plotTrappingLine(line);
}

void CPhaseDiagDocument::plotTrappingLine(const IsochorPtr& line)
{
    if (!line || !mPlotView)
        return;
    drawRecord(*mPlotView, line, noBreak);
    const auto* trapping = dynamic_cast<const CTrappingLine*>(line.get());
    if (!trapping)
        return;  // the temporary aqueous line, which the ranges need not hold
    labelTrappingLine(*trapping);
    // The default (and maximum) ranges hold every trapping line: "Axis ranges by default"
    // reaches one the view does not show.
    for (const IsochorPointPtr& point : trapping->points())
        if (point)
            mPlotView->widenDefaultXYRange(float(point->T()), float(point->T()), float(point->P()),
                                           float(point->P()), kRangeStep);
}

void CPhaseDiagDocument::showTrappingPoint(const CTrappingLine& line)
{
    if (mPlotView)
        mPlotView->showXYPoint(float(line.trapCelsius()), float(line.Ptrap()), kRangeStep);
}

void CPhaseDiagDocument::plotIsoplethsOfPhaseDiagram(const PhaseDiagramPtr& diagram)
{
    if (!diagram)
        return;
    const IsoplethPtr& liquid = diagram->liquidIsopleth();
    const IsoplethPtr& vapour = diagram->vapourIsopleth();
    plotIsoplethCurve(liquid);
    plotIsoplethCurve(vapour);
    if (!mPlotView)
        return;
    const std::shared_ptr<CGraphCurve> liquidCurve = liquid ? graphCurve(*liquid) : nullptr;
    const std::shared_ptr<CGraphCurve> vapourCurve = vapour ? graphCurve(*vapour) : nullptr;
    if (liquidCurve && vapourCurve) {
        liquidCurve->setColorCousinship(vapourCurve.get());
        if (const std::optional<DiagramPoint> critical = criticalPointOf(*diagram)) {
            auto marker = CGraphPoint::newGraphPoint(float(critical->celsius), float(critical->bar));
            marker->setColor(blue());
            marker->setSize(kCriticalPointSize);
            marker->setSelector(kCriticalPointMarker);
            marker->setName(QStringLiteral("CP: %1").arg(shortenedText(diagram->name(), kShownNameCharacters)));
            setCriticalPoint(*diagram, marker);
            mPlotView->addGraphObject(marker);
        }
    }
    // One legend entry per diagram, named after it.
    if (liquidCurve) {
        liquidCurve->setName(diagram->name());
        mPlotView->includesIntoLegend(liquidCurve);
    }
    if (vapourCurve) {
        vapourCurve->setName(diagram->name());
        if (!liquidCurve)
            mPlotView->includesIntoLegend(vapourCurve);
    }
    redraw();
}

void CPhaseDiagDocument::plotIsochorsOfPhaseDiagram(const PhaseDiagramPtr& diagram)
{
    if (!diagram)
        return;
    for (const IsochorPtr& isochor : diagram->biphasicIsochors())
        plotBiphasicIsochorCurve(isochor);
    for (const IsochorPtr& isochor : diagram->monophasicIsochors()) {
        plotMonophasicIsochorCurve(isochor);
        const IsochorPtr sister = isochor ? isochor->sister() : nullptr;
        if (sister && graphCurve(*isochor) && graphCurve(*sister))
            graphCurve(*isochor)->setColorCousinship(graphCurve(*sister).get());
    }
}

// Takes every record's plot object out of the view (before the records are replaced).
void CPhaseDiagDocument::unplotAll()
{
    for (const PhaseDiagramPtr& diagram : mPhaseDiagrams)
        if (diagram)
            unplotDiagram(*diagram);
    removeAqueousHomogLine();
    for (const AqueousIsoplethPtr& isopleth : mAqueousIsopleths)
        if (isopleth->drawing) {
            setGraphCurve(*isopleth->drawing, nullptr);
            isopleth->drawing.reset();
        }
}

// ---- Trapping report ----

namespace {

// The equation of state of a diagram as the trapping report names it (the alpha-beta model's is
// Peng-Robinson's with its own component data).
QString eosNameInReport(const PhaseDiagramPtr& diagram)
{
    const EquationOfState eos = diagram ? diagram->equationOfState() : EquationOfState::pengRobinson;
    return eos == EquationOfState::srk ? QStringLiteral("Soave-Redlich-Kwong") : QStringLiteral("Peng & Robinson");
}

// The diagram a record stands on: a trapping line's through its isochore.
PhaseDiagramPtr diagramOfRecord(const IsochorPtr& record)
{
    if (!record)
        return nullptr;
    if (PhaseDiagramPtr diagram = record->phaseDiagram())
        return diagram;
    const auto* line = dynamic_cast<const CTrappingLine*>(record.get());
    const IsochorPtr isochor = line ? line->isochor() : nullptr;
    return isochor ? isochor->phaseDiagram() : nullptr;
}

// The bulk lines of the trapping report: its densities and molar volumes by the equation of
// state and by Standing and Katz's method, its molar weight, GOR, API and methane.
void addBulkLines(LogReport& report, const CIsochor& record, const QString& eos)
{
    const double weight = record.bulkMolarWeight();
    report.format("\tBulk density (1)      : %12.2lf g/cm3 (%@ EOS)", record.bulkDensity0(), eos)
        .format("\tBulk density (2)      : %12.2lf g/cm3 (Standing & Katz method)", record.bulkDensity1())
        .format("\tBulk molar weight     : %12.2lf g/mol", weight)
        .format("\tBulk molar volume (1) : %12.2lf cm3/mol (%@ EOS)", weight / record.bulkDensity0(), eos)
        .format("\tBulk molar volume (2) : %12.2lf cm3/mol (Standing & Katz method)", weight / record.bulkDensity1())
        .format("\tGOR                   : %12.3lf", record.GOR())
        .format("\tAPI°                  : %12.2lf", record.API())
        .format("\tCH4 mole percent      : %12.2lf%%", record.CH4());
}

// The trapping report of an isochore or a trapping line; nothing for a record without a
// trapping temperature.
LogReport trappingReport(const IsochorPtr& record)
{
    LogReport report(LogReport::LineEnd::lf);
    if (!record || !(record->Trap() > 0))
        return report;
    report.line(QStringLiteral("Isochor : %1").arg(record->name()))
        // An isochore keeps its trapping temperature in kelvin, a trapping line in °C.
        .format("\tTrapping temperature  : %12.2lf °C", record->trapCelsius())
        .format("\tTrapping pressure     : %12.2lf bar", record->Ptrap());
    addBulkLines(report, *record, eosNameInReport(diagramOfRecord(record)));
    return report;
}

// The one-phase isochore's homogenisation and bulk properties, then the trapping report of
// each of its trapping lines.
LogReport isochoreInfoReport(const IsochorPtr& isochore)
{
    LogReport report(LogReport::LineEnd::lf);
    if (!isochore)
        return report;
    report.line(QStringLiteral("Isochor : %1").arg(isochore->name()))
        .format("\tHomogenisation        : %12.2lf °C, %.2lf bar, to %@", isochore->Th(), isochore->Ph(),
                homogenisationName(isochore->homog()));
    addBulkLines(report, *isochore, eosNameInReport(diagramOfRecord(isochore)));
    for (const TrappingLinePtr& trapping : isochore->trappingLines())
        report.append(trappingReport(trapping));
    return report;
}

}  // namespace

void CPhaseDiagDocument::writeTrappingInfoLog(const IsochorPtr& record)
{
    writeReport(trappingReport(record));
}

void CPhaseDiagDocument::writeIsochoreInfoLog(const IsochorPtr& isochore)
{
    writeReport(isochoreInfoReport(isochore));
}

void CPhaseDiagDocument::writeReport(const LogReport& report)
{
    CLogWindow& log = *CLogWindow::sharedLogWindowCtroller();
    log.showWindow(this);
    log.write(report);
    log.scrollToEnd();
    if (QWidget* window = log.window())
        window->update();
    if (!windowControllers().empty())
        if (QWidget* window = windowControllers().front()->window())
            window->activateWindow();
}

// ---- Panel pages and menus ----

void CPhaseDiagDocument::onShowPhaseDiagPanelPage1(QObject*)
{
    InspectorPanels::current().selectPhaseDiagPage(PhaseDiagPanelPage::Isopleths);
}

void CPhaseDiagDocument::onShowPhaseDiagPanelPage2(QObject*)
{
    InspectorPanels::current().selectPhaseDiagPage(PhaseDiagPanelPage::Isochors);
}

void CPhaseDiagDocument::onShowPhaseDiagPanelPage3(QObject*)
{
    InspectorPanels::current().selectPhaseDiagPage(PhaseDiagPanelPage::Volumes);
}

void CPhaseDiagDocument::onShowPhaseDiagPanelPage4(QObject*)
{
    InspectorPanels::current().selectPhaseDiagPage(PhaseDiagPanelPage::Trapping);
}

void CPhaseDiagDocument::onShowPhaseDiagPanelPage5(QObject*)
{
    InspectorPanels::current().selectPhaseDiagPage(PhaseDiagPanelPage::Aqueous);
}

// ---- Printing ----

void CPhaseDiagDocument::printReport(QPainter& painter) const
{
    const QTemporaryDir figures;
    if (!figures.isValid())
        return showCriticalAlert(tr("Print"), tr("No folder for the plot of “%1” could be made: %2")
                                                  .arg(displayName(), figures.errorString()));
    PhaseDiagramExports(*this).printReport(painter, figures.filePath(QStringLiteral("figures")));
}

void CPhaseDiagDocument::printToDevice(QPagedPaintDevice& device) const
{
    QPainter painter(&device);
    printReport(painter);
}

void CPhaseDiagDocument::printDocument()
{
    if (!mPlotView)
        return;
    printWithPanel(displayName(), mPlotView->window(), [this](QPainter& painter) { printReport(painter); });
}

// ---- Notifications ----

void CPhaseDiagDocument::postModified()
{
    NotificationCenter::defaultCenter().postNotification(PTPlotModified, this);
}

Color CPhaseDiagDocument::plotBackground() const
{
    return mPlotView ? mPlotView->drawing().foreColor() : PlotDrawing::defaultForeColor();
}

void CPhaseDiagDocument::redraw()
{
    if (mPlotView)
        mPlotView->update();
}

void CPhaseDiagDocument::plotAqueousIsopleth(const AqueousIsoplethPtr& isopleth)
{
    if (!isopleth || !mPlotView)
        return;
    auto drawn = std::make_shared<CIsochor>();
    for (const aqueous::IsoplethPoint& at : isopleth->curve.points) {
        auto point = std::make_shared<CIsochorPoint>();
        point->setT(at.T.celsius());
        point->setP(at.P.bar());
        drawn->points().push_back(point);
    }
    drawn->setName(isopleth->name);
    // Each takes its colour and dash from its place among the document's isopleths.
    const auto at = std::find(mAqueousIsopleths.begin(), mAqueousIsopleths.end(), isopleth);
    const CurveStyle style = curveStyleAt(CurveKind::aqueousIsopleth,
                                          std::size_t(std::max<std::ptrdiff_t>(0, at - mAqueousIsopleths.begin())),
                                          plotBackground());
    drawn->curveFormat()->setColor(style.colour);
    drawRecord(*mPlotView, drawn, noBreak);
    if (const auto& curve = graphCurve(*drawn)) {
        // Not an isochore of a diagram: a click on it chooses nothing.
        curve->setSelectable(false);
        curve->setLineDash(style.dash);
        mPlotView->includesIntoLegend(curve);
    }
    isopleth->drawing = std::move(drawn);
}

}  // namespace quorvel

// The phase-diagram document and its P-T view: the calculations on a scripted calculator
// (alerts, change count, notifications), the drawing rules, the ptd file and revert,
// removals, the aqueous line, the context menus, the real engine end to end, and a
// render of the window.

#include "support/refusal_text.h"
#include "support/screen_numbers.h"
#include "support/AppTestSupport.h"
#include "support/KeyRemoval.h"
#include "support/PhaseDiagramRecords.h"
#include "support/file_bytes.h"
#include "calc/support/PublishedCondensates.h"
#include "calc/support/TestFluids.h"
#include "calc/support/TextbookFlash.h"

#include "app/AppMenus.h"
#include "app/CPhaseDiagDocument.h"
#include "app/CPhaseDiagView.h"
#include "app/CPhaseDiagWindow.h"
#include "calc/Units.h"
#include "app/DocumentTypes.h"
#include "app/HelpTexts.h"
#include "app/PhaseDiagramCalculator.h"
#include "app/RecordDrawings.h"
#include "platform/ActionNames.h"
#include "platform/ColorConversion.h"
#include "plot/CurvePalettes.h"
#include "plot/CDrawPlotView.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CPlotFormat.h"
#include "plot/PlotFrame.h"
#include "records/NotificationCenter.h"
#include "records/KeyedArchiver.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// ---- Records ----

PhaseDiagramPtr diagram(const QString& name, IsoplethPtr liquid, IsoplethPtr vapour)
{
    // Builds a diagram record around up to two branches; either may be null, as the drawing-rule
    // cases use. The fluid is the alpha-beta model fluid of the same name, so a diagram named "D"
    // carries a fluid named "D".
    auto made = std::make_shared<CPhaseDiagram>();
    made->setName(name);
    made->setThermoModel(alphaBetaFluid(name));
    // Each present branch is pointed back at the diagram before it is attached, so code that walks
    // from a branch to its diagram finds this one. The round trip checks that link with
    // phaseDiagram(). Null branches are skipped.
    for (const IsoplethPtr& part : {liquid, vapour})
        if (part)
            part->setPhaseDiagram(made);
    made->setLiquidIsopleth(std::move(liquid));
    made->setVapourIsopleth(std::move(vapour));
    return made;
}

// Branches that meet 0.5 °C apart at (200, 210): one critical point.
PhaseDiagramPtr envelope(const QString& name = "Fluid A")
{
    // The liquid branch ends at (200, 210) and the vapour branch at (200.5, 210), 0.5 °C apart.
    // The drawing rules treat that as meeting, so one envelope gives three graph objects: two
    // branches and a critical-point marker at the liquid end.
    return diagram(name, branch(kToLiquid, {{50, 100}, {100, 150}, {150, 190}, {200, 210}}),
                   branch(kToVapour, {{250, 50}, {230, 120}, {210, 180}, {200.5, 210}}));
}

// ---- A scripted calculator ----

struct CalculatorScript
{
    // Null makes calculateImmiscibilityLoop refuse. With metLiquidLiquidGas set it gives the
    // three-phase refusal; otherwise it gives the "failed to calculate" sentence.
    PhaseDiagramPtr envelope;  // what the envelope calculation hands back
    // The flag is copied onto a returned envelope. It also picks the three-phase refusal when no
    // envelope is set. In both cases the document is expected to raise the liquid-liquid-gas
    // alert.
    bool metLiquidLiquidGas = false;
    std::optional<EnvelopePlace> liquidLiquidGasAt;  // where the bubble-point branch stopped
    std::optional<Refusal> isochoreRefusal;  // the isochores are made only without one
    // One record per calculation asked of any scripted calculator, in call order. A test can then
    // check which fluid type and equation of state the document chose for the envelope and for
    // each isochore.
    struct Call
    {
        int fluidType, eos;
        std::optional<Temperature> Th;  // none for an envelope
        std::optional<Pressure> Ph;     // none for an envelope or where none was picked
        std::optional<Homogenisation> homog;  // none for an envelope
        // The inclusion's "name" value, or a null string when no inclusion record was passed. The
        // context-menu test relies on the null string.
        QString inclusion;
    };
    QList<Call> calls;
    // Each scripted calculator's constructor raises it and its destructor lowers it. Zero after a
    // call means the document released the calculator it was handed.
    int live = 0;
};

// A PhaseDiagramCalculator built by the installed factory. It answers from the shared
// CalculatorScript instead of solving anything, and logs every call there.
class ScriptedCalculator : public PhaseDiagramCalculator
{
public:
    // It holds a reference to the script, so no calculator may outlive the
    // ScriptedCalculatorInstalled that owns that script. fluidType and eos are the code numbers
    // the factory was called with.
    ScriptedCalculator(CalculatorScript& script, int fluidType, int eos) : script(script), fluidType(fluidType), eos(eos)
    {
        ++script.live;
    }
    ~ScriptedCalculator() override { --script.live; }

    Outcome<Envelope> calculateImmiscibilityLoop(const FluidRecord&) override
    {
        // The call is logged before any outcome is chosen, so refused envelopes are counted too.
        // An envelope call carries no Th, Ph, homogenisation or inclusion.
        script.calls.append({fluidType, eos, std::nullopt, std::nullopt, std::nullopt, QString()});
        if (!script.envelope && script.metLiquidLiquidGas)
            return Refusal{RefusalCode::threePhases, liquidLiquidGasSentence(script.liquidLiquidGasAt)};
        if (!script.envelope)
            return Refusal{RefusalCode::notConverged, "The program failed to calculate the P-T phase envelope."};
        // A successful envelope reports that it reached the end of the curve. It passes the
        // three-phase flag and place through, so the document can alert even when it also receives
        // a diagram.
        Envelope envelope;
        envelope.end = step_code::end_of_curve;
        envelope.metLiquidLiquidGas = script.metLiquidLiquidGas;
        envelope.liquidLiquidGasAt = script.liquidLiquidGasAt;
        envelope.diagram = script.envelope;
        return envelope;
    }
    Outcome<Isochores> calculateIsochors(const PhaseDiagramPtr& on, const InclusionRecord* inclusion, Temperature Th,
                                         std::optional<Pressure> Ph, Homogenisation homog) override
    {
        // Isochore calls also record the inclusion's name, or a null string when there is none.
        script.calls.append({fluidType, eos, Th, Ph, homog, inclusion ? inclusion->stringValue("name") : QString()});
        if (script.isochoreRefusal)
            return *script.isochoreRefusal;
        // The pair is built on the diagram given and starts at 160 bar when no pressure was
        // picked. The helper hands back the two-phase part first, while Isochores takes the
        // one-phase part first, so the return lists them in the other order.
        auto [twoPhase, onePhase] =
            addIsochorPair(on, units::asGiven(Th.celsius()), Ph ? Ph->bar() : 160, homog, "made");
        return Isochores{onePhase, twoPhase};
    }

private:
    CalculatorScript& script;
    int fluidType, eos;
};

// The constructor installs the factory and the destructor clears it. Each test therefore starts
// with scripted calculators and ends with the factory reset. Tests that use the real engine clear
// the factory themselves, and the destructor clears it again.
struct ScriptedCalculatorInstalled
{
    CalculatorScript script;
    ScriptedCalculatorInstalled()
    {
        // The lambda captures this, so every calculator reads and writes this object's script. The
        // enum arguments are stored as code numbers, which the Call records are compared against.
        PhaseDiagramCalculator::setFactory(
            [this](FluidType fluidType, EquationOfState eos) {
                return std::make_unique<ScriptedCalculator>(script, code_number(fluidType), code_number(eos));
            });
    }
    ~ScriptedCalculatorInstalled() { PhaseDiagramCalculator::setFactory(nullptr); }
};

// A left click at the point of the widget.
void clickAt(QWidget& view, QPointF widget)
{
    // A press followed by a release at the same point makes one full click. The release carries
    // Qt::NoButton as the held buttons, because none is down after it. The global position is
    // mapped from the widget point, so handlers reading either position agree.
    QMouseEvent press(QEvent::MouseButtonPress, widget, view.mapToGlobal(widget), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, widget, view.mapToGlobal(widget), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

// ---- Notifications ----

struct Posts : PostedNotifications
{
    // Watches the P-T plot's modified and selection notifications and the generic "PlotSelection"
    // name. That lets a test show that a click posts only the P-T one. Tests make one just before
    // the step they check, then read its counts or names.
    Posts() : PostedNotifications({PTPlotModified, PTPlotSelection, QStringLiteral("PlotSelection")}) {}
};

// ---- Fixture ----

struct PhaseDiagDocument : ::testing::Test, AppFixture
{
    // Records the panel calls the document makes. Tests also set the panel's visibility and page
    // on it for the menu validation checks.
    RecordingPanels panels;
    ScriptedCalculatorInstalled calculator;

    CPhaseDiagDocument* shownDocument()
    {
        // Asks for a new phase-diagram document with its window shown. Several tests call it
        // repeatedly to get fresh documents.
        return shownDocumentOfType<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    }
    static CPhaseDiagView* viewOf(CPhaseDiagDocument& document)
    {
        // The document must have at least one window controller, and the first must be a
        // CPhaseDiagWindow. On a document never shown, front() would read an empty list.
        return static_cast<CPhaseDiagWindow*>(document.windowControllers().front().get())->plotView();
    }
    // A document holding the scripted envelope, an isochore pair at Th 120 and a trapping line at 170.
    CPhaseDiagDocument* documentWithEverything()
    {
        // The result holds six graph objects: two branches, the critical point, the two isochore
        // parts and the trapping line. The isochore is asked with Ph 160, and the trapping line at
        // 170 °C stands at 360 bar, as the round-trip and naming tests expect.
        CPhaseDiagDocument* document = shownDocument();
        calculator.script.envelope = envelope();
        document->calculateImmiscibilityLoop(alphaBetaFluid("Fluid A"));
        IsochorPtr onePhase;
        document->calculateIsochor(document->phaseDiagrams().front(), Dictionary{{"name", "Q-1"}}, 120, kToLiquid,
                                   &onePhase, 160);
        document->addTrappingLineTo(onePhase, 170);
        return document;
    }
    // documentWithEverything() saved under the name; the file's path, empty when not saved.
    QString savedDiagramWithEverything(const QString& name)
    {
        CPhaseDiagDocument* document = documentWithEverything();
        // The queued path answers the save dialog that saveDocumentAs opens, so the file lands in
        // the test's folder without any input.
        chooser.queuePath(path(name));
        return document->saveDocumentAs() ? path(name) : QString();
    }
    // Draws the window once, so that the view's coordinates are those of a draw.
    static QImage drawn(CPhaseDiagDocument& document, QSize size = QSize(640, 480))
    {
        // Resizing alone leaves layout and painting pending. settle() lets them run, so the plot
        // frame and the view's coordinate conversions match this size before grab() renders the
        // window.
        QWidget* window = document.windowControllers().front()->window();
        window->resize(size);
        settle();
        return window->grab().toImage();
    }
};

// Raw pointers in the view's own order. Tests use them to compare identity and order of drawn
// objects; the revert test compares a full expected list.
std::vector<const CGraphObject*> objectsOf(const CPlotView& view)
{
    std::vector<const CGraphObject*> objects;
    for (const GraphObjectPtr& object : view.graphObjects())
        objects.push_back(object.get());
    return objects;
}

bool shows(const CPlotView& view, const CGraphObject* object)
{
    const auto objects = objectsOf(view);
    // A null object is never reported as shown. This lets tests pass graphCurve of a record that
    // has lost its drawing.
    return object && std::find(objects.begin(), objects.end(), object) != objects.end();
}

// ---- The calculations ----

TEST_F(PhaseDiagDocument, IsochoreCodesWithAndWithoutAnEnvelopeAndLiquidLiquidGas)
{
    const QString llgAlert = "Quorvel has detected liquid-liquid-gas phase equilibria.";
    const QString envelopeFailure = "The program failed to calculate the P-T phase envelope.";
    // The calculator's refusal is the alert, word for word; none: both isochores made, no alert.
    struct Code
    {
        std::optional<Refusal> refusal;
        Homogenisation homog;
    };
    // Three refusals, each with its own sentence, then no refusal. The homogenisation alternates
    // so both kinds reach the calculator. With the two flags below, the loops make sixteen runs,
    // each on a fresh document.
    const Code codes[] = {
        {Refusal{RefusalCode::belowRange, "The homogenisation temperature is too low."}, kToLiquid},
        {Refusal{RefusalCode::noSuchState,
                 "No dew point at 86.87 °C: the cricondentherm is 86.32 °C.\nNo isochor can start at this "
                 "homogenisation temperature."},
         kToVapour},
        {Refusal{RefusalCode::notConverged, "the solve failed"}, kToLiquid},
        {std::nullopt, kToVapour},
    };
    for (const Code& c : codes)
        for (const bool present : {true, false})
            for (const bool llg : {false, true}) {
                const std::string what = "refusal \"" + (c.refusal ? c.refusal->sentence.toStdString() : "") + "\" homog "
                                         + std::to_string(code_number(c.homog)) + (present ? " with" : " without")
                                         + " envelope, llg " + std::to_string(llg);
                CPhaseDiagDocument* document = shownDocument();
                CPlotView* view = document->plotView();
                alerts.clear();
                // Resetting the whole script also clears the call log and the live count left by
                // the previous run.
                calculator.script = CalculatorScript();
                calculator.script.envelope = present ? envelope() : nullptr;
                calculator.script.metLiquidLiquidGas = llg;
                calculator.script.isochoreRefusal = c.refusal;
                {
                    // Scoped so its count covers only the envelope calculation. The plot is
                    // reported modified once even when the envelope is refused.
                    Posts posts;
                    document->calculateImmiscibilityLoop(alphaBetaFluid("F"));
                    EXPECT_EQ(posts.count(PTPlotModified), 1) << what;
                }
                QStringList expected;
                // The three-phase alert takes precedence: with the flag set it is raised whether
                // or not a diagram came back. The failure sentence appears only for a refused
                // envelope without the flag.
                if (llg)
                    expected << llgAlert;
                else if (!present)
                    expected << envelopeFailure;
                EXPECT_EQ(alerts.messages(), expected) << what;
                // Only an accepted envelope is an edit, giving one change and one diagram. A
                // refused one gives neither.
                EXPECT_EQ(document->changeCount(), present ? 1 : 0) << what;
                ASSERT_EQ(document->phaseDiagrams().size(), present ? 1u : 0u) << what;
                const std::size_t drawn = view->graphObjects().size();
                EXPECT_EQ(drawn, present ? 3u : 0u) << what << ": two branches and the critical point";

                // Isochores on the document's diagram, or on a diagram of no document.
                const PhaseDiagramPtr target = present ? document->phaseDiagrams().front() : envelope("outside");
                alerts.clear();
                IsochorPtr place;
                Posts posts;
                const bool made = document->calculateIsochor(target, std::nullopt, 120, c.homog, &place, 0);
                EXPECT_EQ(made, !c.refusal) << what;
                EXPECT_EQ(alerts.messages(), c.refusal ? QStringList{c.refusal->sentence} : QStringList()) << what;
                EXPECT_EQ(posts.count(PTPlotModified), 1) << what;
                // An isochore request is an edit and posts one modification whether it succeeds or
                // is refused. The count therefore rises by one on top of the envelope's.
                EXPECT_EQ(document->changeCount(), (present ? 1 : 0) + 1) << what;
                // Two calls in all, the envelope and then the isochore. The first carries the
                // alpha-beta fluid's type code, 1, and the second Peng-Robinson, the equation that
                // fluid is calculated with.
                ASSERT_EQ(calculator.script.calls.size(), 2) << what;
                EXPECT_EQ(calculator.script.calls[0].fluidType, 1) << what;
                EXPECT_EQ(calculator.script.calls[1].eos, code_number(EquationOfState::pengRobinson)) << what;
                // Zero live calculators shows that each one was destroyed after its single call.
                EXPECT_EQ(calculator.script.live, 0) << what << ": the calculator is deleted";
                if (!c.refusal) {
                    ASSERT_TRUE(place) << what;
                    // A made isochore is appended to the diagram's one-phase list, drawn as two
                    // new objects and selected. Its curve lists its sister's curve among its
                    // colour cousins, so recolouring one part reaches the other.
                    EXPECT_EQ(target->monophasicIsochors().back(), place) << what;
                    EXPECT_EQ(view->graphObjects().size(), drawn + 2) << what;
                    EXPECT_EQ(view->selectedObject(), graphCurve(*place).get()) << what;
                    const auto& cousins = graphCurve(*place)->colorCousins();
                    EXPECT_NE(std::find(cousins.begin(), cousins.end(), graphCurve(*place->sister()).get()),
                              cousins.end())
                        << what;
                } else {
                    EXPECT_FALSE(place) << what;
                    EXPECT_TRUE(target->biphasicIsochors().empty()) << what;
                    EXPECT_TRUE(target->monophasicIsochors().empty()) << what;
                    EXPECT_EQ(view->graphObjects().size(), drawn) << what << ": nothing drawn";
                }
                // Marks the document unedited before closing it. settle() lets the close finish
                // before the next run opens another document.
                document->updateChangeCount(Document::ChangeCleared);
                document->close();
                settle();
            }
}

// Where the calculation knows where the bubble-point branch ran into the liquid-liquid-gas
// region, the alert and the log name the place.
TEST_F(PhaseDiagDocument, TheLiquidLiquidGasAlertNamesWhereTheBubbleBranchStops)
{
    CPhaseDiagDocument* document = shownDocument();
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype logStart = log->text().plainText().size();
    alerts.clear();
    calculator.script.envelope = envelope();
    calculator.script.metLiquidLiquidGas = true;
    // The alert shows these numbers rounded to two decimals: -64.2183 °C becomes -64.22 and
    // 56.1437 bar becomes 56.14. The expected sentence goes through onScreen, like every on-screen
    // text compared in this file.
    calculator.script.liquidLiquidGasAt = EnvelopePlace{Temperature::fromCelsius(-64.2183), Pressure::fromBar(56.1437)};
    document->calculateImmiscibilityLoop(alphaBetaFluid("F"));
    const QString sentence = onScreen(
        "Quorvel has detected liquid-liquid-gas phase equilibria: the bubble-point branch stops at -64.22 °C and "
        "56.14 bar.");
    EXPECT_EQ(alerts.messages(), QStringList{sentence});
    // Only the log text added after logStart is searched, so lines left by earlier tests cannot
    // satisfy the check.
    EXPECT_TRUE(log->text().plainText().mid(logStart).contains(sentence)) << log->text().plainText().mid(logStart).toStdString();
}

TEST_F(PhaseDiagDocument, EnvelopesOfFluidsOfOneNameAreNumberedWithinTheirDocument)
{
    CPhaseDiagDocument* document = shownDocument();
    // Three envelopes of one fluid name are named "New", "New 2" and "New 3": the first keeps the
    // bare name and each repeat takes the next number. A different name starts again at its bare
    // name.
    for (int i = 0; i < 3; ++i) {
        calculator.script.envelope = envelope("New");
        document->calculateImmiscibilityLoop(alphaBetaFluid("New"));
    }
    calculator.script.envelope = envelope("Other");
    document->calculateImmiscibilityLoop(alphaBetaFluid("Other"));
    QStringList names;
    for (const PhaseDiagramPtr& diagram : document->phaseDiagrams())
        names << diagram->name();
    EXPECT_EQ(names, (QStringList{"New", "New 2", "New 3", "Other"}));
    // Another document starts its numbering afresh.
    CPhaseDiagDocument* other = shownDocument();
    calculator.script.envelope = envelope("New");
    other->calculateImmiscibilityLoop(alphaBetaFluid("New"));
    EXPECT_EQ(other->phaseDiagrams().back()->name(), "New");
}

// After each calculation the legend stands where no curve passes: three envelopes fill the
// top-left, the top-right and the bottom-left of the plot; the legend's box, inside the plot,
// meets none of their lines (checked by walking each segment in small steps).
TEST_F(PhaseDiagDocument, TheLegendStandsWhereItCoversNoCurve)
{
    CPhaseDiagDocument* document = shownDocument();
    struct Placed
    {
        const char* name;
        double t0, p0;
    };
    // Each envelope spans 120 °C and 130 bar from its starting corner, and its vapour end lies 0.5
    // °C from its liquid end, so each has a critical point. Starting at (20, 320), (280, 320) and
    // (20, 40), they fill three corners and leave only the bottom right free.
    const Placed envelopes[]{{"Black oil", 20, 320}, {"Volatile oil", 280, 320}, {"Gas condensate", 20, 40}};
    for (const Placed& e : envelopes) {
        calculator.script.envelope =
            diagram(e.name, branch(kToLiquid, {{e.t0, e.p0}, {e.t0 + 40, e.p0 + 80}, {e.t0 + 80, e.p0 + 130}}),
                    branch(kToVapour, {{e.t0 + 120, e.p0}, {e.t0 + 100, e.p0 + 90}, {e.t0 + 80.5, e.p0 + 130}}));
        document->calculateImmiscibilityLoop(alphaBetaFluid(e.name));
        // Drawing after every calculation lets the legend be placed for each new set of curves,
        // not only for the final one.
        drawn(*document, QSize(900, 600));
    }
    const QImage image = drawn(*document, QSize(900, 600));
    ASSERT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_legend_placed.png")));

    CPlotView& view = *document->plotView();
    // The frame of the last draw converts data to view coordinates, so the legend box and the
    // curve samples are compared in one space.
    const PlotFrame frame = view.drawing().plotFrame();
    const QRectF legend = view.mLegend()->getBounds(frame);
    ASSERT_GT(legend.width(), 0);
    EXPECT_TRUE(frame.plotRect.contains(legend)) << "inside the plot";
    for (const GraphObjectPtr& object : view.graphObjects()) {
        const auto* curve = dynamic_cast<const CGraphCurve*>(object.get());
        if (!curve)
            continue;
        const std::vector<CurvePoint>& points = curve->mPointsList();
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPointF a = frame.toView(points[i - 1].point.x, points[i - 1].point.y);
            const QPointF b = frame.toView(points[i].point.x, points[i].point.y);
            // 101 samples per segment, both ends included. For a segment 200 pixels long the
            // samples lie 2 pixels apart, so a legend box the segment crosses would contain at
            // least one of them unless the box is thinner than that.
            for (int step = 0; step <= 100; ++step)
                ASSERT_FALSE(legend.contains(a + (b - a) * (step / 100.0)))
                    << curve->name().value_or(QString()).toStdString() << " segment " << i;
        }
    }
}

// Each new envelope of a document takes its own colour of the colour-blind-safe palette, both of
// its branches alike; a colour freed by a removed envelope goes to the next one.
TEST_F(PhaseDiagDocument, EachEnvelopeHasItsOwnColourFromAColourBlindSafePalette)
{
    CPhaseDiagDocument* document = shownDocument();
    const QStringList names{"Black oil", "Volatile oil", "Gas condensate"};
    for (int k = 0; k < names.size(); ++k) {
        // Each envelope is shifted 60 °C right of the previous one and meets 40 bar lower, so the
        // three are distinct. The vapour branch ends at the same pressure as the liquid one, 0.5
        // °C away.
        const double shift = 60.0 * k;
        calculator.script.envelope =
            diagram(names[k], branch(kToLiquid, {{50 + shift, 100}, {100 + shift, 150}, {150 + shift, 190}, {200 + shift, 210 - 40.0 * k}}),
                    branch(kToVapour, {{250 + shift, 50}, {230 + shift, 120}, {210 + shift, 180}, {200.5 + shift, 210 - 40.0 * k}}));
        document->calculateImmiscibilityLoop(alphaBetaFluid(names[k]));
    }
    ASSERT_EQ(document->phaseDiagrams().size(), 3u);
    // Okabe and Ito's vermillion, blue and bluish green, each as dark as it must be to stand out
    // against the plot's background by 3:1.
    const Color background = viewOf(*document)->drawing().foreColor();
    const QList<QColor> expected{toQColor(legibleOn(Color::fromRgb(213 / 255.0, 94 / 255.0, 0), background)),
                                 toQColor(legibleOn(Color::fromRgb(0, 114 / 255.0, 178 / 255.0), background)),
                                 toQColor(legibleOn(Color::fromRgb(0, 158 / 255.0, 115 / 255.0), background))};
    EXPECT_EQ(expected[0].toRgb(), QColor(213, 94, 0)) << "already legible";
    EXPECT_NE(expected[2].toRgb(), QColor(0, 158, 115)) << "too pale on the cyan background";
    EXPECT_NEAR(expected[2].hue(), QColor(0, 158, 115).hue(), 1);
    EXPECT_GE(contrastRatio(Color::fromRgb(expected[2].redF(), expected[2].greenF(), expected[2].blueF()), background), 3.0);
    for (int k = 0; k < 3; ++k) {
        const PhaseDiagramPtr& made = document->phaseDiagrams().at(std::size_t(k));
        // Both branches of each envelope must carry the same colour, the one at that envelope's
        // position in the palette.
        for (const IsoplethPtr& part : {made->liquidIsopleth(), made->vapourIsopleth()}) {
            const std::shared_ptr<CGraphCurve> curve = graphCurve(*part);
            ASSERT_TRUE(curve && curve->getColor()) << k;
            EXPECT_EQ(toQColor(*curve->getColor()).toRgb(), expected[k]) << k;
        }
    }
    const QImage image = drawn(*document, QSize(900, 600));
    ASSERT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_three_envelopes.png")));

    // Removing the second envelope frees its colour, and the fourth envelope then takes that
    // second colour instead of a new palette entry.
    document->removeFluidPhaseDiagram(document->phaseDiagrams().at(1));
    calculator.script.envelope = envelope("Fourth");
    document->calculateImmiscibilityLoop(alphaBetaFluid("Fourth"));
    EXPECT_EQ(toQColor(document->phaseDiagrams().back()->liquidIsopleth()->curveFormat()->color()).toRgb(), expected[1]);
}

TEST_F(PhaseDiagDocument, EnvelopeResetsTheRangesToTheWidenedDefaults)
{
    CPhaseDiagDocument* document = shownDocument();
    CPlotView* view = document->plotView();
    // Zooming to 100–120 first shows that the calculation replaces the view's current range, not
    // only the default one.
    view->setXYRange(100, 120, 100, 120);
    calculator.script.envelope = diagram("Wide", branch(kToLiquid, {{20, 1}, {200, 300}, {350, 400}}), nullptr);
    document->calculateImmiscibilityLoop(alphaBetaFluid("Wide"));
    float minX, maxX, minY, maxY;
    view->getXYRange(minX, maxX, minY, maxY);
    // A branch from 20 to 350 °C and from 1 to 400 bar gives the view 0 to 360 °C and 0 to 500
    // bar. These are the widened defaults that BranchExtentsAndTheWidenedDefaultRanges traces.
    EXPECT_EQ(std::vector<float>({minX, maxX, minY, maxY}), std::vector<float>({0, 360, 0, 500}));
    // One change, that of the envelope; resetting the range adds none.
    EXPECT_EQ(document->changeCount(), 1) << "the range change is the view's own, not an edit";
}

// A diagram is calculated with its fluid's own equation of state, and so is every isochore on
// it: SRK for a component fluid naming SRK, Peng-Robinson for one naming it or none, and for the
// alpha-beta model fluid, whose phases are Peng-Robinson ones whatever it names.
TEST_F(PhaseDiagDocument, DiagramsAndTheirIsochoresAreCalculatedWithTheFluidsOwnEquationOfState)
{
    // Four fluids: two component fluids that name an equation, one that names none, and the
    // alpha-beta fluid naming SRK. The expected equation is what the diagram and every calculator
    // call must carry.
    const struct
    {
        const char* what;
        Dictionary fluid;
        EquationOfState eos;
    } cases[] = {
        {"SRK component fluid", Dictionary{{"name", "SRK oil"}, {"fluidType", 2}, {"EOS", "SRK"}}, EquationOfState::srk},
        {"PR component fluid", Dictionary{{"name", "PR oil"}, {"fluidType", 2}, {"EOS", "PR"}},
         EquationOfState::pengRobinson},
        {"component fluid naming none", Dictionary{{"name", "Plain oil"}, {"fluidType", 2}},
         EquationOfState::pengRobinson},
        {"alpha-beta fluid naming SRK", [] { Dictionary f = alphaBetaFluid("AB"); f.setValue("EOS", "SRK"); return f; }(),
         EquationOfState::pengRobinson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPhaseDiagDocument* document = shownDocument();
        calculator.script = CalculatorScript();
        calculator.script.envelope = envelope(c.fluid.stringValue("name"));
        // The returned diagram carries the case's fluid, so equationOfState() answers for that
        // fluid and not for the alpha-beta fluid that envelope() puts in.
        calculator.script.envelope->setThermoModel(c.fluid);
        document->calculateImmiscibilityLoop(c.fluid);
        ASSERT_EQ(document->phaseDiagrams().size(), 1u);
        EXPECT_EQ(document->phaseDiagrams().front()->equationOfState(), c.eos);
        IsochorPtr onePhase;
        document->calculateIsochor(document->phaseDiagrams().front(), std::nullopt, 120, kToLiquid, &onePhase, 0);
        // Both the envelope call and the isochore call must name the fluid's own type and the
        // equation chosen for the diagram.
        ASSERT_EQ(calculator.script.calls.size(), 2);
        for (const CalculatorScript::Call& call : calculator.script.calls) {
            EXPECT_EQ(call.fluidType, c.fluid.intValue("fluidType"));
            EXPECT_EQ(call.eos, code_number(c.eos));
        }
        document->updateChangeCount(Document::ChangeCleared);
        document->close();
        settle();
    }
}

// ---- Drawing rules ----

TEST_F(PhaseDiagDocument, DrawingRulesForBranchesMarkersAndTheLegend)
{
    struct Case
    {
        const char* what;
        IsoplethPtr liquid, vapour;
        bool marker;
        const char* legend;  // "liquid", "vapour"
    };
    // The first two cases put the vapour end 0.99 °C and 1.0 °C from the liquid end at (300, 200).
    // Only the closer pair gets a marker, so the ends must lie less than 1 °C apart. A lone branch
    // never gets one.
    const Case cases[] = {
        {"ends 0.99 apart", branch(kToLiquid, {{100, 100}, {300, 200}}), branch(kToVapour, {{350, 50}, {300.99, 200}}), true,
         "liquid"},
        {"ends 1.0 apart", branch(kToLiquid, {{100, 100}, {300, 200}}), branch(kToVapour, {{350, 50}, {301, 200}}), false, "liquid"},
        {"liquid only", branch(kToLiquid, {{100, 100}, {300, 200}}), nullptr, false, "liquid"},
        {"vapour only", nullptr, branch(kToVapour, {{350, 50}, {300, 200}}), false, "vapour"},
    };
    for (const Case& c : cases) {
        CPhaseDiagDocument* document = shownDocument();
        CPlotView* view = document->plotView();
        const PhaseDiagramPtr made = diagram("D", c.liquid, c.vapour);
        // Pushing the diagram straight into the list and plotting it skips the calculator, so only
        // the drawing code is exercised.
        document->phaseDiagrams().push_back(made);
        document->plotIsoplethsOfPhaseDiagram(made);
        const auto& legend = view->mLegend()->mRefObjectList();
        // One legend entry per diagram: the liquid branch's curve when there is one, otherwise the
        // vapour branch's.
        ASSERT_EQ(legend.size(), 1u) << c.what;
        const IsoplethPtr& inLegend = QString(c.legend) == "liquid" ? c.liquid : c.vapour;
        EXPECT_EQ(legend.front().get(), graphCurve(*inLegend).get()) << c.what;
        for (const IsoplethPtr& part : {c.liquid, c.vapour})
            if (part) {
                EXPECT_EQ(graphCurve(*part)->name(), QString("D")) << c.what;
                // Each branch curve refers back to its isopleth record, which is how a click on
                // the curve finds the record.
                EXPECT_EQ(graphCurve(*part)->referenceObject().toObject<CIsopleth>(), part) << c.what;
                EXPECT_TRUE(graphCurve(*part)->isSelectable()) << c.what;
            }
        ASSERT_EQ(criticalPoint(*made) != nullptr, c.marker) << c.what;
        if (c.marker) {
            // The marker sits at the liquid end, (300, 200), not at the vapour end 0.99 °C away.
            // It is blue, size 3, selector code 1, and refers to no record. The liquid curve's
            // only colour cousin is the vapour curve.
            const CGraphPoint& marker = *criticalPoint(*made);
            EXPECT_EQ(marker.name(), QString("CP: D"));
            EXPECT_EQ(marker.getX(), 300.0f);
            EXPECT_EQ(marker.getY(), 200.0f);
            EXPECT_EQ(*marker.getColor(), Color::fromRgb(0, 0, 1));
            EXPECT_EQ(marker.size(), 3.0f);
            EXPECT_EQ(code_number(marker.selector()), 1);
            EXPECT_TRUE(shows(*view, &marker));
            EXPECT_TRUE(marker.referenceObject().isNull());
            const auto& cousins = graphCurve(*c.liquid)->colorCousins();
            EXPECT_EQ(cousins, std::vector<CGraphObject*>{graphCurve(*c.vapour).get()});
        }
        document->close();
        settle();
    }
}

TEST_F(PhaseDiagDocument, BranchExtentsAndTheWidenedDefaultRanges)
{
    struct Case
    {
        const char* what;
        IsoplethPtr branch;
        double minT, maxT, minP, maxP;
        std::vector<float> defaults;  // x min, x max, y min, y max of the view after drawing
    };
    // Extents add 2 to the maxima and keep the minima: points up to 350 °C and 400 bar give maxT
    // 352 and maxP 402. Defaults grow past the new document's 0–300 °C and 0–500 bar only where
    // the extents do: 352 °C gives 360, -35 °C gives -40, 642 bar gives 642.
    const Case cases[] = {
        {"20 to 350 °C, 1 to 400 bar", branch(kToLiquid, {{20, 1}, {180, 300}, {350, 400}}), 20, 352, 1, 402, {0, 360, 0, 500}},
        {"inside the new plot", branch(kToLiquid, {{40, 10}, {120, 200}}), 40, 122, 10, 202, {0, 300, 0, 500}},
        {"below 0 °C and above 500 bar", branch(kToVapour, {{-35, 2}, {150, 640}}), -35, 152, 2, 642, {-40, 300, 0, 642}},
        // A break point whose values were never set counts as 0 °C and 0 bar.
        {"unset break point", branch(kToLiquid, {{40, 10}, {0, 0, 1}, {120, 200}}), 0, 122, 0, 202, {0, 300, 0, 500}},
    };
    for (const Case& c : cases) {
        CPhaseDiagDocument* document = shownDocument();
        document->plotIsoplethCurve(c.branch);
        EXPECT_DOUBLE_EQ(c.branch->minT(), c.minT) << c.what;
        EXPECT_DOUBLE_EQ(c.branch->maxT(), c.maxT) << c.what;
        EXPECT_DOUBLE_EQ(c.branch->minP(), c.minP) << c.what;
        EXPECT_DOUBLE_EQ(c.branch->maxP(), c.maxP) << c.what;
        float minX, maxX, minY, maxY;
        document->plotView()->getDefaultXYRange(minX, maxX, minY, maxY);
        EXPECT_EQ(std::vector<float>({minX, maxX, minY, maxY}), c.defaults) << c.what;
        const auto& points = graphCurve(*c.branch)->mPointsList();
        ASSERT_EQ(points.size(), c.branch->points().size()) << c.what;
        // The plotted curve has one point per record point. A point breaks the line exactly where
        // its skip value is nonzero, as the third value 1 sets in the unset break point.
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].breakFlag, c.branch->points()[i]->skip() != 0) << c.what;
        document->close();
        settle();
    }
}

TEST_F(PhaseDiagDocument, NewDocumentPlotAndViewSettings)
{
    // A document made directly, with no window, so the defaults its plot format starts with can be
    // read.
    CPhaseDiagDocument document;
    const CPlotFormat& format = document.plotFormat();
    // The full and current ranges both start at 0–300 °C and 0–500 bar, and the legend at (20,
    // 400) in data units.
    EXPECT_EQ(std::vector<float>({format.minX(), format.maxX(), format.minY(), format.maxY(), format.currentMinX(),
                                  format.currentMaxX(), format.currentMinY(), format.currentMaxY(), format.legendX(),
                                  format.legendY()}),
              std::vector<float>({0, 300, 0, 500, 0, 300, 0, 500, 20, 400}));
    // An unsaved document has a null name. Saving under a path gives it the file name, as the
    // round trip checks.
    EXPECT_TRUE(document.name().isNull());

    CPhaseDiagView view;
    float minX, maxX, minY, maxY;
    view.getMaxXYRange(minX, maxX, minY, maxY);
    // The view's largest allowed ranges are -100 to 1000 °C and 0 to 5000 bar, wider than the
    // default ones.
    EXPECT_EQ(std::vector<float>({minX, maxX, minY, maxY}), std::vector<float>({-100, 1000, 0, 5000}));
    EXPECT_EQ(view.mXLabel().string, QString("T (°C)"));
    EXPECT_EQ(view.mYLabel().string, QString("P (bar)"));
    EXPECT_EQ(std::vector<int>({view.mNbXTicks(), view.mNbYTicks(), view.mXTicksDigits(), view.mYTicksDigits()}),
              std::vector<int>({11, 11, 1, 1}));
}

// ---- The ptd file ----

TEST_F(PhaseDiagDocument, PtdRoundTripRestoresLinksCurvesAndCousins)
{
    CPhaseDiagDocument* document = documentWithEverything();
    // The zoom set before saving must come back on reopening, which the range check further down
    // confirms.
    document->plotView()->setXYRange(50, 150, 100, 200);  // a zoom the file keeps
    const QString file = path("diagram.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    EXPECT_EQ(document->name(), QString("diagram.ptd"));
    // The archive's root holds exactly the diagrams and the plot format. The aqueous test shows a
    // third key appearing once aqueous isopleths exist.
    EXPECT_EQ(archiveRootKeys(file), (QSet<QString>{"phaseDiagrams", "plotFormat"}));

    // The same path is queued again to answer the open dialog that the open action shows next.
    chooser.queuePath(file);
    document->close();
    settle();
    controller->performAction("onOpenPhaseDiagDocument:", nullptr);
    settle();
    // The closed document is gone, so the only document left is the one just read.
    ASSERT_EQ(controller->documents().size(), 1);
    auto* loaded = dynamic_cast<CPhaseDiagDocument*>(controller->documents().front());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->phaseDiagrams().size(), 1u);
    const PhaseDiagramPtr diagram = loaded->phaseDiagrams().front();
    ASSERT_EQ(diagram->monophasicIsochors().size(), 1u);
    ASSERT_EQ(diagram->biphasicIsochors().size(), 1u);
    const IsochorPtr onePhase = diagram->monophasicIsochors().front();
    const IsochorPtr twoPhase = diagram->biphasicIsochors().front();
    // Reading rebuilds every link rather than leaving any empty: the sisters, each part's diagram,
    // the branch's diagram and the trapping line's isochore.
    EXPECT_EQ(onePhase->sister(), twoPhase);
    EXPECT_EQ(twoPhase->sister(), onePhase);
    EXPECT_EQ(onePhase->phaseDiagram(), diagram);
    EXPECT_EQ(twoPhase->phaseDiagram(), diagram);
    EXPECT_EQ(diagram->liquidIsopleth()->phaseDiagram(), diagram);
    ASSERT_EQ(onePhase->trappingLines().size(), 1u);
    const TrappingLinePtr line = onePhase->trappingLines().front();
    EXPECT_EQ(line->isochor(), onePhase);
    // 360 bar at 170 °C, as documentWithEverything sets it, reads back unchanged.
    EXPECT_DOUBLE_EQ(line->Ptrap(), 360);

    CPlotView* view = loaded->plotView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(shows(*view, graphCurve(*line).get())) << "the trapping line is drawn";
    // The trapping line is drawn black, and the isochore's colour cousins again include its
    // sister. The cousin links are rebuilt along with the record links.
    EXPECT_EQ(*graphCurve(*line)->getColor(), Color::black());
    const auto& cousins = graphCurve(*onePhase)->colorCousins();
    EXPECT_NE(std::find(cousins.begin(), cousins.end(), graphCurve(*twoPhase).get()), cousins.end());
    EXPECT_EQ(view->graphObjects().size(), 6u) << "branches, critical point, two isochore parts, trapping line";
    float minX, maxX, minY, maxY;
    view->getXYRange(minX, maxX, minY, maxY);
    EXPECT_EQ(std::vector<float>({minX, maxX, minY, maxY}), std::vector<float>({50, 150, 100, 200}));

    // Saving again without touching the plot writes the same plot settings.
    const QByteArray first = test::valueOrEmpty(loaded->dataRepresentationOfType(DocumentTypes::PhaseDiagram));
    const QByteArray second = test::valueOrEmpty(loaded->dataRepresentationOfType(DocumentTypes::PhaseDiagram));
    EXPECT_EQ(first, second);
}

TEST_F(PhaseDiagDocument, ASavedDiagramOpenedAndSavedAgainGivesTheSameBytes)
{
    const QString file = savedDiagramWithEverything("same.ptd");
    ASSERT_FALSE(file.isEmpty());
    // savedAgain opens the file and saves it once more. Equality with the first file means reading
    // and writing neither lose nor reorder anything.
    const QByteArray again = savedAgain(DocumentTypes::PhaseDiagram, file);
    EXPECT_FALSE(again.isEmpty());
    EXPECT_TRUE(again == readBytes(file));
}

// The keys a diagram may lack: a branch (none), a curve's format (the default one), what its
// alpha-beta fluid holds besides its model and gases.
const QList<std::pair<QString, QString>> kOptionalDiagramKeys{{"CPhaseDiagram", "liquidIsopleth"},
                                                              {"CPhaseDiagram", "vapourIsopleth"},
                                                              {"CIsopleth", "curveFormat"},
                                                              {"CIsochor", "curveFormat"},
                                                              {"CTrappingLine", "curveFormat"},
                                                              {"CPhaseDiagram.thermoModel", "comment"},
                                                              {"CPhaseDiagram", "EOS"},
                                                              {"CPhaseDiagram.thermoModel", "EOS"}};

// Every key of every class of a saved diagram, removed one at a time: refused naming the class
// and the key, or one the diagram may lack: a branch (none), a curve's format (the default
// one), what its alpha-beta fluid holds besides its model and gases.
TEST_F(PhaseDiagDocument, EveryKeyOfASavedDiagramRemovedIsRefusedByNameOrDocumentedOptional)
{
    // The removal run reopens the saved file once per key, with that key deleted. Each removal
    // must either be refused by a message naming the class and key, or be a key on the optional
    // list.
    const QString file = savedDiagramWithEverything("keys.ptd");
    ASSERT_FALSE(file.isEmpty());
    const RemovalRun run = runKeyRemovals(*this, DocumentTypes::PhaseDiagram, file, kOptionalDiagramKeys);
    // An empty findings string means no removal was read silently and none was refused without
    // naming its class and key.
    EXPECT_EQ(run.findings, "");
    // At least 80 refusals guards against a run that reaches too few keys; the total is printed
    // beside the number.
    EXPECT_GE(run.refused, 80) << "of " << run.removals;
}

// Every value of every class of a saved diagram swapped for one of another kind: refused naming
// the class, the key and what it holds ("thermoModel"'s "alpha" a text, an isochore's "Th" a
// boolean or null, a point's numbers texts), or read as it was; null in an optional key reads
// as the key absent.
TEST_F(PhaseDiagDocument, EveryValueOfASavedDiagramSwappedForAnotherKindIsRefusedOrReadEqual)
{
    const QString file = savedDiagramWithEverything("kinds.ptd");
    ASSERT_FALSE(file.isEmpty());
    // Names and references to what may not be there hold null in files the program writes.
    QList<std::pair<QString, QString>> nullable = kOptionalDiagramKeys;
    nullable << std::pair<QString, QString>{"CPhaseDiagram", "name"} << std::pair<QString, QString>{"CIsochor", "name"}
             << std::pair<QString, QString>{"CIsochor", "sister"} << std::pair<QString, QString>{"CIsochor", "phaseDiagram"}
             << std::pair<QString, QString>{"CTrappingLine", "name"}
             << std::pair<QString, QString>{"CTrappingLine", "trappingName"}
             << std::pair<QString, QString>{"CTrappingLine", "isochor"}
             << std::pair<QString, QString>{"CTrappingLine", "phaseDiagram"};
    const SwapRun run = runValueSwaps(*this, DocumentTypes::PhaseDiagram, file, {}, nullable);
    EXPECT_EQ(run.findings, "");
    // At least 200 refusals keeps a run that swaps too little from passing unnoticed.
    EXPECT_GE(run.refused, 200) << "of " << run.swaps;
}

// Edits the saved archive (read as `a`) in place by python's plistlib, the arguments after the
// file as sys.argv[2:]; what python said when it failed, empty when it did not.
std::string editedArchive(const QString& file, const QString& edit, const QStringList& arguments = {})
{
    // python3 runs an inline script. It loads the file, sys.argv[1], with plistlib into `a`,
    // applies the edit text, and writes the result back over the same file as a binary property
    // list; extra arguments follow the file.
    QProcess python;
    python.start("python3", QStringList{"-c",
                                        "import plistlib,sys\na=plistlib.load(open(sys.argv[1],'rb'))\n" + edit +
                                            "plistlib.dump(a,open(sys.argv[1],'wb'),fmt=plistlib.FMT_BINARY)",
                                        file} + arguments);
    // Each of these gives a nonempty answer, which callers assert to be empty: a missing
    // interpreter, a run longer than waitForFinished's default wait, or a Python exception such as
    // StopIteration when no object matches.
    if (!python.waitForFinished() || python.exitCode() != 0)
        return "python failed: " + python.readAllStandardError().toStdString();
    return {};
}

// A curve point beyond any temperature or pressure, and an integer or float key holding a
// number it cannot hold (a fraction, or beyond a float's range), are refused naming the class
// and the key; a real without a fraction is read as its integer.
TEST_F(PhaseDiagDocument, AbsurdCoordinatesAndNumbersThatAreNoIntegersAreRefused)
{
    // Each case writes one value into the first object of the named class. Infinities, NaN,
    // numbers beyond any temperature, pressure or float range, and fractions in integer keys are
    // refused. 12.0 and 999999.0 are read.
    const struct
    {
        const char* owner;
        const char* key;
        const char* value;  // as python writes it
        bool refused;
    } cases[] = {
        {"CIsochorPoint", "T", "float('inf')", true},   {"CIsochorPoint", "P", "float('nan')", true},
        {"CIsoplethPoint", "T", "1e300", true},         {"CIsoplethPoint", "P", "-2e6", true},
        {"CIsopleth", "N", "2.7", true},                {"CIsoplethPoint", "skip", "-0.9", true},
        {"CCurveFormat", "size", "3.5", true},          {"CTextFormat", "style", "0.5", true},
        {"CPlotFormat", "minX", "1e300", true},         {"CTextFormat", "size", "12.0", false},
        {"CIsochorPoint", "T", "999999.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.key + " = " + c.value);
        // A fresh saved file for each case, so every edit starts from the same unedited archive.
        const QString file = savedDiagramWithEverything("absurd.ptd");
        ASSERT_FALSE(file.isEmpty());
        // The script takes the first dictionary in $objects whose $class UID points at an object
        // with the wanted $classname. It then sets the named key to the value Python evaluates.
        ASSERT_EQ(editedArchive(file,
                                "o=a['$objects']\n"
                                "c=next(x for x in o if isinstance(x,dict) and '$class' in x "
                                "and o[x['$class'].data]['$classname']==sys.argv[2])\n"
                                "c[sys.argv[3]]=eval(sys.argv[4])\n",
                                {c.owner, c.key, c.value}),
                  "");
        QString error;
        const std::unique_ptr<Document> reread = controller->makeUntitledDocumentOfType(DocumentTypes::PhaseDiagram);
        // An untitled document from the controller reads the file. A refusal must quote the key in
        // double quotes and name the owning class.
        EXPECT_EQ(!test::holdsValue(reread->readFromFile(file), &error), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.contains(QStringLiteral("\"%1\"").arg(c.key)) && error.contains(c.owner))
                << error.toStdString();
        }
    }
}

// A component fluid of methane and decane of the name and equation of state.
Dictionary methaneDecane(const QString& name, const QString& eos)
{
    // Sixty parts methane to forty parts decane by mole: a two-component fluid of type 2 naming
    // the given equation.
    return Dictionary{{"name", name},
                      {"fluidType", 2},
                      {"EOS", eos},
                      {"components", Array{Dictionary{{"name", "C1"}, {"nc", 1}, {"mole", 60.0}},
                                           Dictionary{{"name", "C10"}, {"nc", 10}, {"mole", 40.0}}}}};
}

// The saved diagram of an SRK fluid, the scripted calculator's numbers standing for SRK ones.
QString savedSrkDiagram(PhaseDiagDocument& t, const QString& name)
{
    CPhaseDiagDocument* document = t.shownDocument();
    const Dictionary fluid = methaneDecane("SRK oil", "SRK");
    // The scripted diagram carries the SRK fluid, a stock-tank gas-oil ratio and an API gravity,
    // so the saved file holds them. The reopened diagram can then be checked against 152.29 and
    // 67.9.
    t.calculator.script.envelope = envelope("SRK oil");
    t.calculator.script.envelope->setThermoModel(fluid);
    t.calculator.script.envelope->setGOR(152.29);
    t.calculator.script.envelope->setAPI(67.9);
    document->calculateImmiscibilityLoop(fluid);
    t.chooser.queuePath(t.path(name));
    return document->saveDocumentAs() ? t.path(name) : QString();
}

// A diagram saved by an earlier version, which calculated every diagram with Peng-Robinson
// whatever its fluid named, has no equation of state of its own: it reopens with its numbers as
// a Peng-Robinson one, its fluid naming Peng-Robinson as its numbers are, and the log says so;
// its isochores are Peng-Robinson ones, and the SRK fluid may have its own diagram calculated.
TEST_F(PhaseDiagDocument, AnEarlierVersionsDiagramOfAnSrkFluidReopensAsThePengRobinsonOneItIs)
{
    const QString file = savedSrkDiagram(*this, "earlier.ptd");
    ASSERT_FALSE(file.isEmpty());
    // Deleting the diagram's "EOS" key from the saved archive leaves a file with no equation of
    // state of its own.
    ASSERT_EQ(editedArchive(file,
                            "o=a['$objects']\n"
                            "c=next(x for x in o if isinstance(x,dict) and '$class' in x "
                            "and o[x['$class'].data]['$classname']=='CPhaseDiagram')\n"
                            "del c['EOS']\n"),
              "");
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype logStart = log->text().plainText().size();
    CPhaseDiagDocument* reopened = shownDocument();
    QString error;
    // Reading succeeds: the missing key is not refused but read as Peng-Robinson.
    ASSERT_TRUE(test::holdsValue(reopened->readFromFile(file), &error)) << error.toStdString();
    ASSERT_EQ(reopened->phaseDiagrams().size(), 1u);
    const PhaseDiagramPtr diagram = reopened->phaseDiagrams().front();
    // The diagram takes Peng-Robinson and its fluid is rewritten to name PR.
    // earlierFluidEquationOfState keeps SRK, which the log line names, and the stock-tank numbers
    // are kept.
    EXPECT_EQ(diagram->equationOfState(), EquationOfState::pengRobinson);
    EXPECT_EQ(diagram->thermoModel().stringValue("EOS"), "PR");
    EXPECT_EQ(diagram->earlierFluidEquationOfState(), EquationOfState::srk);
    EXPECT_EQ(diagram->GOR(), 152.29);
    EXPECT_EQ(diagram->API(), 67.9);
    const QString logged = log->text().plainText().mid(logStart);
    EXPECT_TRUE(logged.contains("The phase diagram \u201cSRK oil\u201d was calculated with Peng-Robinson by an "
                                "earlier version, although its fluid names SRK"))
        << logged.toStdString();

    calculator.script.calls.clear();
    IsochorPtr onePhase;
    // A new isochore on the reopened diagram asks the calculator for Peng-Robinson, matching the
    // numbers already in the diagram.
    reopened->calculateIsochor(diagram, std::nullopt, 120, kToLiquid, &onePhase, 0);
    ASSERT_EQ(calculator.script.calls.size(), 1);
    EXPECT_EQ(calculator.script.calls[0].eos, code_number(EquationOfState::pengRobinson));
    // The diagram now counts as the PR version of the fluid. Asking for the SRK fluid again is
    // therefore not a repeat and may add a diagram of its own.
    EXPECT_FALSE(isFluidModelAlreadyUsed(reopened->phaseDiagrams(), methaneDecane("SRK oil", "SRK")));
    EXPECT_TRUE(isFluidModelAlreadyUsed(reopened->phaseDiagrams(), methaneDecane("SRK oil", "PR")));

    // Saved again, it is a Peng-Robinson diagram throughout, and says so no more.
    chooser.queuePath(path("earlier again.ptd"));
    // Saving writes the Peng-Robinson key. Read again, the diagram has no earlier equation
    // recorded, so the log line has nothing to name.
    ASSERT_TRUE(reopened->saveDocumentAs());
    CPhaseDiagDocument again;
    ASSERT_TRUE(test::holdsValue(again.readFromFile(path("earlier again.ptd")), &error)) << error.toStdString();
    EXPECT_EQ(again.phaseDiagrams().front()->equationOfState(), EquationOfState::pengRobinson);
    EXPECT_FALSE(again.phaseDiagrams().front()->earlierFluidEquationOfState());
    reopened->updateChangeCount(Document::ChangeCleared);
}

// A diagram whose equation of state is none the program writes, or not the one its fluid is
// calculated with, is refused naming the key or the two equations.
TEST_F(PhaseDiagDocument, ADiagramWhoseEquationOfStateDisagreesWithItsFluidIsRefused)
{
    const struct
    {
        const char* saved;
        const char* error;
    } cases[] = {
        {"PR", "its numbers were calculated with Peng-Robinson, its fluid with SRK"},
        {"Van der Waals", "\"EOS\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        const QString file = savedSrkDiagram(*this, "disagreeing.ptd");
        ASSERT_FALSE(file.isEmpty());
        // Property-list archives refer to strings by UID, so the script appends the text to
        // $objects and points the diagram's "EOS" at it.
        ASSERT_EQ(editedArchive(file,
                                "o=a['$objects']\n"
                                "c=next(x for x in o if isinstance(x,dict) and '$class' in x "
                                "and o[x['$class'].data]['$classname']=='CPhaseDiagram')\n"
                                "o.append(sys.argv[2])\n"
                                "c['EOS']=plistlib.UID(len(o)-1)\n",
                                {c.saved}),
                  "");
        QString error;
        CPhaseDiagDocument reread;
        // "PR" on a diagram whose fluid is SRK is refused with both equations named. "Van der
        // Waals", which the program never writes, is refused with the key named.
        EXPECT_FALSE(test::holdsValue(reread.readFromFile(file), &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
}

// A trapping point above the view (712 bar over a plot up to 500 bar) is shown: the view grows
// to hold it when it is set, and the default ranges hold it, also those of a file whose view does
// not show it (the view it keeps), where "Axis ranges by default" reaches it.
TEST_F(PhaseDiagDocument, ATrappingPointOutsideTheViewIsShown)
{
    CPhaseDiagDocument* document = shownDocument();
    calculator.script.envelope = envelope();
    document->calculateImmiscibilityLoop(alphaBetaFluid("Fluid A"));
    CPlotView* view = document->plotView();
    // Checks a point against the current ranges, or against the default ranges when defaults is
    // set.
    const auto showsPoint = [](const CPlotView& shown, bool defaults, float T, float P) {
        float x0, x1, y0, y1;
        if (defaults)
            shown.getDefaultXYRange(x0, x1, y0, y1);
        else
            shown.getXYRange(x0, x1, y0, y1);
        return T >= x0 && T <= x1 && P >= y0 && P <= y1;
    };
    float x0, x1, y0, y1;
    view->getXYRange(x0, x1, y0, y1);
    ASSERT_EQ(y1, 500);
    IsochorPtr onePhase;
    // Ph 314 and a trapping line at 219.5 °C give about 712 bar, above the 500 bar top the view
    // has after the envelope.
    ASSERT_TRUE(document->calculateIsochor(document->phaseDiagrams().front(), Dictionary{{"name", "Aq-1"}}, 120,
                                           kToLiquid, &onePhase, 314));
    const TrappingLinePtr line = document->addTrappingLineTo(onePhase, 219.5);
    ASSERT_TRUE(line);
    ASSERT_NEAR(line->Ptrap(), 712, 1);
    const float T = float(line->trapCelsius()), P = float(line->Ptrap());
    // Setting the line grows both the current and the default ranges so that they hold the point.
    EXPECT_TRUE(showsPoint(*view, false, T, P));
    EXPECT_TRUE(showsPoint(*view, true, T, P));

    const QString file = path("trapped.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    // The saved plot format is edited back to a 500 bar top, in both the current and the full
    // maximum, so the file's view no longer shows the point.
    ASSERT_EQ(editedArchive(file,
                            "o=a['$objects']\n"
                            "c=next(x for x in o if isinstance(x,dict) and '$class' in x "
                            "and o[x['$class'].data]['$classname']=='CPlotFormat')\n"
                            "c['currentMaxY']=500.0\n"
                            "c['maxY']=500.0\n"),
              "");
    CPhaseDiagDocument* reopened = shownDocument();
    QString error;
    ASSERT_TRUE(test::holdsValue(reopened->readFromFile(file), &error)) << error.toStdString();
    CPlotView* reopenedView = reopened->plotView();
    // The file's current view is kept as saved and hides the point. The default ranges are worked
    // out from the content and hold it, and "Axis ranges by default" then applies them.
    EXPECT_FALSE(showsPoint(*reopenedView, false, T, P)) << "the file's view";
    EXPECT_TRUE(showsPoint(*reopenedView, true, T, P));
    reopenedView->onAxisRangesByDefault(nullptr);
    EXPECT_TRUE(showsPoint(*reopenedView, false, T, P));
    document->updateChangeCount(Document::ChangeCleared);
    reopened->updateChangeCount(Document::ChangeCleared);
}

// A colour that is not in the RGB or white encoding is refused naming its key.
TEST_F(PhaseDiagDocument, AColourOfNoKnownEncodingIsRefusedNamingItsKey)
{
    const QString file = savedDiagramWithEverything("colour.ptd");
    ASSERT_FALSE(file.isEmpty());
    // The first object holding an NSRGB entry gets bytes that no colour encoding accepts. Reading
    // must fail with a message quoting the "color" key.
    ASSERT_EQ(editedArchive(file,
                            "c=next(o for o in a['$objects'] if isinstance(o,dict) and 'NSRGB' in o)\n"
                            "c['NSRGB']=b'1 x'\n"),
              "");
    QString error;
    const std::unique_ptr<Document> reread = controller->makeUntitledDocumentOfType(DocumentTypes::PhaseDiagram);
    EXPECT_FALSE(test::holdsValue(reread->readFromFile(file), &error));
    EXPECT_TRUE(error.contains("the colour under \"color\" is not in the RGB or white encoding")) << error.toStdString();
}

TEST_F(PhaseDiagDocument, RevertLeavesExactlyTheReloadedObjectsAndAFailedRevertChangesNothing)
{
    CPhaseDiagDocument* document = documentWithEverything();
    const QString file = path("revert.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    IsochorPtr extra;
    // After saving, an extra isochore pair and a temporary aqueous line are added, raising the
    // drawn objects from six to nine. Revert then has something beyond the file to discard.
    document->calculateIsochor(document->phaseDiagrams().front(), std::nullopt, 90, kToLiquid, &extra, 130);
    document->setTemporaryAqueousHomogLine(150, 300);
    const PhaseDiagramPtr old = document->phaseDiagrams().front();
    CPlotView* view = document->plotView();
    ASSERT_EQ(view->graphObjects().size(), 9u);

    {
        Posts posts;
        // The whole revert posts one modification, not one per object.
        ASSERT_TRUE(document->revertDocumentToSaved());
        EXPECT_EQ(posts.count(PTPlotModified), 1);
    }
    EXPECT_FALSE(document->isDocumentEdited());
    // The aqueous line is not in the file, so after revert there is none.
    EXPECT_FALSE(document->aqueousHomogLine());
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    const PhaseDiagramPtr reloaded = document->phaseDiagrams().front();
    EXPECT_NE(reloaded, old);
    // The view must hold exactly the reloaded objects in this order: the branches, the critical
    // point, the two-phase parts, then each one-phase part followed by its trapping lines.
    std::vector<const CGraphObject*> expected{graphCurve(*reloaded->liquidIsopleth()).get(),
                                              graphCurve(*reloaded->vapourIsopleth()).get(),
                                              criticalPoint(*reloaded).get()};
    for (const IsochorPtr& part : reloaded->biphasicIsochors())
        expected.push_back(graphCurve(*part).get());
    for (const IsochorPtr& part : reloaded->monophasicIsochors()) {
        expected.push_back(graphCurve(*part).get());
        for (const TrappingLinePtr& line : part->trappingLines())
            expected.push_back(graphCurve(*line).get());
    }
    EXPECT_EQ(objectsOf(*view), expected);
    // The replaced records and the extra isochore lose their drawings, so nothing from before the
    // revert is reachable through graphCurve.
    EXPECT_FALSE(graphCurve(*old->liquidIsopleth())) << "the old records keep no drawing";
    EXPECT_FALSE(graphCurve(*extra));
    EXPECT_EQ(view->mLegend()->mRefObjectList().size(), 1u);

    // A damaged file: the revert is refused with an alert and the document stays as it is.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not an archive");
    damaged.close();
    // Marking the document edited makes revert ask a question first. That question is the first of
    // the two alerts, and the refusal is the second.
    document->updateChangeCount(Document::ChangeDone);
    alerts.clear();
    Posts posts;
    EXPECT_FALSE(document->revertDocumentToSaved());
    EXPECT_EQ(alerts.alerts().size(), 2) << "the question, then the refusal";
    EXPECT_EQ(posts.count(PTPlotModified), 0);
    // A failed revert keeps the same diagram record and the same drawn objects, and posts nothing.
    EXPECT_EQ(document->phaseDiagrams().front(), reloaded);
    EXPECT_EQ(objectsOf(*view), expected);
}

// ---- Removals, trapping lines and the aqueous line ----

TEST_F(PhaseDiagDocument, DeletingEitherPartRemovesBothWithTheirTrappingLines)
{
    // Runs once deleting through the one-phase part and once through the two-phase part, each time
    // on a new document.
    for (const bool byOnePhase : {true, false}) {
        CPhaseDiagDocument* document = documentWithEverything();
        const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
        const IsochorPtr onePhase = diagram->monophasicIsochors().front();
        const IsochorPtr twoPhase = diagram->biphasicIsochors().front();
        const TrappingLinePtr line = onePhase->trappingLines().front();
        const int changes = document->changeCount();
        Posts posts;
        // Deleting either part removes both parts and the trapping lines on the one-phase part.
        // Three envelope objects remain, with one change and one modification post.
        document->deleteIsochor(byOnePhase ? onePhase : twoPhase);
        EXPECT_TRUE(diagram->monophasicIsochors().empty());
        EXPECT_TRUE(diagram->biphasicIsochors().empty());
        EXPECT_EQ(document->plotView()->graphObjects().size(), 3u) << "branches and critical point left";
        // The test still holds the line record, yet its drawing is gone.
        EXPECT_FALSE(graphCurve(*line)) << "held elsewhere, the line still leaves the plot";
        EXPECT_EQ(document->changeCount(), changes + 1);
        EXPECT_EQ(posts.names, QStringList{PTPlotModified});
        document->updateChangeCount(Document::ChangeCleared);
        document->close();
        settle();
    }
}

TEST_F(PhaseDiagDocument, DeletingAnIsochoreWithoutItsSisterRemovesWhatIsThere)
{
    CPhaseDiagDocument* document = shownDocument();
    const PhaseDiagramPtr made = envelope();
    document->phaseDiagrams().push_back(made);
    // The pair is built directly; then the two-phase part is taken off the diagram and the local
    // handle is dropped. After that sister() answers null, as the assertion checks.
    auto [twoPhase, onePhase] = addIsochorPair(made, 120, 160, kToLiquid, "lonely");
    made->biphasicIsochors().clear();  // the sister is gone
    twoPhase.reset();
    // plotData draws the diagram with the lone part before the deletion, so the deletion has a
    // drawing to remove.
    document->plotData();
    ASSERT_FALSE(onePhase->sister());
    document->deleteIsochor(onePhase);
    EXPECT_TRUE(made->monophasicIsochors().empty());
    EXPECT_EQ(document->plotView()->graphObjects().size(), 3u);
    // The deletion alone counts as a change, because the pair was added directly rather than as an
    // edit.
    EXPECT_EQ(document->changeCount(), 1);
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, RemovingTrappingLinesAndDiagrams)
{
    CPhaseDiagDocument* document = documentWithEverything();
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
    const IsochorPtr onePhase = diagram->monophasicIsochors().front();
    const TrappingLinePtr line = onePhase->trappingLines().front();
    // The line's name joins the isochore name "made", the trapping temperature 170 and the
    // trapping pressure 360.
    EXPECT_EQ(line->trappingName(), QString("made, Thaq = 170, Pt = 360"));
    CPlotView* view = document->plotView();
    ASSERT_EQ(view->graphObjects().size(), 6u);

    Posts posts;
    document->removeTrappingLine(line);
    EXPECT_TRUE(onePhase->trappingLines().empty());
    EXPECT_FALSE(shows(*view, graphCurve(*line).get()));
    EXPECT_EQ(view->graphObjects().size(), 5u);

    // Given as an isochore, a trapping line still only leaves its isochore.
    const TrappingLinePtr second = document->addTrappingLineTo(onePhase, 180);
    ASSERT_TRUE(second);
    // Clearing the recorded names drops the first removal's post, so the list covers the next two
    // removals only.
    posts.names.clear();
    document->deleteIsochor(second);
    EXPECT_TRUE(onePhase->trappingLines().empty());
    EXPECT_EQ(diagram->monophasicIsochors().size(), 1u);
    EXPECT_EQ(view->graphObjects().size(), 5u);
    EXPECT_EQ(posts.names, QStringList{PTPlotModified});

    // Removing the diagram takes away every drawn object, the legend entry and the critical-point
    // marker.
    document->removeFluidPhaseDiagram(diagram);
    EXPECT_TRUE(document->phaseDiagrams().empty());
    EXPECT_TRUE(view->graphObjects().empty());
    EXPECT_TRUE(view->mLegend()->mRefObjectList().empty());
    EXPECT_FALSE(criticalPoint(*diagram));
    EXPECT_EQ(posts.names, (QStringList{PTPlotModified, PTPlotModified}));
    // Seven changes: the envelope, the isochore pair, two trapping lines, then the three removals.
    EXPECT_EQ(document->changeCount(), 7) << "envelope, isochore, two lines, and the three removals";
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, TrappingLineWhereTheIsochoreHasNoPressureIsRefused)
{
    CPhaseDiagDocument* document = documentWithEverything();
    const IsochorPtr onePhase = document->phaseDiagrams().front()->monophasicIsochors().front();
    const IsochorPtr twoPhase = onePhase->sister();
    const int changes = document->changeCount();
    alerts.clear();
    Posts posts;
    // The one-phase isochore has no point at 400 °C, and the falling two-phase part has none at
    // 100 °C. Both requests are refused with an alert naming the temperature to one decimal, and
    // neither adds a line, a change or a post.
    EXPECT_FALSE(document->addTrappingLineTo(onePhase, 400)) << "beyond the isochore";
    EXPECT_FALSE(document->addTrappingLineTo(twoPhase, 100)) << "a falling two-phase isochore";
    EXPECT_EQ(alerts.messages(), onScreen(QStringList{"The isochor has no pressure at 400.0 °C: no trapping line was set.",
                                                       "The isochor has no pressure at 100.0 °C: no trapping line was set."}));
    EXPECT_EQ(onePhase->trappingLines().size(), 1u);
    EXPECT_TRUE(twoPhase->trappingLines().empty());
    EXPECT_EQ(document->changeCount(), changes);
    EXPECT_TRUE(posts.names.isEmpty());
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, AqueousLineIsTemporaryAndATrappingLineHidesIt)
{
    CPhaseDiagDocument* document = documentWithEverything();
    const int changes = document->changeCount();
    CPlotView* view = document->plotView();
    Posts posts;
    // The aqueous line runs straight up at the given temperature from 0 bar to a tenth above the
    // given pressure: 800 gives 880. Its name carries the temperature to one decimal.
    document->setTemporaryAqueousHomogLine(150, 800);
    const IsochorPtr line = document->aqueousHomogLine();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->points().size(), 2u);
    EXPECT_EQ(std::vector<double>({line->points()[0]->T(), line->points()[0]->P(), line->points()[1]->T()}),
              std::vector<double>({150, 0, 150}));
    EXPECT_DOUBLE_EQ(line->points()[1]->P(), 880);
    EXPECT_EQ(line->name(), QString("Th (Aq.) = 150.0 °C"));
    const auto curve = graphCurve(*line);
    ASSERT_TRUE(shows(*view, curve.get()));
    // The line is magenta, size 1 and not selectable. The given point becomes the view's selected
    // point, and the legend keeps its single entry.
    EXPECT_FALSE(curve->isSelectable());
    EXPECT_EQ(*curve->getColor(), Color::fromRgb(1, 0, 1));
    EXPECT_EQ(curve->size(), 1.0f);
    EXPECT_EQ(view->selectedPointX(), 150.0f);
    EXPECT_EQ(view->selectedPointY(), 800.0f);
    EXPECT_EQ(view->mLegend()->mRefObjectList().size(), 1u);

    // A second line replaces the first.
    document->setTemporaryAqueousHomogLine(160, 500);
    // A second line replaces the first: the first curve leaves the view, and the count stays at
    // seven, six plus one aqueous line.
    EXPECT_FALSE(shows(*view, curve.get()));
    EXPECT_EQ(view->graphObjects().size(), 7u);
    const auto second = graphCurve(*document->aqueousHomogLine());
    EXPECT_FALSE(second->isHidden());
    document->hideTemporaryAqueousHomogLine();
    EXPECT_TRUE(second->isHidden());
    // Setting, replacing and hiding the aqueous line neither counts as a change nor posts
    // anything.
    EXPECT_EQ(document->changeCount(), changes) << "the aqueous line is no edit";
    EXPECT_TRUE(posts.names.isEmpty());

    document->setTemporaryAqueousHomogLine(190, 500);
    const IsochorPtr onePhase = document->phaseDiagrams().front()->monophasicIsochors().front();
    // Adding a trapping line hides the aqueous line. Removing the aqueous line then strips its
    // drawing, while aqueousHomogLine() still answers a record. The count is seven again, with the
    // trapping line in the aqueous line's place.
    document->addTrappingLineTo(onePhase, 190);
    EXPECT_TRUE(graphCurve(*document->aqueousHomogLine())->isHidden());
    document->removeAqueousHomogLine();
    EXPECT_FALSE(graphCurve(*document->aqueousHomogLine()));
    EXPECT_EQ(view->graphObjects().size(), 7u);

    const QByteArray data = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::PhaseDiagram));
    // The file's representation never contains the aqueous line's name.
    EXPECT_FALSE(data.contains("Th (Aq.)")) << "never written";
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, TrappingReportOfALineAndOfARecordWithoutTrapping)
{
    CPhaseDiagDocument* document = documentWithEverything();
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->clearText();
    const IsochorPtr onePhase = document->phaseDiagrams().front()->monophasicIsochors().front();
    document->writeTrappingInfoLog(onePhase);  // Trap 0: the log is only shown
    EXPECT_TRUE(log->text().plainText().trimmed().isEmpty());

    // A trapping line writes a report: the isochore name, the trapping temperature and pressure,
    // the bulk molar volume with the equation's name, and the methane mole percent.
    document->writeTrappingInfoLog(onePhase->trappingLines().front());
    const QString text = log->text().plainText();
    EXPECT_TRUE(text.contains("Isochor : made\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(onScreen("\tTrapping temperature  :       170.00 °C\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(onScreen("\tTrapping pressure     :       360.00 bar\n")));
    EXPECT_TRUE(text.contains(onScreen("\tBulk molar volume (1) :       150.00 cm3/mol (Peng & Robinson EOS)\n")));
    EXPECT_TRUE(text.contains(onScreen("\tCH4 mole percent      :         0.00%\n")));
    log->clearText();
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, PageItemsFollowThePanel)
{
    CPhaseDiagDocument* document = shownDocument();
    QAction item;
    // Page items 1 to 5 select panel pages 0 to 4, and the first call also shows the panel.
    for (int page = 1; page <= 5; ++page) {
        const QString action = QStringLiteral("onShowPhaseDiagPanelPage%1:").arg(page);
        ASSERT_TRUE(document->respondsToAction(action));
        document->performAction(action, nullptr);
    }
    EXPECT_EQ(panels.calls, (QStringList{"showPhaseDiagPanel", "selectPhaseDiagPage 0", "selectPhaseDiagPage 1",
                                         "selectPhaseDiagPage 2", "selectPhaseDiagPage 3", "selectPhaseDiagPage 4"}));
    EXPECT_TRUE(document->validateAction("onShowPhaseDiagPanelPage2:", &item));
    // With the panel hidden, no page item is ticked.
    EXPECT_FALSE(item.isChecked()) << "hidden panel: nothing ticked";
    panels.phaseDiagVisible = true;
    panels.phaseDiagPage = PhaseDiagPanelPage::Isochors;
    // With the panel visible on its isochores page, only the second item is ticked.
    for (int page = 1; page <= 5; ++page) {
        EXPECT_TRUE(document->validateAction(QStringLiteral("onShowPhaseDiagPanelPage%1:").arg(page), &item));
        EXPECT_EQ(item.isChecked(), page == 2) << page;
    }
}

// The aqueous page has its item in the Phase Diagram menu, and Getting Started names it there.
TEST_F(PhaseDiagDocument, TheAqueousPageHasAMenuItemThatGettingStartedNames)
{
    const QList<MenuDefinition> menus = phaseDiagramMenus();
    ASSERT_EQ(menus.size(), 1);
    const auto& items = menus.front().items;
    const auto item = std::find_if(items.begin(), items.end(), [](const MenuItemDefinition& i) {
        return i.action == actionname::showPhaseDiagPanelPage5;
    });
    ASSERT_NE(item, items.end());
    // The menu title loses its '&' mnemonic markers before it is looked up in the Getting Started
    // text, after "Phase Diagram ›".
    EXPECT_TRUE(gettingStartedText().contains(QStringLiteral("Phase Diagram \u203a ") + QString(item->title).remove('&')))
        << gettingStartedText().toStdString();
    EXPECT_TRUE(gettingStartedText().contains("molalities"));
}

// ---- The view's context menus ----

struct ClickCase
{
    const char* what;
    // Converted to view coordinates through the drawn view's data-to-view functions.
    QPointF data;    // the click in data units, or
    // Used as it stands when data is the (-1, -1) marker value. That covers places with no data
    // position, such as the margin and the legend.
    QPointF view;    // in view units when data is (-1, -1)
    const char* menu;  // menu title, "Points" for the plot view's points menu, none: no menu
};

TEST_F(PhaseDiagDocument, ContextMenuFollowsTheExactClassOfWhatWasHit)
{
    CPhaseDiagDocument* document = documentWithEverything();
    CPhaseDiagView* view = viewOf(*document);
    // A draw comes first, so the conversions and the legend box come from a real layout.
    drawn(*document);
    const QRectF legend = view->mLegend()->getBounds(view->plotFrame());
    ASSERT_FALSE(legend.isEmpty());
    const ClickCase cases[] = {
        {"empty plot area", {280, 450}, {}, "Plot"},
        {"margin", {-1, -1}, {5, 5}, "Plot"},
        {"liquid branch", {60, 110}, {}, "Isopleths"},
        {"vapour branch", {240, 85}, {}, "Isopleths"},
        {"one-phase isochore", {145, 260}, {}, "Isochors"},
        {"two-phase isochore", {100, 130}, {}, "Isochors"},
        {"trapping line", {170, 395}, {}, "Trapping"},
        {"critical point", {200, 210}, {}, "Points"},
        {"legend", {-1, -1}, legend.center(), nullptr},
    };
    for (const ClickCase& c : cases) {
        // Data positions go through getXValue and getYValue. menuForEvent takes view coordinates
        // directly, without the flipped y of the widget that clickAt needs.
        const QPointF at = c.data == QPointF(-1, -1)
                               ? c.view
                               : QPointF(view->getXValue(float(c.data.x())), view->getYValue(float(c.data.y())));
        QMenu* menu = view->menuForEvent(at);
        // A click on the legend gives no menu at all.
        if (!c.menu) {
            EXPECT_EQ(menu, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.what;
        // The critical point has no record, so it gets the plot view's generic points menu instead
        // of a titled one.
        if (QString(c.menu) == "Points")
            EXPECT_EQ(menu, view->pointsMenu()) << c.what;
        else
            EXPECT_EQ(menu->title(), QString(c.menu)) << c.what;
    }

    QStringList plotItems;
    for (const QAction* item : view->plotMenu()->actions())
        plotItems << (item->isSeparator() ? QString("-") : item->text());
    // Separators are recorded as "-", so the expected list fixes both the items and their
    // grouping.
    EXPECT_EQ(plotItems, (QStringList{"New Phase Envelope...", "-", "Zoom in", "Zoom out", "Set Axis ranges...",
                                      "Axis ranges by default...", "-", "Axis label font...",
                                      "Axis graduation font...", "-", "Save as PDF..."}));
    QStringList trappingItems;
    for (const QAction* item : view->trappingMenu()->actions())
        trappingItems << (item->isSeparator() ? QString("-") : item->text());
    EXPECT_EQ(trappingItems, (QStringList{"Delete Th(Aq.) line", "-", "Normal thickness", "Double thickness",
                                          "Triple thickness", "-", "Color...", "Settings panel..."}));
}

QAction* itemNamed(QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

TEST_F(PhaseDiagDocument, MenuCommandsActOnTheClickedRecordAndPoint)
{
    CPhaseDiagDocument* document = documentWithEverything();
    CPhaseDiagView* view = viewOf(*document);
    drawn(*document);
    const auto at = [view](double T, double P) { return QPointF(view->getXValue(float(T)), view->getYValue(float(P))); };
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();

    // New Isochor... on the liquid branch: Th and Ph of the click, the branch's type, no inclusion.
    calculator.script.calls.clear();
    // New Isochor from the liquid branch's menu uses the clicked temperature and pressure, within
    // the click's resolution, and the branch's homogenisation, with no inclusion. Th equals the
    // view's selected x exactly, so the command reads the selected point.
    QMenu* menu = view->menuForEvent(at(60, 110));
    itemNamed(menu, "New Isochor...")->trigger();
    ASSERT_EQ(calculator.script.calls.size(), 1);
    const CalculatorScript::Call call = calculator.script.calls.front();
    ASSERT_TRUE(call.Th && call.Ph);
    EXPECT_NEAR(call.Th->celsius(), 60, 1.0);
    EXPECT_NEAR(call.Ph->bar(), 110, 2.0);
    EXPECT_EQ(call.homog, kToLiquid);
    EXPECT_TRUE(call.inclusion.isNull());
    EXPECT_EQ(call.Th, Temperature::fromCelsius(double(view->selectedPointX())));
    // Two one-phase isochores now: the one documentWithEverything made and this one.
    ASSERT_EQ(diagram->monophasicIsochors().size(), 2u);

    // Page items go to the panel.
    panels.calls.clear();
    // Each panel item selects a page: New Phase Envelope page 0, both Isochors items page 1, and
    // Trapping panel page 3.
    itemNamed(view->menuForEvent(at(280, 450)), "New Phase Envelope...")->trigger();
    itemNamed(view->menuForEvent(at(240, 85)), "Isochors Panel...")->trigger();
    itemNamed(view->menuForEvent(at(145, 260)), "Trapping panel...")->trigger();
    itemNamed(view->menuForEvent(at(145, 260)), "Isochors panel...")->trigger();
    // "Trapping panel..." shows the panel's trapping page, its fourth.
    EXPECT_EQ(panels.calls, (QStringList{"selectPhaseDiagPage 0", "selectPhaseDiagPage 1", "selectPhaseDiagPage 3",
                                         "selectPhaseDiagPage 1"}));

    // View Th(Aq.) line on the one-phase isochore: the panel gets the isochore and T.
    const IsochorPtr onePhase = diagram->monophasicIsochors().front();
    // The panel receives the clicked one-phase isochore and the temperature of the selected point.
    itemNamed(view->menuForEvent(at(145, 260)), "View Th(Aq.) line")->trigger();
    EXPECT_EQ(panels.calls.last(), QString("showAqueousHomogLine"));
    EXPECT_EQ(panels.aqueousIsochore.toObject<CIsochor>(), onePhase);
    EXPECT_EQ(panels.aqueousTemperature, double(view->selectedPointX()));

    // Set Th(Aq.) line: a trapping line at the clicked T.
    itemNamed(view->menuForEvent(at(145, 260)), "Set Th(Aq.) line")->trigger();
    ASSERT_EQ(onePhase->trappingLines().size(), 2u);
    EXPECT_NEAR(onePhase->trappingLines().back()->Trap(), 145, 1.0);

    // Deletions: the trapping line, then the isochore, then the envelope.
    itemNamed(view->menuForEvent(at(170, 395)), "Delete Th(Aq.) line")->trigger();
    EXPECT_EQ(onePhase->trappingLines().size(), 1u);
    itemNamed(view->menuForEvent(at(130, 200)), "Delete Isochor...")->trigger();
    EXPECT_EQ(diagram->monophasicIsochors().size(), 1u);
    EXPECT_EQ(diagram->biphasicIsochors().size(), 1u);
    itemNamed(view->menuForEvent(at(240, 85)), "Delete Phase Envelope")->trigger();
    EXPECT_TRUE(document->phaseDiagrams().empty());
    EXPECT_TRUE(view->graphObjects().empty());
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, ClickingAnObjectPostsPTPlotSelectionOnly)
{
    CPhaseDiagDocument* document = documentWithEverything();
    CPhaseDiagView* view = viewOf(*document);
    drawn(*document);
    // Widget y grows downward while view y grows upward, so the view's y is subtracted from the
    // height.
    const QPointF widget(view->getXValue(145), view->height() - view->getYValue(260));
    Posts posts;
    clickAt(*view, widget);
    // The click selects the one-phase isochore and posts only the P-T selection notification: no
    // modification and no generic plot selection.
    EXPECT_EQ(posts.names, QStringList{PTPlotSelection});
    EXPECT_EQ(view->selectedObject(),
              graphCurve(*document->phaseDiagrams().front()->monophasicIsochors().front()).get());
    document->updateChangeCount(Document::ChangeCleared);
}

// Clicking the critical-point marker a few pixels off its centre: the status text gives the
// critical point's own temperature and pressure, not where the pointer was.
TEST_F(PhaseDiagDocument, ClickingTheCriticalPointShowsItsOwnCoordinates)
{
    CPhaseDiagDocument* document = shownDocument();
    calculator.script.envelope = envelope();
    document->calculateImmiscibilityLoop(alphaBetaFluid("Fluid A"));
    CPhaseDiagView* view = viewOf(*document);
    drawn(*document, QSize(900, 600));
    const float cpT = 200, cpP = 210;  // where the scripted branches meet
    // Two pixels right of and two above the marker's centre still hit it.
    const QPointF widget(view->getXValue(cpT) + 2, view->height() - view->getYValue(cpP) - 2);
    clickAt(*view, widget);
    const QString status = view->drawPlotView()->statusMessage()->text();
    ASSERT_TRUE(status.startsWith("CP: Fluid A")) << status.toStdString();
    QList<double> numbers;
    // The status text holds two numbers after "= ". Both must equal the critical point's own 200
    // and 210, not the pointer's position.
    for (const QRegularExpressionMatch& match : QRegularExpression("= (-?[0-9.]+)").globalMatch(status))
        numbers << match.captured(1).toDouble();
    ASSERT_EQ(numbers.size(), 2) << status.toStdString();
    EXPECT_DOUBLE_EQ(numbers[0], cpT) << status.toStdString();
    EXPECT_DOUBLE_EQ(numbers[1], cpP) << status.toStdString();
    document->updateChangeCount(Document::ChangeCleared);
}

// ---- Aqueous isopleths ----

// The curves of a document's aqueous isopleths as drawn: one dashed teal curve each, in the
// legend, through the isopleth's points.
void expectDrawn(const CPlotView& view, const AqueousIsoplethRecord& isopleth)
{
    // ASSERT failures here return from this helper only; the calling test goes on with its other
    // checks.
    ASSERT_TRUE(isopleth.drawing);
    const std::shared_ptr<CGraphCurve>& curve = graphCurve(*isopleth.drawing);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(shows(view, curve.get()));
    EXPECT_EQ(curve->name(), isopleth.name);
    // One drawn point per isopleth point.
    EXPECT_EQ(curve->mPointsList().size(), isopleth.curve.points.size());
    const auto& legend = view.mLegend()->mRefObjectList();
    EXPECT_NE(std::find(legend.begin(), legend.end(), curve), legend.end());
}

TEST_F(PhaseDiagDocument, AnAqueousIsoplethIsNamedAfterItsBrineDrawnAndInTheLegend)
{
    CPhaseDiagDocument* document = documentWithEverything();
    (void)drawn(*document);  // the legend placed for what the document held
    const int changes = document->changeCount();
    // 0.1 mol/kg methane and 1 mol/kg NaCl give a 51-point curve. As the expected names show,
    // methane is written to three significant figures and NaCl to two decimals.
    const AqueousIsoplethPtr made = document->calculateAqueousIsopleth(0.1, 1);
    ASSERT_TRUE(made) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(made->name, QString("Aqueous m(CH4) 0.100, m(NaCl) 1.00"));
    EXPECT_EQ(made->curve.points.size(), 51u);
    expectDrawn(*document->plotView(), *made);
    // Adding an isopleth counts as an edit.
    EXPECT_GT(document->changeCount(), changes);
    // The legend, a row longer, stands inside the plot clear of its frame.
    (void)drawn(*document);
    const PlotFrame frame = document->plotView()->drawing().plotFrame();
    const QRectF legend = document->plotView()->mLegend()->getBounds(frame);
    // After the extra row, the legend must stand at least 4 pixels inside the plot rectangle on
    // every side.
    const double margin = 4;
    EXPECT_TRUE(frame.plotRect.adjusted(margin, margin, -margin, -margin).contains(legend))
        << "legend " << legend.top() << " to " << legend.bottom() << ", plot " << frame.plotRect.top() << " to "
        << frame.plotRect.bottom();
    // The same brine again gets a name of its own.
    EXPECT_EQ(document->calculateAqueousIsopleth(0.1, 1)->name, QString("Aqueous m(CH4) 0.100, m(NaCl) 1.00 2"));
    document->updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, ABrineOutsideTheModelIsRefusedWithAnAlertNamingTheRange)
{
    CPhaseDiagDocument* document = shownDocument();
    // 7 mol/kg NaCl is above the 0 to 6 range, and 0 mol/kg methane is not above zero. Each
    // refusal names its range; nothing is added and the document stays unedited.
    EXPECT_FALSE(document->calculateAqueousIsopleth(0.1, 7));
    EXPECT_FALSE(document->calculateAqueousIsopleth(0, 1));
    ASSERT_EQ(alerts.messages().size(), 2);
    EXPECT_TRUE(alerts.messages()[0].contains("from 0 to 6 mol/kg")) << alerts.messages()[0].toStdString();
    EXPECT_TRUE(alerts.messages()[1].contains(onScreen("above 0 and at most 1.70 mol/kg"))) << alerts.messages()[1].toStdString();
    EXPECT_TRUE(document->aqueousIsopleths().empty());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(PhaseDiagDocument, DeletingAnAqueousIsoplethIsUndoneAndRedone)
{
    CPhaseDiagDocument* document = shownDocument();
    const AqueousIsoplethPtr first = document->calculateAqueousIsopleth(0.05, 0);
    const AqueousIsoplethPtr second = document->calculateAqueousIsopleth(0.1, 2);
    ASSERT_TRUE(first && second);
    // Closing the event group after the two calculations gives the removal an undo step of its
    // own, so undo reverts only the removal.
    document->undoManager()->closeEventGroup();
    const std::shared_ptr<CGraphCurve> drawn = graphCurve(*first->drawing);
    document->removeAqueousIsopleth(first);
    document->undoManager()->closeEventGroup();
    EXPECT_EQ(document->aqueousIsopleths(), (std::vector<AqueousIsoplethPtr>{second}));
    EXPECT_FALSE(shows(*document->plotView(), drawn.get()));
    document->undoManager()->undo();
    // Undo puts the isopleth back in its first place and draws it again; redo removes it once
    // more.
    EXPECT_EQ(document->aqueousIsopleths(), (std::vector<AqueousIsoplethPtr>{first, second}));
    expectDrawn(*document->plotView(), *first);
    document->undoManager()->redo();
    EXPECT_EQ(document->aqueousIsopleths(), (std::vector<AqueousIsoplethPtr>{second}));
    document->updateChangeCount(Document::ChangeCleared);
}

// Saved under one key of their own as plain dictionaries of a name and the two molalities;
// reopened with the same curves; saved again to the very same bytes.
TEST_F(PhaseDiagDocument, AqueousIsoplethsAreSavedAsPlainDictionariesAndResaveByteIdentical)
{
    CPhaseDiagDocument* document = documentWithEverything();
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.1, 1));
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.25, 0));
    const QString file = path("aqueous.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    // A third root key appears once the document has aqueous isopleths.
    EXPECT_EQ(archiveRootKeys(file), (QSet<QString>{"phaseDiagrams", "plotFormat", "aqueousIsopleths"}));
    QString error;
    // Reading the root keys directly shows that each isopleth is saved as a plain dictionary with
    // exactly these four keys.
    const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(readBytes(file), {}), &error);
    ASSERT_TRUE(roots) << error.toStdString();
    const Array entries = roots->value("aqueousIsopleths").toArray();
    ASSERT_EQ(entries.size(), 2);
    const Dictionary entry = entries.at(0).toDictionary();
    EXPECT_EQ(entry.keys(), (QStringList{"CH4Molality", "NaClMolality", "curve", "name"}));
    EXPECT_EQ(entry.value("name").toString(), QString("Aqueous m(CH4) 0.100, m(NaCl) 1.00"));
    EXPECT_EQ(entry.value("CH4Molality").toDouble(), 0.1);
    EXPECT_EQ(entry.value("NaClMolality").toDouble(), 1.0);

    // Resaving the file gives identical bytes, kept curves included.
    const QByteArray again = savedAgain(DocumentTypes::PhaseDiagram, file);
    EXPECT_FALSE(again.isEmpty());
    EXPECT_TRUE(again == readBytes(file));

    CPhaseDiagDocument reopened;
    ASSERT_TRUE(test::holdsValue(reopened.readFromFile(file), &error)) << error.toStdString();
    ASSERT_EQ(reopened.aqueousIsopleths().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = *document->aqueousIsopleths()[i];
        const auto& b = *reopened.aqueousIsopleths()[i];
        EXPECT_EQ(b.name, a.name);
        ASSERT_EQ(b.curve.points.size(), a.curve.points.size());
        for (std::size_t j = 0; j < a.curve.points.size(); ++j)
            EXPECT_EQ(b.curve.points[j].P, a.curve.points[j].P);
    }
    document->updateChangeCount(Document::ChangeCleared);
}

// A damaged entry refuses the whole file, and the refusal names the key, the isopleth's field
// and what it holds: a boolean is no molality (false would read as pure water, true as 1 mol/kg).
TEST_F(PhaseDiagDocument, AnAqueousEntryThatIsNoBrineOfTheModelRefusesTheFileNamingTheKeyFieldAndValue)
{
    CPhaseDiagDocument* document = documentWithEverything();
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.1, 1));
    QString error;
    const QByteArray good = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::PhaseDiagram), &error);
    auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(good, {}), &error);
    ASSERT_TRUE(roots);
    // Rebuilds the archive from the good file's diagrams and plot format with the aqueous entry
    // replaced, so cases differ only in that entry.
    const auto withEntry = [&](const Value& entry) {
        KeyedArchiver::RootList list{{"phaseDiagrams", roots->value("phaseDiagrams")},
                                     {"plotFormat", roots->value("plotFormat")},
                                     {"aqueousIsopleths", entry}};
        return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(list));
    };
    // Two entries with the first valid, so every error must point at isopleth 2, counted from one.
    const auto brine = [](const Value& name, const Value& methane, const Value& nacl) {
        return Value(Array{Value(Dictionary{{"name", "Aqueous m(CH4) 0.100, m(NaCl) 1.00"}, {"CH4Molality", 0.1},
                                            {"NaClMolality", 1.0}}),
                           Value(Dictionary{{"name", name}, {"CH4Molality", methane}, {"NaClMolality", nacl}})});
    };
    struct Case
    {
        const char* what;
        Value entry;
        QStringList named;
    };
    // Each case lists texts the refusal must contain: the field and isopleth, what the field held,
    // and the kind or range expected. Booleans are refused even where false or true could be read
    // as 0 or 1.
    const Case cases[] = {
        {"salt beyond the range", brine("x", 0.1, 7.0), {"\"NaClMolality\" of its isopleth 2", "the number 7", "0 to 6 mol/kg"}},
        {"no methane", brine("x", 0.0, 1.0), {"\"CH4Molality\" of its isopleth 2", "the number 0"}},
        {"methane as text", brine("x", "0.1", 1.0), {"\"CH4Molality\" of its isopleth 2", "the text", "a number"}},
        {"salt false", brine("x", 0.1, false), {"\"NaClMolality\" of its isopleth 2", "the boolean false", "a number"}},
        {"salt true", brine("x", 0.1, true), {"\"NaClMolality\" of its isopleth 2", "the boolean true", "a number"}},
        {"methane true", brine("x", true, 1.0), {"\"CH4Molality\" of its isopleth 2", "the boolean true"}},
        {"name a number", brine(7, 0.1, 1.0), {"\"name\" of its isopleth 2", "the number 7", "a text"}},
        {"no list", Value("aqueous"), {"the text", "a list of dictionaries"}},
        {"no dictionary", Value(Array{Value(3)}), {"the number 3", "a list of dictionaries"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPhaseDiagDocument other;
        // The whole file is refused: neither isopleths nor diagrams load, so no trapping line
        // opens without its context.
        EXPECT_FALSE(test::holdsValue(other.loadDataRepresentation(withEntry(c.entry), DocumentTypes::PhaseDiagram), &error));
        EXPECT_TRUE(error.contains("\"aqueousIsopleths\" entry is damaged")) << error.toStdString();
        for (const QString& part : c.named)
            EXPECT_TRUE(error.contains(part)) << part.toStdString() << " not in: " << error.toStdString();
        EXPECT_TRUE(other.aqueousIsopleths().empty());
        EXPECT_TRUE(other.phaseDiagrams().empty()) << "nothing of the file opens, no trapping line";
    }
    document->updateChangeCount(Document::ChangeCleared);
}

// An isopleth is named after the molalities it holds: a saved name that says another brine is
// not shown, and the names stay apart.
TEST_F(PhaseDiagDocument, AnAqueousIsoplethOpensNamedAfterTheMolalitiesItHolds)
{
    CPhaseDiagDocument* document = documentWithEverything();
    QString error;
    const QByteArray good = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::PhaseDiagram), &error);
    auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(good, {}), &error);
    ASSERT_TRUE(roots);
    // The first entry's saved name claims 1.00 mol/kg NaCl while the entry holds 0. The second
    // holds the same brine under "Mine", and the third another brine under "Mine".
    const Array entries{Value(Dictionary{{"name", "Aqueous m(CH4) 0.10, m(NaCl) 1.00"}, {"CH4Molality", 0.1}, {"NaClMolality", 0.0}}),
                        Value(Dictionary{{"name", "Mine"}, {"CH4Molality", 0.1}, {"NaClMolality", 0.0}}),
                        Value(Dictionary{{"name", "Mine"}, {"CH4Molality", 0.035}, {"NaClMolality", 2.5}})};
    const KeyedArchiver::RootList list{{"phaseDiagrams", roots->value("phaseDiagrams")},
                                       {"plotFormat", roots->value("plotFormat")},
                                       {"aqueousIsopleths", Value(entries)}};
    CPhaseDiagDocument reopened;
    ASSERT_TRUE(test::holdsValue(reopened.loadDataRepresentation(test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(list)),
                                                                 DocumentTypes::PhaseDiagram),
                                 &error))
        << error.toStdString();
    ASSERT_EQ(reopened.aqueousIsopleths().size(), 3u);
    // Names are rebuilt from the molalities and kept distinct: the first two become the 0.100/0.00
    // name and the same name with " 2", the third 0.0350/2.50. Neither saved name survives.
    EXPECT_EQ(reopened.aqueousIsopleths()[0]->name, QString("Aqueous m(CH4) 0.100, m(NaCl) 0.00"));
    EXPECT_EQ(reopened.aqueousIsopleths()[1]->name, QString("Aqueous m(CH4) 0.100, m(NaCl) 0.00 2"));
    EXPECT_EQ(reopened.aqueousIsopleths()[2]->name, QString("Aqueous m(CH4) 0.0350, m(NaCl) 2.50"));
    EXPECT_EQ(reopened.aqueousIsopleths()[2]->methane, 0.035);
    document->updateChangeCount(Document::ChangeCleared);
}

// Each aqueous curve is computed when the file opens: a list longer than a document may hold,
// however small the file (one entry referred to again and again), is refused before any is;
// and the document adds no isopleth beyond that many.
TEST_F(PhaseDiagDocument, AqueousIsoplethsBeyondTheMostADocumentHoldsAreRefused)
{
    constexpr int kMost = CPhaseDiagDocument::kMostAqueousIsopleths;
    const Dictionary entry{{"name", "Brine"}, {"CH4Molality", 0.1}, {"NaClMolality", 1.0}};
    // Builds an archive with no diagrams whose list repeats one dictionary the given number of
    // times, so a large count need not make a large file.
    const auto listOf = [&](int count) {
        Array entries;
        for (int i = 0; i < count; ++i)
            entries.append(entry);
        return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(
            {{"phaseDiagrams", Array()}, {"plotFormat", Value(std::make_shared<CPlotFormat>())}, {"aqueousIsopleths", entries}}));
    };
    QString error;
    CPhaseDiagDocument refused;
    // 10000 entries are refused before any curve is computed, with a message naming both the count
    // and the limit.
    EXPECT_FALSE(test::holdsValue(refused.loadDataRepresentation(listOf(10'000), DocumentTypes::PhaseDiagram), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("holds 10000 aqueous isopleths, more than the %1").arg(kMost)))
        << error.toStdString();
    EXPECT_TRUE(refused.aqueousIsopleths().empty());

    CPhaseDiagDocument* document = shownDocument();
    // Exactly the limit opens. Calculating one more isopleth is then refused with an alert, and
    // the count stays at the limit.
    ASSERT_TRUE(test::holdsValue(document->loadDataRepresentation(listOf(kMost), DocumentTypes::PhaseDiagram), &error))
        << error.toStdString();
    ASSERT_EQ(document->aqueousIsopleths().size(), std::size_t(kMost));
    EXPECT_FALSE(document->calculateAqueousIsopleth(0.2, 1));
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(alerts.messages()[0].contains("the most it may hold")) << alerts.messages()[0].toStdString();
    EXPECT_EQ(document->aqueousIsopleths().size(), std::size_t(kMost));
}

// A saved brine of the model's range whose isopleth the model cannot compute opens as it was
// saved, with no curve, and the log says why; the file saves again byte for byte.
TEST_F(PhaseDiagDocument, ASavedBrineWithoutAnIsoplethOpensAndTheLogSaysWhy)
{
    // The brine at the top of both model ranges lies within range yet has no isopleth. The next
    // assertion checks this before anything relies on it.
    const double methane = aqueous::kMostMethane, nacl = aqueous::kMostNaCl;
    const Outcome<aqueous::Isopleth> none = aqueous::isopleth(methane, nacl);
    ASSERT_FALSE(none) << "the fixture needs a brine without a pressure at any temperature";
    CPhaseDiagDocument* document = documentWithEverything();
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.1, 1));
    QString error;
    const QByteArray good = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::PhaseDiagram), &error);
    auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(good, {}), &error);
    ASSERT_TRUE(roots) << error.toStdString();
    Array entries = roots->value("aqueousIsopleths").toArray();
    // The entry takes the model's own name for the brine, so the log line can be matched in full.
    const QString named = aqueous::isoplethName(methane, nacl);
    entries.append(Value(Dictionary{{"name", named}, {"CH4Molality", methane}, {"NaClMolality", nacl}}));
    const KeyedArchiver::RootList list{{"phaseDiagrams", roots->value("phaseDiagrams")},
                                       {"plotFormat", roots->value("plotFormat")},
                                       {"aqueousIsopleths", Value(entries)}};
    const QByteArray saved = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(list));

    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();
    CPhaseDiagDocument reopened;
    ASSERT_TRUE(test::holdsValue(reopened.loadDataRepresentation(saved, DocumentTypes::PhaseDiagram), &error))
        << error.toStdString();
    ASSERT_EQ(reopened.aqueousIsopleths().size(), 2u);
    // The valid brine opens with its curve and the other with none. The log names the latter once,
    // with the model's refusal sentence.
    EXPECT_FALSE(reopened.aqueousIsopleths()[0]->curve.points.empty());
    EXPECT_TRUE(reopened.aqueousIsopleths()[1]->curve.points.empty());
    const QString logged = log->text().plainText().mid(start);
    EXPECT_EQ(logged.count("has no curve"), 1) << logged.toStdString();
    EXPECT_TRUE(logged.contains("\u201c" + named + "\u201d has no curve: " + none.refusal().sentence))
        << logged.toStdString();
    // The brine without a curve is written back as it was read, so the resaved representation
    // equals the archive that was loaded.
    EXPECT_TRUE(test::valueOrEmpty(reopened.dataRepresentationOfType(DocumentTypes::PhaseDiagram)) == saved)
        << "the brine is kept as saved";
    document->updateChangeCount(Document::ChangeCleared);
}

// The brines whose isopleths the documents compute, each computed by the model, while it lives.
struct CountedAqueousIsopleths
{
    int computed = 0;
    CountedAqueousIsopleths()
    {
        // Counts every brine passed to the model through the document's calculator and returns the
        // model's answers unchanged. Clearing the function on destruction puts the default back.
        AqueousIsoplethCalculator::setFunction([this](const std::vector<aqueous::Brine>& brines) {
            computed += int(brines.size());
            return aqueous::isopleths(brines);
        });
    }
    ~CountedAqueousIsopleths() { AqueousIsoplethCalculator::setFunction(nullptr); }
};

// The opened isopleth is the brine's as the model computes it alone: every point and every gap
// with its reason.
void expectCurveOfBrine(const AqueousIsoplethRecord& opened, double methane, double nacl)
{
    // Computes the brine alone as the reference. Equality is exact for every point's temperature
    // and pressure and for every gap's temperature and reason.
    const Outcome<aqueous::Isopleth> alone = aqueous::isopleth(methane, nacl);
    ASSERT_TRUE(alone);
    EXPECT_EQ(opened.methane, methane);
    EXPECT_EQ(opened.nacl, nacl);
    ASSERT_EQ(opened.curve.points.size(), alone->points.size());
    for (std::size_t k = 0; k < alone->points.size(); ++k) {
        EXPECT_EQ(opened.curve.points[k].T, alone->points[k].T) << k;
        EXPECT_EQ(opened.curve.points[k].P, alone->points[k].P) << k;
    }
    ASSERT_EQ(opened.curve.gaps.size(), alone->gaps.size());
    for (std::size_t k = 0; k < alone->gaps.size(); ++k) {
        EXPECT_EQ(opened.curve.gaps[k].celsius, alone->gaps[k].celsius) << k;
        EXPECT_EQ(opened.curve.gaps[k].why.sentence, alone->gaps[k].why.sentence) << k;
    }
}

// A saved document's isopleths open as they were computed, drawn, without computing any again,
// one of them with temperatures that have no pressure; and opening and saving again, twice,
// writes the very same bytes.
TEST_F(PhaseDiagDocument, SavedAqueousIsoplethsOpenAsComputedWithoutComputingThemAgain)
{
    CountedAqueousIsopleths counted;
    CPhaseDiagDocument* document = documentWithEverything();
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.1, 1));
    // 1 mol/kg methane without salt leaves temperatures with no pressure, so this curve has the
    // gaps asserted.
    ASSERT_TRUE(document->calculateAqueousIsopleth(1.0, 0));  // cold water holds less: gaps
    ASSERT_FALSE(document->aqueousIsopleths()[1]->curve.gaps.empty());
    ASSERT_EQ(counted.computed, 2);
    const QString file = path("kept.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    const QByteArray saved = readBytes(file);
    // The saved bytes are copied to a second path, and the controller opens the copy.
    const QString copy = path("copy.ptd");
    writeBytes(copy, saved);

    auto* opened = dynamic_cast<CPhaseDiagDocument*>(controller->openDocumentWithContentsOfFile(copy, true));
    ASSERT_TRUE(opened) << alerts.messages().join("|").toStdString();
    // Opening uses the curves kept in the file, so the count stays at two.
    EXPECT_EQ(counted.computed, 2) << "no isopleth computed again";
    ASSERT_EQ(opened->aqueousIsopleths().size(), 2u);
    expectCurveOfBrine(*opened->aqueousIsopleths()[0], 0.1, 1);
    expectCurveOfBrine(*opened->aqueousIsopleths()[1], 1.0, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(opened->aqueousIsopleths()[i]->name, document->aqueousIsopleths()[i]->name);
        expectDrawn(*opened->plotView(), *opened->aqueousIsopleths()[i]);
    }
    // A kept isopleth deleted comes back drawn with Undo.
    const AqueousIsoplethPtr first = opened->aqueousIsopleths()[0];
    // A removal, a closed event group and an undo bring back the same record, drawn again.
    opened->removeAqueousIsopleth(first);
    opened->undoManager()->closeEventGroup();
    opened->undoManager()->undo();
    EXPECT_EQ(opened->aqueousIsopleths().front(), first);
    expectDrawn(*opened->plotView(), *first);

    // Opened and saved twice over: both saves equal the first bytes, still without computing
    // anything.
    const QByteArray again = savedAgain(DocumentTypes::PhaseDiagram, copy);
    EXPECT_TRUE(again == saved);
    writeBytes(copy, again);
    EXPECT_TRUE(savedAgain(DocumentTypes::PhaseDiagram, copy) == saved);
    EXPECT_EQ(counted.computed, 2);
    opened->updateChangeCount(Document::ChangeCleared);
    document->updateChangeCount(Document::ChangeCleared);
}

// A file that keeps no curves, as earlier versions wrote it, opens with each isopleth computed;
// saved again it keeps them, and then opens without computing.
TEST_F(PhaseDiagDocument, AnAqueousFileWithoutKeptCurvesOpensComputingThem)
{
    CountedAqueousIsopleths counted;
    const Array entries{Value(Dictionary{{"name", "A"}, {"CH4Molality", 0.1}, {"NaClMolality", 1.0}}),
                        Value(Dictionary{{"name", "B"}, {"CH4Molality", 1.0}, {"NaClMolality", 0.0}})};
    // An archive whose entries hold only a name and two molalities, as earlier files did.
    QByteArray file = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(
        {{"phaseDiagrams", Array()}, {"plotFormat", Value(std::make_shared<CPlotFormat>())}, {"aqueousIsopleths", entries}}));
    for (const char* what : {"as an earlier version wrote it", "saved again"}) {
        SCOPED_TRACE(what);
        QString error;
        CPhaseDiagDocument opened;
        ASSERT_TRUE(test::holdsValue(opened.loadDataRepresentation(file, DocumentTypes::PhaseDiagram), &error))
            << error.toStdString();
        // The first pass computes two curves. The second reads the representation the first wrote
        // and computes none, so the total stays at two.
        EXPECT_EQ(counted.computed, 2) << "computed when it opened first, kept after";
        ASSERT_EQ(opened.aqueousIsopleths().size(), 2u);
        expectCurveOfBrine(*opened.aqueousIsopleths()[0], 0.1, 1);
        expectCurveOfBrine(*opened.aqueousIsopleths()[1], 1.0, 0);
        file = test::valueOrEmpty(opened.dataRepresentationOfType(DocumentTypes::PhaseDiagram));
    }
}

// A kept curve that is not what the model computes for its entry's brine (its numbers edited,
// the brine edited, the curve of another entry, of another model or revision, damaged) is not
// shown: that isopleth alone is computed again, and the file opens as it would without it.
TEST_F(PhaseDiagDocument, AKeptAqueousCurveThatIsNotItsBrinesIsComputedAgain)
{
    CountedAqueousIsopleths counted;
    CPhaseDiagDocument* document = shownDocument();
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.1, 1));
    ASSERT_TRUE(document->calculateAqueousIsopleth(0.3, 2));
    const QByteArray good = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::PhaseDiagram));
    struct Case
    {
        const char* what;
        std::function<void(Dictionary& entry, const Dictionary& other)> alter;
        // 0.1 unless the case changes the brine; when the brine is edited to 0.11, that is the
        // curve expected.
        double methane = 0.1;  // the brine the first entry then holds
    };
    const auto curveOf = [](Dictionary& entry) { return entry.value("curve").toDictionary(); };
    // Replaces the fourth value of the kept curve's "bar" list.
    const auto editBar = [&](const Value& value) {
        return [&, value](Dictionary& entry, const Dictionary&) { curveOf(entry).arrayValue("bar").replace(3, value); };
    };
    // Nine ways the first entry's kept curve can stop matching its brine. Each must lead to
    // recomputing that entry alone, with no alert.
    const Case cases[] = {
        {"a pressure edited", editBar(Value(123.0))},
        {"a pressure as text", editBar(Value("123"))},
        {"the brine edited", [](Dictionary& entry, const Dictionary&) { entry.setValue("CH4Molality", 0.11); }, 0.11},
        {"another entry's curve",
         [](Dictionary& entry, const Dictionary& other) { entry.setValue("curve", other.value("curve")); }},
        {"another revision", [&](Dictionary& entry, const Dictionary&) { curveOf(entry).setValue("modelRevision", 2); }},
        {"another model", [&](Dictionary& entry, const Dictionary&) { curveOf(entry).setValue("model", "Other 2030"); }},
        {"no digest", [&](Dictionary& entry, const Dictionary&) { curveOf(entry).remove("digest"); }},
        {"no dictionary", [](Dictionary& entry, const Dictionary&) { entry.setValue("curve", "curve"); }},
        {"a thousand temperatures",
         [&](Dictionary& entry, const Dictionary&) {
             Array many;
             for (int i = 0; i < 1000; ++i)
                 many.append(Value(5.0 * i));
             curveOf(entry).setValue("celsius", many);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(good, {}), &error);
        ASSERT_TRUE(roots) << error.toStdString();
        const Array entries = roots->value("aqueousIsopleths").toArray();
        Dictionary first = entries.at(0).toDictionary();
        c.alter(first, entries.at(1).toDictionary());
        const QByteArray tampered = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(
            {{"phaseDiagrams", roots->value("phaseDiagrams")}, {"plotFormat", roots->value("plotFormat")},
             {"aqueousIsopleths", Value(entries)}}));
        // Exactly one computation per opening: the first entry is recomputed and the second's kept
        // curve is used as kept.
        const int before = counted.computed;
        CPhaseDiagDocument opened;
        ASSERT_TRUE(test::holdsValue(opened.loadDataRepresentation(tampered, DocumentTypes::PhaseDiagram), &error))
            << error.toStdString();
        EXPECT_EQ(counted.computed - before, 1) << "the first computed again, the second kept";
        ASSERT_EQ(opened.aqueousIsopleths().size(), 2u);
        expectCurveOfBrine(*opened.aqueousIsopleths()[0], c.methane, 1);
        expectCurveOfBrine(*opened.aqueousIsopleths()[1], 0.3, 2);
    }
    EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
    document->updateChangeCount(Document::ChangeCleared);
}

// ---- The real engine ----

TEST_F(PhaseDiagDocument, RealEngineEnvelopeIsochoresAndTrappingPressure)
{
    // Clearing the factory makes the document use the real engine.
    PhaseDiagramCalculator::setFactory(nullptr);
    CPhaseDiagDocument* document = shownDocument();
    Dictionary fluid = alphaBetaFluid("AB test", 0.5, 0.2);
    fluid.setValue("inclusion", Dictionary{{"name", "FI-1"}});
    document->calculateImmiscibilityLoop(fluid);
    ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
    ASSERT_TRUE(diagram->liquidIsopleth());
    EXPECT_TRUE(graphCurve(*diagram->liquidIsopleth()));

    // The diagram keeps its own copy of the fluid, nested lists included.
    fluid.setValue("alpha", 0.9);
    fluid.dictionaryValue("inclusion").setValue("name", "changed");
    EXPECT_EQ(diagram->thermoModel().doubleValue("alpha"), 0.5);
    EXPECT_EQ(diagram->thermoModel().dictionaryValue("inclusion").stringValue("name"), "FI-1");

    // An isochore of an inclusion homogenising to liquid inside the liquid branch.
    const auto& points = diagram->liquidIsopleth()->points();
    // A third of the way along the liquid branch, a temperature where a liquid-homogenising
    // isochore starts.
    const double Th = points[points.size() / 3]->T();
    IsochorPtr onePhase;
    alerts.clear();
    ASSERT_TRUE(document->calculateIsochor(diagram, Dictionary{{"name", "FI-7"}}, Th, kToLiquid, &onePhase, 0))
        << alerts.messages().join("|").toStdString();
    ASSERT_TRUE(onePhase);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The isochore is named "fluid : inclusion" and is selected once made.
    EXPECT_EQ(onePhase->name(), QString("AB test : FI-7"));
    EXPECT_EQ(document->plotView()->selectedObject(), graphCurve(*onePhase).get());

    // The trapping pressure at an aqueous homogenisation temperature is the isochore's pressure there.
    const double Taq = onePhase->points().front()->T() + 30;
    const double onIsochore = onePhase->getPressure(Taq, nullptr);
    ASSERT_GT(onIsochore, 0);
    const double trapping = onePhase->calculateTrappingPressure(Temperature::fromCelsius(Taq)).value().bar();
    EXPECT_NEAR(trapping, onIsochore, 0.01 * onIsochore);
    const TrappingLinePtr line = document->addTrappingLineTo(onePhase, Taq);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->Ptrap(), trapping, 0.01 * trapping);
    document->setTemporaryAqueousHomogLine(Taq, trapping);
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_real_engine.png");
    EXPECT_TRUE(drawn(*document).save(png));
    document->updateChangeCount(Document::ChangeCleared);
}

// An oil inclusion's isochore and the isopleth of a brine saturated on it: they meet at a
// point that lies on both, the trapping line set there reopens from the file with the
// isopleth, and the plot of all three is rendered to be looked at.
TEST_F(PhaseDiagDocument, RealEngineIsochoreMeetsABrineIsoplethAndItsTrappingLineReopens)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    CPhaseDiagDocument* document = shownDocument();
    document->calculateImmiscibilityLoop(alphaBetaFluid("Oil", 0.5, 0.2));
    ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
    // Th on the branch point nearest 0 degrees Celsius, where the brine is liquid.
    const auto& branch = diagram->liquidIsopleth()->points();
    // The branch point whose temperature is closest to 0 °C by absolute value.
    const double Th = (*std::min_element(branch.begin(), branch.end(), [](const auto& a, const auto& b) {
                          return std::fabs(a->T()) < std::fabs(b->T());
                      }))->T();
    IsochorPtr onePhase;
    ASSERT_TRUE(document->calculateIsochor(diagram, Dictionary{{"name", "FI-3"}}, Th, kToLiquid, &onePhase, 0));
    ASSERT_LT(onePhase->Th(), 240.0);
    // The isochore's pressure where it is drawn (the stretch a trapping line can stand on).
    const auto onIsochore = [&onePhase](Temperature T) -> std::optional<Pressure> {
        if (onePhase->getPressure(T.celsius(), nullptr) <= 0)
            return std::nullopt;
        return onePhase->homogeneousPressure(T);
    };
    const double lastT = onePhase->points().back()->T();

    // The brine of 1 mol/kg NaCl just saturated with methane on the isochore halfway to 250 °C.
    const Temperature T0 = Temperature::fromCelsius((onePhase->Th() + std::min(250.0, lastT)) / 2);
    const std::optional<Pressure> P0 = onIsochore(T0);
    ASSERT_TRUE(P0);
    // The methane molality that saturates the 1 mol/kg brine at T0 and the isochore's pressure
    // there. The isopleth of that brine passes through that point.
    const double methane = aqueous::methaneSolubility(T0, *P0, 1).value();
    const AqueousIsoplethPtr isopleth = document->calculateAqueousIsopleth(methane, 1);
    ASSERT_TRUE(isopleth) << alerts.messages().join("|").toStdString();

    // The crossing searched from Th must lie on both curves: on the isochore within 0.01 bar, and
    // at the same solubility to one part in a million. It must also fall between Th and T0.
    const Outcome<aqueous::IsoplethPoint> met =
        aqueous::crossing(onIsochore, Temperature::fromCelsius(onePhase->Th()), methane, 1);
    ASSERT_TRUE(met) << met.refusal().sentence.toStdString();
    const double Ttrap = met->T.celsius(), Ptrap = met->P.bar();
    const Temperature trap = met->T;
    EXPECT_NEAR(onIsochore(trap)->bar(), Ptrap, 0.01);
    EXPECT_NEAR(aqueous::methaneSolubility(trap, Pressure::fromBar(Ptrap), 1).value() / methane, 1.0, 1e-6);
    EXPECT_GE(Ttrap, onePhase->Th());
    EXPECT_LE(Ttrap, T0.celsius() + 1e-6);

    const TrappingLinePtr line = document->addTrappingLineTo(onePhase, Ttrap);
    ASSERT_TRUE(line);
    document->setTemporaryAqueousHomogLine(Ttrap, Ptrap);
    const QImage image = drawn(*document, QSize(720, 540));
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_aqueous_trapping.png")));
    // Counts pixels in the dashed isopleth's colour: little red, middling green, and blue close to
    // the green.
    int teal = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            teal += c.red() < 60 && c.green() > 90 && c.green() < 170 && std::abs(c.green() - c.blue()) < 30;
        }
    EXPECT_GT(teal, 30) << "the dashed aqueous isopleth";

    const QString file = path("aqueous_trapping.ptd");
    chooser.queuePath(file);
    ASSERT_TRUE(document->saveDocumentAs());
    // Reopened from the file, the isopleth keeps its name, and the trapping line keeps its
    // temperature to 1e-9 and its pressure to 0.01 bar.
    CPhaseDiagDocument reopened;
    QString error;
    ASSERT_TRUE(test::holdsValue(reopened.readFromFile(file), &error)) << error.toStdString();
    ASSERT_EQ(reopened.aqueousIsopleths().size(), 1u);
    EXPECT_EQ(reopened.aqueousIsopleths().front()->name, isopleth->name);
    const IsochorPtr reread = reopened.phaseDiagrams().front()->monophasicIsochors().front();
    ASSERT_EQ(reread->trappingLines().size(), 1u);
    const TrappingLinePtr stored = reread->trappingLines().front();
    EXPECT_NEAR(stored->trapCelsius(), Ttrap, 1e-9);
    EXPECT_NEAR(stored->Ptrap(), Ptrap, 0.01);
    document->updateChangeCount(Document::ChangeCleared);
}

FluidRecord componentFluid(const std::vector<ComponentData>& components)
{
    // A component-list fluid made of the given components.
    return fluidRecord(code_number(FluidType::componentList), components);
}

// A fluid mostly of one light component with a little decane: both branches run up to the
// critical point and end on it, where the marker is drawn. Rendered to be looked at.
void expectClosedOnTheCriticalPoint(CPhaseDiagDocument& document, const char* name, FluidRecord fluid,
                                    const char* png)
{
    fluid.setValue("name", name);
    document.calculateImmiscibilityLoop(fluid);
    ASSERT_EQ(document.phaseDiagrams().size(), 1u);
    const PhaseDiagramPtr diagram = document.phaseDiagrams().front();
    // The liquid branch's last point must have otherz equal to the branch's xref and lie exactly
    // where the vapour branch ends. The marker sits exactly there.
    const CIsoplethPoint& closing = *diagram->liquidIsopleth()->points().back();
    EXPECT_EQ(closing.otherz(), diagram->liquidIsopleth()->xref());
    const CIsoplethPoint& vapourEnd = *diagram->vapourIsopleth()->points().back();
    EXPECT_EQ(vapourEnd.T(), closing.T());
    EXPECT_EQ(vapourEnd.P(), closing.P());
    ASSERT_TRUE(criticalPoint(*diagram));
    EXPECT_EQ(criticalPoint(*diagram)->getX(), float(closing.T()));
    EXPECT_EQ(criticalPoint(*diagram)->getY(), float(closing.P()));
    QWidget* window = document.windowControllers().front()->window();
    window->resize(720, 540);
    settle();
    EXPECT_TRUE(window->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(png)));
    document.updateChangeCount(Document::ChangeCleared);
}

TEST_F(PhaseDiagDocument, CarbonDioxideWithOnePercentDecaneClosesOnItsCriticalPoint)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    expectClosedOnTheCriticalPoint(*shownDocument(), "CO2 1% nC10",
                                   componentFluid({withMole(kCO2, 99), withMole(kC10, 1)}),
                                   "phase_diagram_co2_decane.png");
}

TEST_F(PhaseDiagDocument, MethaneWithPropaneAndDecaneClosesOnItsCriticalPoint)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    expectClosedOnTheCriticalPoint(*shownDocument(), "C1 C3 nC10",
                                   componentFluid({withMole(kC1, 87), withMole(kC3, 5), withMole(kC10, 8)}),
                                   "phase_diagram_methane_propane_decane.png");
}

// The stock tank of a feed by the textbook mixture: one flash at 60 °F (288.7 K) and 1 bar from
// Wilson's K-values; the gas-oil ratio is the two phases' volumes by the equation, the API
// gravity that of the oil's density by the equation.
struct TextbookStockTank
{
    double GOR, API;
};
std::optional<TextbookStockTank> textbookStockTank(const textbook::PengRobinsonMixture& mixture,
                                                   const std::vector<double>& z)
{
    // 288.7 K and 1e5 Pa, so Pc must be in pascals and the temperatures in kelvin.
    constexpr double T = 288.7, P = 1e5;
    std::vector<double> K;
    for (int i = 0; i < mixture.size(); ++i) {
        const textbook::Species& s = mixture.species(i);
        // Starting K-values for the flash, from each species' critical pressure, acentric factor
        // and critical temperature.
        K.push_back(s.Pc / P * std::exp(5.373 * (1 + s.omega) * (1 - s.Tc / T)));
    }
    // Answers none if either the flash or a phase's molar volume fails.
    const std::optional<textbook::Flash> split = textbook::flashFrom(mixture, T, P, z, K, 0.5);
    if (!split)
        return std::nullopt;
    const auto vL = mixture.molarVolume(T, P, split->x, textbook::Root::liquid);
    const auto vV = mixture.molarVolume(T, P, split->y, textbook::Root::vapour);
    if (!vL || !vV)
        return std::nullopt;
    double weight = 0;  // g/mol
    for (int i = 0; i < mixture.size(); ++i)
        weight += split->x[std::size_t(i)] * mixture.species(i).mw;
    // Molar weight over the volume converted from m3 to cm3 gives g/cm3. 141.5/density - 131.5
    // then gives the API gravity, taking that density as specific gravity; a density of 0.8 gives
    // 45.4.
    const double density = weight / (*vL * 1e6);  // g/cm3
    // beta is the vapour fraction of the feed, so beta·vV over (1−beta)·vL is the gas volume per
    // oil volume at these conditions.
    return TextbookStockTank{split->beta * *vV / ((1 - split->beta) * *vL), 141.5 / density - 131.5};
}

// An SRK fluid's diagram is the SRK one, whose every number a Peng-Robinson calculation would
// miss: each bubble point of the liquid branch is the textbook SRK one (the textbook
// Peng-Robinson one lies ten tolerances apart and more), each point of a one-phase isochore and the trapping
// pressure are the textbook SRK pressure at the isochore's molar volume, and the stock tank is
// the textbook SRK flash at stock-tank conditions. The diagram names SRK, in the file too.
TEST_F(PhaseDiagDocument, AnSrkFluidsEnvelopeIsochoresTrappingAndStockTankAreTheTextbookSrkOnes)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    // 45% methane, 15% propane and 40% decane. The mole percents are divided by 100 to give z.
    const std::vector<ComponentData> components{withMole(kC1, 45), withMole(kC3, 15), withMole(kC10, 40)};
    FluidRecord fluid = componentFluid(components);
    fluid.setValue("name", "SRK oil");
    fluid.setValue("EOS", "SRK");
    CPhaseDiagDocument* document = shownDocument();
    document->calculateImmiscibilityLoop(fluid);
    ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
    EXPECT_EQ(diagram->equationOfState(), EquationOfState::srk);
    ASSERT_TRUE(diagram->liquidIsopleth());

    std::vector<double> z;
    for (const ComponentData& c : components)
        z.push_back(c.mole / 100);
    const textbook::PengRobinsonMixture srk(textbookSpecies(components), textbook::Cubic::soaveRedlichKwong);
    const textbook::PengRobinsonMixture pr(textbookSpecies(components), textbook::Cubic::pengRobinson);
    const CIsopleth& liquid = *diagram->liquidIsopleth();
    int checked = 0;
    for (const auto& point : liquid.points()) {
        // Only ordinary points are checked whose otherz differs from the feed and has one value
        // per component. The SRK pressure is solved starting from the point's own pressure and
        // otherz.
        if (!point->isOrdinary() || point->otherz() == liquid.xref() || point->otherz().size() != z.size())
            continue;
        const double T = point->T() + 273.15;
        const auto bySrk = srk.saturationPressureByNewton(T, z, true, point->P() * 1e5, point->otherz());
        const auto byPr = pr.bubblePressure(T, z);
        const double tolerance = 1e-4 * point->P();
        ASSERT_TRUE(bySrk) << point->T() << " °C";
        EXPECT_NEAR(point->P(), *bySrk / 1e5, tolerance) << point->T() << " °C";
        // The distance is checked only where the PR bubble pressure exceeds 20 bar. Each such
        // point must lie more than ten tolerances from the branch, and at least five must be
        // checked.
        if (byPr && *byPr / 1e5 > 20) {
            EXPECT_GT(std::fabs(*byPr / 1e5 - point->P()), 10 * tolerance) << "a Peng-Robinson point would pass";
            ++checked;
        }
    }
    EXPECT_GE(checked, 5);

    // A liquid inclusion homogenising halfway along the branch: its one-phase isochore and a
    // trapping line 40 °C above.
    const auto& points = liquid.points();
    const double Th = points[points.size() / 2]->T();
    IsochorPtr onePhase;
    ASSERT_TRUE(document->calculateIsochor(diagram, Dictionary{{"name", "FI-S"}}, Th, kToLiquid, &onePhase, 0))
        << alerts.messages().join("|").toStdString();
    ASSERT_TRUE(onePhase && onePhase->points().size() > 2);
    // Every isochore point must equal the SRK pressure at the isochore's bulk molar volume, within
    // 1e-4 relative plus 0.001 bar, and differ from the PR pressure by more than 2%.
    const double v = onePhase->bulkVolume();
    for (const auto& point : onePhase->points()) {
        const double P = srk.pressure(point->T() + 273.15, v, z) / 1e5;
        EXPECT_NEAR(point->P(), P, 1e-4 * P + 1e-3) << point->T() << " °C";
        EXPECT_GT(std::fabs(pr.pressure(point->T() + 273.15, v, z) / 1e5 - P), 0.02 * P);
    }
    const TrappingLinePtr line = document->addTrappingLineTo(onePhase, Th + 40);
    ASSERT_TRUE(line);
    const double Ptrap = srk.pressure(Th + 40 + 273.15, v, z) / 1e5;
    EXPECT_NEAR(line->Ptrap(), Ptrap, 1e-4 * Ptrap);

    // GOR and API must match the SRK stock tank to 0.1%, and the PR tank's API must differ by more
    // than one degree.
    const std::optional<TextbookStockTank> tank = textbookStockTank(srk, z);
    const std::optional<TextbookStockTank> prTank = textbookStockTank(pr, z);
    ASSERT_TRUE(tank && prTank);
    EXPECT_NEAR(diagram->GOR(), tank->GOR, 1e-3 * tank->GOR);
    EXPECT_NEAR(diagram->API(), tank->API, 1e-3 * std::fabs(tank->API));
    EXPECT_GT(std::fabs(prTank->API - tank->API), 1) << "a Peng-Robinson stock tank would pass";

    // Saved and read again: the diagram names SRK beside its SRK numbers.
    chooser.queuePath(path("srk.ptd"));
    ASSERT_TRUE(document->saveDocumentAs());
    CPhaseDiagDocument reopened;
    QString error;
    ASSERT_TRUE(test::holdsValue(reopened.readFromFile(path("srk.ptd")), &error)) << error.toStdString();
    const PhaseDiagramPtr reread = reopened.phaseDiagrams().front();
    EXPECT_EQ(reread->equationOfState(), EquationOfState::srk);
    EXPECT_EQ(reread->thermoModel().stringValue("EOS"), "SRK");
    EXPECT_EQ(reread->GOR(), diagram->GOR());
    document->updateChangeCount(Document::ChangeCleared);
}

// Gas condensates, whose liquid branch runs a long way below the critical point and is extended
// down to the floor: the branch still ends on the critical point, where the marker is drawn.
TEST_F(PhaseDiagDocument, GasCondensatesCloseOnTheirCriticalPoint)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    // Two condensates in turn, each in a fresh document, each rendered to its own image.
    expectClosedOnTheCriticalPoint(*shownDocument(), "Y8", componentFluid(yarboroughY8()), "phase_diagram_y8.png");
    expectClosedOnTheCriticalPoint(*shownDocument(), "SPE3", test::kenyonBehieCondensate(), "phase_diagram_spe3.png");
}

// Traces the fluid's envelope with the real engine into the document, under the name given;
// answers what the log gained meanwhile.
QString logOfTracing(CPhaseDiagDocument& document, FluidRecord fluid, const char* name)
{
    // Clears the factory so the real engine traces the envelope. Only the log text added during
    // the call is returned.
    PhaseDiagramCalculator::setFactory(nullptr);
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype logStart = log->text().plainText().size();
    fluid.setValue("name", name);
    document.calculateImmiscibilityLoop(fluid);
    return log->text().plainText().mid(logStart);
}

// Y8's cold bubble-point branch is turned back by a second liquid: the log names the
// three-phase point where the ordinary bubble curve below meets it, the textbook's -95.65 °C and
// 27.19 bar (the trace is checked against the textbook solver with the calculations), and the
// branch's first point above it.
TEST_F(PhaseDiagDocument, TheLogNamesWhereASecondLiquidMeetsTheBubbleCurveBelowY8)
{
    CPhaseDiagDocument* document = shownDocument();
    const QString logged = logOfTracing(*document, componentFluid(yarboroughY8()), "Y8");
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    static const QRegularExpression place(
        QStringLiteral("A second liquid appears at (\\S+) °C and (\\S+) bar .*goes on from (\\S+) °C and (\\S+) bar"));
    const QRegularExpressionMatch named = place.match(logged);
    ASSERT_TRUE(named.hasMatch()) << logged.toStdString();
    // The three-phase point lies within 0.1 of -95.65 °C and 27.19 bar.
    EXPECT_NEAR(screenNumber(named.captured(1)), -95.65, 0.1) << logged.toStdString();
    EXPECT_NEAR(screenNumber(named.captured(2)), 27.19, 0.1) << logged.toStdString();
    // The branch's first point follows the bubble curve below and the break after it.
    const auto& liquid = document->phaseDiagrams().front()->liquidIsopleth()->points();
    // The first non-ordinary point marks the break. The point after it is where the branch goes
    // on, and it must match the log's numbers within 0.005.
    const auto brk = std::find_if(liquid.begin(), liquid.end(), [](const auto& point) { return !point->isOrdinary(); });
    ASSERT_TRUE(brk != liquid.end() && std::next(brk) != liquid.end());
    const CIsoplethPoint& first = **std::next(brk);
    EXPECT_NEAR(screenNumber(named.captured(3)), first.T(), 0.005) << logged.toStdString();
    EXPECT_NEAR(screenNumber(named.captured(4)), first.P(), 0.005) << logged.toStdString();
    document->updateChangeCount(Document::ChangeCleared);
}

// Riazi and Daubert's oil: the first bubble points its liquid branch finds, from -73 degrees
// Celsius, have liquids that split in two when compressed. The log names that stretch and where
// the drawn branch starts above it (its first point; the calculations check it on the textbook).
TEST_F(PhaseDiagDocument, TheLogNamesTheSecondLiquidBelowTheStartOfTheBubbleBranch)
{
    CPhaseDiagDocument* document = shownDocument();
    const QString logged = logOfTracing(*document, componentFluid(riaziDaubertOil()), "Riazi-Daubert");
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    static const QRegularExpression place(QStringLiteral(
        "A second liquid appears on the bubble-point branch between (\\S+) and (\\S+) °C; the branch starts at "
        "(\\S+) °C and (\\S+) bar"));
    const QRegularExpressionMatch named = place.match(logged);
    ASSERT_TRUE(named.hasMatch()) << logged.toStdString();
    const CIsoplethPoint& first = *document->phaseDiagrams().front()->liquidIsopleth()->points().front();
    // The stretch's lower end is more than 10 °C below the branch's first point. Its upper end and
    // the start equal that point's temperature, and the logged pressure equals that point's
    // pressure.
    EXPECT_LT(screenNumber(named.captured(1)), first.T() - 10) << logged.toStdString();
    for (const int at : {2, 3})
        EXPECT_NEAR(screenNumber(named.captured(at)), first.T(), 0.005) << logged.toStdString();
    EXPECT_NEAR(screenNumber(named.captured(4)), first.P(), 0.005) << logged.toStdString();
    document->updateChangeCount(Document::ChangeCleared);
}

// Methane with 20 % ethane and 2 % decane: its ordinary bubble curve rises from the floor to a
// three-phase point, where its dew branch comes down to meet it (the calculations check both on
// the textbook's three-phase point, -82.97 degrees Celsius and 34.2 bar). The log names where
// each branch stops, each at the branch's last point drawn. Rendered to be looked at.
TEST_F(PhaseDiagDocument, TheLogNamesWhereASecondLiquidStopsBothBranches)
{
    CPhaseDiagDocument* document = shownDocument();
    alerts.clear();
    const QString logged =
        logOfTracing(*document, componentFluid({withMole(kC1, 78), withMole(kC2, 20), withMole(kC10, 2)}), "C1/C2/nC10");
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    const CPhaseDiagram& diagram = *document->phaseDiagrams().front();
    const CIsoplethPoint& bubbleEnd = *diagram.liquidIsopleth()->points().back();
    const auto& dew = diagram.vapourIsopleth()->points();
    // The dew branch stops at its last ordinary point before the first non-ordinary one; the
    // bubble branch stops at its last point.
    const auto dewEnd = std::find_if(dew.begin(), dew.end(), [](const auto& point) { return !point->isOrdinary(); });
    const CIsoplethPoint& dewStop = **std::prev(dewEnd);
    static const QRegularExpression bubblePlace(
        QStringLiteral("the bubble-point branch stops at (\\S+) °C and (\\S+) bar"));
    static const QRegularExpression dewPlace(
        QStringLiteral("A second liquid appears at (\\S+) °C and (\\S+) bar on the dew-point branch, which stops there"));
    for (const auto& [place, end] : {std::pair{&bubblePlace, &bubbleEnd}, std::pair{&dewPlace, &dewStop}}) {
        const QRegularExpressionMatch named = place->match(logged);
        ASSERT_TRUE(named.hasMatch()) << logged.toStdString();
        EXPECT_NEAR(screenNumber(named.captured(1)), end->T(), 0.005) << logged.toStdString();
        EXPECT_NEAR(screenNumber(named.captured(2)), end->P(), 0.005) << logged.toStdString();
        // Both stops must also lie within 0.1 of -82.97 °C and 34.2 bar.
        EXPECT_NEAR(end->T(), -82.97, 0.1);
        EXPECT_NEAR(end->P(), 34.2, 0.1);
    }
    // The branches meet at the three-phase point, which is no critical point.
    EXPECT_FALSE(criticalPoint(diagram));
    // Rendered to be looked at.
    QWidget* window = document->windowControllers().front()->window();
    window->resize(720, 540);
    settle();
    EXPECT_TRUE(window->grab().toImage().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_c1_c2_nc10.png")));
    document->updateChangeCount(Document::ChangeCleared);
}

// ---- The window ----

TEST_F(PhaseDiagDocument, WindowWithEnvelopeIsochoreTrappingAndAqueousLinesRendersToPng)
{
    CPhaseDiagDocument* document = documentWithEverything();
    CPlotView* view = document->plotView();
    const IsochorPtr onePhase = document->phaseDiagrams().front()->monophasicIsochors().front();
    // The one-phase isochore is recoloured dark green, and its sister follows as a colour cousin.
    // The aqueous line at 230 °C and 400 bar adds magenta.
    graphCurve(*onePhase)->setColor(Color::fromRgb(0, 0.5, 0));
    document->setTemporaryAqueousHomogLine(230, 400);
    view->setSelectedObject(graphCurve(*onePhase).get());
    view->hilite(graphCurve(*onePhase).get());
    const QImage image = drawn(*document, QSize(720, 540));
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("phase_diagram_window.png");
    ASSERT_TRUE(image.save(png));
    // Pixel counts by colour class: magenta, allowing for blending with the background; the
    // isochores' dark green; and the strong blue of the critical point.
    int magenta = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            magenta += c.red() > c.green() + 60 && c.blue() > c.green() + 60;  // blended with the background
            green += c.red() < 60 && c.green() > 100 && c.green() < 160 && c.blue() < 60;
            blue += c.red() < 60 && c.green() < 60 && c.blue() > 200;
        }
    EXPECT_GT(magenta, 30) << "the aqueous line";
    EXPECT_GT(green, 50) << "the isochore, recoloured with its sister";
    EXPECT_GT(blue, 5) << "the critical point";
    document->updateChangeCount(Document::ChangeCleared);
}

}  // namespace

// The example documents of the Help menu: each is found where the program looks for it,
// opens without an alert, and calculates with the engine (an envelope and its isochores, a
// fluid's stock tank, an inclusion's isochore, an alpha-beta curve).
#include "support/AppTestSupport.h"
#include "calc/support/PublishedSpe5.h"

#include "app/AlphaBetaTurn.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "app/ExampleDocuments.h"
#include "app/RecordDrawings.h"
#include "calc/CalculationInterface.h"
#include "numeric/Units.h"
#include "platform/ActionNames.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "records/PropertySources.h"
#include "records/TypedKij.h"
#include "thermo/VLE.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvel::test {
namespace {

// Each test gets the controller, alert recorder and file chooser from AppFixture; the recording
// panels and editor factory are members, so they exist for the whole of each test.
struct ExampleDocuments : ::testing::Test, AppFixture
{
    RecordingPanels panels;
    RecordingEditorFactory editors;

    // Walks exampleDocuments() in order and opens the first example of the given type through the
    // controller, cast to Kind. It returns null when no example has that type, when openExample
    // gives null, or when the document is not a Kind, so one ASSERT_NE at the caller covers all
    // three.
    template <class Kind>
    Kind* openedExample(const QString& type)
    {
        for (const ExampleDocument& example : exampleDocuments())
            if (example.type == type)
                return dynamic_cast<Kind*>(controller->openExample(example));
        return nullptr;
    }
    // Joins every recorded alert message with newlines, for use as the failure text, so a failed
    // open prints the reason the application gave.
    QString alertTexts() const
    {
        QStringList texts;
        for (const Alert& alert : alerts.alerts())
            texts << alert.message;
        return texts.join('\n');
    }
};

TEST_F(ExampleDocuments, EachTypeHasOneInstalledExampleInTheHelpMenu)
{
    // An empty folder path means the installed examples were not found, and none of the opens
    // below could work.
    ASSERT_FALSE(exampleDocumentsFolder().isEmpty());
    // The phase-diagram example is opened only to get a document window whose menu bar holds the
    // example commands.
    auto* diagram = openedExample<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    ASSERT_NE(diagram, nullptr) << alertTexts().toStdString();
    QWidget* window = diagram->windowControllers().front()->window();
    QSet<QString> types;
    for (const ExampleDocument& example : exampleDocuments()) {
        types << example.type;
        // Each example's action must be an item in that window's menus, looked up by its action
        // name.
        EXPECT_NE(menuItem(window, example.action), nullptr) << example.title.toStdString();
    }
    // Set equality ignores order and requires exactly these four types: a missing type or an extra
    // one fails.
    EXPECT_EQ(types, (QSet<QString>{DocumentTypes::FluidModel, DocumentTypes::InclusionData,
                                    DocumentTypes::PhaseDiagram, DocumentTypes::AlphaBetaPlot}));
}

// The SPE5 oil's envelope with its isochore and trapping line; a new isochore on it.
TEST_F(ExampleDocuments, PhaseDiagramTracesAnotherIsochoreOnItsEnvelope)
{
    auto* document = openedExample<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    ASSERT_NE(document, nullptr) << alertTexts().toStdString();
    // The shipped document holds one envelope with one isochore, so a successful new isochore
    // raises the count from 1 to 2.
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    const PhaseDiagramPtr envelope = document->phaseDiagrams().front();
    ASSERT_EQ(envelope->monophasicIsochors().size(), 1u);
    IsochorPtr onePhase;
    // There is no inclusion record, the homogenisation temperature is 90 and homogenisation is
    // toward liquid. Success shows as a non-null onePhase.
    document->calculateIsochor(envelope, std::nullopt, 90, Homogenisation::toLiquid, &onePhase, 0);
    EXPECT_NE(onePhase, nullptr);
    EXPECT_EQ(envelope->monophasicIsochors().size(), 2u);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertTexts().toStdString();
}

// The SPE5 oil through one stock-tank flash: gas and oil, the gas-oil ratio of a live oil.
TEST_F(ExampleDocuments, FluidModelGivesTheStockTankOfItsOil)
{
    auto* document = openedExample<CFluidModelDataDocument>(DocumentTypes::FluidModel);
    ASSERT_NE(document, nullptr) << alertTexts().toStdString();
    ASSERT_FALSE(document->fluids().isEmpty());
    const FluidRecord oil = document->fluids().at(0).toDictionary();
    EXPECT_EQ(oil.stringValue(fluidkey::name), "SPE5 oil");
    // A fresh engine with the Peng-Robinson equation: setModelFluid must succeed before
    // calculateGOR, and getGOR()[0] is read only after both.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, oil));
    ASSERT_TRUE(ci.calculateGOR());
    // Half the feed is methane: some hundred Sm3 of gas per Sm3 of oil.
    EXPECT_GT(ci.getGOR()[0], 50);
    EXPECT_LT(ci.getGOR()[0], 1000);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertTexts().toStdString();
}

// The SPE5 oil carries the published constants and interaction coefficients (Killough and
// Kossack, SPE 16000), says so, and has the published bubble point within 1 %; the other
// fluid is named after its model, not "New".
TEST_F(ExampleDocuments, TheSpe5OilCarriesItsPublishedDataAndBubblePoint)
{
    auto* document = openedExample<CFluidModelDataDocument>(DocumentTypes::FluidModel);
    ASSERT_NE(document, nullptr) << alertTexts().toStdString();
    // Two fluids, with the SPE5 oil first; the loop below indexes kSpe5 by the record's component
    // order.
    ASSERT_EQ(document->fluids().size(), 2);
    const FluidRecord oil = document->fluids().at(0).toDictionary();
    EXPECT_TRUE(oil.stringValue(fluidkey::comment).contains("SPE 16000")) << oil.stringValue(fluidkey::comment).toStdString();
    EXPECT_NE(document->fluids().at(1).toDictionary().stringValue(fluidkey::name), "New");
    const Array components = oil.arrayValue(fluidkey::components);
    // The count must match the published table before the loop, or kSpe5[i] would pair the wrong
    // components or run past its end.
    ASSERT_EQ(components.size(), int(kSpe5.size()));
    // The tolerance is relative, 1e-9 of the published value. For a published value of 0, only an
    // exact 0 passes.
    const auto near = [](double held, double published) { return std::abs(held - published) <= 1e-9 * std::abs(published); };
    for (int i = 0; i < components.size(); ++i) {
        const Dictionary component = components.at(i).toDictionary();
        const Spe5Component& published = kSpe5[std::size_t(i)];
        SCOPED_TRACE(published.name);
        EXPECT_EQ(component.stringValue(componentkey::name), published.name);
        EXPECT_EQ(component.doubleValue(componentkey::mole), published.mole);
        EXPECT_TRUE(near(component.doubleValue(componentkey::mw), published.mw));
        // The record keeps Tc in degrees Celsius, Pc in bar and Vc in cm3/mol, converted here to
        // kelvin, pascal and m3/mol. For example, a Pc of 45.99 bar becomes 4.599e6 Pa before
        // being compared with the psia value times kPsiaInPascal. Mole fractions are compared
        // exactly.
        EXPECT_TRUE(near(component.doubleValue(componentkey::tc) + 273.15, tcKelvin(published)));
        EXPECT_TRUE(near(component.doubleValue(componentkey::pc) * 1e5, published.pcPsia * kPsiaInPascal));
        EXPECT_TRUE(near(component.doubleValue(componentkey::omega), published.omega));
        EXPECT_TRUE(near(component.doubleValue(componentkey::vc) * 1e-6, vcCubicMetres(published)));
        // Every property of every component must be recorded as typed rather than derived.
        for (const QString& key : {componentkey::mw, componentkey::tc, componentkey::pc, componentkey::vc, componentkey::omega})
            EXPECT_EQ(recordedPropertySource(component, key), "typed") << key.toStdString();
    }
    EXPECT_EQ(typedKijOf(oil).size(), 15) << "every pair as published, the zeros too";
    for (const Spe5Pair& pair : kSpe5Kij)
        EXPECT_EQ(typedKijBetween(oil, pair.first, pair.second), pair.kij);
    EXPECT_EQ(typedKijBetween(oil, "C1", "C10"), 0.0);

    CalculationInterface engine(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(engine.setModelFluid(FluidType::componentList, oil));
    // The bubble point at the published temperature is compared in psia, within 1 % of the
    // published value.
    const Outcome<SaturationPressure> bubble = engine.saturationPressure(kSpe5Temperature, SaturationKind::bubblePoint);
    ASSERT_TRUE(bubble.ok());
    EXPECT_NEAR(bubble->pressure.pascal() / kPsiaInPascal, kSpe5BubblePsia, 0.01 * kSpe5BubblePsia);
}

// Each inclusion's volume readings agree with its Th and Fv: its reading at Tv is Fv, its bubble
// is gone at Th, shrinks as it is heated, and no temperature is read twice.
TEST_F(ExampleDocuments, InclusionVolumeTablesAgreeWithTheirThAndFv)
{
    auto* inclusions = openedExample<CInclusionDataDocument>(DocumentTypes::InclusionData);
    ASSERT_NE(inclusions, nullptr) << alertTexts().toStdString();
    ASSERT_FALSE(inclusions->getInclusions().isEmpty());
    for (const Value& value : inclusions->getInclusions()) {
        const Dictionary inclusion = value.toDictionary();
        SCOPED_TRACE(inclusion.stringValue(inclusionkey::name).toStdString());
        const double Th = inclusion.doubleValue(inclusionkey::Th), Tv = inclusion.doubleValue(inclusionkey::Tv);
        const double Fv = inclusion.doubleValue(inclusionkey::Fv);
        const Array volumes = inclusion.arrayValue(inclusionkey::volumes);
        // At least three readings are required, so the loop below sees the reading at Tv, the
        // reading at Th and one in between.
        ASSERT_GE(volumes.size(), 3) << "readings between Tv and Th";
        QList<double> temperatures;
        // Starting at 101 lets a first reading of up to 100 pass the strictly-decreasing check.
        double previousFv = 101;
        int atTv = 0, atTh = 0;
        for (const Value& point : volumes) {
            const double T = point.toDictionary().doubleValue(volumekey::Tvol);
            const double F = point.toDictionary().doubleValue(volumekey::Fvol);
            EXPECT_FALSE(temperatures.contains(T)) << T << " read twice";
            EXPECT_GE(T, Tv);
            EXPECT_LE(T, Th);
            EXPECT_LT(F, previousFv) << "at " << T;
            temperatures << T;
            previousFv = F;
            // Exact float equality: the reading at Tv must hold the record's Fv exactly, and the
            // reading at Th must hold exactly 0. Each must occur once.
            atTv += T == Tv && F == Fv;
            atTh += T == Th && F == 0;
        }
        EXPECT_EQ(atTv, 1);
        EXPECT_EQ(atTh, 1);
        // Together with the no-repeat check, this makes the temperatures strictly increasing.
        EXPECT_TRUE(std::is_sorted(temperatures.begin(), temperatures.end()));
    }
}

// Each inclusion's isochore on the SPE5 oil's envelope.
TEST_F(ExampleDocuments, InclusionsEachHaveAnIsochoreOnTheExampleEnvelope)
{
    auto* inclusions = openedExample<CInclusionDataDocument>(DocumentTypes::InclusionData);
    ASSERT_NE(inclusions, nullptr) << alertTexts().toStdString();
    auto* diagram = openedExample<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    ASSERT_NE(diagram, nullptr);
    const PhaseDiagramPtr envelope = diagram->phaseDiagrams().front();
    ASSERT_FALSE(inclusions->getInclusions().isEmpty());
    for (const Value& value : inclusions->getInclusions()) {
        const Dictionary inclusion = value.toDictionary();
        IsochorPtr onePhase;
        // Each inclusion gets its own Th, homogenisation toward liquid, on the one example
        // envelope. A null onePhase means no isochore was traced.
        diagram->calculateIsochor(envelope, inclusion, inclusion.doubleValue(inclusionkey::Th), Homogenisation::toLiquid,
                                  &onePhase, 0);
        EXPECT_NE(onePhase, nullptr) << inclusion.stringValue(inclusionkey::name).toStdString();
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertTexts().toStdString();
}

// The isochore is labelled with its inclusion, the trapping line with its temperature.
TEST_F(ExampleDocuments, IsochoreAndTrappingLineCarryTheirLabels)
{
    auto* document = openedExample<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    ASSERT_NE(document, nullptr) << alertTexts().toStdString();
    // The shipped isochore is the first on the envelope, and it must carry exactly one trapping
    // line.
    const IsochorPtr isochore = document->phaseDiagrams().front()->monophasicIsochors().front();
    ASSERT_EQ(isochore->trappingLines().size(), 1u);
    const std::shared_ptr<CGraphCurve>& isochoreCurve = graphCurve(*isochore);
    const std::shared_ptr<CGraphCurve>& trappingCurve = graphCurve(*isochore->trappingLines().front());
    ASSERT_TRUE(isochoreCurve && trappingCurve);
    EXPECT_EQ(isochoreCurve->mLabel().value_or(QString()), "FI-1");
    const TrappingLinePtr& line = isochore->trappingLines().front();
    EXPECT_EQ(trappingCurve->mLabel().value_or(QString()),
              QStringLiteral("Trap 120 \u00b0C, %1 bar").arg(line->Ptrap(), 0, 'f', 0));
}

// Another curve on the example plot, as the calculation panel runs it.
TEST_F(ExampleDocuments, AlphaBetaPlotCalculatesAnotherCurve)
{
    auto* document = openedExample<CAlphaBetaPlotDocument>(DocumentTypes::AlphaBetaPlot);
    ASSERT_NE(document, nullptr) << alertTexts().toStdString();
    const qsizetype shipped = document->alphaBetaCurves().size();
    ASSERT_GT(shipped, 0);
    // The two temperatures are written as 120 and 20 plus the kelvin offset.
    const double zero = units::kKelvinOffset;
    document->prepareCalculation(120 + zero, 20 + zero, 0.1, 0, 0, 0, Homogenisation::toLiquid, "FI-9", std::nullopt);
    AlphaBetaTurn turn = AlphaBetaTurn::done;
    // Each call computes one point. The loop stops at done or at firstPointFailed. If 2000 calls
    // pass without either, turn holds another value and the check below fails.
    for (int i = 0; i < 2000; ++i) {
        double alpha = 0, beta = 0;
        turn = document->calculateAlphaBetaPoint(&alpha, &beta);
        if (turn == AlphaBetaTurn::done || turn == AlphaBetaTurn::firstPointFailed)
            break;
    }
    EXPECT_EQ(turn, AlphaBetaTurn::done);
    // A finished calculation adds exactly one curve to those shipped.
    EXPECT_EQ(document->alphaBetaCurves().size(), shipped + 1);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertTexts().toStdString();
}

// Each example opens as an untitled copy: Save asks for a file of the example's name, writes
// the copy there, and leaves the shipped file byte for byte as it was.
TEST_F(ExampleDocuments, SaveOfAnExampleAsksForANewFileAndLeavesTheShippedOne)
{
    for (const ExampleDocument& example : exampleDocuments()) {
        SCOPED_TRACE(example.fileName.toStdString());
        const QString shipped = QDir(exampleDocumentsFolder()).filePath(example.fileName);
        QFile file(shipped);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The shipped bytes are read before anything opens, so the end of the loop can show they
        // are unchanged.
        const QByteArray before = file.readAll();
        file.close();
        Document* copy = controller->openExample(example);
        ASSERT_NE(copy, nullptr) << alertTexts().toStdString();
        // The copy is untitled: it has no path, and its name is the file name without its last
        // extension, as "a.b.flu" gives "a.b".
        EXPECT_TRUE(copy->filePath().isEmpty());
        EXPECT_EQ(copy->displayName(), QFileInfo(example.fileName).completeBaseName());
        // The shipped file must not enter the recent documents, compared by canonical path.
        EXPECT_FALSE(controller->recentDocumentPaths().contains(QFileInfo(shipped).canonicalFilePath()));

        const qsizetype asked = chooser.requests().size();
        const QString saved = path(example.fileName);
        // The queued path answers the save panel that Save must open because the copy has no path.
        chooser.queuePath(saved);
        ASSERT_TRUE(copy->saveDocument());
        // Exactly one new request: a save panel proposing the example's own file name.
        ASSERT_EQ(chooser.requests().size(), asked + 1);
        EXPECT_TRUE(chooser.requests().back().save);
        EXPECT_EQ(QFileInfo(chooser.requests().back().proposedName).fileName(), example.fileName);
        EXPECT_EQ(copy->filePath(), saved);
        EXPECT_TRUE(QFileInfo(saved).size() > 0);
        // Opening it again makes a second copy, never the saved file's document.
        Document* second = controller->openExample(example);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, copy);
        EXPECT_TRUE(second->filePath().isEmpty());
        // After saving and a second open, the shipped file is read again and must equal the bytes
        // read before.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alertTexts().toStdString();
}

// Without the installed files the command says where it looked, and opens nothing.
TEST_F(ExampleDocuments, AMissingExampleIsNamedInAnAlert)
{
    // An example record naming a file that is not in the folder: openExample must return null and
    // raise one alert naming the file.
    const ExampleDocument missing{"Example", "no_such_example.flu", DocumentTypes::FluidModel,
                                  actionname::openExampleFluidModel};
    EXPECT_EQ(controller->openExample(missing), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().message.contains("no_such_example.flu"));
}

}  // namespace
}  // namespace quorvel::test

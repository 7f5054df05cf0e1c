// Stock-tank properties and saturation pressure of the selected fluid: the real engine on
// a black oil checked by its material balance, and a scripted calculation for each kind
// of tank, the 150 degrees API display limit, the failures, and what a newly selected
// fluid shows (never the previous fluid's values or composition, never "nan").

#include "support/refusal_text.h"
#include "support/screen_numbers.h"
#include "support/platform_fakes.h"
#include "support/EditorTestSupport.h"
#include "calc/support/PublishedCondensates.h"
#include "calc/support/LibraryFluids.h"
#include "calc/support/SaturationChecks.h"
#include "calc/support/TestFluids.h"

#include "app/DocumentTypes.h"
#include "calc/CalculationInterface.h"
#include "editor/AlphaBetaSheet.h"
#include "editor/EditorSheetHost.h"
#include "editor/FlashSheet.h"
#include "editor/LumpSplitSheets.h"
#include "editor/TestSheet.h"
#include "editor/FluidReport.h"
#include "platform/AlertService.h"
#include "plot/CBarPlotView.h"
#include "widgets/CLogWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct StockTank : ::testing::Test, EditorFixture
{
    QString text(const char* outlet) { return editor->control<QLineEdit>(outlet)->text(); }
    FluidRecord selected() { return editor->selectedFluid(); }
    // Types Tsat, calculates, and answers what the log gained meanwhile.
    QString loggedCalculatingAt(const QString& Tsat)
    {
        CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
        const qsizetype start = log->text().plainText().size();
        editor->control<QLineEdit>("mTsatEditField0")->setText(Tsat);
        editor->calculateGORAPI();
        return log->text().plainText().mid(start);
    }
};

// A black oil of nine components (mole percent), the heavy end characterised from mw and SG.
FluidRecord blackOil()
{
    const QList<std::pair<QString, double>> composition{{"N2", 0.5}, {"CO2", 1.5}, {"C1", 35}, {"C2", 8},
                                                        {"C3", 6},   {"nC4", 4},   {"nC5", 3}, {"C6", 3},
                                                        {"C7+", 39}};
    Array components;
    for (const auto& [name, mole] : composition)
        components.append(component(name, mole));
    ComponentRecord heavy = components.at(8).toDictionary();
    heavy.setValue("mw", 220.0);
    heavy.setValue("SG", 0.85);
    (void)applyCorrelation(heavy, CorrelationCode::jianzhong1);
    return FluidRecord{{"name", "Black oil"}, {"comment", ""}, {"fluidType", 2}, {"components", components}};
}

TEST_F(StockTank, BlackOilOnTheEngineKeepsItsMaterialBalance)
{
    const FluidRecord oil = blackOil();
    open({oil}, true);
    double bulkMw = 0;
    for (const Value& c : oil.arrayValue("components"))
        bulkMw += c.toDictionary().doubleValue("mole") * c.toDictionary().doubleValue("mw") / 100;
    EXPECT_NEAR(oil.doubleValue("C7+"), 39, 1e-6) << "C7+ is the heavy end's mole percent";
    EXPECT_NEAR(oil.doubleValue("mwC7+"), 220, 1e-6);
    EXPECT_NEAR(oil.doubleValue("bulkMw"), bulkMw, 1e-6 * bulkMw);
    ASSERT_TRUE(oil.value("API0").isNumber()) << oil.stringValue("API0").toStdString();
    EXPECT_GT(oil.doubleValue("GOR"), 30);
    EXPECT_LT(oil.doubleValue("GOR"), 400);
    EXPECT_GT(oil.doubleValue("API"), 15);
    EXPECT_LT(oil.doubleValue("API"), 55);
    EXPECT_EQ(oil.doubleValue("API"), oil.doubleValue("API0"));
    EXPECT_GT(oil.doubleValue("Psat"), 50) << "a live oil boils well above the tank pressure at 100 C";
    EXPECT_LT(oil.doubleValue("Psat"), 500);
    EXPECT_EQ(oil.doubleValue("Tsat"), 100);
    EXPECT_EQ(oil.intValue("satPhase"), 1);
    EXPECT_EQ(text("mMoleSum"), onScreen("100.0000"));
    EXPECT_EQ(text("mGOREditField"), onScreen(QString::asprintf("%.2f", oil.doubleValue("GOR"))));
    EXPECT_EQ(text("mPsatEditField1"), onScreen(QString::asprintf("%.2f", oil.doubleValue("Psat") / 0.068948)));
}

// The same oil as a gamma-model fluid: its translation, 18.887 M - 724 cm3/mol from the tank
// oil's molar weight, exceeds the oil's whole volume. The translated value is not available,
// the log says why, and the untranslated values stand.
TEST_F(StockTank, GammaFluidWhoseTranslationWouldTurnNegativeHasNoTranslatedApi)
{
    FluidRecord oil = blackOil();
    oil.setValue("fluidType", code_number(FluidType::gamma));
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();
    open({oil}, true);
    ASSERT_TRUE(oil.value("API0").isNumber()) << oil.stringValue("API0").toStdString();
    EXPECT_GT(oil.doubleValue("API0"), 15);
    EXPECT_GT(oil.doubleValue("GOR"), 0);
    EXPECT_TRUE(std::isnan(oil.doubleValue("API3")));
    const QString logged = log->text().plainText().mid(start);
    EXPECT_TRUE(logged.contains("Translated PR EOS values not available: the volume translation of"))
        << logged.toStdString();

    const qsizetype reportStart = log->text().plainText().size();
    writeFluidReport(*log, oil);
    EXPECT_TRUE(log->text().plainText().mid(reportStart).contains(
        "API\u00b0 (Tovik-Dorvane volume translation)   : not available"));
}

TEST_F(StockTank, EachKindOfTankOnAScriptedCalculation)
{
    // GOR, API and API (corr.) as shown in the box; a blank field has no value for this tank,
    // and a tank of one phase shows the record's word for it everywhere.
    struct Case
    {
        const char* title;
        StockTankState state;
        bool failed;
        double api0;
        const char* word;        // the six API keys; empty: numbers
        bool gorStored;
        QStringList fields;
    };
    const QList<Case> cases{
        {"two phases", StockTankState::TwoPhases, false, 40, "", true, {"123.00", "40.00", "3.00"}},
        {"two phases at 149.99", StockTankState::TwoPhases, false, 149.99, "", true, {"123.00", "149.99", "3.00"}},
        {"two phases at 150", StockTankState::TwoPhases, false, 150, "", true, {"123.00", "150.00", "3.00"}},
        {"two phases at 150.01", StockTankState::TwoPhases, false, 150.01, "", true, {"123.00", "", ""}},
        {"gas", StockTankState::Gas, true, 0, "Gas", false, {"Gas", "Gas", "Gas"}},
        {"liquid", StockTankState::Liquid, true, 20, "Liquid", false, {"Liquid", "Liquid", "Liquid"}},
        {"failure", StockTankState::None, true, 0, "err", false, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FluidRecord f = fluid("F", {"C1", "C10"});
        f.setValue("GOR", 7.0);
        f.setValue("API", 8.0);
        tank.result = StockTankResult{};
        tank.result.state = c.state;
        tank.result.failed = c.failed;
        tank.result.gor = 123;
        tank.result.api = {c.api0, 1, 2, 3, 4, 5};
        tank.result.c7plus = 50;
        open({f});
        for (const char* outlet : {"mGOREditField", "mAPIEditField", "mAPCEditField"})
            editor->control<QLineEdit>(outlet)->setText("old");
        editor->calculateGORAPI();
        for (int i = 0; i < 6; ++i) {
            const Value api = f.value(QStringLiteral("API%1").arg(i));
            if (*c.word)
                EXPECT_EQ(api.toString(), c.word);
            else
                EXPECT_TRUE(api.isNumber());
        }
        // A tank that is not two-phase keeps no earlier ratio or gravity, in the record or its row.
        EXPECT_EQ(f.contains("GOR"), c.gorStored);
        EXPECT_EQ(f.contains("API"), c.gorStored);
        if (c.gorStored) {
            EXPECT_EQ(f.doubleValue("GOR"), 123);
        }
        EXPECT_EQ(f.doubleValue("C7+"), 50) << "written whatever the tank";
        EXPECT_EQ((QStringList{text("mGOREditField"), text("mAPIEditField"), text("mAPCEditField")}), onScreen(c.fields));
        // The fluids table's row shows the tank as the box does.
        QAbstractItemModel* rows = editor->fluidsView()->model();
        for (int column = 0; column < rows->columnCount(); ++column) {
            const QString title = rows->headerData(column, Qt::Horizontal).toString();
            if (title == "GOR" || title == "API (EOS)") {
                EXPECT_EQ(rows->index(0, column).data().toString(), onScreen(c.fields.at(title == "GOR" ? 0 : 1)))
                    << title.toStdString();
            }
        }
        document.reset();
        settle();
    }
}

TEST_F(StockTank, CancelledCalculationLeavesTheFluidAsItWas)
{
    FluidRecord f = fluid("F", {"C1", "C10"});
    f.setValue("GOR", 7.0);
    f.setValue("Psat", 80.0);
    open({f});
    const Value before = Value(f.deepCopy());
    const int changesBefore = changes();
    const int postedBefore = posted;
    const QStringList fieldsBefore{text("mGOREditField"), text("mAPIEditField"), text("mPsatEditField0")};

    tank.result.gor = 123;
    tank.result.c7plus = 50;
    tank.saturation = 99;
    bool dialogFound = false;
    tank.whileRunning = [&] {
        auto* dialog = editor->window()->findChild<QProgressDialog*>("stockTankProgress");
        dialogFound = dialog && dialog->windowModality() == Qt::WindowModal;
        if (!dialog)
            return;
        dialog->setMaximum(25);  // as a long calculation shows it
        dialog->setValue(5);
        dialog->show();
        const QString folder = QDir::current().filePath("renders");
        QDir().mkpath(folder);
        EXPECT_TRUE(dialog->grab().toImage().save(folder + "/stock_tank_progress.png"));
        dialog->cancel();
    };
    editor->calculateGORAPI();
    ASSERT_TRUE(dialogFound) << "the calculation runs under a window-modal progress";
    EXPECT_TRUE(Value(f).isEqualTo(before)) << "no value of the cancelled calculation is kept";
    EXPECT_EQ(changes(), changesBefore) << "no change mark";
    EXPECT_EQ(posted, postedBefore);
    EXPECT_EQ((QStringList{text("mGOREditField"), text("mAPIEditField"), text("mPsatEditField0")}), fieldsBefore);
    EXPECT_EQ(editor->window()->findChild<QProgressDialog*>("stockTankProgress"), nullptr) << "gone afterwards";

    tank.whileRunning = [] {};  // asked, not cancelled: the values are kept
    editor->calculateGORAPI();
    EXPECT_EQ(f.doubleValue("GOR"), 123);
    EXPECT_EQ(f.doubleValue("Psat"), 99);
}

TEST_F(StockTank, SelectingAnotherFluidShowsOnlyItsOwnValues)
{
    open({fluid("Oil", {"C1", "C2", "C3", "C10", "C20"}), fluid("Gas", {"C1", "C2"}),
          fluid("Odd", {"C1", "C10"})});
    ASSERT_EQ(editor->selectedFluidRow(), 0);
    editor->selectComponentRow(0);
    settle();
    ASSERT_EQ(text("mGOREditField"), onScreen("100.00"));
    auto* chart = editor->control<CBarPlotView>("mBarPlotView");
    EXPECT_EQ(chart->labels(), componentNames(0));

    tank.result.state = StockTankState::Gas;
    tank.result.failed = true;
    editor->selectFluidRow(1);
    settle();
    for (const char* outlet : {"mGOREditField", "mAPIEditField", "mAPCEditField"})
        EXPECT_EQ(text(outlet), "Gas") << outlet << ": the gas fluid's own tank";
    EXPECT_EQ(chart->labels(), componentNames(1)) << "the chart follows the selected fluid";
    EXPECT_EQ(chart->values(), (std::vector<double>{50, 50}));

    // Numbers the engine could not give show as a dash, never as "nan".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    tank.result = StockTankResult{};
    tank.result.state = StockTankState::TwoPhases;
    tank.result.gor = nan;
    tank.result.api = {nan, nan, nan, nan, nan, nan};
    tank.result.c7plus = tank.result.mwC7plus = tank.result.sgC7plus = nan;
    tank.saturation = nan;
    editor->selectFluidRow(2);
    settle();
    for (const char* outlet : {"mGOREditField", "mAPIEditField", "mAPCEditField", "mC7plusEditField",
                               "mMWC7plusEditField", "mSGC7plusEditField", "mPsatEditField0", "mPsatEditField1"})
        EXPECT_EQ(text(outlet), QStringLiteral("\u2014")) << outlet;
    const QAbstractItemModel* table = editor->control<QTableView>("mFluidsView")->model();
    for (int column = 0; column < table->columnCount(); ++column)
        EXPECT_NE(table->data(table->index(2, column)).toString(), "nan") << "fluids table column " << column;
    const QString folder = QDir::current().filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(editor->window()->grab().toImage().save(folder + "/fluid_model_editor_without_numbers.png"));

    editor->selectFluidRow(-1);
    settle();
    EXPECT_TRUE(chart->labels().isEmpty()) << "no fluid selected, no composition";
}

TEST_F(StockTank, InterfaceTypeAndEquationOfState)
{
    FluidRecord gamma = fluid("G", {"C1", "C10"}, FluidType::gamma);
    gamma.remove("EOS");
    FluidRecord alphaBeta = fluid("AB", {"C1", "C10"}, FluidType::alphaBeta);
    alphaBeta.setValue("EOS", "SRK");
    open({gamma, alphaBeta});
    EXPECT_EQ(tank.lastInterfaceType, 2);
    EXPECT_EQ(tank.lastEosCode, 0) << "no EOS key is Peng-Robinson";
    editor->selectFluidRow(1);
    EXPECT_EQ(tank.lastInterfaceType, 1);
    EXPECT_EQ(tank.lastEosCode, 1);
    EXPECT_EQ(getEOSCode(Value()), EquationOfState::pengRobinson);
    EXPECT_EQ(getEOSCode("PR"), EquationOfState::pengRobinson);
    EXPECT_EQ(getEOSCode("SRK"), EquationOfState::srk);
}

TEST_F(StockTank, SaturationShownInBothUnitsAndNoneSaysNotFound)
{
    tank.saturation = 1;
    FluidRecord f = fluid("F", {"C1", "C10"});
    f.setValue("Tsat", 80.0);
    open({f});
    EXPECT_EQ(text("mPsatEditField0"), onScreen("1.00"));
    EXPECT_EQ(text("mPsatEditField1"), onScreen("14.50"));
    EXPECT_EQ(f.intValue("satPhase"), 1) << "a fluid with Tsat gains its kind when shown";

    tank.saturation = Refusal{RefusalCode::noSuchState, "No bubble point at 120.00 °C: none here."};
    editor->control<QLineEdit>("mTsatEditField0")->setText("120");
    editor->calculateGORAPI();
    EXPECT_EQ(f.doubleValue("Tsat"), 80);
    EXPECT_FALSE(f.contains("Psat")) << "no earlier pressure stands as this temperature's";
    EXPECT_EQ(text("mPsatEditField0"), kSaturationNotFoundText);
    EXPECT_EQ(text("mPsatEditField1"), kSaturationNotFoundText);
}

// On the engine, the nine-component gas condensate (critical point about 451.15 K): its bubble
// point 1 K below the critical temperature, where the solve from the ideal-mixture start fails,
// is shown as the calculation interface gives it; above the critical temperature there is none,
// which the fields say and the log explains.
TEST_F(StockTank, BubblePointNextToTheCriticalTemperatureAndNoneAboveIt)
{
    FluidRecord condensate = fluidRecord(2, nineComponentCondensate());
    const double nextToCritical = 450 - 273.15;
    condensate.setValue("Tsat", nextToCritical);
    condensate.setValue("satPhase", code_number(SaturationKind::bubblePoint));
    CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(calculation.setModelFluid(FluidType::componentList, condensate));
    const Outcome<Pressure> solved =
        calculation.calculateSaturation(Temperature::fromCelsius(nextToCritical), SaturationKind::bubblePoint);
    ASSERT_TRUE(solved) << solved.refusal().sentence.toStdString();
    const double bubble = solved->bar();

    open({condensate}, true);
    EXPECT_EQ(text("mPsatEditField0"), onScreen(QString::asprintf("%.2f", bubble)));
    EXPECT_EQ(condensate.doubleValue("Psat"), bubble);

    const QString logged = loggedCalculatingAt("180");
    EXPECT_EQ(text("mPsatEditField0"), kSaturationNotFoundText);
    EXPECT_EQ(text("mPsatEditField1"), kSaturationNotFoundText);
    EXPECT_FALSE(condensate.contains("Psat")) << "no earlier pressure stands as this temperature's";
    // The log names the dew point the condensate has there, the one the interface gives.
    const Outcome<SaturationPressure> solvedDew = calculation.saturationPressure(Temperature::fromCelsius(180), SaturationKind::dewPoint);
    ASSERT_TRUE(solvedDew) << solvedDew.refusal().sentence.toStdString();
    const double dew = solvedDew->pressure.bar();
    EXPECT_TRUE(logged.contains(onScreen("No bubble point at 180.00 \u00b0C: the fluid has a dew point here instead, at "
                                         + QString::asprintf("%.2f", dew) + " bar.")))
        << logged.toStdString();
}

// On the engine, Riazi and Daubert's oil at 20 degrees Celsius, where three phases meet: the
// textbook feed is unstable at every pressure from 1 to 400 bar, so no liquid is one stable phase
// above a bubble point. The Saturation box shows none and stores none, and the log says where a
// second liquid appears: a pressure with a gas splitting off the textbook feed below it and a
// heavier liquid above it. With either equation of state.
TEST_F(StockTank, NoBubblePointWhereASecondLiquidSplitsOffTheCompressedLiquid)
{
    for (const char* eos : {"PR", "SRK"}) {
        SCOPED_TRACE(eos);
        FluidRecord oil = fluidRecord(2, riaziDaubertOil());
        oil.setValue(fluidkey::eos, eos);
        oil.setValue("Tsat", 80.0);
        oil.setValue("satPhase", code_number(SaturationKind::bubblePoint));
        open({oil}, true);
        ASSERT_TRUE(oil.contains("Psat"));
        const QString logged = loggedCalculatingAt("10");
        EXPECT_EQ(text("mPsatEditField0"), kSaturationNotFoundText);
        EXPECT_EQ(text("mPsatEditField1"), kSaturationNotFoundText);
        EXPECT_FALSE(oil.contains("Psat")) << "no earlier pressure stands as this temperature's";
        const QString said = onScreen("No bubble point at 10.00 \u00b0C: a second liquid appears at 10.00 \u00b0C and ");
        const qsizetype at = logged.indexOf(said);
        ASSERT_GE(at, 0) << logged.toStdString();
        const double P = screenNumber(logged.mid(at + said.size()).section(' ', 0, 0)) * 1e5;

        CalculationInterface calculation(FluidType::componentList, getEOSCode(oil.value(fluidkey::eos)));
        ASSERT_TRUE(calculation.setModelFluid(FluidType::componentList, oil));
        const Feed feed = normalisedFeed(calculation);
        const auto mixture = textbookMixtureOf(feed, getEOSCode(oil.value(fluidkey::eos)));
        const double T = 10 + 273.15;
        EXPECT_TRUE(threePhasesMeetAt(mixture, feed, T, P));
        EXPECT_TRUE(unstableAtEveryPressure(mixture, feed, T, 1, 400, 7));
    }
}

// On the engine, a gas condensate at a reservoir temperature between its critical point and its
// cricondentherm: the Saturation box shows and stores the upper (retrograde) dew point, the one
// the calculation interface gives (checked against the textbook in the calculation tests), and
// the log names the lower one beside it, saying which is which. Answers the pressure shown.
struct RetrogradeGas : StockTank
{
    double saturationAtReservoirTemperature(FluidRecord condensate)
    {
        condensate.setValue("Tsat", 100.0);
        condensate.setValue("satPhase", code_number(SaturationKind::dewPoint));
        CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson);
        EXPECT_TRUE(calculation.setModelFluid(FluidType::componentList, condensate));
        const Outcome<SaturationPressure> found =
            calculation.saturationPressure(Temperature::fromCelsius(93.33), SaturationKind::dewPoint);
        EXPECT_TRUE(found.ok()) << found.refusal().sentence.toStdString();
        if (!found)
            return 0;
        const SaturationPressure& dew = found.value();
        EXPECT_FALSE(dew.note.isEmpty());

        open({condensate}, true);
        const QString logged = loggedCalculatingAt(onScreen("93.33"));
        EXPECT_EQ(text("mPsatEditField0"), onScreen(QString::asprintf("%.2f", dew.pressure.bar())));
        EXPECT_EQ(condensate.doubleValue("Psat"), dew.pressure.bar());
        EXPECT_TRUE(logged.contains(dew.note)) << logged.toStdString();
        const QString upper = onScreen(QString::asprintf("the upper (retrograde) one, %.2f bar", dew.pressure.bar()));
        const qsizetype lowerAt = logged.indexOf(QStringLiteral("the lower one is "));
        EXPECT_TRUE(logged.contains(upper)) << logged.toStdString();
        EXPECT_GE(lowerAt, 0) << logged.toStdString();
        if (lowerAt >= 0) {
            const double lower = screenNumber(logged.mid(lowerAt + 17).section(' ', 0, 0));
            EXPECT_GT(lower, 0);
            EXPECT_LT(lower, dew.pressure.bar() / 10);
        }
        return screenNumber(text("mPsatEditField0"));
    }
};

// Yarborough's Y8: critical point -10.6 degrees Celsius, cricondentherm 165.6 degrees Celsius.
TEST_F(RetrogradeGas, YarboroughY8ShowsItsUpperDewPointAndTheLogNamesTheLowerOne)
{
    EXPECT_GT(saturationAtReservoirTemperature(fluidRecord(2, yarboroughY8())), 100);
}

// The third SPE comparative solution project's condensate, its C7+ characterised from its molar
// weight and gravity: at its reservoir temperature the box shows the dew point within 1 % of the
// measured 238.4 bar, not the lower one of about 1 bar.
TEST_F(RetrogradeGas, KenyonBehieCondensateShowsTheMeasuredDewPoint)
{
    EXPECT_NEAR(saturationAtReservoirTemperature(kenyonBehieCondensate()), kKenyonBehiePublishedDew,
                0.01 * kKenyonBehiePublishedDew);
}

// A saturation temperature its field's rule refuses, or an empty field, is no temperature: the
// edit that typed it and the two sheets that start from it say so with the rule's alert, and
// the record keeps its saturation point whole.
TEST_F(StockTank, ARefusedOrEmptyTsatIsRefusedAndTheRecordKeepsItsPoint)
{
    const struct
    {
        QString typed;
        QString alertSays;
    } cases[] = {
        {"", "The field of the temperature is empty"},
        {"   ", "The field of the temperature is empty"},
        {"warm", "\u201cwarm\u201d is not a number."},
        {"-300", "-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        RecordingAlertService alerts;
        tank.saturation = 1;
        FluidRecord f = fluid("F", {"C1", "C10"});
        f.setValue("Tsat", 80.0);
        open({f});
        ASSERT_EQ(f.doubleValue("Psat"), 1);
        const int changesBefore = changes();
        auto* tsat = editor->control<QLineEdit>("mTsatEditField0");
        tsat->setText(c.typed);
        tsat->setModified(true);
        emit tsat->editingFinished();  // Return in the field
        settle();
        ASSERT_EQ(alerts.messages().size(), 1) << alerts.messages().join("\n").toStdString();
        EXPECT_EQ(text("mTsatEditField0"), onScreen("80.00")) << "the field shows the record again";

        tank.saturation = 7;  // any calculation from here on would show it
        tsat->setText(c.typed);
        editor->sheets().alphaBetaSheet().onClickAlphaBetaize();
        editor->sheets().testSheet()->onClickTest();
        settle();

        ASSERT_EQ(alerts.messages().size(), 3) << alerts.messages().join("\n").toStdString();
        for (const QString& message : alerts.messages())
            EXPECT_TRUE(message.contains(c.alertSays)) << message.toStdString();
        EXPECT_EQ(f.doubleValue("Tsat"), 80);
        EXPECT_EQ(f.doubleValue("Psat"), 1);
        EXPECT_EQ(text("mPsatEditField0"), onScreen("1.00"));
        EXPECT_EQ(changes(), changesBefore);
        EXPECT_FALSE(editor->sheets().alphaBetaSheet().isOpen());
        EXPECT_FALSE(editor->sheets().testSheet()->panel()->isVisible());
        document.reset();
        settle();
    }
}

// Only the edit that typed a saturation temperature answers for it: a calculation another
// control starts (here the dew-point cell) while the field holds text its rule refuses says
// nothing and calculates at the temperature last taken, the record's.
TEST_F(StockTank, ARefusedTsatLeftInTheFieldAlertsOnlyFromItsOwnEdit)
{
    for (const QString& typed : {QString("warm"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        RecordingAlertService alerts;
        tank.saturation = 1;
        FluidRecord f = fluid("F", {"C1", "C10"});
        f.setValue("Tsat", 80.0);
        open({f});
        ASSERT_EQ(f.intValue("satPhase"), code_number(SaturationKind::bubblePoint));
        tank.saturation = 7;
        editor->control<QLineEdit>("mTsatEditField0")->setText(typed);
        editor->window()->findChild<QButtonGroup*>("mSatRadio")->button(code_number(SaturationKind::dewPoint))->click();
        settle();
        EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("\n").toStdString();
        EXPECT_EQ(f.intValue("satPhase"), code_number(SaturationKind::dewPoint));
        EXPECT_EQ(f.doubleValue("Tsat"), 80);
        EXPECT_EQ(f.doubleValue("Psat"), 7) << "the dew point at the record's temperature";
        EXPECT_EQ(text("mPsatEditField0"), onScreen("7.00"));
        document.reset();
        settle();
    }
}

TEST_F(StockTank, FluidWithoutTsatShowsTheDefaultAndStaysUnchanged)
{
    tank.saturation = Refusal{RefusalCode::noSuchState, "No bubble point at 120.00 °C: none here."};
    FluidRecord f = fluid("F", {"C1", "C10"});
    open({f});
    EXPECT_EQ(text("mTsatEditField0"), onScreen("100.00"));
    EXPECT_EQ(text("mTsatEditField1"), onScreen("212.00"));
    EXPECT_FALSE(f.contains("Tsat"));
    EXPECT_FALSE(f.contains("satPhase"));
}

TEST_F(StockTank, FluidWithoutMoleIsNotFlashed)
{
    FluidRecord f = fluid("F", {"C1", "C10"});
    for (const Value& c : f.arrayValue("components"))
        c.toDictionary().setValue("mole", 0.0);
    open({f});
    EXPECT_EQ(tank.made, 0);
    EXPECT_EQ(f.stringValue("API0"), "err");
    EXPECT_EQ(text("mMoleSum"), onScreen("0.0000"));
    EXPECT_TRUE(text("mGOREditField").isEmpty());
}

// A composition whose mole percents are far from 100 is calculated only once normalised: until
// then the record keeps no result, the box says why, and no sheet opens; within rounding it is
// calculated as it stands.
TEST_F(StockTank, ACompositionFarFrom100PercentIsNotCalculatedUntilNormalised)
{
    RecordingAlertService alerts;
    FluidRecord f = fluid("Heavy", {"C1", "C10"});
    f.arrayValue("components").at(0).toDictionary().setValue("mole", 100.0);
    f.arrayValue("components").at(1).toDictionary().setValue("mole", 50.0);
    for (const char* key : {"GOR", "API", "API0", "C7+", "Psat"})
        f.setValue(key, 1.0);  // results of an earlier composition
    open({f});
    EXPECT_EQ(tank.made, 0);
    for (const char* key : {"GOR", "API", "API0", "API5", "C7+", "mwC7+", "bulkMw", "Psat"})
        EXPECT_FALSE(f.contains(key)) << key;
    for (const char* outlet : {"mGOREditField", "mAPIEditField", "mC7plusEditField", "mPsatEditField0"})
        EXPECT_EQ(text(outlet), "") << outlet;
    EXPECT_EQ(text("mMoleSum"), onScreen("150.0000"));
    EXPECT_TRUE(editor->control<QLineEdit>("mMoleSum")->toolTip().contains("sum to 150 %"));
    editor->window()->show();
    settle();
    QDir().mkpath("renders");
    EXPECT_TRUE(editor->window()->grab().toImage().save("renders/fluid_model_editor_unnormalised.png"));

    editor->control<QPushButton>("mFlashButton")->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains(QString::fromUtf8("\u201cHeavy\u201d sum to 150 %, not 100 %")))
        << alerts.alerts()[0].message.toStdString();
    EXPECT_FALSE(editor->sheets().flashSheet()->panel()->isVisible());

    editor->selectComponentRow(0);
    editor->control<QPushButton>("mNormalizeButton")->click();
    settle();
    EXPECT_EQ(tank.made, 1);
    EXPECT_EQ(f.doubleValue("GOR"), 100);
    EXPECT_EQ(text("mMoleSum"), onScreen("100.0000"));
    EXPECT_EQ(editor->control<QLineEdit>("mMoleSum")->toolTip(), "The sum of the mole percents of the fluid's components");

    f.arrayValue("components").at(1).toDictionary().setValue("mole", 33.6);  // 100.3 %: rounding
    editor->calculateGORAPI();
    EXPECT_EQ(tank.made, 2);
}

// The bubble pressure (bar) of a component fluid at T (degrees Celsius), with the given equation of state.
double bubblePressure(const FluidRecord& fluid, EquationOfState eos, double celsius)
{
    CalculationInterface calculation(FluidType::componentList, eos);
    // A refused fluid has no saturation: value() then throws and fails the test.
    (void)calculation.setModelFluid(FluidType::componentList, fluid);
    return calculation.calculateSaturation(Temperature::fromCelsius(celsius), SaturationKind::bubblePoint)
        .value()
        .bar();
}

// A flash's liquid is at its bubble point at the flash's temperature and pressure, as the
// equation of state that flashed it reckons: it keeps that equation of state, so that every
// later calculation of it agrees. Each flash's phases have names of their own.
TEST_F(StockTank, FlashedPhasesKeepTheSourcesEquationOfStateAndNamesOfTheirOwn)
{
    // Nitrogen is where the two equations of state part: this fluid boils at 277 bar on one
    // and 292 bar on the other at 100 degrees Celsius.
    constexpr double celsius = 100, bar = 150;
    FluidRecord b = fluid("B", {"N2", "C1", "C6"});
    b.setValue(fluidkey::eos, "SRK");
    open({b}, true);
    FlashSheet* sheet = editor->sheets().flashSheet();
    for (int flash = 1; flash <= 2; ++flash) {
        editor->selectFluidRow(0);
        settle();
        sheet->onClickFlash();
        sheet->panel()->findChild<QLineEdit*>("mFlashT")->setText(QString::number(celsius));
        sheet->onChangeFlashT();
        sheet->panel()->findChild<QLineEdit*>("mFlashP")->setText(QString::number(bar));
        sheet->onChangeFlashP();
        sheet->panel()->findChild<QPushButton*>("mFlashLiquidVapourButton")->click();
        settle();
    }
    ASSERT_EQ(fluidNames(), (QStringList{"B", "Flash liquid 2", "Flash vapour 2", "Flash liquid", "Flash vapour"}));
    const FluidRecord liquid = fluids().at(3).toDictionary();
    EXPECT_EQ(liquid.stringValue(fluidkey::eos), "SRK");
    EXPECT_EQ(fluids().at(4).toDictionary().stringValue(fluidkey::eos), "SRK");
    EXPECT_NEAR(bubblePressure(liquid, getEOSCode(liquid.value(fluidkey::eos)), celsius), bar, 0.05);
    EXPECT_GT(std::abs(bubblePressure(liquid, EquationOfState::pengRobinson, celsius) - bar), 1)
        << "with another equation of state the liquid would not be at its bubble point";
}

TEST_F(StockTank, SaturationKindChangesWithoutUndo)
{
    open({fluid("F", {"C1", "C10"})});
    editor->control<QButtonGroup>("mSatRadio")->button(0)->setChecked(true);
    editor->onChangeSaturationPhase();
    settle();
    EXPECT_EQ(selected().intValue("satPhase"), 0);
    EXPECT_EQ(changes(), 1);
    EXPECT_FALSE(undo()->canUndo());
}

// Each kind of change to the selected fluid on the engine, then its undo and its redo: after
// every step the fluids table's row, as its view was last told of it, shows what the Stock
// tank box and the EOS pop-up show.
TEST_F(StockTank, FluidsTableRowFollowsEveryChangeItsUndoAndItsRedo)
{
    RecordingAlertService alerts;
    FluidRecord oil = blackOil();
    oil.setValue("EOS", "PR");
    open({oil}, true);
    QAbstractItemModel* rows = editor->fluidsView()->model();
    auto rowCell = [rows](const QString& title) {
        for (int column = 0; column < rows->columnCount(); ++column)
            if (rows->headerData(column, Qt::Horizontal).toString() == title)
                return rows->index(0, column).data().toString();
        ADD_FAILURE() << "no column " << title.toStdString();
        return QString();
    };
    // The row as the table view last learnt of it: a view repaints the cells it is told changed.
    QStringList shownRow;
    const auto learnRow = [&] {
        shownRow = QStringList{rowCell("EOS"), rowCell("GOR"), rowCell("API (EOS)"), rowCell("C7+")};
    };
    learnRow();
    QObject view;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, &view,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         if (first.row() <= 0 && last.row() >= 0)
                             learnRow();
                     });
    auto* eos = editor->control<QComboBox>("mEquationOfState");
    auto expectRowShowsTheBox = [&](const std::string& step) {
        SCOPED_TRACE(step);
        // The table's cells are written with '.', the fields with the screen's mark.
        EXPECT_EQ(onScreen(shownRow), (QStringList{eos->currentIndex() == 1 ? "SRK" : "PR", text("mGOREditField"),
                                                   text("mAPIEditField"), text("mC7plusEditField")}));
    };
    auto* correlation = editor->control<QComboBox>("mCorrelationChoice");
    auto* models = editor->window()->findChild<QButtonGroup*>("mModelRadio");
    const QList<std::pair<std::string, std::function<void()>>> changes{
        {"a mole fraction typed",
         [&] {
             Dictionary third = oil.arrayValue("components").at(2).toDictionary();
             editor->tables().setComponent(third, 35.4, "mole");  // the sum 100.4 %, within rounding
         }},
        {"the equation of state",
         [&] {
             eos->setCurrentIndex(1);
             emit eos->activated(1);
         }},
        {"a correlation set on the plus fraction",
         [&] {
             editor->selectComponentRow(8);
             correlation->setCurrentIndex(correlation->findData(code_number(CorrelationCode::firstSet) + 4));
             emit correlation->activated(correlation->currentIndex());
         }},
    };
    expectRowShowsTheBox("opened");
    for (const auto& [change, make] : changes) {
        const QString gorBefore = text("mGOREditField");
        make();
        settle();
        EXPECT_NE(text("mGOREditField"), gorBefore) << change << ": a change the stock tank shows";
        expectRowShowsTheBox(change);
        undo()->undo();
        settle();
        EXPECT_EQ(text("mGOREditField"), gorBefore) << change << " undone";
        expectRowShowsTheBox(change + " undone");
        undo()->redo();
        settle();
        expectRowShowsTheBox(change + " redone");
    }
    // A generated model replaces the list, as its confirmation says, with no undo.
    alerts.queueResponse(AlertResponse::Default);
    models->button(code_number(FluidType::alphaBeta))->click();
    settle();
    ASSERT_EQ(oil.intValue("fluidType"), code_number(FluidType::alphaBeta));
    expectRowShowsTheBox("the model");
}

// A stock tank whose results tell the equation of state and the saturation temperature they
// were calculated with apart.
struct TankOfEachEquation
{
    static double gor(EquationOfState eos) { return eos == EquationOfState::srk ? 152.29 : 170.37; }
    static double api(EquationOfState eos) { return eos == EquationOfState::srk ? 67.90 : 46.79; }
    // 213.90 bar at 100 °C by Peng-Robinson, 210.24 bar at 80 °C by SRK.
    static double psat(EquationOfState eos, double T) { return (eos == EquationOfState::srk ? 130.24 : 113.90) + T; }

    static StockTankCalculationFactory factory()
    {
        return [](FluidType, EquationOfState eos, const FluidRecord&) -> std::unique_ptr<StockTankCalculation> {
            struct Run : StockTankCalculation
            {
                EquationOfState eos;
                explicit Run(EquationOfState e) : eos(e) {}
                StockTankResult calculateGOR(const ProgressCallback&) override
                {
                    StockTankResult result;
                    result.state = StockTankState::TwoPhases;
                    result.gor = gor(eos);
                    result.api.fill(api(eos));
                    return result;
                }
                Outcome<double> calculateSaturation(double T, SaturationKind) override { return psat(eos, T); }
            };
            return std::make_unique<Run>(eos);
        };
    }
};

// Split, SRK, a saturation temperature of 80 °C, each undone and then redone: every record is
// back whole, its results with it: the split fluid holds SRK's results at 80 °C, in the editor
// and in the file saved, although the stock tank last ran for it with Peng-Robinson at 100 °C
// while the undos went by. With the split undone and nothing chosen, the stock-tank box shows
// nothing of the fluid gone.
TEST_F(StockTank, UndoAndRedoBringBackEachRecordWithItsResults)
{
    FluidRecord oil = blackOil();
    oil.setValue("EOS", "PR");
    oil.setValue("Tsat", 100.0);
    open({oil});
    editor->setStockTankCalculationFactory(TankOfEachEquation::factory());
    editor->selectFluidRow(0);
    settle();
    const auto splitFluid = [this] { return fluids().size() > 1 ? fluids().at(1).toDictionary() : FluidRecord(); };

    SplitSheet* split = editor->sheets().splitSheet();
    split->onClickSplit();
    split->lastCarbonNumberCombo()->setEditText("20");
    split->methodPopup()->setCurrentIndex(code_number(SplitMethod::montel));
    split->onSelectSplitCorrelation();
    settle();
    ASSERT_EQ(fluids().size(), 2);
    ASSERT_EQ(editor->selectedFluid().identity(), splitFluid().identity());
    auto* eos = editor->control<QComboBox>("mEquationOfState");
    eos->setCurrentIndex(1);
    emit eos->activated(1);
    settle();
    auto* tsat = editor->control<QLineEdit>("mTsatEditField0");
    tsat->setText("80");
    tsat->setModified(true);
    emit tsat->editingFinished();
    settle();
    const auto expectSrkAt80 = [](const FluidRecord& fluid, const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(fluid.stringValue("EOS"), "SRK");
        EXPECT_EQ(fluid.doubleValue("Tsat"), 80);
        EXPECT_DOUBLE_EQ(fluid.doubleValue("GOR"), TankOfEachEquation::gor(EquationOfState::srk));
        EXPECT_DOUBLE_EQ(fluid.doubleValue("API"), TankOfEachEquation::api(EquationOfState::srk));
        EXPECT_DOUBLE_EQ(fluid.doubleValue("Psat"), TankOfEachEquation::psat(EquationOfState::srk, 80));
    };
    expectSrkAt80(splitFluid(), "typed");

    for (int i = 0; i < 3; ++i) {
        undo()->undo();
        settle();
    }
    ASSERT_EQ(fluids().size(), 1);
    if (!editor->hasSelectedFluid()) {
        for (const char* outlet : {"mGOREditField", "mAPIEditField", "mAPCEditField", "mC7plusEditField",
                                   "mPsatEditField0"})
            EXPECT_TRUE(text(outlet).isEmpty()) << outlet << " shows " << text(outlet).toStdString();
    }
    for (int i = 0; i < 3; ++i) {
        undo()->redo();
        settle();
    }
    ASSERT_EQ(fluids().size(), 2);
    expectSrkAt80(splitFluid(), "redone");

    const QByteArray saved = test::valueOrEmpty(document->dataRepresentationOfType(DocumentTypes::FluidModel));
    CFluidModelDataDocument reread;
    ASSERT_TRUE(reread.loadDataRepresentation(saved, DocumentTypes::FluidModel).ok());
    ASSERT_EQ(reread.fluids().size(), 2);
    expectSrkAt80(reread.fluids().at(1).toDictionary(), "saved");
}

// An undo or redo that changes a fluid other than the one shown calculates that fluid's
// results again: a mole percent typed, another fluid chosen, then Undo and Redo, the first
// fluid's gas-oil ratio (here its first component's mole percent) follows its composition.
TEST_F(StockTank, AnUndoOfAFluidNotShownCalculatesItsResultsAgain)
{
    open({fluid("A", {"C1", "C10"}), fluid("B", {"C1", "C10"})});
    editor->setStockTankCalculationFactory([](FluidType, EquationOfState, const FluidRecord& fluid) {
        struct Run : StockTankCalculation
        {
            double first;
            explicit Run(double mole) : first(mole) {}
            StockTankResult calculateGOR(const ProgressCallback&) override
            {
                StockTankResult result;
                result.state = StockTankState::TwoPhases;
                result.gor = first;
                return result;
            }
            Outcome<double> calculateSaturation(double, SaturationKind) override { return 100.0; }
        };
        return std::make_unique<Run>(fluid.arrayValue("components").at(0).toDictionary().doubleValue("mole"));
    });
    editor->selectFluidRow(0);
    settle();
    const FluidRecord a = fluids().at(0).toDictionary();
    ComponentRecord methane = a.arrayValue("components").at(0).toDictionary();
    editor->tables().setComponent(methane, 50.3, "mole");  // the sum 100.3 %, within rounding
    settle();
    ASSERT_EQ(a.doubleValue("GOR"), 50.3);
    editor->selectFluidRow(1);
    settle();
    undo()->undo();
    settle();
    EXPECT_EQ(methane.doubleValue("mole"), 50);
    EXPECT_EQ(a.doubleValue("GOR"), 50) << "the results of the composition undone";
    undo()->redo();
    settle();
    EXPECT_EQ(a.doubleValue("GOR"), 50.3) << "the results of the composition redone";
}

// A stock-tank oil denser than water by one of the methods (an API gravity below 0), which no
// petroleum is: the stock-tank box says so, naming the gravity and its method; a fluid of
// gravities all above 0 is shown plainly.
TEST_F(StockTank, AnOilDenserThanWaterIsFlaggedWithItsGravity)
{
    tank.result.api = {30, 31, 32, 33, -22.2, 35};
    open({fluid("F", {"C1", "C10"}), fluid("G", {"C1", "C10"})});
    editor->selectFluidRow(0);
    settle();
    auto* box = qobject_cast<QGroupBox*>(editor->control<QLineEdit>("mGOREditField")->parentWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Stock tank: an oil denser than water");
    EXPECT_TRUE(box->toolTip().contains(onScreen("-22.20") + " by the Montel volume translation"))
        << box->toolTip().toStdString();

    tank.result.api = {30, 31, 32, 33, 34, 35};
    editor->selectFluidRow(1);
    settle();
    EXPECT_EQ(box->title(), "Stock tank");
    EXPECT_TRUE(box->toolTip().isEmpty());
}

// A fluid whose mole percents sum to 0 has no kind: "not calculated", no gas condensate.
TEST_F(StockTank, AFluidOfNoComponentAmountHasNoKind)
{
    FluidRecord empty = fluid("Empty", {"C1", "C10"});
    for (const Value& c : empty.arrayValue("components"))
        c.toDictionary().setValue("mole", 0.0);
    open({empty, fluid("F", {"C1", "C10"})});
    editor->selectFluidRow(1);
    settle();
    ASSERT_FALSE(text("mMcCainType").isEmpty());
    editor->selectFluidRow(0);
    settle();
    EXPECT_EQ(text("mMcCainType"), "not calculated");
}

// With no fluid chosen the stock-tank box shows none: not the fluid chosen last, which a
// deletion took away.
TEST_F(StockTank, TheBoxShowsNothingOnceNoFluidIsChosen)
{
    open({fluid("F", {"C1", "C10"})});
    editor->selectFluidRow(0);
    settle();
    ASSERT_FALSE(text("mGOREditField").isEmpty());
    editor->tables().onDeleteFluid();
    settle();
    ASSERT_FALSE(editor->hasSelectedFluid());
    for (const char* outlet : {"mGOREditField", "mAPIEditField", "mAPCEditField", "mC7plusEditField",
                               "mMWC7plusEditField", "mSGC7plusEditField", "mPsatEditField0", "mPsatEditField1"})
        EXPECT_TRUE(text(outlet).isEmpty()) << outlet << " shows " << text(outlet).toStdString();
}

}  // namespace

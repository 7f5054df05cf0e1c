// The flash, lump and split sheets over the editor: where their results go, what one
// Undo takes back, the material balances of the new fluids, the refusals, and a render of
// each sheet over the editor's window.

#include "support/screen_numbers.h"
#include "support/platform_fakes.h"
#include "support/EditorTestSupport.h"

#include "calc/CalculationInterface.h"
#include "calc/QuantityRules.h"
#include "characterisation/SplittingFramework.h"
#include "editor/AlphaBetaSheet.h"
#include "editor/FlashSheet.h"
#include "editor/LumpSplitSheets.h"
#include "editor/SheetUnits.h"
#include "editor/TestSheet.h"
#include "platform/AlertService.h"
#include "widgets/CLogWindow.h"
#include "widgets/ValueStepper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <numeric>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A black oil: light ends and single carbon numbers up to C11, mole percents summing to 100.
FluidRecord blackOil(const QString& name, double c1 = 40)
{
    // C1 takes c1 and C11 takes 54 - c1, so the total stays 100. The other nine parts are fixed:
    // 24 for C2 to C6 and 22 for C7 to C10. For example, blackOil("B", 30) gives C11 = 24. A c1
    // above 54 would make C11 negative.
    const QList<std::pair<QString, double>> parts{{"C1", c1},  {"C2", 8},  {"C3", 6},  {"nC4", 4},
                                                  {"nC5", 3},  {"C6", 3},  {"C7", 6},  {"C8", 6},
                                                  {"C9", 5},   {"C10", 5}, {"C11", 54 - c1}};
    Array components;
    for (const auto& [component, mole] : parts)
        components.append(test::component(component, mole));
    // Every fluid built here is a component list under PR with an empty comment. The name is the
    // only thing that varies between calls.
    return FluidRecord{{fluidkey::name, name},
                       {fluidkey::comment, QString()},
                       {fluidkey::fluidType, code_number(FluidType::componentList)},
                       {fluidkey::eos, "PR"},
                       {fluidkey::components, components}};
}

// Maps each component's name to its mole percent. If two components share a name, the later one
// overwrites the earlier in the map.
std::map<QString, double> molesOf(const FluidRecord& fluid)
{
    std::map<QString, double> moles;
    for (const Value& c : fluid.arrayValue(fluidkey::components))
        moles[c.toDictionary().stringValue(componentkey::name)] = c.toDictionary().doubleValue(componentkey::mole);
    return moles;
}

// Adds up the mole percents of components whose carbon number (nc) exceeds 6, that is C7 and
// heavier. The lump and split tests compare this sum between a source and its result. For
// blackOil("B", 30), with C7 to C11 carrying nc 7 to 11, it is 6 + 6 + 5 + 5 + 24 = 46.
double heavyMoles(const FluidRecord& fluid)
{
    double sum = 0;
    for (const Value& c : fluid.arrayValue(fluidkey::components)) {
        const ComponentRecord component = c.toDictionary();
        if (component.intValue(componentkey::nc) > 6)
            sum += component.doubleValue(componentkey::mole);
    }
    return sum;
}

struct EditorSheetActions : ::testing::Test, EditorFixture
{
    // Shows the editor's window and settles before grabbing, so both images have been painted. It
    // saves the sheet and the editor window under it into "renders" in the current directory, and
    // mkpath creates that folder when absent.
    void saveRender(QWidget* sheet, const QString& file)
    {
        editor->window()->show();
        settle();
        const QString folder = QDir::current().filePath("renders");
        QDir().mkpath(folder);
        const QImage image = sheet->grab().toImage();
        // ASSERT in this void helper ends only the helper; the calling test goes on.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + "/" + file));
        EXPECT_TRUE(editor->window()->grab().toImage().save(folder + "/editor_under_" + file));
    }
    template <class T>
    T* in(QWidget* sheet, const char* outlet)
    {
        // Finds a child widget by object name; Qt's findChild returns nullptr when no child of
        // that type has the name.
        return sheet->findChild<T*>(outlet);
    }
};

// --- Flash

TEST_F(EditorSheetActions, FlashSheetOpensAtTheSaturationPointInCelsiusAndBar)
{
    // The fake tank reports 250 as the saturation pressure. The sheet must open at that pressure
    // in bar, at the fluid's 100 °C, which is 373.15 K.
    tank.saturation = 250;
    FluidRecord a = fluid("A", {"C1", "C10"});
    a.setValue(fluidkey::tsat, 100.0);
    open({a});
    FlashSheet* sheet = editor->sheets().flashSheet();
    sheet->onClickFlash();
    QWidget* panel = sheet->panel();
    ASSERT_TRUE(panel->isVisible());
    // onScreen wraps the expected text, so these comparisons follow however the screen formats
    // numbers.
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashT")->text(), onScreen("100.00"));
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashP")->text(), onScreen("250.00"));
    EXPECT_EQ(in<QComboBox>(panel, "mFlashTUnit")->currentIndex(), code_number(TemperatureUnit::celsius));
    EXPECT_EQ(in<QComboBox>(panel, "mFlashPUnit")->currentIndex(), code_number(PressureUnit::bar));
    EXPECT_DOUBLE_EQ(sheet->getFlashTemperature().kelvin(), 373.15);
    EXPECT_DOUBLE_EQ(sheet->getFlashPressure().bar(), 250);

    // Switching to kelvin rewrites the field as 373.15, while the value read back is still 373.15
    // K.
    in<QComboBox>(panel, "mFlashTUnit")->setCurrentIndex(code_number(TemperatureUnit::kelvin));
    sheet->onChangeFlashTUnit();
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashT")->text(), onScreen("373.15"));
    EXPECT_DOUBLE_EQ(sheet->getFlashTemperature().kelvin(), 373.15);
    // The stepper still holds 100: its next step starts there, now read in kelvin.
    in<ValueStepper>(panel, "mSpinFlashT")->stepUp();
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashT")->text(), onScreen("101.00"));
    // The step therefore goes from 100 to 101 K, not from 373.15 to 374.15.
    EXPECT_DOUBLE_EQ(sheet->getFlashTemperature().kelvin(), 101);

    in<QComboBox>(panel, "mFlashPUnit")->setCurrentIndex(code_number(PressureUnit::mpa));
    sheet->onChangeFlashPUnit();
    // 250 bar is 25 MPa, or 2.5e7 Pa; the value in bar survives the change of unit within 1e-9.
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashP")->text(), onScreen("25.00"));
    EXPECT_NEAR(sheet->getFlashPressure().bar(), 250, 1e-9);
    EXPECT_NEAR(sheet->getFlashPressure().pascal(), 2.5e7, 1e-4);
    saveRender(panel, "flash_sheet.png");
    sheet->onCloseFlashPanel();
    EXPECT_FALSE(panel->isVisible());
}

// An empty or impossible condition stops the flash with the field's alert; the sheet stays
// open. Typed and left, an impossible value is refused at once and the field shows its value again.
TEST_F(EditorSheetActions, AFlashWithoutAValidTemperatureAndPressureDoesNotRun)
{
    struct Case
    {
        const char* temperature;
        const char* pressure;
        const char* alert;
    };
    // Two empty fields and one out-of-range pressure. Each must stop the flash with exactly that
    // field's message.
    const Case cases[] = {
        {"26.85", "", "The field of the pressure is empty: fill it in to calculate."},
        {"", "50", "The field of the temperature is empty: fill it in to calculate."},
        {"26.85", "-5", "This is not a valid number for a pressure. \u201c-5\u201d is outside the allowed range: above 0 bar."},
    };
    RecordingAlertService alerts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.temperature) + " / " + c.pressure);
        FluidRecord b = fluid("B", {"C1", "C10"});
        open({fluid("A", {"C1", "C2"}), b}, true);
        editor->selectFluidRow(1);
        settle();
        FlashSheet* sheet = editor->sheets().flashSheet();
        sheet->onClickFlash();
        auto* pressure = in<QLineEdit>(sheet->panel(), "mFlashP");
        const QString shownPressure = pressure->text();
        alerts.clear();
        // The pressure is first typed and left on its own. Any reading other than a number counts
        // as refused: it must raise an alert at once and put back the field's earlier text. A
        // number stays as typed.
        pressure->setText(c.pressure);
        sheet->onChangeFlashP();
        const bool refused = readTypedValue(InputQuantity::pressure, c.pressure).reading != Reading::number;
        EXPECT_EQ(!alerts.messages().isEmpty(), refused);
        EXPECT_EQ(pressure->text(), onScreen(refused ? shownPressure : QString(c.pressure)));
        // The temperature is set and the pressure typed again, since a refused pressure was just
        // replaced. The click then sees the case's own pair of values.
        in<QLineEdit>(sheet->panel(), "mFlashT")->setText(c.temperature);
        pressure->setText(c.pressure);
        alerts.clear();
        in<QPushButton>(sheet->panel(), "mFlashLiquidVapourButton")->click();
        settle();
        // Exactly one alert, the case's message; no fluid is added, and the sheet stays open for
        // another try.
        EXPECT_EQ(alerts.messages(), QStringList{QString::fromUtf8(c.alert)});
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B"}));
        EXPECT_TRUE(sheet->panel()->isVisible());
        sheet->onCloseFlashPanel();
    }
}

// A saturation temperature its field's rule refuses, or none, opens no flash sheet: the rule's
// alert gives the keyboard back to the editor's field, and nothing is flashed at a made-up 0 °C.
TEST_F(EditorSheetActions, ARefusedOrEmptyTsatOpensNoFlashSheet)
{
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "This is not a valid number for a temperature. \u201cabc\u201d is not a number."},
        {"", "The field of the temperature is empty: fill it in to calculate."},
    };
    for (const auto& [typed, alert] : cases) {
        SCOPED_TRACE(typed);
        RecordingAlertService alerts;
        FluidRecord a = fluid("A", {"C1", "C10"});
        a.setValue(fluidkey::tsat, 80.0);
        open({a});
        // The text is typed into the editor's Tsat field without being committed, so opening the
        // flash sheet is what reads it.
        auto* tsat = editor->control<QLineEdit>("mTsatEditField0");
        tsat->setText(typed);
        const int changesBefore = changes();
        FlashSheet* sheet = editor->sheets().flashSheet();
        sheet->onClickFlash();
        settle();
        ASSERT_EQ(alerts.alerts().size(), 1) << alerts.messages().join("\n").toStdString();
        EXPECT_EQ(alerts.messages().front(), QString::fromUtf8(alert));
        // The alert carries the refused field, the Tsat field itself, so the keyboard goes back to
        // it.
        EXPECT_EQ(alerts.alerts().front().refusedField.data(), tsat);
        EXPECT_FALSE(sheet->panel()->isVisible());
        EXPECT_EQ(fluidNames(), QStringList{"A"});
        // The stored Tsat stays 80 and no change is counted, so a refused text never reaches the
        // record.
        EXPECT_EQ(a.doubleValue(fluidkey::tsat), 80);
        EXPECT_EQ(changes(), changesBefore);
        document.reset();
        settle();
    }
}

// Where no saturation pressure was found the editor's field shows no number: each sheet that
// starts from it opens with its pressure empty, a change of unit leaves it empty, and what needs
// it asks for it with the field's alert, adding and storing nothing.
TEST_F(EditorSheetActions, APressureNotFoundLeavesEachSheetsPressureEmpty)
{
    const QString emptyPressure = "The field of the pressure is empty: fill it in to calculate.";
    // The fake tank now answers with a refusal instead of a pressure, so the editor has no
    // saturation pressure to show.
    tank.saturation = Refusal{RefusalCode::noSuchState, "No bubble point at 80.00 \u00b0C: none here."};
    FluidRecord a = fluid("A", {"C1", "C10"});
    a.setValue(fluidkey::tsat, 80.0);
    open({a});
    // The editor's Psat field shows kSaturationNotFoundText rather than a number.
    ASSERT_EQ(editor->control<QLineEdit>("mPsatEditField0")->text(), kSaturationNotFoundText);
    RecordingAlertService alerts;

    FlashSheet* flash = editor->sheets().flashSheet();
    flash->onClickFlash();
    QWidget* panel = flash->panel();
    ASSERT_TRUE(panel->isVisible());
    auto* pressure = in<QLineEdit>(panel, "mFlashP");
    // The flash sheet still takes the temperature from the fluid's Tsat, 80 °C, but its pressure
    // field opens empty.
    EXPECT_EQ(in<QLineEdit>(panel, "mFlashT")->text(), onScreen("80.00"));
    EXPECT_EQ(pressure->text(), QString());
    in<QComboBox>(panel, "mFlashPUnit")->setCurrentIndex(code_number(PressureUnit::psia));
    flash->onChangeFlashPUnit();
    EXPECT_EQ(pressure->text(), QString());
    // "-5" is out of range, so it is refused and the field goes back to empty, not to "-5".
    pressure->setText("-5");
    flash->onChangeFlashP();
    EXPECT_EQ(pressure->text(), QString()) << "a refused pressure leaves the field as it was";
    alerts.clear();
    saveRender(panel, "flash_sheet_no_saturation_pressure.png");
    in<QPushButton>(panel, "mFlashLiquidVapourButton")->click();
    settle();
    ASSERT_EQ(alerts.messages(), QStringList{emptyPressure});
    // The click's alert points at the flash pressure field, and nothing is added.
    EXPECT_EQ(alerts.alerts().front().refusedField.data(), pressure);
    EXPECT_EQ(fluidNames(), QStringList{"A"});
    flash->onCloseFlashPanel();

    TestSheet* test = editor->sheets().testSheet();
    test->onClickTest();
    ASSERT_TRUE(test->panel()->isVisible());
    EXPECT_EQ(in<QLineEdit>(test->panel(), "mTestP")->text(), QString());
    // A change of unit on the test sheet must also leave the empty field empty rather than
    // converting a zero.
    in<QComboBox>(test->panel(), "mTestPUnit")->setCurrentIndex(code_number(PressureUnit::mpa));
    test->onChangeTestPUnit();
    EXPECT_EQ(in<QLineEdit>(test->panel(), "mTestP")->text(), QString());
    test->onCloseTestPanel();

    alerts.clear();
    AlphaBetaSheet& alphaBeta = editor->sheets().alphaBetaSheet();
    alphaBeta.onClickAlphaBetaize();
    ASSERT_TRUE(alphaBeta.isOpen());
    auto* measuredPressure = alphaBeta.control<QLineEdit>("mAlphaBetaP");
    EXPECT_EQ(measuredPressure->text(), QString());
    alphaBeta.control<QComboBox>("mAlphaBetaPUnit")->setCurrentIndex(code_number(PressureUnit::pa));
    alphaBeta.onChangeAlphaBetaPUnit();
    EXPECT_EQ(measuredPressure->text(), QString());
    // Closing the alpha-beta sheet with an empty pressure is refused. The sheet stays open, the
    // alert points at its pressure field, and no "Pexp" is written to the fluid.
    alphaBeta.onCloseAlphaBetaPanel();
    settle();
    ASSERT_EQ(alerts.messages(), QStringList{emptyPressure});
    EXPECT_EQ(alerts.alerts().front().refusedField.data(), measuredPressure);
    EXPECT_TRUE(alphaBeta.isOpen());
    EXPECT_FALSE(fluids().at(0).toDictionary().contains(fluidkey::pexp));
    // endSheet dismisses the panel directly, since the close handler refused to.
    alphaBeta.panel()->endSheet();
}

// One flash button per case. `names` is the expected fluid order after B of A, B, C is flashed,
// and `selected` is the row that must be selected after, the last phase added.
struct FlashCase
{
    const char* button;
    QStringList names;  // after flashing B of A, B, C
    int selected;
};

TEST_F(EditorSheetActions, FlashedPhasesGoAfterTheSourceAndLeaveInOneUndo)
{
    // The phases go right after the source and before C. With both phases the vapour sits at row 3
    // and is the one selected.
    const QList<FlashCase> cases{{"mFlashLiquidButton", {"A", "B", "Flash liquid", "C"}, 2},
                                 {"mFlashVapourButton", {"A", "B", "Flash vapour", "C"}, 2},
                                 {"mFlashLiquidVapourButton", {"A", "B", "Flash liquid", "Flash vapour", "C"}, 3}};
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.button);
        FluidRecord b = fluid("B", {"C1", "C10"});
        b.setValue(fluidkey::tsat, 26.85);  // 300 K
        // Boiling points the user typed, none the engine's own.
        const std::map<QString, double> typedTb{{"C1", -150.0}, {"C10", 170.0}};
        // The typed boiling points are written into B's components before the document is opened.
        // The phases can then be checked for keeping them.
        for (const Value& component : b.arrayValue(fluidkey::components)) {
            Dictionary c = component.toDictionary();
            c.setValue(componentkey::tb, typedTb.at(c.stringValue(componentkey::name)));
        }
        open({fluid("A", {"C1", "C2"}), b, fluid("C", {"C3", "C4"})}, true);
        editor->selectFluidRow(1);
        settle();
        FlashSheet* sheet = editor->sheets().flashSheet();
        sheet->onClickFlash();
        QLineEdit* pressure = in<QLineEdit>(sheet->panel(), "mFlashP");
        pressure->setText("50");
        sheet->onChangeFlashP();
        // posted is zeroed just before the click, so the check below counts only what the click
        // causes: one.
        posted = 0;
        in<QPushButton>(sheet->panel(), c.button)->click();
        settle();
        EXPECT_EQ(fluidNames(), c.names);
        EXPECT_EQ(editor->selectedFluidRow(), c.selected);
        EXPECT_FALSE(sheet->panel()->isVisible());
        EXPECT_EQ(posted, 1);
        // Rows 2 to `selected` are the added phases. Each must be a component list under PR, keep
        // the typed Tb, and sum to 100 mole percent.
        for (int row = 2; row <= c.selected; ++row) {
            const FluidRecord phase = fluids().at(row).toDictionary();
            EXPECT_EQ(phase.intValue(fluidkey::fluidType), code_number(FluidType::componentList));
            EXPECT_EQ(phase.stringValue(fluidkey::eos), "PR") << "the source's equation of state";
            for (const Value& component : phase.arrayValue(fluidkey::components)) {
                const Dictionary c = component.toDictionary();
                EXPECT_EQ(c.doubleValue(componentkey::tb), typedTb.at(c.stringValue(componentkey::name)))
                    << "the phase keeps the boiling point of the fluid's component";
            }
            double sum = 0;
            for (const auto& [name, mole] : molesOf(phase))
                sum += mole;
            EXPECT_NEAR(sum, 100, 1e-6);
        }
        if (c.selected == 3) {
            // Material balance: the feed lies on the tie line, every component giving one vapour fraction.
            const auto liquid = molesOf(fluids().at(2).toDictionary());
            const auto vapour = molesOf(fluids().at(3).toDictionary());
            // The feed's mole percent is taken as 50 for each component. From z = (1 - V) x + V y,
            // V = (z - x) / (y - x). C1 and C10 must give the same V, which lies strictly between
            // 0 and 1.
            const double v1 = (50 - liquid.at("C1")) / (vapour.at("C1") - liquid.at("C1"));
            const double v10 = (50 - liquid.at("C10")) / (vapour.at("C10") - liquid.at("C10"));
            EXPECT_GT(v1, 0);
            EXPECT_LT(v1, 1);
            EXPECT_NEAR(v1, v10, 1e-6);
            EXPECT_GT(vapour.at("C1"), liquid.at("C1"));
        }
        // One undo takes out every phase the click added.
        undo()->undo();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
        document.reset();
        settle();
    }
}

// The alpha-beta model's own bubble pressure (bar) at T (degrees Celsius).
double modelBubblePressure(double alpha, double beta, double CO2, double N2, double celsius)
{
    // Builds an alpha-beta calculation under Peng-Robinson with no H2S, and finalize() comes
    // before the saturation call. value() unwraps the result without checking it, so the caller
    // must pass inputs that have a bubble point.
    CalculationInterface calculation(FluidType::alphaBeta, EquationOfState::pengRobinson);
    calculation.setAlpha(alpha);
    calculation.setBeta(beta);
    calculation.setCO2(CO2);
    calculation.setN2(N2);
    calculation.setH2S(0);
    calculation.finalize();
    return calculation.calculateSaturation(Temperature::fromCelsius(celsius), SaturationKind::bubblePoint)
        .value()
        .bar();
}

TEST_F(EditorSheetActions, FlashedAlphaBetaModelFluidGivesComponentListsOfTheModelsComponents)
{
    constexpr double alpha = 0.8, beta = 0.3, CO2 = 0.01, N2 = 0.005, celsius = 100;
    open({fluid("A", {"C1", "C2"})}, true);
    // The editor only builds the model fluid's record here. The document is then reset and
    // reopened with the model in the middle, between A and C.
    const FluidRecord model = editor->createAlphaBetaFluid(alpha, beta, CO2, N2, 0, "M");
    ASSERT_EQ(model.intValue(fluidkey::fluidType), code_number(FluidType::alphaBeta));
    document.reset();
    settle();
    open({fluid("A", {"C1", "C2"}), model, fluid("C", {"C3", "C4"})}, true);
    editor->selectFluidRow(1);
    settle();
    // A deep copy of the source is taken, so the check after the flash compares against the record
    // as it was.
    const FluidRecord before = fluids().at(1).toDictionary().deepCopy();
    const double bubble = modelBubblePressure(alpha, beta, CO2, N2, celsius);
    // The flash runs at half the bubble pressure, so the bubble pressure must be well above zero
    // for that pressure to lie inside the two-phase region.
    ASSERT_GT(bubble, 10);

    FlashSheet* sheet = editor->sheets().flashSheet();
    sheet->onClickFlash();
    in<QLineEdit>(sheet->panel(), "mFlashT")->setText(QString::number(celsius));
    sheet->onChangeFlashT();
    in<QLineEdit>(sheet->panel(), "mFlashP")->setText(QString::number(bubble / 2));
    sheet->onChangeFlashP();
    in<QPushButton>(sheet->panel(), "mFlashLiquidVapourButton")->click();
    settle();
    ASSERT_EQ(fluidNames(), (QStringList{"A", "M adjusted", "Flash liquid", "Flash vapour", "C"}));
    EXPECT_EQ(editor->selectedFluidRow(), 3);
    EXPECT_TRUE(fluids().at(1).toDictionary().isEqualTo(before)) << "the source stays as it was";

    // Feed, liquid and vapour mole percents, component by component in the model's order.
    const Array feed = before.arrayValue(fluidkey::components);
    // The model's component list has 17 entries. Each phase must list the same components in the
    // same order.
    ASSERT_EQ(feed.size(), 17);
    const FluidRecord liquid = fluids().at(2).toDictionary();
    const FluidRecord vapour = fluids().at(3).toDictionary();
    // The liquid was never selected, so holds what the flash wrote and nothing else.
    EXPECT_EQ(liquid.keys(), (QStringList{fluidkey::comment, fluidkey::components, fluidkey::fluidType,
                                          fluidkey::name}));
    std::vector<double> z, x, y;
    for (const Value& f : feed)
        z.push_back(f.toDictionary().doubleValue(componentkey::mole));
    // Pairs each phase with the vector that receives its mole percents: x for the liquid and y for
    // the vapour.
    const std::pair<const FluidRecord*, std::vector<double>*> phases[] = {{&liquid, &x}, {&vapour, &y}};
    for (const auto& [phase, moles] : phases) {
        SCOPED_TRACE(moles == &x ? "liquid" : "vapour");
        EXPECT_EQ(phase->intValue(fluidkey::fluidType), code_number(FluidType::componentList));
        EXPECT_EQ(phase->stringValue(fluidkey::comment), "");
        // None of the model's own keys, nor any measured Texp, Pexp or hexp, may be carried into a
        // phase.
        for (const char* key : {"EOS", "alpha", "beta", "CO2", "N2", "H2S", "Texp", "Pexp", "hexp"})
            EXPECT_FALSE(phase->contains(key)) << key;
        const Array components = phase->arrayValue(fluidkey::components);
        ASSERT_EQ(components.size(), feed.size());
        for (int i = 0; i < feed.size(); ++i) {
            const ComponentRecord c = components.at(i).toDictionary();
            const ComponentRecord f = feed.at(i).toDictionary();
            SCOPED_TRACE(f.stringValue(componentkey::name).toStdString());
            EXPECT_EQ(c.stringValue(componentkey::name), f.stringValue(componentkey::name));
            for (const QString& key : {componentkey::nc, componentkey::corr, componentkey::sg, componentkey::tb})
                EXPECT_TRUE(c.contains(key)) << key.toStdString();
            // The model's own component, with the critical data the model fluid shows (degrees Celsius, bar).
            for (const QString& key : {componentkey::mw, componentkey::tc, componentkey::pc, componentkey::omega,
                                       componentkey::vc})
                EXPECT_NEAR(c.doubleValue(key), f.doubleValue(key), 1e-6 * (1 + std::fabs(f.doubleValue(key))))
                    << key.toStdString();
            moles->push_back(c.doubleValue(componentkey::mole));
        }
        EXPECT_NEAR(std::accumulate(moles->begin(), moles->end(), 0.0), 100, 1e-6);
    }
    // Methane's published critical point, 190.56 K and 45.99 bar, in the record's units.
    const int methane = 3;
    EXPECT_EQ(feed.at(methane).toDictionary().stringValue(componentkey::name), "C1");
    // The record holds Tc in °C, so 190.56 K is expected as 190.56 - 273.15 = -82.59, within 1
    // degree.
    EXPECT_NEAR(liquid.arrayValue(fluidkey::components).at(methane).toDictionary().doubleValue(componentkey::tc),
                190.56 - 273.15, 1);
    EXPECT_NEAR(liquid.arrayValue(fluidkey::components).at(methane).toDictionary().doubleValue(componentkey::pc),
                45.99, 1);

    // Material balance: one vapour fraction V with z = (1 - V) x + V y for every component.
    double num = 0, den = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        num += (z[i] - x[i]) * (y[i] - x[i]);
        den += (y[i] - x[i]) * (y[i] - x[i]);
    }
    const double V = num / den;
    EXPECT_GT(V, 0);
    EXPECT_LT(V, 1);
    for (size_t i = 0; i < z.size(); ++i)
        EXPECT_NEAR((1 - V) * x[i] + V * y[i], z[i], 1e-5) << "component " << i;
    EXPECT_GT(y[methane], x[methane]);
    // The heaviest pseudo-component is the last one in the model's order.
    EXPECT_LT(y.back(), x.back()) << "the heaviest pseudo-component stays in the liquid";

    // The liquid, now a component list of its own, sits at its bubble point at the flash's
    // temperature and pressure.
    CalculationInterface again(FluidType::componentList, EquationOfState::pengRobinson);
    // The liquid is read back as a component list of its own. Its bubble pressure at 100 °C must
    // equal the flash pressure within a relative 1e-5.
    ASSERT_TRUE(again.setModelFluid(FluidType::componentList, liquid));
    EXPECT_NEAR(again.calculateSaturation(Temperature::fromCelsius(celsius), SaturationKind::bubblePoint).value().bar(),
                bubble / 2, 1e-5 * bubble / 2);

    undo()->undo();
    // One undo removes both phases and leaves "M adjusted", the model fluid as the list shows it.
    EXPECT_EQ(fluidNames(), (QStringList{"A", "M adjusted", "C"}));
}

// A feed that stays one phase and a flash that cannot be solved add nothing, each with its
// own message: one phase is an answer, not a failure.
TEST_F(EditorSheetActions, FlashWithoutTwoPhasesAddsNothingAndSaysWhy)
{
    // One case has no critical temperature to solve with, and in the other the feed stays one
    // phase. Each adds nothing and gives its own message.
    const struct {
        const char* name;
        bool broken;       // no positive critical temperature: nothing to solve with
        const char* pressure;  // bar
        const char* message;
    } cases[] = {
        {"no critical temperature", true, "50", "did not converge"},
        {"compressed liquid", false, "1000", "one phase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAlertService alerts;
        FluidRecord b = fluid("B", {"C1", "C10"});
        b.setValue(fluidkey::tsat, 26.85);  // 300 K
        if (c.broken)
            for (const Value& component : b.arrayValue(fluidkey::components))
                component.toDictionary().setValue(componentkey::tc, 0.0 - 273.15);
        open({fluid("A", {"C1", "C2"}), b});
        editor->selectFluidRow(1);
        settle();
        const int changesBefore = changes();
        FlashSheet* sheet = editor->sheets().flashSheet();
        sheet->onClickFlash();
        in<QLineEdit>(sheet->panel(), "mFlashP")->setText(c.pressure);
        sheet->onChangeFlashP();
        // The liquid-and-vapour handler is called directly instead of through the button.
        sheet->onGetFlashedLiquidVapour();
        settle();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B"}));
        ASSERT_EQ(alerts.messages().size(), 1);
        EXPECT_TRUE(alerts.messages().first().contains(c.message)) << alerts.messages().first().toStdString();
        EXPECT_EQ(changes(), changesBefore);
        // Unlike a refused input, which keeps the sheet open, these outcomes close it.
        EXPECT_FALSE(sheet->panel()->isVisible());
        document.reset();
        settle();
    }
}

TEST_F(EditorSheetActions, SheetsOpenOnlyWithAFluidSelected)
{
    open({fluid("A", {"C1", "C2"})});
    // With no fluid selected, none of the four open handlers may show its panel.
    editor->selectFluidRow(-1);
    settle();
    editor->sheets().flashSheet()->onClickFlash();
    editor->sheets().testSheet()->onClickTest();
    editor->sheets().lumpSheet()->onClickLump();
    editor->sheets().splitSheet()->onClickSplit();
    for (QWidget* panel : std::initializer_list<QWidget*>{editor->sheets().flashSheet()->panel(), editor->sheets().testSheet()->panel(),
                                                          editor->sheets().lumpSheet()->panel(), editor->sheets().splitSheet()->panel()})
        EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
}

// --- Lump

TEST_F(EditorSheetActions, LumpedFluidFollowsItsSourceWithItsHeavyMoles)
{
    // Each scheme is paired with the heavy names the lumped fluid must contain. Pedersen is
    // checked by its heavy moles alone, and 9 is a raw item of the pop-up expected to give "C7+".
    const QList<std::pair<int, QStringList>> schemes{
        {code_number(LumpScheme::c7plus), {"C7+"}},
        {code_number(LumpScheme::cn1Cn2), {"Cn1"}},
        {code_number(LumpScheme::pedersen), {}},
        {9, {"C7+"}}};
    for (const auto& [scheme, heavyNames] : schemes) {
        SCOPED_TRACE(scheme);
        open({blackOil("A"), blackOil("B", 30), blackOil("C")});
        editor->selectFluidRow(1);
        settle();
        LumpSheet* sheet = editor->sheets().lumpSheet();
        sheet->onClickLump();
        // The render is saved once, on the Cn1-Cn2 pass.
        if (scheme == code_number(LumpScheme::cn1Cn2))
            saveRender(sheet->panel(), "lump_sheet.png");
        // The scheme's number is used as the pop-up's index, so items must stand in code order.
        sheet->panel()->findChild<QComboBox*>("mLumpChoice")->setCurrentIndex(scheme);
        sheet->onDoLump();
        settle();
        // The lumped fluid goes right after B and is selected at row 2.
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "B - lumped", "C"}));
        EXPECT_EQ(editor->selectedFluidRow(), 2);
        const FluidRecord source = fluids().at(1).toDictionary();
        const FluidRecord lumped = fluids().at(2).toDictionary();
        EXPECT_NEAR(heavyMoles(lumped), heavyMoles(source), 1e-9);
        const auto moles = molesOf(lumped);
        for (const QString& name : heavyNames)
            EXPECT_EQ(moles.count(name), 1u) << name.toStdString();
        // B was made with 30 mol% C1, and lumping must leave that light component exactly as it
        // is.
        EXPECT_EQ(moles.at("C1"), 30);
        undo()->undo();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
        document.reset();
        settle();
    }
}

// --- Split

TEST_F(EditorSheetActions, SplitEndsAtTheChosenCarbonNumberAndKeepsTheHeavyMoles)
{
    // Items 0 and 2 of the last-carbon-number list. The fluid's name takes kFirstSplitLast + item,
    // and the last component must be the plus fraction that the pair names.
    for (const auto& [item, plusName] : {std::pair{0, "C9+"}, std::pair{2, "C11+"}}) {
        SCOPED_TRACE(item);
        FluidRecord b = blackOil("B");
        // The source is given a Tsat, a dew-point phase and a Psat of 123. The split keeps the
        // first two, and the direct doSplit call below shows that Psat is not carried.
        b.setValue(fluidkey::tsat, 80.0);
        b.setValue(fluidkey::satPhase, code_number(SaturationKind::dewPoint));
        b.setValue(fluidkey::psat, 123.0);
        open({blackOil("A"), b, blackOil("C")});
        editor->selectFluidRow(1);
        settle();
        SplitSheet* sheet = editor->sheets().splitSheet();
        sheet->onClickSplit();
        sheet->lastCarbonNumberCombo()->setCurrentIndex(item);
        sheet->methodPopup()->setCurrentIndex(code_number(SplitMethod::katz));
        sheet->onSelectSplitCorrelation();
        settle();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", QString("B - Katz C%1").arg(kFirstSplitLast + item), "C"}));
        const FluidRecord split = fluids().at(2).toDictionary();
        const Array components = split.arrayValue(fluidkey::components);
        EXPECT_EQ(components.at(components.size() - 1).toDictionary().stringValue("name"), plusName);
        EXPECT_NEAR(heavyMoles(split), heavyMoles(fluids().at(1).toDictionary()), 1e-6);
        EXPECT_EQ(split.doubleValue(fluidkey::tsat), 80);
        EXPECT_EQ(split.intValue(fluidkey::satPhase), code_number(SaturationKind::dewPoint));
        // The split carries no Psat of its source (the editor computes its own once shown).
        EXPECT_FALSE(doSplit(b, SplitMethod::katz, 10, false, false, NoteSink()).value().contains(fluidkey::psat));
        document.reset();
        settle();
    }
}

// Splits of one fluid by one method each have a name of their own: the last carbon number
// tells splits to different ends apart, a number the repeated ones.
TEST_F(EditorSheetActions, RepeatedSplitsHaveNamesOfTheirOwn)
{
    open({blackOil("New")});
    editor->selectFluidRow(0);
    settle();
    SplitSheet* sheet = editor->sheets().splitSheet();
    for (const char* last : {"20", "20", "12", "20"}) {
        // Each split selects the fluid it adds, so row 0 is selected again before every pass to
        // split "New" itself.
        editor->selectFluidRow(0);
        settle();
        sheet->onClickSplit();
        sheet->lastCarbonNumberCombo()->setEditText(last);
        sheet->methodPopup()->setCurrentIndex(code_number(SplitMethod::katz));
        sheet->onSelectSplitCorrelation();
        settle();
    }
    // Only the names are compared, sorted, because the order of the inserted fluids is not under
    // test. Repeats of C20 take " 2" and " 3", while C12 needs no number.
    QStringList names = fluidNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"New", "New - Katz C12", "New - Katz C20", "New - Katz C20 2", "New - Katz C20 3"}));
}

TEST_F(EditorSheetActions, BatchSplitAddsOneFluidPerSourceAndOneUndoRemovesThemAll)
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    // Runs once with the shared log window hidden and once with it shown. What the batch writes to
    // the log differs between the two.
    for (const bool logShown : {false, true}) {
        SCOPED_TRACE(logShown);
        if (logShown)
            log->showWindow();
        else if (log->isWindowLoaded())
            log->window()->hide();
        open({blackOil("A"), blackOil("B", 30), blackOil("C", 20)});
        editor->selectFluidRow(0);
        settle();
        // An empty log is seeded first, so logBefore measures past its first text.
        if (log->text().plainText().isEmpty())
            log->appendString1("Log");  // its first text is followed by a space
        const qsizetype logBefore = log->text().plainText().size();
        SplitSheet* sheet = editor->sheets().splitSheet();
        sheet->onClickSplit();
        sheet->panel()->findChild<QCheckBox*>("mSplitBatch")->setChecked(true);
        sheet->onSelectSplitCorrelation();
        settle();
        // Each source is followed by its own split. The last one added, at row 5, is selected.
        EXPECT_EQ(fluidNames(), (QStringList{"A", "A - Katz C8", "B", "B - Katz C8", "C", "C - Katz C8"}));
        EXPECT_EQ(editor->selectedFluidRow(), 5);
        const QString written = log->text().plainText().mid(logBefore);
        if (logShown) {
            // The table's lines end as the log's formatted lines do, the notes before it as notes do.
            const QStringList lines = written.split(QRegularExpression("\r\n|\n"));
            // The last line that matches the table's header is used. It must have a blank line
            // before it, and the next three lines must start with the names of the results.
            const int header = lines.lastIndexOf(QRegularExpression("^ +Name +ardx \\(%\\) +aadx \\(%\\)$"));
            ASSERT_GE(header, 1);
            EXPECT_TRUE(lines.at(header - 1).isEmpty());
            for (int i = 0; i < 3; ++i) {
                // The results sit at rows 1, 3 and 5, that is 2i + 1, and each carries "aadx".
                const FluidRecord result = fluids().at(2 * i + 1).toDictionary();
                EXPECT_TRUE(result.contains("aadx"));
                EXPECT_TRUE(lines.at(header + 1 + i).startsWith(result.stringValue("name") + " "));
            }
        } else {
            // With the log hidden, nothing is written and no "ardx" is stored on a result.
            EXPECT_TRUE(written.isEmpty());
            EXPECT_FALSE(fluids().at(1).toDictionary().contains("ardx"));
        }
        undo()->undo();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
        document.reset();
        settle();
    }
    // The window is hidden at the end, so later tests start with the log hidden.
    log->window()->hide();
}

// An ordinary black oil whose C7+ (one component of 250 g/mol) no fixed distribution such as
// Katz's carries, and which Pedersen cannot split (no measured C7 to C10).
FluidRecord heavyEndOil(const QString& name)
{
    // The plus fraction is 35 mol% at 250 g/mol with SG 0.86. With the light ends (45 + 8 + 5 + 3
    // + 2 + 2), the total is 100.
    ComponentRecord plus;
    (void)setComponentName("C7+", plus, CorrelationCode::jianzhong0);
    plus.setValue(componentkey::mole, 35.0);
    plus.setValue(componentkey::mw, 250.0);
    plus.setValue(componentkey::sg, 0.86);
    Array components{test::component("C1", 45), test::component("C2", 8),  test::component("C3", 5),
                     test::component("nC4", 3), test::component("nC5", 2), test::component("C6", 2), plus};
    return FluidRecord{{fluidkey::name, name},
                       {fluidkey::comment, QString()},
                       {fluidkey::fluidType, code_number(FluidType::componentList)},
                       {fluidkey::eos, "PR"},
                       {fluidkey::components, components}};
}

// A split the method refuses adds no fluid and changes nothing of the document: an alert says
// why (the log keeps the detail) and the sheet stays up for another method.
TEST_F(EditorSheetActions, ARefusedSplitAddsNoFluidAndSaysWhy)
{
    // This local Refusal hides the Refusal type used elsewhere in the file for the scope of this
    // test.
    struct Refusal
    {
        SplitMethod method;
        const char* alert;
    };
    const Refusal refusals[] = {
        {SplitMethod::katz, "\u201cB\u201d is not split by Katz and is left as it is: no plausible split ends in C21+"},
        {SplitMethod::pedersen, "\u201cB\u201d is not split by Pedersen and is left as it is: it goes on from the "
                                "measured C7 to C10 and needs more than 3 heavy components, not 1. The log window has "
                                "the details."},
    };
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(code_number(refusal.method));
        RecordingAlertService alerts;
        open({blackOil("A"), heavyEndOil("B"), blackOil("C")});
        editor->selectFluidRow(1);
        settle();
        // A deep copy of every fluid is taken, so the document can be compared whole after the
        // refusal.
        const Array before = fluids().deepCopy();
        const int changesBefore = changes();
        const qsizetype logBefore = log->text().plainText().size();
        SplitSheet* sheet = editor->sheets().splitSheet();
        sheet->onClickSplit();
        // Item 20 - kFirstSplitLast selects 20 as the last carbon number, and the method's code is
        // used as its index in the pop-up.
        sheet->lastCarbonNumberCombo()->setCurrentIndex(20 - kFirstSplitLast);
        sheet->methodPopup()->setCurrentIndex(code_number(refusal.method));
        sheet->onSelectSplitCorrelation();
        settle();
        EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
        EXPECT_TRUE(fluids().isEqualTo(before));
        EXPECT_EQ(changes(), changesBefore);
        ASSERT_EQ(alerts.messages().size(), 1);
        // startsWith leaves room for text after the reason. The log must still mention the split
        // of B.
        EXPECT_TRUE(alerts.messages().first().startsWith(QString::fromUtf8(refusal.alert)))
            << alerts.messages().first().toStdString();
        const QString logged = log->text().plainText().mid(logBefore);
        EXPECT_TRUE(logged.contains(QStringLiteral("split of B"))) << logged.toStdString();
        // The sheet stays up, so another method can be tried without opening it again.
        EXPECT_TRUE(sheet->panel()->isVisible());
        sheet->onCloseSplitPanel();
        document.reset();
        settle();
    }
}

// A batch split adds the fluids the method splits and names the ones it refused in one alert.
TEST_F(EditorSheetActions, BatchSplitAddsWhatSplitsAndNamesTheRefusedFluids)
{
    RecordingAlertService alerts;
    open({blackOil("A"), heavyEndOil("B"), heavyEndOil("C")});
    editor->selectFluidRow(0);
    settle();
    const FluidRecord b = fluids().at(1).toDictionary().deepCopy();
    SplitSheet* sheet = editor->sheets().splitSheet();
    sheet->onClickSplit();
    sheet->panel()->findChild<QCheckBox*>("mSplitBatch")->setChecked(true);
    sheet->lastCarbonNumberCombo()->setCurrentIndex(20 - kFirstSplitLast);
    sheet->methodPopup()->setCurrentIndex(code_number(SplitMethod::katz));
    sheet->onSelectSplitCorrelation();
    settle();
    // Only A is split. B and C keep their places, and B stays equal to its deep copy.
    EXPECT_EQ(fluidNames(), (QStringList{"A", "A - Katz C20", "B", "C"}));
    EXPECT_TRUE(fluids().at(2).toDictionary().isEqualTo(b));
    ASSERT_EQ(alerts.messages().size(), 1);
    const QStringList lines = alerts.messages().first().split('\n');
    // One alert of three lines: a header, then one line per refused fluid, in list order.
    ASSERT_EQ(lines.size(), 3) << alerts.messages().first().toStdString();
    EXPECT_TRUE(lines[0].startsWith("These fluids are not split by Katz and are left as they are"));
    EXPECT_TRUE(lines[1].startsWith("\u201cB\u201d: no plausible split ends in C"));
    EXPECT_TRUE(lines[2].startsWith("\u201cC\u201d: no plausible split ends in C"));
    EXPECT_FALSE(sheet->panel()->isVisible());
    // One undo removes the single split the batch added.
    undo()->undo();
    EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(EditorSheetActions, SplitReadsTheHeavyPartFromTheComponentsNotAStoredKey)
{
    FluidRecord stale = blackOil("B");
    // 0.4 is stored under the C7+ key. Both methods must give the same components as from the
    // fresh fluid, showing that they read the heavy part from the components.
    stale.setValue(fluidkey::c7plus, 0.4);  // a fraction where a percent belongs
    const FluidRecord fresh = blackOil("B");
    for (const SplitMethod method : {SplitMethod::katz, SplitMethod::ahmed}) {
        const FluidRecord a = doSplit(stale, method, 12, false, true, NoteSink()).value();
        const FluidRecord b = doSplit(fresh, method, 12, false, true, NoteSink()).value();
        EXPECT_TRUE(a.value(fluidkey::components).isEqualTo(b.value(fluidkey::components))) << code_number(method);
        EXPECT_NEAR(heavyMoles(a), heavyMoles(fresh), 1e-6);
    }
    EXPECT_EQ(stale.doubleValue(fluidkey::c7plus), 0.4) << "the source is never changed";
}

TEST_F(EditorSheetActions, SplitIndexSixIsIndexFive)
{
    const FluidRecord source = blackOil("B");
    const FluidRecord five = doSplit(source, SplitMethod::montel, 12, false, false, NoteSink()).value();
    // montel and montelAgain must give the same record, of type carbonNumbers.
    const FluidRecord six = doSplit(source, SplitMethod::montelAgain, 12, false, false, NoteSink()).value();
    EXPECT_TRUE(five.isEqualTo(six));
    EXPECT_EQ(five.intValue(fluidkey::fluidType), code_number(FluidType::carbonNumbers));
}

TEST_F(EditorSheetActions, TypedCarbonNumberOutsideTheListIsRefused)
{
    RecordingAlertService alerts;
    open({blackOil("A")});
    SplitSheet* sheet = editor->sheets().splitSheet();
    sheet->onClickSplit();
    saveRender(sheet->panel(), "split_sheet.png");
    const QString sentence = "This is not a valid number for the last carbon number of a split. ";
    // Out of range, not a number, "nan", not whole, and empty: each typed value alone must raise
    // exactly its own alert.
    const std::pair<QString, QString> refused[] = {
        {"50", sentence + "\u201c50\u201d is outside the allowed range: from 8 to 44."},
        {"7", sentence + "\u201c7\u201d is outside the allowed range: from 8 to 44."},
        {"ten", sentence + "\u201cten\u201d is not a number."},
        {"nan", sentence + "\u201cnan\u201d is not a number."},
        {"20.5", sentence + "\u201c20.5\u201d is not a whole number."},
        {"", "The field of the last carbon number is empty: fill it in to calculate."}};
    for (const auto& [typed, alert] : refused) {
        alerts.clear();
        sheet->lastCarbonNumberCombo()->setEditText(typed);
        sheet->onSelectSplitCorrelation();
        EXPECT_EQ(alerts.messages(), QStringList{alert});
    }
    EXPECT_EQ(fluidNames(), QStringList{"A"});
    EXPECT_TRUE(sheet->panel()->isVisible());
    // 44, the top of the range, is accepted. The split is named "A - Katz C44" and the sheet
    // closes.
    sheet->lastCarbonNumberCombo()->setEditText("44");
    sheet->onSelectSplitCorrelation();
    EXPECT_EQ(fluidNames(), (QStringList{"A", "A - Katz C44"}));
    EXPECT_FALSE(sheet->panel()->isVisible());
}

}  // namespace

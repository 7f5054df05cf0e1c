// What the calculations tell the user reaches the shared log window through app: the
// application's calculator writes the notes of an isochore tracing there, and shows it.
#include "support/refusal_text.h"
#include "support/screen_numbers.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CalculationLog.h"
#include "app/PhaseDiagramCalculator.h"
#include "calc/CalculationInterface.h"
#include "widgets/CLogWindow.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A vapour inclusion homogenising at 250 degrees Celsius meets the dew curve of alpha 0.7,
// beta 0.1 twice: the log says on which dew point the isochore starts.
TEST(CalculationLog, TheCalculatorWritesTheNotesOfAnIsochoreTracingAndShowsTheLog)
{
    const FluidRecord fluid{{"name", "AB 0.7 0.1"}, {"fluidType", code_number(FluidType::alphaBeta)},
                            {"alpha", 0.7},         {"beta", 0.1},
                            {"CO2", 0.0},           {"N2", 0.0},
                            {"H2S", 0.0}};
    const auto calculator = PhaseDiagramCalculator::make(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Envelope> envelope = calculator->calculateImmiscibilityLoop(fluid);
    ASSERT_TRUE(envelope && envelope->diagram);
    const PhaseDiagramPtr diagram = envelope->diagram;
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();

    const Outcome<Isochores> made = calculator->calculateIsochors(diagram, nullptr, Temperature::fromCelsius(250), std::nullopt,
                                                                      Homogenisation::toVapour);
    ASSERT_TRUE(made) << made.refusal().sentence.toStdString();

    const QString said = log->text().plainText().mid(start);
    EXPECT_TRUE(said.startsWith(onScreen("\nTh = 250.00°C meets the dew curve twice, at ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the isochor starts on the upper dew point"))) << said.toStdString();
    EXPECT_TRUE(log->window()->isVisible());
}

// Everything the log said since it was made.
QString logged(qsizetype start) { return CLogWindow::sharedLogWindowCtroller()->text().plainText().mid(start); }

qsizetype logEnd() { return CLogWindow::sharedLogWindowCtroller()->text().plainText().size(); }

Dictionary component(const QString& name, double tc, double pc, double omega, double mw, double mole)
{
    return Dictionary{{"name", name}, {"mole", mole}, {"Tc", tc}, {"Pc", pc}, {"omega", omega}, {"mw", mw}};
}

// Two components, methane and n-decane (Tc in degrees Celsius, Pc in bar), without critical volumes.
Dictionary methaneDecane()
{
    return Dictionary{{"name", "Oil B"},
                      {"fluidType", code_number(FluidType::componentList)},
                      {"components", Array{component("C1", -82.59, 45.99, 0.011, 16.043, 60),
                                           component("C10", 344.55, 21.1, 0.49, 142.28, 40)}}};
}

// A fluid the engine cannot take (a component without an acentric factor) is refused in the
// log window, shown, naming the fluid, the component and the key: not on standard error alone.
TEST(CalculationLog, AFluidTheEngineRefusesIsNamedInTheShownLog)
{
    Dictionary fluid = methaneDecane();
    fluid.arrayValue("components").at(1).toDictionary().remove("omega");
    const qsizetype start = logEnd();
    CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson, calculationLog());
    EXPECT_FALSE(calculation.setModelFluid(FluidType::componentList, fluid));
    EXPECT_TRUE(logged(start).contains(QStringLiteral("Fluid not loaded: component \"C10\" of fluid \"Oil B\" has no "
                                                      "\"omega\"")))
        << logged(start).toStdString();
    EXPECT_TRUE(CLogWindow::sharedLogWindowCtroller()->window()->isVisible());
}

// A component without a critical volume calculates with the volume its critical temperature
// and pressure give at a critical compressibility of 0.3074 (Vc = Zc R Tc / Pc, the gas
// constant as CODATA gives it): opening the fluid file says so, with the volume to a tenth of
// a cm3/mol, once per component.
TEST(CalculationLog, OpeningAFluidWithoutCriticalVolumesLogsTheVolumesTheCalculationsTake)
{
    CFluidModelDataDocument written;
    written.fluids().append(methaneDecane());
    QString error;
    const QByteArray data = test::valueOrEmpty(written.dataRepresentationOfType({}), &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();

    const qsizetype start = logEnd();
    CFluidModelDataDocument opened;
    ASSERT_TRUE(test::holdsValue(opened.loadDataRepresentation(data, {}), &error)) << error.toStdString();
    constexpr double kCriticalCompressibility = 0.3074;
    constexpr double kGasConstant = 8.314462618;  // J/(mol K)
    const auto volume = [&](double tc, double pc) {
        return kCriticalCompressibility * kGasConstant * (tc + 273.15) / (pc * 1e5) * 1e6;
    };
    for (const auto& [name, vc] : {std::pair{"C1", volume(-82.59, 45.99)}, std::pair{"C10", volume(344.55, 21.1)}}) {
        const QString note = onScreen(QStringLiteral("Component \"%1\" of fluid \"Oil B\" has no critical volume: the "
                                            "calculations take %2 cm3/mol")
                                          .arg(QString::fromLatin1(name), QString::number(vc, 'f', 1)));
        EXPECT_EQ(logged(start).count(note), 1) << logged(start).toStdString();
    }
    EXPECT_TRUE(opened.fluids().at(0).toDictionary().arrayValue("components").at(0).toDictionary().value("Vc").isNull())
        << "the file's record stays as it was";
}

}  // namespace
}  // namespace quorvel

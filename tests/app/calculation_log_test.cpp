// What the calculations tell the user reaches the shared log window through app: the
// application's calculator writes the notes of an isochore tracing there, and shows it.
#include "app/PhaseDiagramCalculator.h"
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
    PhaseDiagramPtr diagram;
    calculator->calculateImmiscibilityLoop(fluid, &diagram);
    ASSERT_TRUE(diagram);
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();

    IsochorPtr monophasic, biphasic;
    ASSERT_EQ(calculator->calculateIsochors(diagram, nullptr, 250, 0, Homogenisation::toVapour, &monophasic,
                                            &biphasic, nullptr),
              isochor_result::both_made);

    const QString said = log->text().plainText().mid(start);
    EXPECT_TRUE(said.startsWith(QStringLiteral("\nTh = 250.00°C meets the dew curve twice, at ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the isochor starts on the upper dew point"))) << said.toStdString();
    EXPECT_TRUE(log->window()->isVisible());
}

}  // namespace
}  // namespace quorvel

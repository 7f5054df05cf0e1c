// The stepper and its range: a closed end is stepped onto, an open end never; every value a
// step announces lies inside the range, also after steps that do not land on the end exactly.
#include "widgets/ValueStepper.h"

#include "widgets/FieldRules.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct StepCase
{
    const char* label;
    QuantityRange range;
    double increment;
    double start;
    bool up;
    double last;  // where the steps stop
};

class SteppingToAnEnd : public testing::TestWithParam<StepCase>
{
};

TEST_P(SteppingToAnEnd, StopsOnAClosedEndAndBeforeAnOpenOne)
{
    const StepCase& c = GetParam();
    ValueStepper stepper;
    stepper.setRange(c.range);
    stepper.setIncrement(c.increment);
    stepper.setValue(c.start);
    std::vector<double> announced;
    QObject::connect(&stepper, &ValueStepper::stepped, [&](double value) { announced.push_back(value); });
    // More steps than the way to the end takes.
    for (int i = 0; i < 12; ++i)
        c.up ? stepper.stepUp() : stepper.stepDown();
    ASSERT_FALSE(announced.empty());
    for (double value : announced)
        EXPECT_TRUE(c.range.contains(value)) << value;
    EXPECT_NEAR(stepper.value(), c.last, 1e-12);
    EXPECT_EQ(announced.back(), stepper.value());
}

constexpr double kLargest = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Ranges, SteppingToAnEnd,
    testing::Values(
        // 0.05 - 0.01 five times lands a rounding error away from 0, not on it.
        StepCase{"open_lower", {0, 1, false, false}, 0.01, 0.05, false, 0.01},
        StepCase{"open_upper", {0, 1, false, false}, 0.01, 0.95, true, 0.99},
        StepCase{"closed_lower", {0, 100, true, true}, 1, 5, false, 0},
        StepCase{"closed_upper", {0, 100, true, true}, 1, 95, true, 100},
        StepCase{"open_lower_off_the_grid", {0, 1, false, false}, 0.01, 0.035, false, 0.005},
        StepCase{"open_absolute_zero", {-273.15, 1000, false, true}, 1, -265.15, false, -272.15},
        StepCase{"closed_upper_off_the_grid", {-273.15, 1000, false, true}, 1, 995.5, true, 1000},
        StepCase{"one_sided_open", {0, kLargest, false, true}, 1, 4, false, 1}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.label); });

TEST(ValueStepperTest, AStepFromAnOpenEndTowardsItIsNoStep)
{
    ValueStepper stepper;
    stepper.setRange({0, 1, false, false});
    stepper.setIncrement(0.01);
    stepper.setValue(0.01);
    int announced = 0;
    QObject::connect(&stepper, &ValueStepper::stepped, [&] { ++announced; });
    stepper.stepDown();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(stepper.value(), 0.01);
    stepper.stepUp();
    EXPECT_EQ(announced, 1);
    EXPECT_DOUBLE_EQ(stepper.value(), 0.02);
}

// A stepper beside a field whose unit a pop-up chooses stops where the field's rule does, in
// that unit: the temperature rule ends above 0 K, the open end, and at 1000 °C, the closed end,
// which is 1273.15 K, 1832 °F and 2291.67 °R; steps of 1 reach the closed end off their grid.
TEST(ValueStepperTest, AStepperKeptToItsFieldsRuleStopsWhereTheRuleDoes)
{
    struct RuleStepCase
    {
        const char* unit;
        std::function<double(double)> toCelsius;
        double start;
        bool up;
        std::vector<double> announced;
    };
    const RuleStepCase cases[] = {
        {"K, down to the open end", [](double k) { return k - 273.15; }, 3, false, {2, 1}},
        {"K, up to the closed end", [](double k) { return k - 273.15; }, 1270.5, true, {1271.5, 1272.5, 1273.15}},
        {"°F, up to the closed end", [](double f) { return (f - 32) / 1.8; }, 1829.5, true, {1830.5, 1831.5, 1832}},
        {"°R, up to the closed end", [](double r) { return r / 1.8 - 273.15; }, 2289, true, {2290, 2291, 2291.67}},
        {"°R, down to the open end", [](double r) { return r / 1.8 - 273.15; }, 2.5, false, {1.5, 0.5}},
    };
    for (const RuleStepCase& c : cases) {
        SCOPED_TRACE(c.unit);
        QLineEdit field;
        const NumberRule rule{InputQuantity::temperature, c.toCelsius};
        setNumberRule(field, rule);
        ValueStepper stepper;
        stepper.setRange({-1e4, 1e4, true, true});
        stepper.setIncrement(1);
        stepper.keepToRuleOf(field);
        std::vector<double> announced;
        QObject::connect(&stepper, &ValueStepper::stepped, [&](double value) { announced.push_back(value); });
        stepper.setValue(c.start);
        for (int i = 0; i < 5; ++i)
            c.up ? stepper.stepUp() : stepper.stepDown();
        EXPECT_EQ(announced, c.announced);
        for (double value : announced)
            EXPECT_FALSE(ruleAlert(rule, value)) << value;
    }
}

}  // namespace
}  // namespace quorvel

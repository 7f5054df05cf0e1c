#include "widgets/ValueStepper.h"

#include "widgets/FieldRules.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace quorvel {

ValueStepper::ValueStepper(QWidget* parent)
    : QWidget(parent), mUp(new QToolButton(this)), mDown(new QToolButton(this))
{
    mUp->setArrowType(Qt::UpArrow);
    mDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {mUp, mDown}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(mUp, &QToolButton::clicked, this, &ValueStepper::stepUp);
    connect(mDown, &QToolButton::clicked, this, &ValueStepper::stepDown);
}

void ValueStepper::stepBy(double delta)
{
    // std::max then std::min: limits set the wrong way round leave the maximum.
    double next = std::min(std::max(mValue + delta, mRange.lower), mRange.upper);
    // A step that lands on an open end, to within rounding, goes no further than the last one.
    const double closeness = std::abs(delta) * 1e-9;
    const auto onOpenEnd = [&](double end, bool included) { return !included && std::abs(next - end) <= closeness; };
    if (onOpenEnd(mRange.lower, mRange.lowerIncluded) || onOpenEnd(mRange.upper, mRange.upperIncluded))
        return;
    if (const NumberRule* rule = mField ? numberRuleOf(*mField) : nullptr; rule && ruleAlert(*rule, next)) {
        // Past a closed end of the rule's range: onto that end, when the step passes it.
        const std::optional<double> end = closedEndInFieldUnit(*rule, delta > 0);
        const bool passed = end && (delta > 0 ? mValue < *end && *end < next : next < *end && *end < mValue);
        if (!passed || ruleAlert(*rule, *end))
            return;
        next = *end;
    }
    if (next == mValue)  // at its bound already: nothing to step
        return;
    mValue = next;
    emit stepped(mValue);
}

void ValueStepper::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    mUp->setGeometry(0, 0, width(), half);
    mDown->setGeometry(0, half, width(), height() - half);
}

} // namespace quorvel

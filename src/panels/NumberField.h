#pragma once
// A panel's number field. Typed text that meets the field's rule becomes the field's value
// and is announced; any other text is refused: the rule's alert shows, naming the text and
// the range allowed, the previous text comes back and the value stays what it was. An
// emptied field holds no value (never 0): it announces nothing, and a calculation that
// needs it says so.

#include "calc/QuantityRules.h"
#include "records/Value.h"
#include "widgets/NumberFields.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace quorvel {

// What a field's number must be: a value of the quantity, once turned from the field's
// unit into the quantity's, and, where the field depends on others, meet a further check.
struct NumberRule
{
    InputQuantity quantity;
    std::function<double(double)> toQuantityUnit;  // none: the field's unit is the quantity's
    std::function<QString(double)> furtherAlert;   // the alert of a value in range; empty: taken
};

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    // The rule typed text must meet (none: any finite number, refused silently otherwise).
    void setRule(NumberRule rule) { mRule = std::move(rule); }

    // The field's number; none while the field is empty.
    std::optional<double> value() const { return mValue; }
    // The field's number for a calculation; none, after the alert naming the field, while it is empty.
    std::optional<double> requiredValue() const;
    // The field's number for showing it again; 0 while the field is empty.
    double doubleValue() const { return mValue.value_or(0); }
    void setDoubleValue(double value, NumberFormat format);
    // A record's value as it stands: a number, or text read by the record rules.
    void setRecordValue(const Value& value);
    void clearValue();

    // Takes the text as typed (Return or leaving an edited field does it): true when it is
    // taken (a number, or no value for an emptied field), false when it is refused.
    bool takeTypedText();

signals:
    void numberEntered();

private:
    void showValue(const QString& text, std::optional<double> value);
    // Why the typed text is refused; empty when it is taken.
    QString refusalOf(const QString& text, std::optional<double> number) const;

    std::optional<NumberRule> mRule;
    std::optional<double> mValue;
    QString mShownText;
};

// The rules of one fluid's three gas fields: each a mole percent, the three below 100 together.
void setGasRules(NumberField& CO2, NumberField& N2, NumberField& H2S);

}  // namespace quorvel

#pragma once
// What a text field holds, kept by the field itself as its validator: the rule its numbers
// follow, or free text (a name, a comment). Whoever reads a field reads it through the rule,
// and whoever walks a window's fields finds the rule there. A field that only shows results is
// read-only and needs neither.

#include "calc/QuantityRules.h"

#include <QString>
#include <QValidator>

#include <functional>
#include <optional>
#include <utility>

class QLineEdit;

namespace quorvel {

// What a field's number must be: a value of the quantity, once turned from the field's
// unit into the quantity's, and, where the field depends on others, meet a further check.
struct NumberRule
{
    InputQuantity quantity;
    std::function<double(double)> toQuantityUnit = {};  // none: the field's unit is the quantity's
    std::function<std::optional<QString>(double)> furtherAlert = {};  // the alert of a value in range; none: taken
    QString fieldUnit = {};  // with a conversion, the field's unit, in which an alert names the range
};

// A number field's rule as its validator. Typing is never held back nor changed: every text is
// Acceptable to the line edit, so that Return or leaving the field hands it on and the window
// refuses it with the rule's alert, keeping the keyboard in the field; read() is the verdict.
class NumberRuleValidator : public QValidator
{
    Q_OBJECT
public:
    NumberRuleValidator(NumberRule rule, QObject* parent) : QValidator(parent), mRule(std::move(rule)) {}

    State validate(QString& text, int& position) const override;
    [[nodiscard]] const NumberRule& rule() const { return mRule; }
    // The text read by the rule: a number it takes, an empty text, or a refusal with its alert.
    [[nodiscard]] TypedValue read(const QString& text) const;

private:
    NumberRule mRule;
};

// A field of free text: any text is its content, and none of it is a number to check.
class FreeTextValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& text, int& position) const override;
};

// The field's numbers follow the rule from now on, in place of any rule they followed. A
// number typed with '.' where the locale's decimal mark is another is shown back in the
// locale's form as the field takes it ("1.234" shows "1,234"), at Return or on leaving the
// field, before the window reads it.
void setNumberRule(QLineEdit& field, NumberRule rule);
// A number typed into the field with '.', where the locale's decimal mark is another, shown in
// the locale's form, still as typed: "1.234" under a German locale reads 1.234 and shows
// "1,234", so the reading taken is the one the user sees, and an alert quotes it so. For
// whoever takes a typed field by other means than Return or leaving it.
void showTypedNumberInLocaleForm(QLineEdit& field);
// The rule the field's numbers follow; none for a text field or a field given none.
[[nodiscard]] const NumberRule* numberRuleOf(const QLineEdit& field);
// The field holds free text, no number.
void setTextField(QLineEdit& field);
[[nodiscard]] bool isTextField(const QLineEdit& field);

// The field looks as it acts from now on: while read-only it is drawn on the window's colour,
// not the colour of a field that takes typing.
void showEditability(QLineEdit& field);

// A number of the field's unit in the quantity's. One the conversion's rounding takes just past
// a closed end of the quantity's range (the same number to 14 significant digits) is on that
// end: 1273.15 K is 1000 °C, where the subtraction gives 1000.0000000000001.
[[nodiscard]] double inQuantityUnit(const NumberRule& rule, double value);
// The closed upper or lower end of the quantity's range in the field's unit, for a conversion
// that grows with the value as the units do; none for an open end or another conversion.
[[nodiscard]] std::optional<double> closedEndInFieldUnit(const NumberRule& rule, bool upper);

// The alert refusing a value under the rule (in the field's unit), naming it as `shown` when
// given; none when the rule takes it. A value out of range is refused naming the range in the
// field's unit, the quantity's after it.
[[nodiscard]] std::optional<QString> ruleAlert(const NumberRule& rule, double value, const QString& shown = {});
// The rules of one fluid's three gas fields: each a mole percent, the three below 100 together
// (a gas its own rule refuses is left to its own field).
void setGasRules(QLineEdit& CO2, QLineEdit& N2, QLineEdit& H2S);

// A text read by the rule: a number it takes, an empty text (no value), or a refusal with
// the rule's alert naming the text and the range allowed.
[[nodiscard]] TypedValue readByRule(const NumberRule& rule, const QString& text);
// The field's number when its rule takes the text; none, without a word, otherwise.
[[nodiscard]] std::optional<double> fieldNumber(const QLineEdit& field);
// Why the field's text gives a calculation no number: the alert naming the emptied field, or
// refusing the text; none when it gives one.
[[nodiscard]] std::optional<QString> requiredFieldAlert(const QLineEdit& field);
// The number typed into the field, for an edit that takes it at once; none, after the alert
// that refuses the text (or names the emptied field), when its rule does not take it.
[[nodiscard]] std::optional<double> takeFieldNumber(QLineEdit& field);

}  // namespace quorvel

#include "widgets/FieldRules.h"

#include "platform/AlertService.h"
#include "records/StringFormat.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

// How far, relative to the numbers, a conversion between units may round: well beyond the few
// units in the last place of a double's arithmetic, well below the digits a field shows.
constexpr double kConversionRounding = 1e-14;
constexpr int kShownDigits = 15;
constexpr double kSlopeSpan = 1000;  // wide enough that the offset cancels without loss

void paintEditability(QLineEdit& field)
{
    QPalette look;  // resolves nothing: the field's own colours
    if (field.isReadOnly()) {
        look = field.palette();
        look.setBrush(QPalette::Base, look.brush(QPalette::Window));
    }
    field.setPalette(look);
}

// Repaints its field each time the field becomes read-only or editable.
class EditabilityLook : public QObject
{
public:
    explicit EditabilityLook(QLineEdit& field) : QObject(&field) { field.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange)
            paintEditability(*static_cast<QLineEdit*>(watched));
        return false;
    }
};

const NumberRuleValidator* numberValidatorOf(const QLineEdit& field)
{
    return qobject_cast<const NumberRuleValidator*>(field.validator());
}

// Shows its field's typed number in the locale's form as the field is taken, by Return or by
// leaving it: before the field's own signals, so before every handler of the window, whenever
// it was connected.
class TypedNumberShownBack : public QObject
{
public:
    explicit TypedNumberShownBack(QLineEdit& field) : QObject(&field)
    {
        field.installEventFilter(this);
        // A field taken by its signal alone, sent by whoever takes a field without the keyboard.
        QObject::connect(&field, &QLineEdit::editingFinished, this, [&field] { showTypedNumberInLocaleForm(field); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event) : nullptr;
        if ((key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) || event->type() == QEvent::FocusOut)
            showTypedNumberInLocaleForm(*static_cast<QLineEdit*>(watched));
        return false;
    }
};

// Whether the field carries a helper of this kind already (each is attached once).
template <class Helper>
bool carries(const QLineEdit& field)
{
    const QObjectList& children = field.children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return dynamic_cast<const Helper*>(child) != nullptr; });
}

// Attaches the validator in place of the field's own earlier one.
void attachValidator(QLineEdit& field, QValidator* validator)
{
    const QValidator* earlier = field.validator();
    field.setValidator(validator);
    if (earlier && earlier->parent() == &field)
        delete earlier;
}

}  // namespace

QValidator::State NumberRuleValidator::validate(QString&, int&) const
{
    return Acceptable;
}

TypedValue NumberRuleValidator::read(const QString& text) const
{
    return readByRule(mRule, text);
}

QValidator::State FreeTextValidator::validate(QString&, int&) const
{
    return Acceptable;
}

void setNumberRule(QLineEdit& field, NumberRule rule)
{
    attachValidator(field, new NumberRuleValidator(std::move(rule), &field));
    if (!carries<TypedNumberShownBack>(field))
        new TypedNumberShownBack(field);
}

void showTypedNumberInLocaleForm(QLineEdit& field)
{
    const QString mark = QLocale().decimalPoint();
    const QString typed = field.text();
    if (!field.isModified() || !numberValidatorOf(field) || mark == QLatin1String(".")
        || !typed.contains(QLatin1Char('.')) || !numberOfText(typed))
        return;
    field.setText(QString(typed).replace(QLatin1Char('.'), mark));
    field.setModified(true);  // still typed: whoever takes the field after this takes it
}

const NumberRule* numberRuleOf(const QLineEdit& field)
{
    const NumberRuleValidator* validator = numberValidatorOf(field);
    return validator ? &validator->rule() : nullptr;
}

void setTextField(QLineEdit& field)
{
    if (!isTextField(field))
        attachValidator(field, new FreeTextValidator(&field));
}

bool isTextField(const QLineEdit& field)
{
    return qobject_cast<const FreeTextValidator*>(field.validator()) != nullptr;
}

void setGasRules(QLineEdit& CO2, QLineEdit& N2, QLineEdit& H2S)
{
    using Gas = std::pair<QLineEdit*, InputQuantity>;
    const std::array<Gas, 3> gases{{{&CO2, InputQuantity::CO2}, {&N2, InputQuantity::N2}, {&H2S, InputQuantity::H2S}}};
    for (const auto& [field, quantity] : gases)
        setNumberRule(*field, {quantity, {}, [gases, field, quantity](double typed) {
                                   double sum = typed;
                                   for (const auto& [other, otherQuantity] : gases)
                                       if (const std::optional<double> value = numberOfTypedText(other->text());
                                           other != field && value && !valueAlert(otherQuantity, *value))
                                           sum += *value;
                                   return gasSumAlert(quantity, sum);
                               }});
}

double inQuantityUnit(const NumberRule& rule, double value)
{
    if (!rule.toQuantityUnit)
        return value;
    const double converted = rule.toQuantityUnit(value);
    if (!std::isfinite(converted))
        return converted;
    const QuantityRange range = rangeOf(rule.quantity);
    const double rounding = kConversionRounding * std::max(std::abs(value), std::abs(converted));
    for (const auto& [end, included] : {std::pair{range.lower, range.lowerIncluded}, {range.upper, range.upperIncluded}})
        if (included && std::abs(converted - end) <= rounding)
            return end;
    return converted;
}

namespace {

// A number of the quantity's unit in the field's, for a conversion that grows with the value as
// the units do, to the digits a field can show (2291.67 °R, not 2291.6700000000001); none for
// another conversion. The units' conversions are affine: value = (number - offset) / slope.
std::optional<double> inFieldUnit(const NumberRule& rule, double number)
{
    const double offset = rule.toQuantityUnit(0);
    const double slope = (rule.toQuantityUnit(kSlopeSpan) - offset) / kSlopeSpan;
    const double value = QString::number((number - offset) / slope, 'g', kShownDigits).toDouble();
    if (!(slope > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The quantity's range in words in the field's unit, then in the quantity's; empty for a field
// of the quantity's unit, or of a conversion that does not turn the range.
QString fieldRangeInWords(const NumberRule& rule)
{
    if (!rule.toQuantityUnit || rule.fieldUnit.isEmpty())
        return {};
    QuantityRange range = rangeOf(rule.quantity);
    const std::optional<double> lower = inFieldUnit(rule, range.lower);
    // An end at the largest number stays the open end it is.
    const bool openUpper = range.upper == std::numeric_limits<double>::max();
    const std::optional<double> upper = openUpper ? range.upper : inFieldUnit(rule, range.upper);
    if (!lower || !upper)
        return {};
    range.lower = *lower;
    range.upper = *upper;
    const QByteArray unit = (QLatin1Char(' ') + rule.fieldUnit).toUtf8();
    return QStringLiteral("%1 (%2)").arg(rangeInWords(range, unit.constData()), rangeInWords(rule.quantity));
}

}  // namespace

std::optional<double> closedEndInFieldUnit(const NumberRule& rule, bool upper)
{
    const QuantityRange range = rangeOf(rule.quantity);
    const double end = upper ? range.upper : range.lower;
    if (!(upper ? range.upperIncluded : range.lowerIncluded))
        return std::nullopt;
    if (!rule.toQuantityUnit)
        return end;
    const std::optional<double> value = inFieldUnit(rule, end);
    if (!value || inQuantityUnit(rule, *value) != end)
        return std::nullopt;
    return value;
}

std::optional<QString> ruleAlert(const NumberRule& rule, double value, const QString& shown)
{
    const double converted = inQuantityUnit(rule, value);
    std::optional<QString> alert = valueAlert(rule.quantity, converted, shown);
    if (!alert)
        return rule.furtherAlert ? rule.furtherAlert(value) : std::nullopt;
    // A number typed in another unit is refused by the range in that unit.
    if (std::isfinite(converted) && !rangeOf(rule.quantity).contains(converted))
        if (const QString range = fieldRangeInWords(rule); !range.isEmpty())
            return outOfRangeAlert(rule.quantity, shown.isEmpty() ? formatLocaleString("%g", value) : shown, range);
    return alert;
}

TypedValue readByRule(const NumberRule& rule, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {Reading::empty};
    const std::optional<double> number = numberOfTypedText(text);
    if (!number)
        return {Reading::refused, 0, notANumberAlert(rule.quantity, text)};
    if (std::optional<QString> alert = ruleAlert(rule, *number, text.trimmed()))
        return {Reading::refused, 0, std::move(*alert)};
    return {Reading::number, *number};
}

std::optional<double> fieldNumber(const QLineEdit& field)
{
    const NumberRuleValidator* validator = numberValidatorOf(field);
    if (!validator)
        return numberOfTypedText(field.text());
    const TypedValue typed = validator->read(field.text());
    return typed.reading == Reading::number ? std::optional<double>(typed.value) : std::nullopt;
}

std::optional<QString> requiredFieldAlert(const QLineEdit& field)
{
    const NumberRuleValidator* validator = numberValidatorOf(field);
    if (!validator)
        return std::nullopt;
    return requiredValueAlert(validator->rule().quantity, validator->read(field.text()));
}

std::optional<double> takeFieldNumber(QLineEdit& field)
{
    showTypedNumberInLocaleForm(field);  // taken by a button, the keyboard still in the field
    if (const std::optional<QString> alert = requiredFieldAlert(field)) {
        showFieldAlert(*alert, field);  // the keyboard goes back to it
        return std::nullopt;
    }
    return fieldNumber(field);
}

void showEditability(QLineEdit& field)
{
    if (!carries<EditabilityLook>(field))
        new EditabilityLook(field);
    paintEditability(field);
}

}  // namespace quorvel

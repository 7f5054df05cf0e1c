#include "panels/NumberField.h"

#include "platform/AlertService.h"

namespace quorvel {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::returnPressed, this, &NumberField::takeTypedText);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified())
            takeTypedText();
    });
}

void NumberField::showValue(const QString& text, std::optional<double> value)
{
    mShownText = text;
    mValue = value;
    setText(text);
    setModified(false);
}

void NumberField::setDoubleValue(double value, NumberFormat format)
{
    const QString text = formatNumber(value, format);
    showValue(text, numberOfText(text).value_or(value));
}

void NumberField::setRecordValue(const Value& value)
{
    Dictionary holder{{"value", value}};
    showValue(value.toString(), holder.doubleValue("value"));
}

void NumberField::clearValue()
{
    showValue(QString(), std::nullopt);
}

std::optional<double> NumberField::requiredValue() const
{
    if (!mValue && mRule)
        showAlert(emptyFieldAlert(mRule->quantity));
    return mValue;
}

QString NumberField::refusalOf(const QString& text, std::optional<double> number) const
{
    if (!number)
        return notANumberAlert(mRule->quantity, text);
    const double inQuantityUnit = mRule->toQuantityUnit ? mRule->toQuantityUnit(*number) : *number;
    if (QString alert = valueAlert(mRule->quantity, inQuantityUnit, text.trimmed()); !alert.isEmpty())
        return alert;
    return mRule->furtherAlert ? mRule->furtherAlert(*number) : QString();
}

bool NumberField::takeTypedText()
{
    setModified(false);
    if (mRule && text().trimmed().isEmpty()) {
        showValue(QString(), std::nullopt);
        return true;
    }
    const std::optional<double> number = numberOfText(text());
    const QString refusal = mRule ? refusalOf(text(), number) : QString();
    if (!number || !refusal.isEmpty()) {
        setText(mShownText);
        if (!refusal.isEmpty())
            showAlert(refusal);
        return false;
    }
    mShownText = text();
    mValue = *number;
    emit numberEntered();
    return true;
}

void setGasRules(NumberField& CO2, NumberField& N2, NumberField& H2S)
{
    const auto gasRule = [&](InputQuantity quantity, NumberField& other1, NumberField& other2) {
        return NumberRule{quantity, {}, [quantity, &other1, &other2](double typed) {
                              return gasSumAlert(quantity, typed + other1.doubleValue() + other2.doubleValue());
                          }};
    };
    CO2.setRule(gasRule(InputQuantity::CO2, N2, H2S));
    N2.setRule(gasRule(InputQuantity::N2, CO2, H2S));
    H2S.setRule(gasRule(InputQuantity::H2S, CO2, N2));
}

}  // namespace quorvel

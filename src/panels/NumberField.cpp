#include "panels/NumberField.h"

#include "platform/AlertService.h"
#include "widgets/FieldRules.h"

namespace quorvel {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent)
{
    showEditability(*this);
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
    const QString text = localeNumberText(formatNumber(value, format));
    showValue(text, numberOfTypedText(text).value_or(value));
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

std::optional<double> NumberField::value() const
{
    const NumberRule* rule = numberRuleOf(*this);
    return mValue && rule && ruleAlert(*rule, *mValue) ? std::nullopt : mValue;
}

std::optional<double> NumberField::requiredValue() const
{
    const NumberRule* rule = numberRuleOf(*this);
    if (!rule)
        return mValue;
    const std::optional<QString> refusal =
        mValue ? ruleAlert(*rule, *mValue, text().trimmed()) : emptyFieldAlert(rule->quantity);
    if (!refusal)
        return mValue;
    showAlert(*refusal);
    return std::nullopt;
}

bool NumberField::takeTypedText()
{
    showTypedNumberInLocaleForm(*this);
    setModified(false);
    const NumberRule* rule = numberRuleOf(*this);
    const std::optional<double> number = numberOfTypedText(text());
    const TypedValue typed = rule ? readByRule(*rule, text())
                             : number ? TypedValue{Reading::number, *number}
                                      : TypedValue{Reading::refused};
    if (typed.reading == Reading::empty) {
        showValue(QString(), std::nullopt);
        return true;
    }
    if (typed.reading == Reading::refused) {
        setText(mShownText);
        if (!typed.alert.isEmpty())
            showAlert(typed.alert);
        return false;
    }
    mShownText = text();
    mValue = typed.value;
    emit numberEntered();
    return true;
}

bool takeTypedTexts(std::initializer_list<NumberField*> fields)
{
    for (NumberField* field : fields)
        if (field->isModified() && !field->takeTypedText())
            return false;
    return true;
}

}  // namespace quorvel

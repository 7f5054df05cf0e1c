#pragma once
// A panel's number field. Typed text that meets the field's rule becomes the field's value
// and is announced; any other text is refused: the rule's alert shows, naming the text and
// the range allowed, the previous text comes back and the value stays what it was. An
// emptied field holds no value (never 0): it announces nothing, and a calculation that
// needs it says so.

#include "records/Value.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"

#include <QLineEdit>

#include <functional>
#include <initializer_list>
#include <optional>

namespace quorvel {

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    // The rule typed text must meet (none: any finite number, refused silently otherwise).
    void setRule(NumberRule rule) { setNumberRule(*this, std::move(rule)); }

    // The field's number; none while the field is empty or shows a number its rule refuses.
    std::optional<double> value() const;
    // The field's number for a calculation; none, after the alert naming the field, while it is
    // empty, or refusing the number it shows.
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
    std::optional<double> mValue;
    QString mShownText;
};

// Text typed into the fields and not taken yet is taken now, as a calculation that reads them
// begins: false, after the alert, when one of them refuses it.
[[nodiscard]] bool takeTypedTexts(std::initializer_list<NumberField*> fields);

}  // namespace quorvel

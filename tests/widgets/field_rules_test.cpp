// A field's rule is its validator: found through QLineEdit::validator(), replaced whole when the
// field gets another, and never in the way of typing: any text stays as typed and Return hands it
// on (editingFinished), so that the window can refuse it with the rule's alert.
#include "widgets/FieldRules.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quorvel {
namespace {

double celsiusOfFahrenheit(double f)
{
    return (f - 32) / 1.8;
}

TEST(FieldRule, IsTheFieldsValidatorAndAnotherRuleReplacesIt)
{
    QLineEdit field;
    setNumberRule(field, {InputQuantity::temperature});
    const auto* first = qobject_cast<const NumberRuleValidator*>(field.validator());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rule().quantity, InputQuantity::temperature);
    EXPECT_EQ(numberRuleOf(field), &first->rule());
    EXPECT_FALSE(isTextField(field));

    QPointer<const QValidator> earlier = field.validator();
    setNumberRule(field, {InputQuantity::alpha});
    EXPECT_TRUE(earlier.isNull()) << "the earlier rule outlived its replacement";
    ASSERT_NE(numberRuleOf(field), nullptr);
    EXPECT_EQ(numberRuleOf(field)->quantity, InputQuantity::alpha);

    earlier = field.validator();
    setTextField(field);
    EXPECT_TRUE(earlier.isNull());
    EXPECT_NE(qobject_cast<const FreeTextValidator*>(field.validator()), nullptr);
    EXPECT_TRUE(isTextField(field));
    EXPECT_EQ(numberRuleOf(field), nullptr);
}

TEST(FieldRule, LeavesEveryTypedTextAsTypedAndHandsItOnWithReturn)
{
    for (const bool freeText : {false, true}) {
        for (const QString typed : {"abc", "nan", "-500", "1001", "1,5", "12.5e", " 25 "}) {
            SCOPED_TRACE(typed.toStdString() + (freeText ? " (free text)" : " (temperature)"));
            QLineEdit field;
            if (freeText)
                setTextField(field);
            else
                setNumberRule(field, {InputQuantity::temperature});
            QSignalSpy finished(&field, &QLineEdit::editingFinished);
            QTest::keyClicks(&field, typed);
            EXPECT_EQ(field.text(), typed);
            QTest::keyClick(&field, Qt::Key_Return);
            EXPECT_EQ(finished.count(), 1);
        }
    }
}

TEST(FieldRule, ReadsTheFieldThroughItsRuleInTheFieldsUnit)
{
    struct Case
    {
        const char* text;
        std::optional<double> number;  // what the field gives a calculation
        bool alert;                    // whether a calculation is refused with an alert
    };
    // A field in °F of a temperature of -273.15 .. 1000 °C (1832 °F).
    const Case cases[] = {{"212", 212, false}, {"1832", 1832, false}, {"1833", std::nullopt, true},
                          {"-460", std::nullopt, true}, {"abc", std::nullopt, true}, {"", std::nullopt, true}};
    QLineEdit field;
    setNumberRule(field, {InputQuantity::temperature, celsiusOfFahrenheit});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(fieldNumber(field), c.number);
        EXPECT_EQ(requiredFieldAlert(field).has_value(), c.alert);
    }
    QLineEdit unruled;
    unruled.setText(QStringLiteral("1833"));
    EXPECT_EQ(fieldNumber(unruled), 1833.0);
    EXPECT_FALSE(requiredFieldAlert(unruled));
}

}  // namespace
}  // namespace quorvel

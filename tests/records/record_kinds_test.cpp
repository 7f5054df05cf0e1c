// A refusal of a record read from a file quotes a bounded part of the record's name.
#include "support/refusal_text.h"
#include "records/FluidRecordKeys.h"
#include "records/RecordKinds.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

Dictionary fluidWith(const QString& key, const Value& value)
{
    Dictionary fluid{{"name", "Oil A"}, {"fluidType", 2}, {"components", Array()}};
    fluid.setValue(key, value);
    return fluid;
}

}  // namespace

// The name of a record is quoted by its first 40 characters, whatever its length: the owners of
// the refusals are made for every record read, and an alert shows the sentence.
TEST(RecordKinds, ARefusalQuotesABoundedPartOfARecordsName)
{
    const QString huge = QString(1 << 20, QLatin1Char('W')) + QStringLiteral("end");
    Dictionary fluid = fluidWith("GOR", "much");
    fluid.setValue("name", huge);
    fluid.setValue("components", Array{Dictionary{{"name", huge}, {"mole", "most"}}});
    const Done fluidRead = fluidRecordRefusal(fluid);
    ASSERT_FALSE(fluidRead.ok());
    EXPECT_LT(fluidRead.refusal().sentence.size(), 300) << test::refusalText(fluidRead).substr(0, 300);
    EXPECT_TRUE(fluidRead.refusal().sentence.contains(
        QStringLiteral("fluid record \u201c%1\u2026\u201d").arg(QString(kQuotedCharacters, QLatin1Char('W')))));

    fluid.setValue("GOR", 120.0);
    const Done componentRead = fluidRecordRefusal(fluid);
    ASSERT_FALSE(componentRead.ok());
    EXPECT_LT(componentRead.refusal().sentence.size(), 300) << test::refusalText(componentRead).substr(0, 300);
    EXPECT_TRUE(componentRead.refusal().sentence.contains("\"mole\" of a component record"));

    // A character of two halves at the cut is left out whole.
    const QString clef = QString(kQuotedCharacters - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001D11E") + "b";
    EXPECT_EQ(shortenedText(clef), QString(kQuotedCharacters - 1, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_EQ(shortenedText(QStringLiteral("short")), QStringLiteral("short"));
}

// A refusal names the number it found the way the reader writes numbers: under a locale whose
// decimal mark is a comma, with a comma, and with no grouping of the thousands.
TEST(RecordKinds, ANumberFoundIsDescribedInTheReadersLocale)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    const struct {
        double value;
        const char* described;
    } cases[] = {
        {1.5, "the number 1,5"},
        {-2.25e-7, "the number -2,25e-07"},
        {123456.75, "the number 123456,75"},
        {0.1, "the number 0,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describedValue(Value(c.value)).toStdString(), c.described) << c.value;
}

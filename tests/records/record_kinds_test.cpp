// The kinds a fluid record's keys hold as a file is read: what a calculation stored is a number
// (or its word), never a text of one; and a refusal quotes a bounded part of a record's name.
#include "support/refusal_text.h"
#include "records/FluidRecordKeys.h"
#include "records/RecordKinds.h"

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

// The stock tank's API gravities are calculated: a number, or for each method the word it
// stores where it gives none. A text of a number (which a field stores) is refused there, and
// read where a person types the value.
TEST(RecordKinds, AnApiGravityIsANumberOrItsWordNeverATextOfOne)
{
    const struct
    {
        const char* key;
        Value value;
        const char* refusal;  // empty: read
    } cases[] = {
        {"API", 35.25, ""},
        {"API", 35, ""},
        {"API", "35.25", "the \"API\" of a fluid record \u201cOil A\u201d is the text \u201c35.25\u201d, where a number is expected"},
        {"API", "Gas", "is the text \u201cGas\u201d, where a number is expected"},
        {"API0", 41.5, ""},
        {"API1", "Gas", ""},
        {"API3", "err", ""},
        {"API5", "Liquid", ""},
        {"API2", "41.5", "the \"API2\" of a fluid record \u201cOil A\u201d is the text \u201c41.5\u201d, where a number or \u201cerr\u201d, \u201cGas\u201d or \u201cLiquid\u201d is expected"},
        {"API4", " 7 ", "the text \u201c 7 \u201d"},
        {"API0", true, "the boolean true"},
        {"Tsat", "120.5", ""},  // typed: a text of a number reads as it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + describedValue(c.value).toStdString());
        const Done read = fluidRecordRefusal(fluidWith(c.key, c.value));
        if (QString(c.refusal).isEmpty()) {
            EXPECT_TRUE(read.ok()) << test::refusalText(read);
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.refusal().sentence.contains(QString::fromUtf8(c.refusal))) << test::refusalText(read);
    }
}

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

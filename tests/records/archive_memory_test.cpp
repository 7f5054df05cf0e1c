// Reading an archive holds little beyond what it reads: an object referred to millions of
// times is read once and shared, so that reading, accepted or refused, stays within 20 times
// the size of the file; and what a structure shared by many objects would build is counted
// before any of it is.
#include "support/refusal_text.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include "support/peak_memory.h"
#include "support/shared_structure_archives.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

constexpr qint64 kMemoryPerFileByte = 20;

// The records of `times` references to one record, beside 300 names of their own: an
// archive of more than 256 objects, two bytes a reference, as the documents are.
QByteArray repeatedRecord(const Dictionary& record, qsizetype times)
{
    Array records;
    records.reserve(int(times));
    for (qsizetype i = 0; i < times; ++i)
        records.append(record);
    Array names;
    for (int i = 0; i < 300; ++i)
        names.append(QStringLiteral("QZ-%1").arg(i));
    return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"records", records}, {"names", names}}));
}

}  // namespace

TEST(ArchiveMemory, ARecordReferredToMillionsOfTimesIsReadWithinTwentyTimesTheFile)
{
    struct MemoryCase
    {
        const char* name;
        Dictionary record;
        bool read;  // or refused: following the references would build too much
    };
    const MemoryCase cases[] = {
        {"a small record, read", Dictionary{{"homog", "liquid"}}, true},
        {"an inclusion record, refused", Dictionary{{"name", "QZ-1"}, {"Th", 120.5}, {"Fv", 10.0}, {"homog", "liquid"}},
         false},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = repeatedRecord(c.record, 2'000'000);
        bool read = false;
        QString error;
        const std::optional<qint64> rise = test::peakRiseDuring([&] {
            const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"records"}), &error);
            read = roots && roots->arrayValue("records").size() == 2'000'000
                   && roots->arrayValue("records").at(1'999'999).toDictionary().isEqualTo(c.record);
        });
        EXPECT_EQ(read, c.read) << error.toStdString();
        if (!c.read) {
            EXPECT_TRUE(error.contains("too large")) << error.toStdString();
        }
        if (!rise)
            GTEST_SKIP() << "the system does not tell the peak of the resident memory";
        EXPECT_LE(*rise, kMemoryPerFileByte * bytes.size())
            << "reading took " << *rise / (1 << 20) << " MB for a file of " << bytes.size() / (1 << 20) << " MB";
    }
}

// Array objects that are one list of two million references, dictionary objects that share
// their lists of keys and values: each object would build millions of values. The archive is
// refused before any is built.
TEST(ArchiveMemory, StructuresSharedBeyondTheBudgetAreRefusedBeforeTheyAreBuilt)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"arrays sharing one list", test::arraysSharingOneList(64, 2'000'000)},
        {"dictionaries sharing their lists", test::dictionariesSharingTheirLists(64, 72'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        bool read = true;
        const std::optional<qint64> rise = test::peakRiseDuring([&] {
            read = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(c.bytes), &error).has_value();
        });
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.contains("too large")) << error.toStdString();
        if (!rise)
            GTEST_SKIP() << "the system does not tell the peak of the resident memory";
        EXPECT_LE(*rise, kMemoryPerFileByte * c.bytes.size())
            << "reading took " << *rise / (1 << 20) << " MB for a file of " << c.bytes.size() / (1 << 20) << " MB";
    }
}

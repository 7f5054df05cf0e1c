// Truncated, malformed and hostile archives are refused with a message,
// without crashing or hanging; so are the inputs the fuzzer once found.
#include "support/refusal_text.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"
#include "records/PropertyListCheck.h"
#include "records/RecordKinds.h"
#include "support/ends_within.h"
#include "support/property_list_text.h"
#include "support/shared_structure_archives.h"

#include <QDir>
#include <QFile>

#include <QLocale>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

using namespace quorvel;
using quorvel::test::asXml;

namespace {

// Three keys of different kinds let the refusal cases put a wrong kind or an out-of-range number
// under one of them. They can also point "next" at an object of another class.
struct Probe : ArchivableObject
{
    qint32 size = 0;
    qint64 count = 0;
    std::shared_ptr<Probe> next;
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeInt32(size, "size");
        coder.encodeInt64(count, "count");
        coder.encodeObject(next, "next");
    }
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        size = coder.decodeInt32("size");
        count = coder.decodeInt64("count");
        // The read names the expected class, so "next" pointing at a colour is refused instead of
        // being cast.
        next = coder.decodeObjectOfClass<Probe>("next");
    }
};

// An archivable object that counts its living instances, holding others
// strongly ("next", "items") or weakly ("owner").
struct Counted : ArchivableObject
{
    // Each constructor adds one and each destructor takes one away. A count of 0 after a read
    // therefore means no object the read made is still alive.
    static inline int alive = 0;
    std::shared_ptr<Counted> next;
    std::weak_ptr<Counted> owner;
    Value items;

    Counted() { ++alive; }
    ~Counted() override { --alive; }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(next, "next");
        // The owner is written only as a conditional object, so it ends up in the archive only
        // because something else writes it unconditionally.
        coder.encodeConditionalObject(owner.lock(), "owner");
        coder.encodeObject(items, "items");
    }
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        next = coder.decodeObjectOfClass<Counted>("next");
        // Only a weak reference is kept, so an owner read back this way cannot keep itself alive
        // through what it owns.
        owner = coder.decodeObjectOfClass<Counted>("owner");
        items = coder.decodeObject("items");
    }
};

// Registers Probe under "CProbe" and builds one fluid dictionary holding a string, a colour, a
// mixed array and a Probe. The root key "fluids" holds a one-element array of it. The edits below
// locate their targets by the class names this archive uses.
QByteArray validArchive()
{
    registerArchivableClass<Probe>("CProbe");
    auto probe = std::make_shared<Probe>();
    probe->size = 10;
    Dictionary fluid;
    fluid.setValue("name", "Oil");
    fluid.setValue("color", Color::blue());
    fluid.setValue("components", Array{1, 2.5, "three"});
    fluid.setValue("format", probe);
    return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"fluids", Array{fluid}}}));
}

// libplist allocates the output buffer. It is copied into the QByteArray and then freed.
QByteArray toBinary(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

// The valid archive changed by `edit` on its parsed property list.
QByteArray edited(const std::function<void(plist_t root, plist_t objects)>& edit)
{
    const QByteArray bytes = validArchive();
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    edit(root, plist_dict_get_item(root, "$objects"));
    QByteArray result = toBinary(root);
    plist_free(root);
    return result;
}

// Index in $objects of the first dictionary whose class is `className`.
uint32_t indexOfClass(plist_t objects, const char* className)
{
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t classRef = plist_dict_get_item(plist_array_get_item(objects, i), "$class");
        if (!classRef)
            continue;
        uint64_t uid = 0;
        plist_get_uid_val(classRef, &uid);
        char* name = nullptr;
        plist_get_string_val(plist_dict_get_item(plist_array_get_item(objects, uint32_t(uid)), "$classname"), &name);
        const bool match = name && std::string(name) == className;
        std::free(name);
        if (match)
            return i;
    }
    return 0;
}

plist_t objectOfClass(plist_t objects, const char* className)
{
    return plist_array_get_item(objects, indexOfClass(objects, className));
}

// Writes the low `size` bytes most significant first. For example, 0x0102 with size 4 gives 00 00
// 01 02.
void appendBigEndian(QByteArray& out, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A binary property list of the given objects (references of 4 bytes, object
// 0 on top), with `padding` unused bytes after them.
QByteArray binaryList(const QList<QByteArray>& objects, qsizetype padding = 0)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(out.size()));
        out.append(object);
    }
    out.append(QByteArray(padding, '\0'));
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 4);
    out.append(QByteArray(6, '\0'));
    out.append(char(4));
    out.append(char(4));
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// An array object holding object `target` `count` times.
QByteArray arrayObject(quint64 target, quint64 count)
{
    QByteArray object;
    if (count < 15) {
        object.append(char(0xA0 | count));
    } else {
        object.append(char(0xAF));
        object.append(char(0x12));  // the count follows in 4 bytes
        appendBigEndian(object, count, 4);
    }
    for (quint64 k = 0; k < count; ++k)
        appendBigEndian(object, target, 4);
    return object;
}

// A data (0x4), ASCII (0x5) or UTF-16 (0x6) object of `count` units, its count in 4 bytes.
QByteArray sizedObject(unsigned type, qsizetype count)
{
    QByteArray object;
    object.append(char(type << 4 | 0xF));
    object.append(char(0x12));
    appendBigEndian(object, quint64(count), 4);
    return object + QByteArray(type == 0x6 ? 2 * count : count, 'a');
}

QByteArray asciiStringObject(qsizetype length)
{
    return sizedObject(0x5, length);
}

// Marker 0x10 is a one-byte integer, and the byte after it is its value.
const QByteArray integerObject("\x10\x01", 2);

// Objects 0..n-1 are arrays holding object i+1 `width` times; the last is an integer.
QByteArray chainedBinaryList(int n, int width)
{
    QList<QByteArray> objects;
    for (int i = 0; i < n; ++i)
        objects.append(arrayObject(quint64(i + 1), quint64(width)));
    objects.append(integerObject);
    return binaryList(objects);
}

// The bytes are produced by a function, so the large inputs are built only when their own case
// runs. messagePart only has to appear somewhere in the refusal.
struct BadCase
{
    const char* name;
    std::function<QByteArray()> bytes;
    const char* messagePart;
};

// The case name becomes part of the gtest test name, which is why the names are written as single
// CamelCase words.
std::string caseName(const testing::TestParamInfo<BadCase>& info)
{
    return info.param.name;
}

class BadArchive : public testing::TestWithParam<BadCase>
{
};

}  // namespace

// First confirms that the whole archive reads, so each refusal below can only come from the cut.
// Every shorter prefix, from empty up to one byte short, must then be refused with a non-empty
// message.
TEST(ArchiveBadInput, EveryTruncationIsRefused)
{
    const QByteArray bytes = validArchive();
    ASSERT_TRUE(test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"fluids"})));
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        QString error;
        // The streamed length identifies which cut failed.
        EXPECT_FALSE(test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes.left(length), {"fluids"}), &error)) << length;
        EXPECT_FALSE(error.isEmpty()) << length;
    }
}

TEST_P(BadArchive, IsRefusedWithAMessage)
{
    QString error;
    // The case's bytes are built here, for this case only.
    const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(GetParam().bytes(), {"fluids"}), &error);
    EXPECT_FALSE(roots);
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().messagePart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArchive,
    testing::Values(
        BadCase{"Empty", [] { return QByteArray(); }, "empty"},
        BadCase{"PlainText", [] { return QByteArray("fluids = oil"); }, "not a readable archive"},
        BadCase{"XmlArray", [] { return QByteArray("<plist><array><string>x</string></array></plist>"); },
                "not a readable archive"},
        BadCase{"OtherArchiver",
                [] {
                    // The top-level $archiver is renamed, while the rest of the structure stays
                    // well formed.
                    return edited([](plist_t root, plist_t) {
                        plist_dict_set_item(root, "$archiver", plist_new_string("Other"));
                    });
                },
                "not a keyed archive"},
        BadCase{"NoObjectTable",
                [] { return edited([](plist_t root, plist_t) { plist_dict_remove_item(root, "$objects"); }); },
                "object table"},
        BadCase{"MissingRootKey",
                [] { return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"InclusionsArray", Array()}})); },
                "no \"fluids\" entry"},
        BadCase{"DanglingReference",
                [] {
                    return edited([](plist_t root, plist_t) {
                        // The root now points at object 99999, far beyond the number of objects
                        // this small archive has.
                        plist_dict_set_item(plist_dict_get_item(root, "$top"), "fluids", plist_new_uid(99999));
                    });
                },
                "outside the archive"},
        BadCase{"ArrayContainsItself",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // The array's own index is appended to its own item list.
                        const uint32_t array = indexOfClass(objects, "NSMutableArray");
                        plist_array_append_item(plist_dict_get_item(plist_array_get_item(objects, array), "NS.objects"),
                                                plist_new_uid(array));
                    });
                },
                "contains itself"},
        BadCase{"KeyNotAString",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        plist_t keys = plist_dict_get_item(objectOfClass(objects, "NSMutableDictionary"), "NS.keys");
                        // The first key now refers to the colour object instead of a string.
                        plist_array_set_item(keys, plist_new_uid(indexOfClass(objects, "NSColor")), 0);
                    });
                },
                "key is not a string"},
        BadCase{"KeysAndValuesDiffer",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        plist_t keys = plist_dict_get_item(objectOfClass(objects, "NSMutableDictionary"), "NS.keys");
                        // Dropping the first key leaves one fewer key than values.
                        plist_array_remove_item(keys, 0);
                    });
                },
                "do not match"},
        BadCase{"ValuesNotReferences",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // The item list is replaced by a plain string, where a list of references
                        // is expected.
                        plist_dict_set_item(objectOfClass(objects, "NSMutableArray"), "NS.objects",
                                            plist_new_string("oops"));
                    });
                },
                "\"NS.objects\" list"},
        BadCase{"UnknownClass",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // Follows the probe's $class reference to its class entry and renames that
                        // class, so the name is one that was never registered.
                        plist_t probe = objectOfClass(objects, "CProbe");
                        uint64_t uid = 0;
                        plist_get_uid_val(plist_dict_get_item(probe, "$class"), &uid);
                        plist_dict_set_item(plist_array_get_item(objects, uint32_t(uid)), "$classname",
                                            plist_new_string("CUnheardOf"));
                    });
                },
                "unknown class \"CUnheardOf\""},
        BadCase{"TextWhereAnIntegerIsRead",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // Text is put under a key that is read as a 32-bit integer.
                        plist_dict_set_item(objectOfClass(objects, "CProbe"), "size", plist_new_string("ten"));
                    });
                },
                "the \"size\" of a CProbe is the text "},
        BadCase{"IntegerOutOfRange",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // 2^40 is 1099511627776, well outside the 32-bit range that the expected
                        // message spells out.
                        plist_dict_set_item(objectOfClass(objects, "CProbe"), "size", plist_new_uint(1ull << 40));
                    });
                },
                "the \"size\" of a CProbe is the number 1099511627776, where an integer from -2147483648 to "
                "2147483647 is expected"},
        BadCase{"ObjectOfAnotherClass",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // "next" now refers to the colour, where the code reads a CProbe.
                        plist_dict_set_item(objectOfClass(objects, "CProbe"), "next",
                                            plist_new_uid(indexOfClass(objects, "NSColor")));
                    });
                },
                "the \"next\" of a CProbe is a colour, where a CProbe object is expected"},
        BadCase{"BadColour",
                [] {
                    return edited([](plist_t, plist_t objects) {
                        // Three bytes that are not a readable colour encoding.
                        plist_dict_set_item(objectOfClass(objects, "NSColor"), "NSRGB", plist_new_data("1 x", 3));
                    });
                },
                "the colour under \"color\" is not in the RGB or white encoding"},
        BadCase{"ArchiveNestedTooDeeply",
                [] {
                    // 400 arrays, each holding the next one.
                    return edited([](plist_t root, plist_t objects) {
                        // Each new array is a copy of the existing one, so it keeps that array's
                        // $class, but its items are emptied.
                        const plist_t model = objectOfClass(objects, "NSMutableArray");
                        uint32_t previous = 0;
                        for (int i = 0; i < 400; ++i) {
                            plist_t array = plist_copy(model);
                            plist_dict_set_item(array, "NS.objects", plist_new_array());
                            plist_array_append_item(objects, array);
                            const uint32_t index = plist_array_get_size(objects) - 1;
                            // previous is 0 only on the first pass. New indices always come after
                            // the existing objects, so they are never 0, and the first new array
                            // becomes the "fluids" root.
                            if (previous)
                                plist_array_append_item(
                                    plist_dict_get_item(plist_array_get_item(objects, previous), "NS.objects"),
                                    plist_new_uid(index));
                            else
                                plist_dict_set_item(plist_dict_get_item(root, "$top"), "fluids", plist_new_uid(index));
                            previous = index;
                        }
                    });
                },
                "nested too deeply"},
        BadCase{"SharedContainersExpandingExponentially", [] { return chainedBinaryList(64, 2); },
                "too many objects"},
        BadCase{"BinaryListNestedTooDeeply", [] { return chainedBinaryList(100000, 1); }, "nested too deeply"},
        // Two million nodes (under the cap) from 20 arrays of two references.
        BadCase{"SmallListOfSharedArrays", [] { return chainedBinaryList(20, 2); }, "too many objects"},
        // 3000 x 3000 shared integers (9 million nodes) in a file padded to 600 KB.
        BadCase{"PaddedSharedArrays",
                [] { return binaryList({arrayObject(1, 3000), arrayObject(2, 3000), integerObject}, 600000); },
                "too many objects"},
        // A text of 64 KB referred to 16384 times: 1 GB once parsed, from a file of 128 KB.
        BadCase{"SharedLongText",
                [] { return binaryList({arrayObject(1, 16384), asciiStringObject(65536)}); }, "too many objects"},
        BadCase{"XmlOfTooManyElements",
                [] { return "<plist><array>" + QByteArray("<true/>").repeated(4500000) + "</array></plist>"; },
                "too many objects"},
        BadCase{"XmlNestedTooDeeply",
                [] {
                    return "<plist>" + QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000)
                           + "</plist>";
                },
                "nested too deeply"},
        BadCase{"HugeContainerCount",
                [] {
                    // Object 0 starts at byte 8, right after the header. Its marker is changed to
                    // read an 8-byte count from the bytes that follow: the former reference, the
                    // integer and the offset table. This gives a count far larger than the file.
                    QByteArray list = chainedBinaryList(1, 1);
                    list[8] = char(0xAF);  // count follows as an integer object...
                    list[9] = char(0x13);  // ...of 8 bytes, read from the following bytes
                    return list;
                },
                "damaged container"},
        BadCase{"HugeObjectCount",
                [] {
                    // The trailer's object count starts 24 bytes from the end. Setting its most
                    // significant byte claims an enormous number of objects.
                    QByteArray list = chainedBinaryList(1, 1);
                    list[list.size() - 24] = char(0x7F);  // number of objects in the trailer
                    return list;
                },
                "damaged trailer"}),
    caseName);

// A real under an integer key is read when it converts without overflow;
// 2^63 itself is one past the largest 64-bit integer.
TEST(ArchiveBadInput, RealsUnderIntegerKeysMustFitTheirType)
{
    // Each key is paired with a real to put under it and whether that real must be read.
    struct RangeCase
    {
        const char* key;
        double real;
        bool fits;
    };
    const RangeCase cases[] = {
        {"size", 2147483647.0, true},
        {"size", -2147483648.0, true},
        {"size", 2147483648.0, false},
        {"size", -2147483649.0, false},
        {"count", -9223372036854775808.0, true},
        {"count", 9223372036854774784.0, true},  // the largest double below 2^63
        {"count", 9223372036854775808.0, false},
        {"count", std::nan(""), false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.real);
        const QByteArray bytes = edited([&](plist_t, plist_t objects) {
            // The integer under the key is replaced by a real.
            plist_dict_set_item(objectOfClass(objects, "CProbe"), c.key, plist_new_real(c.real));
        });
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"fluids"}), &error);
        ASSERT_EQ(bool(roots), c.fits) << error.toStdString();
        if (!roots) {
            // A refusal must name the key and say it holds a number.
            EXPECT_TRUE(error.contains(QStringLiteral("the \"%1\" of a CProbe is the number").arg(c.key)))
                << error.toStdString();
            continue;
        }
        // The probe is reached through "fluids", its first dictionary, and the "format" object.
        const auto probe = roots->value("fluids").toArray().at(0).toDictionary().objectValue<Probe>("format");
        ASSERT_TRUE(probe);
        // The field read back, widened to double, must equal the real exactly, which shows no
        // rounding took place.
        EXPECT_EQ(std::string(c.key) == "size" ? double(probe->size) : double(probe->count), c.real);
    }
}

// Objects holding themselves by strong references would never be freed: such
// an archive is refused, and nothing it made outlives the reading. An owner
// referred back to weakly is read, and freed with the rest, also when what it
// owns is read first.
TEST(ArchiveBadInput, ObjectsHoldingThemselvesAreRefusedWithoutLeaking)
{
    // Counted is registered so its archives can be read back.
    registerArchivableClass<Counted>("CCounted");
    struct CycleCase
    {
        const char* name;
        // link adds references on top of a→b. The handle is a's own shared pointer, for the cases
        // that make an object refer to a.
        std::function<void(Counted& a, Counted& b, const std::shared_ptr<Counted>& aHandle)> link;
        bool cycle;
        bool ownedReadFirst = false;
    };
    const CycleCase cases[] = {
        {"HoldsItself", [](Counted& a, Counted&, const auto& self) { a.next = self; }, true},
        {"TwoHoldEachOther", [](Counted&, Counted& b, const auto& self) { b.next = self; }, true},
        {"InItsOwnArray", [](Counted& a, Counted&, const auto& self) { a.items = Array{1, self}; }, true},
        {"InADictionaryOfWhatItHolds",
         [](Counted&, Counted& b, const auto& self) { b.items = Dictionary{{"list", Array{self}}}; }, true},
        {"OwnerHeldWeakly", [](Counted&, Counted& b, const auto& self) { b.owner = self; }, false},
        {"OwnerHeldWeaklyReadLast", [](Counted&, Counted& b, const auto& self) { b.owner = self; }, false, true},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        {
            auto a = std::make_shared<Counted>();
            auto b = std::make_shared<Counted>();
            a->next = b;
            c.link(*a, *b, a);
            KeyedArchiver::RootList roots{{"root", a}};
            // Putting b first as a root makes b, the owned object, be read before its owner a.
            if (c.ownedReadFirst)
                roots.prepend({"owned", b});
            bytes = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(roots));
            // The test's own cycles are broken, so a and b are freed when this block ends.
            // Otherwise the zero check below would fail before any reading happens.
            a->next.reset();  // the test's own graph lets go
            b->next.reset();
            a->items = b->items = Value();
        }
        ASSERT_EQ(Counted::alive, 0);
        ASSERT_FALSE(bytes.isEmpty());
        QString error;
        {
            // The block makes everything the read returned be released before the count is
            // checked.
            const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"root"}), &error);
            EXPECT_EQ(bool(roots), !c.cycle) << error.toStdString();
            if (c.cycle) {
                EXPECT_TRUE(error.contains("holds itself")) << error.toStdString();
            } else if (roots) {
                const auto a = roots->objectValue<Counted>("root");
                ASSERT_TRUE(a && a->next);
                // The weak owner must lead back to the very object read as the root, not to a
                // second copy.
                EXPECT_EQ(a->next->owner.lock(), a);
            }
        }
        EXPECT_EQ(Counted::alive, 0);
    }
}

// A record referred to many times is read once, but a document builds it at every reference:
// what following the references would build counts, level by level.
TEST(ArchiveBadInput, WhatFollowingReferencesWouldBuildIsCountedAgainstTheBudget)
{
    // The record, its three keys and its three values: seven objects built per reference.
    const Dictionary record{{"a", 1.5}, {"b", 2.5}, {"c", "x"}};
    // Seven is the record itself plus its three keys and three values.
    constexpr quint64 perReference = 7;
    const auto repeated = [](const Value& value, qsizetype times) {
        Array list;
        for (qsizetype i = 0; i < times; ++i)
            list.append(value);
        return list;
    };
    struct BudgetCase
    {
        const char* name;
        Value list;
        quint64 built;
    };
    const Array thousand = repeated(record, 1000);
    // Built counts: 700,000; 14,000,000; 1,100 × 7,001 = 7,701,100; 1,300 × 7,001 = 9,101,300.
    // Each list counts itself once per repetition. Which branch a case takes depends only on
    // maxBuiltObjects.
    const BudgetCase cases[] = {
        {"a record 100,000 times", repeated(record, 100'000), 100'000 * perReference},
        {"a record 2,000,000 times", repeated(record, 2'000'000), 2'000'000 * perReference},
        {"1,000 records 1,100 times", repeated(thousand, 1100), 1100 * (1 + 1000 * perReference)},
        {"1,000 records 1,300 times", repeated(thousand, 1300), 1300 * (1 + 1000 * perReference)},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"records", c.list}}));
        // 16 << 20 is 16 MiB. The archive stays small because each repeated record is written once
        // and then referred to.
        ASSERT_LT(bytes.size(), 16 << 20) << "the file itself is small";
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"records"}), &error);
        if (c.built <= KeyedUnarchiver::maxBuiltObjects) {
            ASSERT_TRUE(roots) << error.toStdString();
            EXPECT_EQ(roots->arrayValue("records").size(), c.list.toArray().size());
        } else {
            EXPECT_FALSE(roots);
            // The message is read on screen: the count grouped as the user's locale groups it.
            EXPECT_TRUE(error.contains("too large") && error.contains(QLocale().toString(8'388'608)))
                << error.toStdString();
        }
    }
}

#ifdef QUORVEL_FUZZ_REGRESSIONS_DIR
// Every file in the regression directory is fed to the reader. An empty directory fails the test
// instead of passing with nothing checked.
TEST(ArchiveBadInput, InputsTheFuzzerFoundAreHandled)
{
    registerArchivableClass<Probe>("CProbe");
    const QDir dir(QStringLiteral(QUORVEL_FUZZ_REGRESSIONS_DIR));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {}), &error);
        // Each input is either refused with a message or read and written again.
        if (roots)
            EXPECT_FALSE(test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"root", *roots}})).isEmpty())
                << name.toStdString();
        else
            EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    }
}
#endif

// A text is reckoned as libplist holds it, as UTF-8 and again as UTF-16, data
// twice: an object referred to 64 times may not cost more than the reader's
// 384 MB once read (6 MB of text shared 64 times would cost 1.15 GB). Only the
// check is run: the lists it lets through would take hundreds of megabytes to read.
TEST(ArchiveBadInput, SharedTextIsReckonedAsReadingHoldsIt)
{
    // 384ull << 20 is 402,653,184 bytes.
    constexpr quint64 budget = 384ull << 20;
    struct SharedCase
    {
        const char* kind;
        unsigned type;
        qsizetype units;
        quint64 heldPerUnit;  // UTF-8 (up to 3 bytes for a UTF-16 unit) and UTF-16; data twice
    };
    const SharedCase cases[] = {
        {"ASCII, the 6 MB file", 0x5, 6000000, 1 + 2},
        {"ASCII within", 0x5, 2000000, 1 + 2},
        {"ASCII beyond", 0x5, 2200000, 1 + 2},
        {"UTF-16 within", 0x6, 1200000, 3 + 2},
        {"UTF-16 beyond", 0x6, 1300000, 3 + 2},
        {"data within", 0x4, 3000000, 2},
        {"data beyond", 0x4, 3300000, 2},
    };
    constexpr quint64 references = 64;
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Worked example: ASCII with 2,000,000 units costs 64 × 2,000,000 × 3 = 384,000,000, which
        // is within the budget. 2,200,000 units cost 422,400,000, which is beyond it. UTF-16 at
        // 1,200,000 × 5 and data at 3,000,000 × 2 also land on 384,000,000.
        const quint64 held = references * quint64(c.units) * c.heldPerUnit;
        // Object 0 refers to the text 64 times. Only PropertyListCheck::check runs, so the data is
        // never actually parsed.
        const QString reason =
            PropertyListCheck::check(binaryList({arrayObject(1, references), sizedObject(c.type, c.units)}));
        if (held > budget)
            EXPECT_TRUE(reason.contains("too many objects")) << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    }
}

// A structure many objects reach (a list of references, a class dictionary, an object's
// dictionary listed again) is walked once, not once per object: each archive is read or
// refused at once, where walking per object would take minutes.
TEST(ArchiveBadInput, StructuresReachedFromManyObjectsAreWalkedOnce)
{
    struct SharedStructureCase
    {
        const char* name;
        QByteArray bytes;
        // -1 marks a case that must be refused, with refusal as the part of the message expected.
        qsizetype arrays;  // read: the root's arrays; refused: -1
        const char* refusal;
    };
    const SharedStructureCase cases[] = {
        {"a list of a million references held by 64 objects", test::listSharedByObjects(64, 1'000'000), -1,
         "an object has no class"},
        {"100,000 objects of one class of 100,000 keys", test::objectsOfAClassOfManyKeys(100'000, 100'000), 100'000,
         ""},
        {"a dictionary of 300,000 keys listed as 64 objects", test::dictionarySharedByObjects(64, 300'000), 64, ""},
    };
    for (const SharedStructureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every input first passes the quick check, so any refusal or delay below comes from the
        // reader itself.
        ASSERT_TRUE(PropertyListCheck::check(c.bytes).isEmpty());
        // The reading must finish inside the bound given to ends_within, and the lambda's result
        // says whether its outcome was the expected one.
        EXPECT_TRUE(test::ends_within(30, [&] {
            QString error;
            const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(c.bytes, {"root"}), &error);
            if (c.arrays < 0)
                return !roots && error.contains(c.refusal);
            const Array arrays = roots ? roots->arrayValue("root") : Array();
            // A read case must give exactly the expected number of arrays, and the last of them
            // must be an empty array.
            return arrays.size() == c.arrays && arrays.at(c.arrays - 1).isArray()
                   && arrays.at(c.arrays - 1).toArray().isEmpty();
        }));
    }
}

// libplist reads integers as unsigned 64-bit values, XML reals too large for a
// double as infinite, and the number a text starts with: such numbers are
// refused rather than read as something else. An infinity written as such is read.
TEST(ArchiveBadInput, NumbersBeyondTheirRangeOrNotWholeNumbersAreRefused)
{
    // These marks are the literal XML of the count written below and of the 2.5 in the fluid's
    // components, which are the two spots edited textually.
    const QByteArray countMark = "<integer>123456789012345</integer>";
    const QByteArray realMark = "<real>2.5</real>";
    const QByteArray xml = asXml(edited([](plist_t, plist_t objects) {
        plist_dict_set_item(objectOfClass(objects, "CProbe"), "count", plist_new_uint(123456789012345));
    }));
    // Each mark must appear exactly once, so replace changes one value and no other.
    ASSERT_EQ(xml.count(countMark), 1);
    ASSERT_EQ(xml.count(realMark), 1);
    struct XmlCase
    {
        const char* mark;
        const char* written;
        bool read;
        const char* refusal = "beyond the range";
    };
    const char* notANumber = "where a number is expected";
    const XmlCase cases[] = {
        {"integer", "9223372036854775807", true},   {"integer", "-9223372036854775808", true},
        {"integer", "9223372036854775808", false},  {"integer", "18446744073709551615", false},
        {"integer", "-9223372036854775809", false}, {"integer", "0x8000000000000000", false},
        {"real", "1e308", true},                    {"real", "+infinity", true},
        {"real", "1e400", false},                   {"real", "-1e400", false},
        {"real", "1e-400", true},                   {"real", "12abc", false, notANumber},
        {"real", "", false, notANumber},            {"real", "nan", false, notANumber},
        {"integer", "2abc", false, notANumber},     {"integer", "", false, notANumber},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mark << " " << c.written);
        const bool integer = std::string(c.mark) == "integer";
        QByteArray bytes = xml;
        // The whole element is rewritten, tag and text, with the case's text.
        bytes.replace(integer ? countMark : realMark, "<" + QByteArray(c.mark) + ">" + c.written + "</" + c.mark + ">");
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"fluids"}), &error);
        ASSERT_EQ(bool(roots), c.read) << error.toStdString();
        if (!roots) {
            EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
            continue;
        }
        const Dictionary fluid = roots->value("fluids").toArray().at(0).toDictionary();
        if (integer)
            EXPECT_EQ(QByteArray::number(fluid.objectValue<Probe>("format")->count), c.written);
        else
            EXPECT_EQ(fluid.arrayValue("components").at(1).toDouble(), std::strtod(c.written, nullptr));
    }

    // A binary integer of 16 bytes, of which libplist keeps the low eight.
    const auto integer16 = [](quint64 high, quint64 low) {
        QByteArray object("\x14", 1);
        appendBigEndian(object, high, 8);
        appendBigEndian(object, low, 8);
        return binaryList({object});
    };
    EXPECT_TRUE(PropertyListCheck::check(integer16(0, 5)).isEmpty());
    // All-ones high bits with -5 in the low half is -5 in 128-bit two's complement, so it fits and
    // is accepted.
    EXPECT_TRUE(PropertyListCheck::check(integer16(~0ull, quint64(-5))).isEmpty());
    // 2^63 in the low half with a zero high half is one past the largest signed 64-bit value.
    EXPECT_TRUE(PropertyListCheck::check(integer16(0, 1ull << 63)).contains("beyond the range"));
    EXPECT_TRUE(PropertyListCheck::check(integer16(1, 5)).contains("beyond the range"));
    EXPECT_TRUE(PropertyListCheck::check(integer16(~0ull, 5)).contains("beyond the range"));
}

namespace {

// A real, a boolean and a 32-bit integer, so each kind of read can be given every other kind of
// value.
struct KindProbe : ArchivableObject
{
    double x = 0;
    bool flag = false;
    qint32 n = 0;
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeDouble(x, "x");
        coder.encodeBool(flag, "flag");
        coder.encodeInt32(n, "n");
    }
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        x = coder.decodeDouble("x");
        flag = coder.decodeBool("flag");
        n = coder.decodeInt32("n");
    }
};

}  // namespace

// A number is read wherever a number is expected, an integer as well as a real, and a
// boolean (or the number 0 or 1) where a boolean is; any other value refuses the archive,
// naming the class, the key, what it holds and what is expected.
TEST(ArchiveBadInput, ValuesAreReadByTheirKind)
{
    registerArchivableClass<KindProbe>("CKindProbe");
    auto probe = std::make_shared<KindProbe>();
    probe->x = 0.5;
    probe->flag = true;
    probe->n = 3;
    const QByteArray valid = test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"probe", probe}}));
    struct KindCase
    {
        const char* key;
        std::function<plist_t()> value;
        std::optional<double> read;  // the field as read; none: refused
        const char* refusal = "";
    };
    // read is the field expected after the read, compared as a double. An empty read means the
    // archive must be refused, with refusal as part of the message.
    const KindCase cases[] = {
        {"x", [] { return plist_new_uint(3); }, 3.0},
        {"x", [] { return plist_new_real(-2.25); }, -2.25},
        {"x", [] { return plist_new_bool(1); }, std::nullopt,
         "the \"x\" of a CKindProbe is the boolean true, where a number is expected."},
        {"x", [] { return plist_new_string("1.5"); }, std::nullopt,
         "the \"x\" of a CKindProbe is the text \u201c1.5\u201d, where a number is expected."},
        {"flag", [] { return plist_new_bool(0); }, 0.0},
        {"flag", [] { return plist_new_uint(1); }, 1.0},
        {"flag", [] { return plist_new_uint(0); }, 0.0},
        {"flag", [] { return plist_new_real(1.0); }, 1.0},
        {"flag", [] { return plist_new_uint(2); }, std::nullopt,
         "the \"flag\" of a CKindProbe is the number 2, where a boolean is expected."},
        {"flag", [] { return plist_new_string("true"); }, std::nullopt,
         "the \"flag\" of a CKindProbe is the text \u201ctrue\u201d, where a boolean is expected."},
        {"n", [] { return plist_new_real(4.0); }, 4.0},
        {"n", [] { return plist_new_bool(1); }, std::nullopt,
         "the \"n\" of a CKindProbe is the boolean true, where an integer from"},
    };
    for (const KindCase& c : cases) {
        plist_t root = nullptr;
        // The valid archive is parsed again for each case, because the tree is changed and freed
        // within the iteration.
        plist_from_bin(valid.constData(), uint32_t(valid.size()), &root);
        plist_t object = objectOfClass(plist_dict_get_item(root, "$objects"), "CKindProbe");
        ASSERT_NE(object, nullptr);
        plist_t value = c.value();
        char* shown = nullptr;
        uint32_t length = 0;
        // The value's XML text is used only to label the trace, and it is freed straight after.
        plist_to_xml(value, &shown, &length);
        SCOPED_TRACE(testing::Message() << c.key << " = " << shown);
        std::free(shown);
        // The new value becomes part of the tree, so freeing root also frees it.
        plist_dict_set_item(object, c.key, value);
        const QByteArray bytes = toBinary(root);
        plist_free(root);
        QString error;
        const auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes, {"probe"}), &error);
        ASSERT_EQ(roots.has_value(), c.read.has_value()) << error.toStdString();
        if (!roots) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
            continue;
        }
        const auto read = roots->value("probe").toObject<KindProbe>();
        ASSERT_TRUE(read);
        // The boolean field becomes 0 or 1 as a double, so one comparison covers all three kinds.
        const double field = std::string(c.key) == "x" ? read->x : std::string(c.key) == "flag" ? read->flag : read->n;
        EXPECT_EQ(field, *c.read);
    }
}

// A record's list of records is refused, naming what it holds instead: the list itself when it
// is none, else its first element that is no record; the records themselves are left to their
// own checks, and an absent list is no fault.
TEST(ArchiveBadInput, ARecordsListOfRecordsIsRefusedNamingWhatItHolds)
{
    // owner and noun are the phrases the refusal must use for the record and for the list it
    // expects.
    const QString owner = "probe \u201cP\u201d";
    const QString noun = "a list of parts";
    const struct
    {
        Value parts;
        // An empty refusal means the record must be accepted.
        QString refusal;  // empty: taken
    } cases[] = {
        {3, "The archive is damaged: the \"parts\" of a probe \u201cP\u201d is the number 3, where a list of parts is expected."},
        {Array{Dictionary{{"x", 1}}, "two", 3},
         "The archive is damaged: the \"parts\" of a probe \u201cP\u201d is the text \u201ctwo\u201d, where a list of parts "
         "is expected."},
        {Array{Dictionary{{"x", "not checked"}}}, {}},
        {Array{}, {}},
        {Value(), {}},
    };
    for (const auto& c : cases) {
        Dictionary record{{"name", "P"}};
        // A null Value stands for no "parts" key at all, which must be accepted.
        if (!c.parts.isNull())
            record.setValue("parts", c.parts);
        // The record must have "name" as text and "parts" as a list of records, and the result
        // carries the sentence shown to the user.
        const Done checked = wrongKindInRecordOrItsList(record, owner, {{"name", ValueKind::text}}, "parts", noun);
        EXPECT_EQ(checked.ok(), c.refusal.isEmpty()) << c.refusal.toStdString();
        if (!checked.ok()) {
            EXPECT_EQ(checked.refusal().sentence, c.refusal);
        }
    }
}

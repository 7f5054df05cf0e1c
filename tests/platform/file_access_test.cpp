// Whole-file reading and atomic writing of documents: what is not a regular file of an
// allowed size is refused before a byte is read (a named pipe would block for ever), and a
// save that fails half-way leaves the old file byte for byte and says the system's reason.

#include "support/refusal_text.h"
#include "support/platform_fakes.h"
#include "platform/AlertService.h"
#include "platform/Document.h"
#include "records/FileAccess.h"
#include "records/PropertyListCheck.h"
#include "support/ends_within.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/small_file_system.h"
#include "support/unprivileged_user.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pwd.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A document whose contents are its bytes as they stand.
class BytesDocument : public Document
{
public:
    QByteArray contents;
    int loads = 0;

    Outcome<QByteArray> dataRepresentationOfType(const QString&) override { return contents; }
    Done loadDataRepresentation(const QByteArray& data, const QString&) override
    {
        ++loads;
        contents = data;
        return {};
    }
};

struct FileAccess : ::testing::Test
{
    QTemporaryDir dir;
    RecordingAlertService alerts;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(FileAccess, WhatIsNotARegularFileOfAllowedSizeIsRefusedBeforeReading)
{
    QDir().mkdir(path("folder.inc"));
    QFile sparse(path("huge.inc"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(PropertyListCheck::maxSize + 1));  // no block written
    sparse.close();

    const struct
    {
        const char* name;
        RefusalCode code;
        QString reason;
    } cases[] = {
        {"folder.inc", RefusalCode::badInput, "It is not a regular file."},
        {"huge.inc", RefusalCode::badInput, "It is larger than 256 MB."},
        {"absent.inc", RefusalCode::unreadable, QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<QByteArray> read = readWholeFile(path(c.name), PropertyListCheck::maxSize);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.refusal().code, c.code);
        EXPECT_EQ(read.refusal().sentence, c.reason);

        BytesDocument document;
        const Done refused = document.readFromFile(path(c.name));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.refusal().code, RefusalCode::unreadable);
        EXPECT_TRUE(refused.refusal().sentence.contains(c.reason)) << test::refusalText(refused);
        EXPECT_EQ(document.loads, 0);
    }
}

TEST_F(FileAccess, ANamedPipeWithoutWriterIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.inc")).constData(), 0600), 0);
    EXPECT_TRUE(ends_within(10, [&] {
        BytesDocument document;
        QString error;
        return !test::holdsValue(document.readFromFile(path("pipe.inc")), &error) && error.contains("not a regular file");
    }));
}

TEST_F(FileAccess, ReadingStopsAtTheLimitItIsGiven)
{
    writeBytes(path("ten"), "0123456789");
    const Outcome<QByteArray> whole = readWholeFile(path("ten"), 10);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value(), "0123456789");
    const Outcome<QByteArray> cut = readWholeFile(path("ten"), 9);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.refusal().code, RefusalCode::badInput);
    writeBytes(path("empty"), "");
    const Outcome<QByteArray> empty = readWholeFile(path("empty"), 0);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(FileAccess, RevertFromANamedPipeIsRefusedWithOneAlert)
{
    BytesDocument document;
    document.contents = "edited";
    ASSERT_TRUE(document.writeToFile(path("saved.inc")).ok());
    document.setFilePath(path("saved.inc"));
    ASSERT_TRUE(QFile::remove(path("saved.inc")));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("saved.inc")).constData(), 0600), 0);
    document.updateChangeCount(Document::ChangeDone);

    EXPECT_FALSE(document.revertDocumentToSaved());
    ASSERT_EQ(alerts.alerts().size(), 2) << "the question, then the refusal";
    EXPECT_TRUE(alerts.alerts()[1].message.contains("not a regular file"));
    EXPECT_EQ(document.contents, "edited");
    EXPECT_TRUE(document.isDocumentEdited());
}

// The limit binds the superuser too, so this runs whoever runs the tests.
TEST_F(FileAccess, SaveCutShortByTheFileSizeLimitLeavesTheOldBytesAndSaysWhy)
{
    BytesDocument document;
    document.contents = QByteArray(1000, 'o');
    ASSERT_TRUE(document.writeToFile(path("kept.inc")).ok());
    document.contents = QByteArray(64 * 1024, 'n');

    QString error;
    bool saved = true;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        saved = test::holdsValue(document.writeToFile(path("kept.inc")), &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readBytes(path("kept.inc")), QByteArray(1000, 'o'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.inc"}) << "nothing left behind";

    ASSERT_TRUE(test::holdsValue(document.writeToFile(path("kept.inc")), &error));
    EXPECT_EQ(readBytes(path("kept.inc")), document.contents);
}

// What a save found wrong, in words: the checks run in a child process when the tests run as
// the superuser, whom permissions do not bind.
std::string savedRefusedAndKept(const BytesDocument& document, const QString& path, const QByteArray& oldBytes)
{
    QString error;
    BytesDocument copy;
    copy.contents = document.contents;
    std::string findings;
    if (test::holdsValue(copy.writeToFile(path), &error))
        findings += "the save succeeded; ";
    if (error != QString::fromLocal8Bit(std::strerror(EACCES)))
        findings += "the reason is \"" + error.toStdString() + "\"; ";
    if (readBytes(path) != oldBytes)
        findings += "the old bytes are gone; ";
    if (QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size() != 1)
        findings += "something was left beside the file; ";
    return findings;
}

TEST_F(FileAccess, SaveIntoAReadOnlyFolderSaysPermissionDenied)
{
    QDir().mkdir(path("locked"));
    BytesDocument document;
    document.contents = "old";
    ASSERT_TRUE(document.writeToFile(path("locked/data.inc")).ok());
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    document.contents = "new";
    const UnprivilegedRun run =
        runAsUnprivilegedUser(dir.path(), [&] { return savedRefusedAndKept(document, path("locked/data.inc"), "old"); });
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

// The folder would let the rename replace it: a file its permissions lock stays as it is.
TEST_F(FileAccess, SaveOverAWriteProtectedFileSaysPermissionDenied)
{
    BytesDocument document;
    document.contents = "old";
    ASSERT_TRUE(document.writeToFile(path("data.inc")).ok());
    QFile::setPermissions(path("data.inc"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    document.contents = "new";
    const UnprivilegedRun run = runAsUnprivilegedUser(dir.path(), [&] {
        std::string findings = savedRefusedAndKept(document, path("data.inc"), "old");
        if (!isWriteProtected(path("data.inc")) || isWriteProtected(dir.path()) || isWriteProtected(path("absent")))
            findings += "the file's protection is misread; ";
        return findings;
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

// Records the durable-write calls in order, passing them on (or failing the first sync).
class RecordingFileCalls : public DurableFileCalls
{
public:
    RecordingFileCalls() { setCurrent(this); }
    ~RecordingFileCalls() override { setCurrent(nullptr); }
    RecordingFileCalls(const RecordingFileCalls&) = delete;
    RecordingFileCalls& operator=(const RecordingFileCalls&) = delete;

    QStringList calls;
    int failingSyncError = 0;

    int sync(int descriptor, const QString& path) override
    {
        calls << "sync " + QFileInfo(path).fileName();
        if (failingSyncError != 0) {
            errno = failingSyncError;
            return -1;
        }
        return DurableFileCalls::sync(descriptor, path);
    }
    int rename(const QString& from, const QString& to) override
    {
        calls << "rename " + QFileInfo(from).fileName() + " " + QFileInfo(to).fileName();
        return DurableFileCalls::rename(from, to);
    }
};

TEST_F(FileAccess, ASaveSyncsTheFileAndItsFolderBeforeItReportsSuccess)
{
    QDir().mkdir(path("folder"));
    BytesDocument document;
    document.contents = "new";
    document.setFilePath(path("folder/data.inc"));
    RecordingFileCalls recorder;
    ASSERT_TRUE(document.saveDocument());
    ASSERT_EQ(recorder.calls.size(), 3) << recorder.calls.join(", ").toStdString();
    const QString temporary = recorder.calls[0].mid(QStringLiteral("sync ").size());
    EXPECT_TRUE(temporary.startsWith(".qv") && temporary.endsWith(".saving")) << temporary.toStdString();
    EXPECT_EQ(recorder.calls[1], "rename " + temporary + " data.inc");
    EXPECT_EQ(recorder.calls[2], "sync folder");
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(readBytes(path("folder/data.inc")), "new");
}

TEST_F(FileAccess, ASaveWhoseSyncFailsKeepsTheOldFileAndSaysWhy)
{
    BytesDocument document;
    document.contents = "old";
    ASSERT_TRUE(document.writeToFile(path("data.inc")).ok());
    document.contents = "new";
    RecordingFileCalls recorder;
    recorder.failingSyncError = EIO;
    const Done refused = document.writeToFile(path("data.inc"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.refusal().code, RefusalCode::unwritable);
    EXPECT_EQ(refused.refusal().sentence, QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_EQ(recorder.calls.size(), 1) << "no rename after a failed sync";
    EXPECT_EQ(readBytes(path("data.inc")), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.inc"});
}

TEST_F(FileAccess, ASaveKeepsTheFilesPermissionsAndItsSymbolicLink)
{
    writeBytes(path("data.inc"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(path("data.inc")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path("data.inc"), path("link.inc")));

    EXPECT_TRUE(writeFileAtomically(path("link.inc"), "new").ok());
    EXPECT_TRUE(QFileInfo(path("link.inc")).isSymLink());
    EXPECT_EQ(readBytes(path("data.inc")), "new");
    struct stat status{};
    ASSERT_EQ(stat(QFile::encodeName(path("data.inc")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A save killed half-way leaves its temporary file behind. The next save into that folder
// removes the regular files of one link of that name that no save holds any more, and those
// named the way saves once named them after the file saved; another save's file, held while it
// is written, a named pipe or a second name of a file that happen to be named alike, the old
// way's leftovers of other files and files of other names stay.
TEST_F(FileAccess, ASaveRemovesOnlyTheTemporaryFilesKilledSavesLeft)
{
    const QStringList left = {".qv0123abcd.saving", ".qvffffffff.saving", ".data.inc.0123abcd.saving"};
    const QStringList kept = {".qv89ef4567.saving",  // being written by another save
                              ".qv0123ABCD.saving",  // not a name a save gives
                              ".qv0123abc.saving", ".qv.saving", "qv0123abcd.saving",
                              ".other.inc.0123abcd.saving",  // another file's
                              ".data.inc.0123ABCD.saving", ".data.inc.0123abcd.saved"};
    for (const QString& name : left + kept)
        writeBytes(path(name), "partly written");
    const QString pipe = ".qv00000001.saving", link = ".qv00000002.saving";
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(pipe)).constData(), 0600), 0);
    writeBytes(path("linked data"), "the data of two names");
    ASSERT_EQ(::link(QFile::encodeName(path("linked data")).constData(), QFile::encodeName(path(link)).constData()), 0);
    const int writing = ::open(QFile::encodeName(path(kept[0])).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX | LOCK_NB), 0);

    BytesDocument document;
    document.contents = "new";
    QString error;
    EXPECT_TRUE(test::holdsValue(document.writeToFile(path("data.inc")), &error)) << error.toStdString();
    ::close(writing);

    QStringList expected = kept;
    expected << "data.inc" << pipe << link << "linked data";
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    EXPECT_EQ(readBytes(path("data.inc")), "new");
    EXPECT_EQ(readBytes(path(link)), "the data of two names");
}

// A file named with as many bytes as the file system allows saves, and saves again: the
// temporary file beside it has a short name of its own.
TEST_F(FileAccess, AFileOfTheLongestNameAllowedSaves)
{
    const long longest = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    for (const QString& name : {QString(longest, QLatin1Char('n')), QString(longest - 17, QLatin1Char('m'))}) {
        SCOPED_TRACE(name.size());
        BytesDocument document;
        document.setFilePath(path(name));
        for (const QByteArray contents : {"first", "second"}) {
            document.contents = contents;
            EXPECT_TRUE(document.saveDocument());
            EXPECT_EQ(readBytes(path(name)), contents);
        }
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join(" | ").toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Makes the change of a file's owner fail as for a process without the right to it.
class OwnerRefusingFileCalls : public DurableFileCalls
{
public:
    OwnerRefusingFileCalls() { setCurrent(this); }
    ~OwnerRefusingFileCalls() override { setCurrent(nullptr); }
    OwnerRefusingFileCalls(const OwnerRefusingFileCalls&) = delete;
    OwnerRefusingFileCalls& operator=(const OwnerRefusingFileCalls&) = delete;
    int changeOwner(int, uid_t, gid_t) override
    {
        errno = EPERM;
        return -1;
    }
};

// Another user's file saved by the superuser stays that user's, of its group and mode; where
// the owner cannot be given back, the save says so.
TEST_F(FileAccess, ASaveKeepsTheFilesOwnerAndGroupOrSaysItCouldNot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a file to another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const gid_t group = nobody->pw_gid == 0 ? 65534 : nobody->pw_gid;
    const QByteArray file = QFile::encodeName(path("theirs.inc"));
    writeBytes(path("theirs.inc"), "old");
    ASSERT_EQ(::chown(file.constData(), nobody->pw_uid, group), 0);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);

    BytesDocument document;
    document.setFilePath(path("theirs.inc"));
    document.contents = "new";
    ASSERT_TRUE(document.saveDocument());
    struct stat status{};
    ASSERT_EQ(::stat(file.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody->pw_uid);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    {
        OwnerRefusingFileCalls refusing;
        document.contents = "newer";
        ASSERT_TRUE(document.saveDocument());
    }
    EXPECT_EQ(readBytes(path("theirs.inc")), "newer");
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.messages()[0].contains("theirs.inc")) << alerts.messages()[0].toStdString();
    EXPECT_TRUE(alerts.messages()[0].contains("could not keep its owner and group"))
        << alerts.messages()[0].toStdString();
}

// A file of two names (a hard link) is written into only when the user says so; otherwise the
// question says that the link breaks, and a save that replaces it leaves the other name as it was.
TEST_F(FileAccess, AHardLinkedFileIsWrittenIntoOnlyWhenTheUserAgrees)
{
    const struct
    {
        const char* what;
        AlertResponse answer;
        bool saved;
        QByteArray otherName;
    } cases[] = {
        {"write into it", AlertResponse::Default, true, "new"},
        {"replace it", AlertResponse::Other, true, "old"},
        {"cancel", AlertResponse::Alternate, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString file = folder.filePath("data.inc"), other = folder.filePath("other name.inc");
        writeBytes(file, "old");
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
        alerts.clear();
        alerts.queueResponse(c.answer);
        BytesDocument document;
        document.setFilePath(file);
        document.contents = "new";
        EXPECT_EQ(document.saveDocument(), c.saved);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.messages()[0].contains("hard link")) << alerts.messages()[0].toStdString();
        EXPECT_TRUE(alerts.messages()[0].contains("breaks the link")) << alerts.messages()[0].toStdString();
        EXPECT_EQ(readBytes(file), c.saved ? "new" : "old");
        EXPECT_EQ(readBytes(other), c.otherName);
    }
}

// A disk full to its last block: writing into a file of two names first takes the room for the
// new contents, finds none, and leaves the file and its other name as they were, saying so.
TEST_F(FileAccess, WritingIntoAHardLinkedFileOnAFullDiskLeavesItAsItWas)
{
    QDir().mkdir(path("disk"));
    const QString file = path("disk/data.inc"), other = path("disk/other name.inc");
    const QByteArray old(1000, 'o');
    const SmallFileSystemRun run = runOnSmallFileSystem(path("disk"), 256 * 1024, [&] {
        writeBytes(file, old);
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()) != 0)
            return std::string("no second name; ");
        fillDisk(path("disk/filler"));
        std::string findings;
        BytesDocument document;
        document.setFilePath(file);
        document.contents = QByteArray(64 * 1024, 'n');
        alerts.clear();
        alerts.queueResponse(AlertResponse::Default);  // "Write into It"
        if (document.saveDocument())
            findings += "the save succeeded; ";
        const QString said = alerts.messages().value(1);
        if (!said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) || !said.contains("the file is as it was"))
            findings += "the alert says \"" + said.toStdString() + "\"; ";
        if (readBytes(file) != old || readBytes(other) != old)
            findings += "the file changed; ";
        return findings;
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

// A write into a file that stops half-way (here at the file-size limit) writes the old contents
// back, and says so. The limit binds the superuser too.
TEST_F(FileAccess, AWriteIntoAFileCutShortPutsItsOldContentsBack)
{
    const QString file = path("data.inc"), other = path("other name.inc");
    const QByteArray old(1000, 'o');
    writeBytes(file, old);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    QString error;
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        written = test::holdsValue(writeFileAtomically(file, QByteArray(64 * 1024, 'n'), {WriteMethod::WriteInto}),
                                   &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_TRUE(error.contains("The old contents were written back: the file is as it was.")) << error.toStdString();
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(readBytes(other), old);
    EXPECT_EQ(hardLinkCount(file), 2);
}

// In a folder of the sticky bit (as /tmp) only a file's owner may replace it: another user's
// file that anyone may write is written into when the user agrees, and stays its owner's.
TEST_F(FileAccess, AnotherUsersWritableFileInAStickyFolderIsWrittenIntoWhenTheUserAgrees)
{
    constexpr uid_t kFolderOwner = 4242, kFileOwner = 4343;
    const QString folder = path("shared"), file = path("shared/theirs.inc");
    QDir().mkdir(folder);
    writeBytes(file, "old");
    const auto giveAway = [&] {
        return ::chown(QFile::encodeName(folder).constData(), kFolderOwner, kFolderOwner) == 0
               && ::chmod(QFile::encodeName(folder).constData(), 01777) == 0
               && ::chown(QFile::encodeName(file).constData(), kFileOwner, kFileOwner) == 0
               && ::chmod(QFile::encodeName(file).constData(), 0666) == 0;
    };
    const UnprivilegedRun run = runAsUnprivilegedUser(dir.path(), [&] {
        std::string findings;
        if (!isReplacementRefusedByFolder(file))
            findings += "the folder's refusal is not seen; ";
        const struct
        {
            AlertResponse answer;
            bool saved;
            QByteArray contents;
        } answers[] = {{AlertResponse::Alternate, false, "old"}, {AlertResponse::Default, true, "new"}};
        for (const auto& a : answers) {
            BytesDocument document;
            document.setFilePath(file);
            document.contents = "new";
            alerts.clear();
            alerts.queueResponse(a.answer);
            if (document.saveDocument() != a.saved)
                findings += "the save answered otherwise: " + alerts.messages().join(" | ").toStdString() + "; ";
            if (!alerts.messages().value(0).contains("belongs to another user"))
                findings += "the question was \"" + alerts.messages().value(0).toStdString() + "\"; ";
            if (readBytes(file) != a.contents)
                findings += "the file holds \"" + readBytes(file).toStdString() + "\"; ";
        }
        struct stat status{};
        if (::stat(QFile::encodeName(file).constData(), &status) != 0 || status.st_uid != kFileOwner
            || (status.st_mode & 07777) != 0666)
            findings += "the file's owner or mode changed; ";
        return findings;
    }, giveAway);
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

// Calls a second save of the same file from within the first one's rename, after the first
// has closed its temporary file: the second must leave that file alone.
class SaveDuringRename : public RecordingFileCalls
{
public:
    QString target;
    bool secondStarted = false;
    std::optional<Done> secondSave;

    int rename(const QString& from, const QString& to) override
    {
        if (!std::exchange(secondStarted, true))
            secondSave = writeFileAtomically(target, "second");
        return RecordingFileCalls::rename(from, to);
    }
};

TEST_F(FileAccess, TwoSavesOfOneFileAtOnceBothSucceed)
{
    SaveDuringRename calls;
    calls.target = path("data.inc");
    EXPECT_TRUE(writeFileAtomically(path("data.inc"), "first").ok());
    ASSERT_TRUE(calls.secondSave) << "the second save did not run";
    EXPECT_TRUE(calls.secondSave->ok()) << "the second save failed: " << test::refusalText(*calls.secondSave);
    EXPECT_EQ(readBytes(path("data.inc")), "first") << "the first save renamed its file last";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.inc"});
}

// Notes the cursor the application shows while the document is written and read, and while
// an alert raised by the reading is answered.
std::optional<Qt::CursorShape> shownCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

class CursorWatchingDocument : public BytesDocument
{
public:
    QList<std::optional<Qt::CursorShape>> seen;

    Outcome<QByteArray> dataRepresentationOfType(const QString& type) override
    {
        seen << shownCursor();
        return BytesDocument::dataRepresentationOfType(type);
    }
    Done loadDataRepresentation(const QByteArray& data, const QString& type) override
    {
        seen << shownCursor();
        showAlert(QStringLiteral("Some values are out of range."));
        seen << shownCursor();
        return BytesDocument::loadDataRepresentation(data, type);
    }
};

class CursorNotingAlerts : public RecordingAlertService
{
public:
    QList<std::optional<Qt::CursorShape>> seen;
    AlertResponse run(const Alert& alert) override
    {
        seen << shownCursor();
        return RecordingAlertService::run(alert);
    }
};

TEST_F(FileAccess, SavingAndReadingShowTheBusyCursorAndAnAlertTheOrdinaryOne)
{
    CursorNotingAlerts alertsSeen;
    CursorWatchingDocument document;
    document.contents = "data";
    document.setFilePath(path("data.inc"));
    ASSERT_TRUE(document.saveDocument());
    ASSERT_TRUE(document.revertDocumentToSaved());

    const std::optional<Qt::CursorShape> busy = Qt::WaitCursor;
    EXPECT_EQ(document.seen, (QList<std::optional<Qt::CursorShape>>{busy, busy, busy}));
    // The question Revert asks first, and the alert the reading raises.
    EXPECT_EQ(alertsSeen.seen, (QList<std::optional<Qt::CursorShape>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(shownCursor(), std::nullopt) << "the cursor is back when the work is done";
}

}  // namespace

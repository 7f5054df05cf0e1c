#include "records/FileAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr int kTemporaryNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Refusal writeRefusal(int error)
{
    return {RefusalCode::unwritable, systemReason(error)};
}

// Closes the descriptor when it goes out of scope, unless it was closed already.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The close's own error counts: some file systems report a failed write only then.
    int close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }
};

// Reads up to `limit` bytes; false with errno set on a read error.
bool readUpTo(int fd, qint64 limit, QByteArray& bytes)
{
    constexpr qint64 kChunk = 1 << 16;
    while (bytes.size() < limit) {
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(std::min(kChunk, limit - start)));
        const ssize_t got = ::read(fd, bytes.data() + start, size_t(bytes.size() - start));
        if (got < 0 && errno == EINTR) {
            bytes.resize(start);
            continue;
        }
        if (got < 0)
            return false;
        bytes.resize(start + got);
        if (got == 0)
            break;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// The temporary files of a save are named ".qvXXXXXXXX.saving" in the folder of the file they
// replace, XXXXXXXX eight hexadecimal digits: short, so that a file of any name the file
// system allows can be saved. Their writer holds a lock on them until they are renamed into
// place, so a regular file of that name with one link, of this user, that nobody holds was left
// by a save that never ended.
QString temporaryName(quint32 number)
{
    return QStringLiteral(".qv%1.saving").arg(number, 8, 16, QLatin1Char('0'));
}

// Whether the name is the prefix, eight lowercase hexadecimal digits and ".saving".
bool isNumberedTemporaryName(const QString& name, const QString& prefix)
{
    const QString suffix = QStringLiteral(".saving");
    if (name.size() != prefix.size() + 8 + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView digits = QStringView(name).sliced(prefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// Whether the name is that of a save's temporary file beside the file of the name given; saves
// once named them ".NAME.XXXXXXXX.saving" after that file, and such leftovers go too.
bool isTemporaryNameBeside(const QString& name, const QString& fileName)
{
    return isNumberedTemporaryName(name, QStringLiteral(".qv"))
           || isNumberedTemporaryName(name, QLatin1Char('.') + fileName + QLatin1Char('.'));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file is still the one the path names.
bool pathNames(const QString& path, int fd)
{
    struct stat opened{}, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
           && sameFile(opened, named);
}

// Takes the lock that tells a save is writing the file. Where the file system has no such
// locks nobody can take it, and the file is never taken for a stale one.
bool lockForWriting(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
}

// Whether the open file is one a save of this user made: a regular file with one link.
bool isOwnTemporary(int fd)
{
    struct stat status{};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1
           && status.st_uid == ::geteuid();
}

// Removes the temporary files of earlier saves into the target's folder that no save holds
// any more.
void removeStaleTemporariesBeside(const QString& target)
{
    const QString fileName = QFileInfo(target).fileName();
    QDirIterator entries(QFileInfo(target).absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!isTemporaryNameBeside(entries.fileName(), fileName))
            continue;
        Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        if (file.fd >= 0 && isOwnTemporary(file.fd) && ::flock(file.fd, LOCK_EX | LOCK_NB) == 0
            && pathNames(path, file.fd))
            ::unlink(QFile::encodeName(path).constData());
    }
}

// A new file of its own beside the target, created exclusively and locked while it is written.
int createTemporaryBeside(const QString& target, QString& temporaryPath, mode_t mode)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporaryPath = info.absoluteDir().filePath(temporaryName(QRandomGenerator::global()->generate()));
        Descriptor file{
            ::open(QFile::encodeName(temporaryPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
        if (file.fd < 0 && errno != EEXIST)
            return -1;
        // A cleaner that found the new file before it was locked may have removed it.
        if (file.fd >= 0 && lockForWriting(file.fd) && pathNames(temporaryPath, file.fd))
            return std::exchange(file.fd, -1);
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the old one's owner and group, as far as this process may; what it
// could not keep, in words (empty when all was kept).
QString keepOwnership(int fd, const struct stat& old)
{
    struct stat made{};
    if (::fstat(fd, &made) != 0 || (made.st_uid == old.st_uid && made.st_gid == old.st_gid))
        return {};
    DurableFileCalls& calls = DurableFileCalls::current();
    if (calls.changeOwner(fd, old.st_uid, old.st_gid) == 0)
        return {};
    if (made.st_gid != old.st_gid && calls.changeOwner(fd, uid_t(-1), old.st_gid) == 0)
        return made.st_uid == old.st_uid ? QString() : QObject::tr("its owner");
    return made.st_uid == old.st_uid ? QObject::tr("its group")
           : made.st_gid == old.st_gid ? QObject::tr("its owner")
                                       : QObject::tr("its owner and group");
}

// Writes the bytes into the open file from its start and cuts it to their length.
bool overwrite(int fd, const QByteArray& bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0;
}

}  // namespace

Outcome<QByteArray> readWholeFile(const QString& path, qint64 maxSize, const FileReadWording& wording,
                                  SymbolicLinks links)
{
    const auto unreadable = [](int error) { return Refusal{RefusalCode::unreadable, systemReason(error)}; };
    const Refusal tooLarge{RefusalCode::badInput,
                           QObject::tr(wording.tooLarge).arg(maxSize / (1024 * 1024))};
    // Not blocking: opening a named pipe for reading would wait for a writer.
    const int noFollow = links == SymbolicLinks::Refuse ? O_NOFOLLOW : 0;
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow)};
    if (file.fd < 0 && noFollow && errno == ELOOP)
        return Refusal{RefusalCode::badInput, QObject::tr(wording.notARegularFile)};
    if (file.fd < 0)
        return unreadable(errno);
    struct stat status{};
    if (::fstat(file.fd, &status) != 0)
        return unreadable(errno);
    if (!S_ISREG(status.st_mode))
        return Refusal{RefusalCode::badInput, QObject::tr(wording.notARegularFile)};
    if (status.st_size > maxSize)
        return tooLarge;
    // One byte more than allowed: a file that grew since its size was taken still stops.
    QByteArray bytes;
    if (!readUpTo(file.fd, maxSize + 1, bytes))
        return unreadable(errno);
    if (bytes.size() > maxSize)
        return tooLarge;
    return bytes;
}

bool isWriteProtected(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) == 0
           && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

namespace {

DurableFileCalls* installedCalls = nullptr;

// Syncs the folder, so that the name a rename gave is on the disk too. A file system that
// cannot sync folders (EINVAL) keeps names as it may.
int syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    Descriptor directory{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.fd < 0)
        return -1;
    if (DurableFileCalls::current().sync(directory.fd, folder) != 0 && errno != EINVAL)
        return -1;
    return directory.close();
}

// The refusal of a write into a file: the system's reason, and what became of the file.
Refusal writeIntoRefusal(int error, const QString& whatBecameOfIt)
{
    return {RefusalCode::unwritable, systemReason(error) + QLatin1Char('\n') + whatBecameOfIt};
}

// Writes the bytes into the file itself, so that every name of it sees them. Not atomic, so the
// room for them is taken first (nothing is written when there is none), and a write that stops
// half-way (an error of the disk, a file-size limit) puts the old bytes back.
Done writeInto(const QString& target, const QByteArray& bytes)
{
    const QString leftAsItWas = QObject::tr("Nothing was written: the file is as it was.");
    Descriptor file{::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    struct stat status{};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0)
        return writeIntoRefusal(errno, leftAsItWas);
    if (!S_ISREG(status.st_mode))
        return writeIntoRefusal(EINVAL, leftAsItWas);
    // The old bytes, to be put back should the write stop half-way.
    QByteArray old;
    DurableFileCalls& calls = DurableFileCalls::current();
    if (!readUpTo(file.fd, status.st_size, old) || calls.reserve(file.fd, bytes.size()) != 0)
        return writeIntoRefusal(errno, leftAsItWas);
    if (overwrite(file.fd, bytes) && calls.sync(file.fd, target) == 0 && file.close() == 0)
        return {};
    const int error = errno;
    if (file.fd < 0)  // its close failed: the bytes are put back through a new one
        file.fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool restored = file.fd >= 0 && overwrite(file.fd, old) && calls.sync(file.fd, target) == 0;
    return writeIntoRefusal(error, restored ? QObject::tr("The old contents were written back: the file is as it was.")
                                            : QObject::tr("The old contents could not be written back: the file is "
                                                          "damaged."));
}

}  // namespace

bool isReplacementRefusedByFolder(const QString& path)
{
    struct stat file{}, folder{};
    const uid_t user = ::geteuid();
    return user != 0 && ::lstat(QFile::encodeName(path).constData(), &file) == 0
           && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
           && (folder.st_mode & S_ISVTX) && file.st_uid != user && folder.st_uid != user;
}

int hardLinkCount(const QString& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
               ? int(std::min<nlink_t>(status.st_nlink, nlink_t(std::numeric_limits<int>::max())))
               : 0;
}

Done writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options)
{
    // Through a symbolic link the file it names is replaced, and the link stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (isWriteProtected(target))
        return writeRefusal(EACCES);
    if (options.method == WriteMethod::WriteInto && QFileInfo::exists(target))
        return writeInto(target, bytes);
    struct stat old{};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    removeStaleTemporariesBeside(target);
    QString temporaryPath;
    Descriptor file{createTemporaryBeside(target, temporaryPath, kNewFileMode)};
    if (file.fd < 0)
        return writeRefusal(errno);
    // The lock stays held through this second descriptor until the file has its name.
    const Descriptor lockHolder{::fcntl(file.fd, F_DUPFD_CLOEXEC, 0)};
    const auto fail = [&temporaryPath] {
        const int error = errno;
        ::unlink(QFile::encodeName(temporaryPath).constData());
        return writeRefusal(error);
    };
    DurableFileCalls& calls = DurableFileCalls::current();
    if (lockHolder.fd < 0)
        return fail();
    const QString notKept = replacing ? keepOwnership(file.fd, old) : QString();
    // The mode after the owner: a change of owner clears the set-user and set-group bits.
    if (replacing && ::fchmod(file.fd, old.st_mode & 07777) != 0)
        return fail();
    if (!writeAll(file.fd, bytes) || calls.sync(file.fd, temporaryPath) != 0 || file.close() != 0)
        return fail();
    if (calls.rename(temporaryPath, target) != 0)
        return fail();
    if (syncFolderOf(target) != 0)
        return writeRefusal(errno);
    if (options.notice && !notKept.isEmpty())
        *options.notice = QObject::tr("\u201c%1\u201d was saved, but it could not keep %2: it now belongs to you.")
                              .arg(QFileInfo(target).fileName(), notKept);
    return {};
}

int DurableFileCalls::sync(int descriptor, const QString&)
{
    return ::fsync(descriptor);
}

int DurableFileCalls::changeOwner(int descriptor, uid_t owner, gid_t group)
{
    return ::fchown(descriptor, owner, group);
}

int DurableFileCalls::reserve(int descriptor, qint64 length)
{
    if (length == 0 || ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    // The blocks the file has count as room: they are written over.
    struct statvfs disk{};
    struct stat file{};
    if (::fstatvfs(descriptor, &disk) != 0 || ::fstat(descriptor, &file) != 0)
        return -1;
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize) + qint64(file.st_blocks) * 512;
    if (free >= length)
        return 0;
    errno = ENOSPC;
    return -1;
}

int DurableFileCalls::rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

DurableFileCalls& DurableFileCalls::current()
{
    static DurableFileCalls systemCalls;
    return installedCalls ? *installedCalls : systemCalls;
}

void DurableFileCalls::setCurrent(DurableFileCalls* calls)
{
    installedCalls = calls;
}

void ignoreWriteFailureSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace quorvel

#pragma once
// Whole files read and written safely: a read checks, before taking any byte, that the
// path names a regular file no larger than the caller allows (so a named pipe or a device
// cannot block or exhaust the application); a write replaces the file atomically, and a
// failure gives the system's reason.

#include "records/Outcome.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quorvel {

// How a reader says why it took no byte of a path that names no regular file, or a file larger
// than it allows (%1: the limit in MB); untranslated, as QT_TRANSLATE_NOOP leaves them.
struct FileReadWording
{
    const char* notARegularFile = QT_TRANSLATE_NOOP("QObject", "It is not a regular file.");
    const char* tooLarge = QT_TRANSLATE_NOOP("QObject", "It is larger than %1 MB.");
};

// Whether a read goes through a symbolic link to the file it names, or takes the link for no
// regular file (in a folder of the program's own, where a link is none of its files).
enum class SymbolicLinks { Follow, Refuse };

// The file's bytes when it is a regular file of at most maxSize bytes. Refused as unreadable
// with the system's reason when the system cannot read it, and as bad input, in the wording
// given, when the path names no regular file or a larger one.
[[nodiscard]] Outcome<QByteArray> readWholeFile(const QString& path, qint64 maxSize, const FileReadWording& wording = {},
                                                SymbolicLinks links = SymbolicLinks::Follow);

// Whether the path names an existing file this user may not write (its permissions lock it);
// a save would replace it only by the folder's leave, so it is asked about or refused.
[[nodiscard]] bool isWriteProtected(const QString& path);

// The regular file's number of names (hard links); 0 when it is none.
[[nodiscard]] int hardLinkCount(const QString& path);

// Whether the file's folder lets this user write into the file but not replace it: a folder of
// the sticky bit (as /tmp) lets only the owner of a file, or of the folder, rename or remove it.
[[nodiscard]] bool isReplacementRefusedByFolder(const QString& path);

// How a write changes an existing file: replace it with a new file (atomic; other names of it
// keep the old contents, and the new file is this user's where the old one's owner cannot be
// kept), or write into the file itself, which keeps its other names and its owner. Writing into
// it takes the room for the new bytes first and puts the old ones back when the write fails
// half-way, and its refusal says whether the file was left as it was.
enum class WriteMethod { Replace, WriteInto };

struct WriteOptions
{
    WriteMethod method = WriteMethod::Replace;
    // Receives, when the file replaced was another user's or group's and the new one could
    // not be given them, a sentence that says so; untouched otherwise.
    QString* notice = nullptr;
};

// Writes the bytes into a new file beside the path (a short temporary name in its folder),
// syncs it, gives it the old file's owner, group and mode as far as the process may, renames
// it over the path and syncs the folder: the old file stays byte for byte unless the whole
// write succeeded, and success is reported only once the new file and its name are on the
// disk. A write-protected file is not replaced. Refused with the system's reason. With
// WriteMethod::WriteInto an existing file is written into instead (see WriteMethod).
Done writeFileAtomically(const QString& path, const QByteArray& bytes, WriteOptions options = {});

// The calls that make an atomic write durable, replaceable so that tests can watch them or
// make them fail; each answers as the system call does (0, or -1 with errno set).
class DurableFileCalls
{
public:
    virtual ~DurableFileCalls() = default;
    // Flushes an open file or folder to the disk; `path` names it.
    virtual int sync(int descriptor, const QString& path);
    virtual int rename(const QString& from, const QString& to);
    virtual int changeOwner(int descriptor, uid_t owner, gid_t group);
    // Takes the disk's room for `length` bytes of the open file without changing its length or
    // contents; where the file system cannot, answers whether it has that room free.
    virtual int reserve(int descriptor, qint64 length);

    static DurableFileCalls& current();
    // Installs calls (not owned); nullptr goes back to the system's.
    static void setCurrent(DurableFileCalls* calls);
};

// The signals a failed write may raise instead of failing with a reason (a file-size limit
// exceeded, a pipe without a reader) are ignored, so that every write reports its failure.
void ignoreWriteFailureSignals();

}  // namespace quorvel

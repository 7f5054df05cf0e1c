#pragma once
// Runs a check on a file system of a few kilobytes of its own, which the check can fill: how a
// full disk looks to the code that writes. The check runs in a child process that mounts a
// tmpfs of that size over the test's folder in a mount namespace of its own (taking a user
// namespace first where the tests do not run as the superuser), so nothing outside the child
// sees it. The check reports what went wrong in words (empty when everything held): in the
// child, a test framework's assertions would be lost.

#include "support/unprivileged_user.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::test {

using SmallFileSystemRun = CheckRun;

namespace detail {

inline bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// This process in a mount namespace of its own, where it may mount: as the superuser, or as
// the superuser of a new user namespace.
inline bool ownMountNamespace()
{
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny")
           && writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
           && writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace detail

// `folder` (an empty folder of the test's own) becomes a file system of `bytes` bytes while the
// check runs once.
inline SmallFileSystemRun runOnSmallFileSystem(const QString& folder, qint64 bytes,
                                               const std::function<std::string()>& check)
{
    const std::string options = "size=" + std::to_string(bytes);
    return detail::checkInChild(
        [&] {
            return detail::ownMountNamespace() && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                   && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.c_str()) == 0;
        },
        check, "the system lets this process mount no file system of its own");
}

// Fills the file system of the folder to its last byte with a file of that name.
inline void fillDisk(const QString& filler)
{
    const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray block(4096, 'f');
    for (qsizetype size = block.size(); fd >= 0 && size > 0; size /= 2)
        while (::write(fd, block.constData(), size_t(size)) == ssize_t(size)) {
        }
    if (fd >= 0)
        ::close(fd);
}

}  // namespace quorvel::test

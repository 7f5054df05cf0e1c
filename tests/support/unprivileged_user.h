#pragma once
// Runs a check as a user whom file permissions bind. Not the superuser: in this process.
// The superuser (as CI runs): in a child process that hands the test's folder to the user
// "nobody" and drops to that user first; the check's findings come back through a pipe.
// The check reports what went wrong in words (empty when everything held): in the child,
// a test framework's assertions would be lost.

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::test {

// How a check run in a setting of its own went.
struct CheckRun
{
    bool ran = false;
    std::string whyNot;    // why the check could not run in that setting
    std::string findings;  // what the check found wrong; empty when everything held
};
using UnprivilegedRun = CheckRun;

namespace detail {

inline bool handOver(const QString& folder, uid_t uid, gid_t gid)
{
    bool handed = ::lchown(QFile::encodeName(folder).constData(), uid, gid) == 0;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        handed = ::lchown(QFile::encodeName(entries.next()).constData(), uid, gid) == 0 && handed;
    return handed;
}

inline void writeWhole(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

inline std::string readWhole(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

// Runs the check once in a child process, once `enter` has set the child up, and brings back
// what it found; a child that could not enter reports `whyNot`.
inline CheckRun checkInChild(const std::function<bool()>& enter, const std::function<std::string()>& check,
                             const std::string& whyNot)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, "no pipe to a child process", {}};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {false, "no child process", {}};
    }
    if (child == 0) {
        ::close(channel[0]);
        // The first byte tells whether the check ran ('R') or the child could not be set up ('N').
        writeWhole(channel[1], enter() ? "R" + check() : std::string("N"));
        ::_exit(0);  // none of the parent's clean-up runs twice
    }
    ::close(channel[1]);
    const std::string report = readWhole(channel[0]);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || report.empty())
        return {true, {}, "the check's process ended abnormally"};
    if (report[0] == 'N')
        return {false, whyNot, {}};
    return {true, {}, report.substr(1)};
}

}  // namespace detail

// `folder` is where the check works (handed to the user in the child); the check runs once.
// `prepare`, when given, runs as the superuser in the child once the folder is handed over (to
// give some of it to other users), and must succeed; it makes the check one that only the
// superuser can run, which is skipped otherwise.
inline UnprivilegedRun runAsUnprivilegedUser(const QString& folder, const std::function<std::string()>& check,
                                             const std::function<bool()>& prepare = {})
{
    if (::geteuid() != 0 && prepare)
        return {false, "the check's files must belong to other users, which only the superuser can give them", {}};
    if (::geteuid() != 0)
        return {true, {}, check()};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return {false, "running as the superuser, and the machine has no user \"nobody\" to drop to", {}};
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    return detail::checkInChild(
        [&] {
            return detail::handOver(folder, uid, gid) && (!prepare || prepare()) && ::setgroups(0, nullptr) == 0
                   && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
        },
        check, "running as the superuser, and the user \"nobody\" could not be taken on");
}

}  // namespace quorvel::test

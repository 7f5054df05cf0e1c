#pragma once

// The process's resident memory as Linux reports it, for tests and benchmarks that bound what
// an operation holds at its peak: reset the peak, run the operation, read the peak.

#include <QByteArray>
#include <QFile>

#include <malloc.h>

#include <optional>

namespace quorvel::test {

namespace detail {

// The value of a "Name:   1234 kB" line of /proc/self/status, in bytes.
inline std::optional<qint64> statusBytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        const QList<QByteArray> fields = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        return ok ? std::optional<qint64>(kilobytes * 1024) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace detail

// The resident memory now.
inline std::optional<qint64> residentBytes()
{
    return detail::statusBytes("VmRSS");
}

// The highest resident memory since the process started or since resetPeakResident().
inline std::optional<qint64> peakResidentBytes()
{
    return detail::statusBytes("VmHWM");
}

// Brings the peak down to the resident memory now; false where the system does not allow it.
inline bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// How far the resident memory rose above its level before `operation` while it ran; none where
// the system cannot tell. Memory freed before is given back first, so that the operation
// cannot hide what it takes in pages the process kept.
template <class Operation>
std::optional<qint64> peakRiseDuring(Operation&& operation)
{
    malloc_trim(0);
    if (!resetPeakResident())
        return std::nullopt;
    const std::optional<qint64> before = residentBytes();
    operation();
    const std::optional<qint64> peak = peakResidentBytes();
    if (!before || !peak)
        return std::nullopt;
    return *peak - *before;
}

}  // namespace quorvel::test

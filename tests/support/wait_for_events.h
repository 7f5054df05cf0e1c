#pragma once

// Waiting for what a window system or window manager does in its own time: the event loop
// runs until the awaited state holds. The bound only keeps a state that never comes from
// hanging the suite; it is long enough for a machine under heavy load, and a wait that
// succeeds ends as soon as its state holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace quorvel::test {

inline constexpr int kEventWaitBoundMs = 60'000;

// Runs the event loop until `done` holds (or the bound has passed); answers `done()`.
inline bool waitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kEventWaitBoundMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

}  // namespace quorvel::test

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

// Runs the event loop until `done` holds (or the bound has passed); answers whether it held.
// `done` is asked once per round: a state read from another process (the window manager's
// stacking order, say) can change between two readings, and the one that ended the wait is
// the answer.
inline bool waitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kEventWaitBoundMs);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
}

}  // namespace quorvel::test

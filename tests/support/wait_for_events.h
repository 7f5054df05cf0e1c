#pragma once

// Waiting for what a window system or window manager does in its own time: the event loop
// runs until the awaited state holds. The bound only keeps a state that never comes from
// hanging the suite; it is long enough for a machine under heavy load, and a wait that
// succeeds ends as soon as its state holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace quorvel::test {

inline constexpr int kEventWaitBoundMs = 60'000;
// A state that changes with no event in this process (a file another process writes, say) is
// looked at again after this long at most; events that never stop (a timer of no interval)
// have it looked at no more often than the shorter time.
inline constexpr int kRecheckMs = 50;
inline constexpr int kShortestRecheckMs = 5;

// Runs the event loop until `done` holds (or the bound has passed); answers whether it held.
// `done` is asked again after each batch of events: the application's own, and what the window
// manager changes on the X server (window_manager_state.h wakes the loop for those). `done` is
// asked once per pass: a state read from another process (the window manager's stacking order,
// say) can change between two readings, and the one that ended the wait is the answer.
inline bool waitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kEventWaitBoundMs);
    QTimer recheck;
    recheck.start(kRecheckMs);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        const QDeadlineTimer shortest(kShortestRecheckMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (const qint64 left = shortest.remainingTime(); left > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(left));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace quorvel::test

/*
 * Keeps one list of observers and delivers each posted notification synchronously, in registration
 * order, to the observers registered under its name. Each post first drops observers whose owner
 * was destroyed, then snapshots recipient ids so that handlers can add or remove observers during
 * delivery.
 */
#include "records/NotificationCenter.h"

#include <algorithm>

namespace quorvel {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, QObject* owner, Handler handler)
{
    // Ids start at 1 and only increase, so removing by id never hits a later observation.
    const ObserverId id = mNextId++;
    // `owned` separates "no owner given" from an owner that was given and later destroyed, which
    // nulls the QPointer.
    mObservers.push_back(Observer{id, name, owner != nullptr, owner, std::move(handler)});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::erase_if(mObservers, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name)
{
    std::erase_if(mObservers, [&](const Observer& o) {
        // Only owned observers match; an empty name removes all of that owner's observations.
        return o.owned && o.owner == owner && (name.isEmpty() || o.name == name);
    });
}

void NotificationCenter::postNotification(const QString& name, QObject* object, const Dictionary& userInfo)
{
    postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification)
{
    std::erase_if(mObservers, [this](const Observer& o) { return !isLive(o); });

    // The observers present now, by id: a handler may add or remove observers.
    std::vector<ObserverId> recipients;
    for (const Observer& o : mObservers)
        if (o.name == notification.name)
            recipients.push_back(o.id);

    for (ObserverId id : recipients) {
        const auto found = std::find_if(mObservers.begin(), mObservers.end(), [id](const Observer& o) { return o.id == id; });
        // Looked up again because an earlier handler may have removed this observer or destroyed
        // its owner.
        if (found == mObservers.end() || !isLive(*found))
            continue;
        // The copy keeps the handler's captures alive even if the handler erases its own entry.
        const Handler handler = found->handler;  // the observer may be removed while it runs
        handler(notification);
    }
}

}  // namespace quorvel

#pragma once

// What a window manager says of the application's windows, read with xprop as a desktop's
// tools read it: the stacking order and the active window on the root window, each window's
// own properties (its type, state, allowed actions, the window it is transient for). Only
// meaningful on an X server under a window manager (run_under_window_manager.sh).

#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quorvel::test {

// Whether the program runs on Qt's offscreen platform, where no window manager stacks,
// activates or decorates anything.
inline bool isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// What xprop prints for the properties of the window (the root window for 0).
inline QString xprop(WId window, const QStringList& properties)
{
    QProcess process;
    const QStringList target = window ? QStringList{QStringLiteral("-id"), QString::number(window)}
                                      : QStringList{QStringLiteral("-root")};
    process.start(QStringLiteral("xprop"), target + properties);
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The windows listed in a property of the root window, in its order.
inline QList<WId> rootWindowList(const QString& property)
{
    QList<WId> windows;
    const QString listing = xprop(0, {property});
    for (const QString& id : listing.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows << id.trimmed().toULongLong(nullptr, 16);
    return windows;
}

// The window manager's stacking order of the application's windows, bottom first.
inline QList<WId> stackingOrder()
{
    return rootWindowList(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
}

// Whether the window manager holds the window as its active one. Qt's own idea of the active
// window can lag behind on a loaded machine, and keeps a window that a window manager took
// the focus from without telling it.
inline bool isActiveForWindowManager(const QWidget* window)
{
    return rootWindowList(QStringLiteral("_NET_ACTIVE_WINDOW")) == QList<WId>{window->winId()};
}

inline bool isStackedAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype up = order.indexOf(upper->winId());
    const qsizetype down = order.indexOf(lower->winId());
    return up >= 0 && down >= 0 && up > down;
}

// The window the window manager keeps the window with (WM_TRANSIENT_FOR); 0 for none.
inline WId transientFor(const QWidget* window)
{
    const QString property = xprop(window->winId(), {QStringLiteral("WM_TRANSIENT_FOR")});
    return property.contains(QLatin1Char('#')) ? property.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16)
                                               : 0;
}

// Whether the window manager has the window iconified (hidden by a minimise).
inline bool isIconifiedForWindowManager(const QWidget* window)
{
    return xprop(window->winId(), {QStringLiteral("_NET_WM_STATE")}).contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
}

}  // namespace quorvel::test

#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace quorvel {

namespace {

int shownBusyCursors = 0;

bool hasCursors()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void pushBusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++shownBusyCursors;
}

void popBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
    --shownBusyCursors;
}

}  // namespace

BusyCursor::BusyCursor() : mShown(hasCursors())
{
    if (mShown)
        pushBusyCursor();
}

BusyCursor::~BusyCursor()
{
    if (mShown)
        popBusyCursor();
}

BusyCursor::Suspension::Suspension() : mSuspended(shownBusyCursors)
{
    for (int i = 0; i < mSuspended; ++i)
        popBusyCursor();
}

BusyCursor::Suspension::~Suspension()
{
    for (int i = 0; i < mSuspended; ++i)
        pushBusyCursor();
}

}  // namespace quorvel

#pragma once

// What a window manager says of the application's windows, read from the X server as a
// desktop's tools read it: the stacking order and the active window on the root window, each
// window's own properties (its type, state, allowed actions, the window it is transient for).
// The reads go over a connection of the tests' own, which also hears every change of the root
// window's properties: a wait (wait_for_events.h) wakes when the window manager restacks or
// activates a window. Only meaningful on an X server under a window manager
// (run_under_window_manager.sh); on the offscreen platform every read answers nothing.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

namespace quorvel::test {

// Whether the program runs on Qt's offscreen platform, where no window manager stacks,
// activates or decorates anything.
bool isOffscreen();

// The window manager's stacking order of the application's windows, bottom first.
QList<WId> stackingOrder();

// Whether the window manager holds the window as its active one. Qt's own idea of the active
// window can lag behind on a loaded machine, and keeps a window that a window manager took
// the focus from without telling it.
bool isActiveForWindowManager(const QWidget* window);

bool isStackedAbove(const QWidget* upper, const QWidget* lower);

// The window the window manager keeps the window with (WM_TRANSIENT_FOR); 0 for none.
WId transientFor(const QWidget* window);

// Whether the window manager has the window iconified (hidden by a minimise).
bool isIconifiedForWindowManager(const QWidget* window);

// The names of the atoms a property of the window lists (_NET_WM_WINDOW_TYPE, _NET_WM_ALLOWED_ACTIONS).
QStringList atomNames(const QWidget* window, const char* property);

// The 32-bit numbers a property of the window holds (_MOTIF_WM_HINTS).
QList<std::uint32_t> cardinals(const QWidget* window, const char* property);

// The window's frame as the window manager drew it, in the X server's own words: the window's
// place on the root window grown by the frame's extents (_NET_FRAME_EXTENTS). Empty until the
// window manager has framed the window, and on the offscreen platform. Qt's frameGeometry()
// can keep a frame it read before the window manager was done: Qt reads the extents again
// only when the window itself is moved or resized, which a window that stays put never is.
QRect frameForWindowManager(const QWidget* window);

// The window's frame as the user sees it: the window manager's (above) under an X server, Qt's
// own on the offscreen platform.
QRect frameAsShown(const QWidget* window);

// Asks the window manager to activate the window (and raise it) as a user's choice, as a pager or
// task bar does: no focus-stealing rule of the window manager's refuses it, as none refuses a
// click. Answers whether the request went out; false on the offscreen platform.
bool activateAsUser(const QWidget* window);

// Presses the keys, one after the other, and lets them go in the same order, as the user's
// keyboard does: through the X server, so that the window manager sees them first (Alt+Tab is
// its own). The last key down, the modifiers go up: a window manager whose binding took the
// keyboard at that key hears them, however late it grabs the keyboard for itself. Keys given
// as X key symbols (XK_Alt_L 0xffe9, XK_Tab 0xff09). Answers whether the server took them;
// false on the offscreen platform.
bool pressKeysOnServer(const QList<std::uint32_t>& keySymbols);

// Holds the window manager still while it lives, as a window manager kept busy on a loaded
// machine is: what the program asks of it (framing a window, placing, activating it) waits
// until resume() or the end. Holds nothing on the offscreen platform, nor when the window
// manager's process is not known (run_under_window_manager.sh names it).
class WindowManagerPause
{
public:
    WindowManagerPause();
    ~WindowManagerPause();
    WindowManagerPause(const WindowManagerPause&) = delete;
    WindowManagerPause& operator=(const WindowManagerPause&) = delete;

    bool holds() const { return mProcess > 0; }
    void resume();

private:
    int mProcess = 0;
};

inline constexpr std::uint32_t kKeySymbolAltLeft = 0xffe9;
inline constexpr std::uint32_t kKeySymbolTab = 0xff09;

}  // namespace quorvel::test

#include "support/window_manager_state.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/types.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace quorvel::test {

namespace {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPointer<Reply> owned(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// The tests' own connection to the application's X server. It asks to hear of every change of
// the root window's properties (the stacking order, the active window): each such event wakes
// the event loop of a test waiting for the window manager.
class ServerConnection
{
public:
    // The connection, made on first use; none on the offscreen platform or without a server.
    static ServerConnection* get()
    {
        static std::unique_ptr<ServerConnection> connection = make();
        if (connection)
            connection->watchEvents();
        return connection.get();
    }

    ~ServerConnection()
    {
        delete mNotifier.data();
        xcb_disconnect(mConnection);
    }

    xcb_window_t root() const { return mRoot; }

    xcb_atom_t atom(const char* name)
    {
        const QByteArray key(name);
        if (const auto found = mAtoms.constFind(key); found != mAtoms.cend())
            return *found;
        const auto reply = owned(
            xcb_intern_atom_reply(mConnection, xcb_intern_atom(mConnection, 0, uint16_t(key.size()), name), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        mAtoms.insert(key, atom);
        return atom;
    }

    QString atomName(xcb_atom_t atom)
    {
        const auto reply = owned(xcb_get_atom_name_reply(mConnection, xcb_get_atom_name(mConnection, atom), nullptr));
        if (!reply)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    // The 32-bit items of a property of any type; none when the window has no such property.
    QList<std::uint32_t> property(xcb_window_t window, const char* name)
    {
        const xcb_atom_t property = atom(name);
        QList<std::uint32_t> items;
        if (property == XCB_ATOM_NONE)
            return items;
        const auto reply = owned(xcb_get_property_reply(
            mConnection, xcb_get_property(mConnection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr));
        dropQueuedEvents();
        if (!reply || reply->format != 32)
            return items;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            items << values[i];
        return items;
    }

    // The window's place on the root window, as the server has it now; empty when it has none.
    QRect placeOnRoot(xcb_window_t window)
    {
        const auto size = owned(xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, window), nullptr));
        const auto place = owned(xcb_translate_coordinates_reply(
            mConnection, xcb_translate_coordinates(mConnection, window, mRoot, 0, 0), nullptr));
        dropQueuedEvents();
        if (!size || !place)
            return {};
        return QRect(place->dst_x, place->dst_y, size->width, size->height);
    }

    bool sendToRoot(xcb_window_t window, const char* message, const std::array<std::uint32_t, 5>& data)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(message);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(mConnection, 0, mRoot,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(mConnection);
        return !xcb_connection_has_error(mConnection);
    }

    bool pressKeys(const QList<std::uint32_t>& keySymbols)
    {
        QList<xcb_keycode_t> codes;
        for (const std::uint32_t symbol : keySymbols) {
            const xcb_keycode_t code = keyCode(symbol);
            if (code == 0)
                return false;
            codes << code;
        }
        for (const xcb_keycode_t code : codes)
            xcb_test_fake_input(mConnection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (const xcb_keycode_t code : codes)
            xcb_test_fake_input(mConnection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // A round trip: the server has taken the keys once it answers.
        free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
        return !xcb_connection_has_error(mConnection);
    }

private:
    ServerConnection(xcb_connection_t* connection, xcb_window_t root) : mConnection(connection), mRoot(root)
    {
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &events);
        xcb_flush(mConnection);
    }

    static std::unique_ptr<ServerConnection> make()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        return std::unique_ptr<ServerConnection>(new ServerConnection(connection, screens.data->root));
    }

    // Wakes the event loop whenever the server has sent an event; made again for an
    // application made after the one before had gone (the notifier goes with it).
    void watchEvents()
    {
        if (mNotifier || !QCoreApplication::instance())
            return;
        mNotifier = new QSocketNotifier(xcb_get_file_descriptor(mConnection), QSocketNotifier::Read,
                                        QCoreApplication::instance());
        QObject::connect(mNotifier, &QSocketNotifier::activated, mNotifier, [this] { dropEvents(); });
    }

    // The events only wake the waits; what changed is read again.
    void dropEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(mConnection))
            free(event);
    }
    void dropQueuedEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(mConnection))
            free(event);
    }

    xcb_keycode_t keyCode(std::uint32_t keySymbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(mConnection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto reply = owned(xcb_get_keyboard_mapping_reply(
            mConnection, xcb_get_keyboard_mapping(mConnection, setup->min_keycode, uint8_t(count)), nullptr));
        if (!reply)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int perCode = reply->keysyms_per_keycode;
        for (int code = 0; code < count; ++code)
            for (int column = 0; column < perCode; ++column)
                if (symbols[code * perCode + column] == keySymbol)
                    return xcb_keycode_t(setup->min_keycode + code);
        return 0;
    }

    xcb_connection_t* mConnection;
    xcb_window_t mRoot;
    QHash<QByteArray, xcb_atom_t> mAtoms;
    QPointer<QSocketNotifier> mNotifier;
};

QList<std::uint32_t> rootProperty(const char* name)
{
    ServerConnection* server = ServerConnection::get();
    return server ? server->property(server->root(), name) : QList<std::uint32_t>{};
}

QList<std::uint32_t> windowProperty(const QWidget* window, const char* name)
{
    ServerConnection* server = ServerConnection::get();
    return server ? server->property(xcb_window_t(window->winId()), name) : QList<std::uint32_t>{};
}

}  // namespace

bool isOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QList<WId> stackingOrder()
{
    QList<WId> windows;
    for (const std::uint32_t window : rootProperty("_NET_CLIENT_LIST_STACKING"))
        windows << WId(window);
    return windows;
}

bool isActiveForWindowManager(const QWidget* window)
{
    return rootProperty("_NET_ACTIVE_WINDOW") == QList<std::uint32_t>{std::uint32_t(window->winId())};
}

bool isStackedAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype up = order.indexOf(upper->winId());
    const qsizetype down = order.indexOf(lower->winId());
    return up >= 0 && down >= 0 && up > down;
}

WId transientFor(const QWidget* window)
{
    const QList<std::uint32_t> owner = windowProperty(window, "WM_TRANSIENT_FOR");
    return owner.isEmpty() ? 0 : WId(owner.front());
}

bool isIconifiedForWindowManager(const QWidget* window)
{
    return atomNames(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

QStringList atomNames(const QWidget* window, const char* property)
{
    QStringList names;
    if (ServerConnection* server = ServerConnection::get())
        for (const std::uint32_t atom : server->property(xcb_window_t(window->winId()), property))
            names << server->atomName(atom);
    return names;
}

QList<std::uint32_t> cardinals(const QWidget* window, const char* property)
{
    return windowProperty(window, property);
}

QRect frameForWindowManager(const QWidget* window)
{
    ServerConnection* server = ServerConnection::get();
    // Left, right, top and bottom, set by the window manager as it frames the window.
    const QList<std::uint32_t> extents = windowProperty(window, "_NET_FRAME_EXTENTS");
    if (!server || extents.size() != 4)
        return {};
    const QRect place = server->placeOnRoot(xcb_window_t(window->winId()));
    if (place.isEmpty())
        return {};
    return place.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QRect frameAsShown(const QWidget* window)
{
    return isOffscreen() ? window->frameGeometry() : frameForWindowManager(window);
}

bool activateAsUser(const QWidget* window)
{
    ServerConnection* server = ServerConnection::get();
    // Source 2: a pager's request, made for the user.
    constexpr std::uint32_t kFromPager = 2;
    return server && server->sendToRoot(xcb_window_t(window->winId()), "_NET_ACTIVE_WINDOW",
                                        {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
}

bool pressKeysOnServer(const QList<std::uint32_t>& keySymbols)
{
    ServerConnection* server = ServerConnection::get();
    return server && server->pressKeys(keySymbols);
}

WindowManagerPause::WindowManagerPause()
{
    const int process = qEnvironmentVariableIntValue("QUORVEL_TEST_WINDOW_MANAGER_PID");
    if (!isOffscreen() && process > 0 && kill(pid_t(process), SIGSTOP) == 0)
        mProcess = process;
}

WindowManagerPause::~WindowManagerPause()
{
    resume();
}

void WindowManagerPause::resume()
{
    if (mProcess > 0)
        kill(pid_t(mProcess), SIGCONT);
    mProcess = 0;
}

}  // namespace quorvel::test

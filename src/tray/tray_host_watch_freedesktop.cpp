/*
 * Follows two kinds of tray host, a D-Bus service name and the owner of an X11 selection, and
 * counts a host as present while either is there. The constructor reads both states once; from
 * then on D-Bus signals and native X events update one flag each. A change stores its flag first
 * and then runs a shared callback, which emits host_changed with the combined answer, so a signal
 * can repeat the previous value.
 */
#include "tray_host_watch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace velmaris {
namespace {

// The StatusNotifierItem tray (KDE Plasma, GNOME's AppIndicator, XFCE, LXQt).
const QString SNI_WATCHER = QStringLiteral("org.kde.StatusNotifierWatcher");

// The XEmbed tray: whoever owns the selection _NET_SYSTEM_TRAY_S<screen>. XFixes reports each
// change of owner, the owner's window destroyed, or its client gone.
class XembedOwner : public QAbstractNativeEventFilter {
public:
    // Each early return leaves the object reporting no host, with no filter installed. The
    // connection stays the caller's, and on_change is not called from here.
    XembedOwner(xcb_connection_t* connection, std::function<void()> on_change)
        : _connection(connection), _on_change(std::move(on_change)) {
        const int screen_number = default_screen_number();
        const xcb_screen_t* screen = nth_screen(screen_number);
        const auto* xfixes = xcb_get_extension_data(_connection, &xcb_xfixes_id);
        if (!screen || !xfixes || !xfixes->present) return;
        // XFixes answers only clients that said which version they speak.
        std::free(xcb_xfixes_query_version_reply(
            _connection, xcb_xfixes_query_version(_connection, 5, 0), nullptr));
        // The X server assigns an extension's event numbers at run time, so the type to match is a
        // sum: with first_event 87 and the notify offset 0 it is 87.
        _notify_type = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen_number);
        // The 0 for only_if_exists creates the atom even when no tray has used it yet, so a host
        // that starts later is noticed too.
        auto* atom = xcb_intern_atom_reply(
            _connection,
            xcb_intern_atom(_connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        if (!atom) return;
        _selection = atom->atom;
        std::free(atom);
        xcb_xfixes_select_selection_input(
            _connection, screen->root, _selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // Asked after subscribing, so an owner change between the two requests still comes as an
        // event. No reply counts as no host.
        auto* owner = xcb_get_selection_owner_reply(
            _connection, xcb_get_selection_owner(_connection, _selection), nullptr);
        _present = owner && owner->owner != XCB_NONE;
        std::free(owner);
        xcb_flush(_connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XembedOwner() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool present() const { return _present; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || _selection == XCB_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent with SendEvent: 0xd7 and 0x57 both match type 87.
        if ((event->response_type & 0x7f) != _notify_type) return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != _selection) return false;
        // Only a new owner keeps the tray; a destroyed window or a closed client ends it.
        _present = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                   notify->owner != XCB_NONE;
        _on_change();
        return false;  // Qt's own tray code watches the same owner
    }

private:
    static int default_screen_number() {
        char* host = nullptr;
        int display = 0, screen = 0;
        // Reads DISPLAY: ":0.1" gives screen 1, ":0" gives 0, and a name that cannot be parsed
        // falls back to 0.
        if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
        std::free(host);
        return screen;
    }

    // Counts n down along the roots: for 1 the first is skipped and the second returned. Null when
    // there is no such screen.
    const xcb_screen_t* nth_screen(int n) const {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(_connection));
        for (; it.rem; --n, xcb_screen_next(&it))
            if (n == 0) return it.data;
        return nullptr;
    }

    xcb_connection_t* _connection;
    std::function<void()> _on_change;
    xcb_atom_t _selection = XCB_NONE;
    uint8_t _notify_type = 0;
    bool _present = false;
};

}  // namespace

struct TrayHostWatch::Sources {
    // Null when not running on X11; sni_present likewise stays false without a session bus.
    std::unique_ptr<XembedOwner> xembed;
    bool sni_present = false;
};

TrayHostWatch::TrayHostWatch(QObject* parent)
    : QObject(parent), _sources(std::make_unique<Sources>()) {
    auto report = [this] { emit host_changed(host_present()); };
    auto* app = qGuiApp;
    // Only on X11 itself: other platforms (offscreen, for one) may answer with no connection.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb"))
        _sources->xembed = std::make_unique<XembedOwner>(x11->connection(), report);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        // The watcher tells only of later changes, so the starting state is asked for here.
        _sources->sni_present = bus.interface()->isServiceRegistered(SNI_WATCHER);
        auto* watcher = new QDBusServiceWatcher(
            SNI_WATCHER, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
            this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this, report] {
            _sources->sni_present = true;
            report();
        });
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this, report] {
            _sources->sni_present = false;
            report();
        });
    }
}

// Defined here because unique_ptr needs the complete Sources to delete it; that also unregisters
// the X event filter.
TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::host_present() const {
    return _sources->sni_present || (_sources->xembed && _sources->xembed->present());
}

}  // namespace velmaris

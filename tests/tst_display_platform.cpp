// How the program goes in each session, decided once at its start: the display platform it
// asks Qt for, and whether its window becomes a layer surface.
#include "display/display_platform.h"

#include <QtTest>

using velmaris::display::DisplayChoice;
using velmaris::display::SessionEnvironment;

// Lets a QVariant hold the type, which is how Qt Test stores a row's cells; addColumn and QFETCH
// below need it.
Q_DECLARE_METATYPE(DisplayChoice)

class DisplayPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void display_platform_for_data();
    void display_platform_for();
};

// Qt Test pairs this with the test of the same name without "_data" and runs that test once for
// each row.
void DisplayPlatformTest::display_platform_for_data() {
    // A row's values are streamed in the order of these columns, and Qt Test checks their types as
    // they arrive: hence QByteArray(...) in the cells rather than bare literals. The names are
    // what QFETCH looks up at run time, so a rename has to be made in both functions.
    QTest::addColumn<QByteArray>("qt_qpa_platform");
    QTest::addColumn<QByteArray>("session_type");
    QTest::addColumn<QByteArray>("wayland_display");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("offers_layer_shell");
    QTest::addColumn<bool>("kwin");
    QTest::addColumn<DisplayChoice>("expected");
    QTest::addColumn<bool>("asks_compositor");  // whether the registry is looked at at all

    // users_layer differs from layer only in its platform: left unset, since the user has already
    // named one, while the layer surface is still wanted.
    const DisplayChoice qt_own{}, xwayland{QByteArray("xcb"), false},
        layer{QByteArray("wayland"), true}, users_layer{std::nullopt, true};
    // clang-format off
    //                                           QT_QPA_PLATFORM  XDG_SESSION_TYPE WAYLAND_DISPLAY DISPLAY layer-shell KWin
    QTest::newRow("X11 session")              << QByteArray()  << QByteArray("x11")     << QByteArray()            << QByteArray(":0") << true  << false << qt_own   << false;
    // The layer-shell column is true here and in the row above, yet the compositor is not to be
    // asked: what it would offer must not change the choice.
    QTest::newRow("no display at all")        << QByteArray()  << QByteArray()          << QByteArray()            << QByteArray()     << true  << false << qt_own   << false;
    QTest::newRow("sway: layer-shell")        << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0") << true  << false << layer    << true;
    QTest::newRow("layer-shell, no XWayland") << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray()     << true  << false << layer    << true;
    // WAYLAND_DISPLAY alone is enough for the compositor to be asked, with no XDG_SESSION_TYPE.
    QTest::newRow("no session type named")    << QByteArray()  << QByteArray()          << QByteArray("wayland-1") << QByteArray()     << true  << false << layer    << true;
    QTest::newRow("mutter: XWayland")         << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false << false << xwayland << true;
    // Differs from mutter's row only in the empty DISPLAY: with no X server to go to, xcb is not
    // asked for.
    QTest::newRow("neither: plain Wayland")   << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray()     << false << false << qt_own   << true;
    // KWin keeps an X11 window above: XWayland first, its layer-shell only without XWayland.
    QTest::newRow("KWin: XWayland")           << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":1") << true  << true  << xwayland << true;
    QTest::newRow("KWin, no XWayland")        << QByteArray()  << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray()     << true  << true  << layer    << true;
    // Without WAYLAND_DISPLAY nothing is asked: Qt's own default socket is not looked for.
    QTest::newRow("session type alone, X")    << QByteArray()  << QByteArray("wayland") << QByteArray()            << QByteArray(":0") << true  << false << xwayland << false;
    QTest::newRow("session type alone")       << QByteArray()  << QByteArray("wayland") << QByteArray()            << QByteArray()     << true  << false << qt_own   << false;
    // The user's platform stands; Wayland's is a layer surface where the compositor offers it.
    QTest::newRow("user: xcb")                << QByteArray("xcb")         << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0") << true  << false << qt_own      << false;
    QTest::newRow("user: wayland, offered")   << QByteArray("wayland")     << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0") << true  << false << users_layer << true;
    // The environment of "KWin: XWayland" but for the user's platform, which outweighs the
    // preference for XWayland.
    QTest::newRow("user: wayland, KWin")      << QByteArray("wayland")     << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":1") << true  << true  << users_layer << true;
    QTest::newRow("user: wayland-egl")        << QByteArray("wayland-egl") << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray()     << true  << false << users_layer << true;
    // DISPLAY is set, but there is no falling back to xcb against the user's word.
    QTest::newRow("user: wayland, not")       << QByteArray("wayland")     << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false << false << qt_own      << true;
    QTest::newRow("user: wayland;xcb")        << QByteArray("wayland;xcb") << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0") << true  << false << users_layer << true;
    // In a list the first entry decides: "wayland;xcb" above asks the compositor, this one does
    // not.
    QTest::newRow("user: xcb;wayland")        << QByteArray("xcb;wayland") << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0") << true  << false << qt_own      << false;
    QTest::newRow("user: offscreen")          << QByteArray("offscreen")   << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray()     << true  << false << qt_own      << false;
    QTest::newRow("user: wayland, no socket") << QByteArray("wayland")     << QByteArray("wayland") << QByteArray()            << QByteArray()     << true  << false << qt_own      << false;
    // clang-format on
}

void DisplayPlatformTest::display_platform_for() {
    QFETCH(QByteArray, qt_qpa_platform);
    QFETCH(QByteArray, session_type);
    QFETCH(QByteArray, wayland_display);
    QFETCH(QByteArray, display);
    QFETCH(bool, offers_layer_shell);
    QFETCH(bool, kwin);
    QFETCH(DisplayChoice, expected);
    QFETCH(bool, asks_compositor);
    int asked = 0;
    // The four environment fields share one type, so two swapped here would still compile. The
    // lambda answers in the compositor's place from the row's two flags, and counts its calls; no
    // Wayland session is needed.
    const DisplayChoice choice = velmaris::display::display_platform_for(
        SessionEnvironment{qt_qpa_platform, session_type, wayland_display, display}, [&] {
            ++asked;
            return velmaris::display::CompositorOffers{offers_layer_shell, kwin};
        });
    // Compared field by field, so that a failure tells the platform from the layer surface.
    QCOMPARE(choice.platform, expected.platform);
    QCOMPARE(choice.layer_shell, expected.layer_shell);
    // An exact count: a second look at the registry fails the row just as a needless first one
    // does.
    QCOMPARE(asked, asks_compositor ? 1 : 0);
}

// Without a QGuiApplication no platform plugin is loaded, so the test runs with no display,
// whatever QT_QPA_PLATFORM says around it.
QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "tst_display_platform.moc"

// The Windows program as its users get it (the portable folder, and the installer), under Wine
// on Xvfb with openbox, in a network namespace of the test's own. Each test has a Wine prefix
// of its own, copied from one made once, so that its wineserver, and with it Wine's ping,
// starts inside the namespace. Run by scripts/windows/test.sh.
#include "netns.h"
#include "program.h"
#include "trays.h"
#include "x11.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;
namespace x = testkit::x;

namespace {

QString windows_build() {
    return qEnvironmentVariable("VELMARIS_WINDOWS_BUILD");
}

// A path of this machine as Wine's programs see it: on drive Z.
QString windows_path(const QString& path) {
    return QStringLiteral("Z:") + QString(path).replace(u'/', u'\\');
}

QString wine64() {
    return QStandardPaths::findExecutable(QStringLiteral("wine64"),
                                          {QStringLiteral("/usr/lib/wine")});
}

// A Wine prefix of the test's own; its wineserver is ended with it.
class Prefix {
public:
    Prefix() {
        _path = _dir.filePath(QStringLiteral("prefix"));
        testkit::run_ok(QStringLiteral("cp"),
                        {"-a", windows_build() + QStringLiteral("/wine-base"), _path});
    }
    ~Prefix() {
        QProcess server;
        server.setProcessEnvironment(environment());
        server.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        server.waitForFinished(10000);
    }
    QString path() const { return _path; }
    QString drive_c() const { return _path + QStringLiteral("/drive_c"); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEPREFIX"), _path);
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env.insert(QStringLiteral("WINEDLLOVERRIDES"),
                   QStringLiteral("winemenubuilder.exe,mscoree,mshtml=d"));
        return env;
    }
    // Runs a Windows program of this prefix to its end.
    int run(const QStringList& args, std::chrono::milliseconds timeout = 60s) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(wine64(), args);
        if (!process.waitForFinished(static_cast<int>(timeout.count()))) return -1;
        return process.exitCode();
    }

private:
    QTemporaryDir _dir;
    QString _path;
};

// The monitor from the portable folder, started in a folder of its own with `config`.
struct WineMonitor {
    explicit WineMonitor(const QByteArray& config) : program(config) {
        program.set_program(windows_build() + QStringLiteral("/deploy/velmaris-monitor.exe"));
        program.run_through(wine64(), {});
        for (const char* name : {"WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"})
            program.set_env(QLatin1String(name), prefix.environment().value(QLatin1String(name)));
    }
    x::Window window(const QString& title) {
        std::optional<x::Window> found;
        const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(title));
        if (!testkit::wait_until([&] { return (found = x::find(pattern)).has_value(); }, 30s))
            throw std::runtime_error("no window " + title.toStdString());
        return *found;
    }
    // The stand-in ping.exe first on PATH, noting each run in `log`.
    void use_fake_ping(const QString& log) {
        program.set_env(QStringLiteral("WINEPATH"), windows_path(windows_build() + "/fake-ping"));
        program.set_env(QStringLiteral("FAKE_PING_LOG"), windows_path(log));
        program.set_env(QStringLiteral("LANG"), QStringLiteral("es_ES.UTF-8"));
    }

    Prefix prefix;
    testkit::Program program;
};

// The first path under `root` that ends with `ending`, or nothing.
QString path_under(const QString& root, const QString& ending,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    QDirIterator it(root, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString path = it.next(); path.endsWith(ending, cs)) return path;
    return {};
}

QString log_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Windows that show on the display, whatever their owner (Wine's windows carry no class of
// the program's own).
qsizetype visible_windows() {
    return testkit::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "."})
        .split(u'\n', Qt::SkipEmptyParts)
        .size();
}

// Where the tray icon's teal disc shows inside `area` (ten pixels at least).
std::optional<QPoint> teal_in(const QRect& area) {
    return x::middle_of(area, testkit::colors::ICON_TEAL.name(), 10);
}

// The program's one window on screen (Wine names its class after the executable).
std::optional<x::Window> only_program_window() {
    const QStringList ids =
        testkit::run(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--class", "^velmaris-monitor\\.exe$"})
            .split(u'\n', Qt::SkipEmptyParts);
    if (ids.size() != 1) return std::nullopt;
    const auto geometry = x::geometry(ids.first());
    if (!geometry) return std::nullopt;
    return x::Window{ids.first(), *geometry};
}

// The tray icon's menu: the icon, found by its teal disc in the panel, pressed with the right
// button; the menu is the one window of the program's class on screen while the main window
// hides.
std::optional<x::Window> tray_menu(const QRect& panel) {
    std::optional<QPoint> icon;
    if (!testkit::wait_until([&] { return (icon = teal_in(panel)).has_value(); }, 15s)) return {};
    x::click(*icon, 3);
    std::optional<x::Window> menu;
    testkit::wait_until([&] { return (menu = only_program_window()).has_value(); }, 10s);
    return menu;
}

// The processes of `prefix` running a stand-in ping.exe for the host "hang". Each Windows
// process is a Linux one whose command line Wine makes the Windows program's: found in /proc by
// that, and by the prefix in its environment.
QList<qint64> hanging_pings(const Prefix& prefix) {
    const QByteArray own_prefix = "WINEPREFIX=" + QFile::encodeName(prefix.path());
    QList<qint64> found;
    for (const testkit::ProcessEntry& process : testkit::running_processes())
        if (process.arguments.first().toLower().endsWith("ping.exe") &&
            process.arguments.contains("hang") && process.environment.contains(own_prefix))
            found << process.pid;
    return found;
}

// Once the window is drawn (Wine maps it before it paints).
void click_close(const x::Window& window) {
    testkit::screen::click_glyph(window.geometry, testkit::colors::CLOSE_COLOR);
}

}  // namespace

class WineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void window_and_the_system_ping();
    void portable_folder_holds_what_it_loads();
    void every_shipped_file_is_named_with_its_terms();
    void spanish_outputs_without_console_windows();
    void every_ping_is_started_without_a_console_window();
    void exit_at_once_while_ping_hangs();
    void salir_from_the_tray();
    void restaurar_brings_the_window_back_where_it_was();
    void installer_per_user_keeps_the_configuration();
    void installer_refuses_an_older_windows_data();
    void installer_refuses_an_older_windows();
    void zip_is_little_more_than_qt();
    void program_and_installer_carry_icon_and_version();
    void cleanup() { testkit::answer_on_loopback(); }
};

void WineTest::initTestCase() {
    QVERIFY2(QFile::exists(windows_build() + QStringLiteral("/deploy/velmaris-monitor.exe")),
             "VELMARIS_WINDOWS_BUILD names a built build-windows/");
    QVERIFY(!wine64().isEmpty());
    QVERIFY(testkit::in_private_netns());
}

// Frameless, 440 by 86 for one host, above the others; Wine's own ping.exe turns the row green,
// red once loopback is silenced, and green again.
void WineTest::window_and_the_system_ping() {
    WineMonitor monitor(
        R"({"titulo":"Wine","intervalo_ping":1,"hosts":[{"name":"lo","ip":"127.0.0.1"}]})");
    monitor.program.start();
    const x::Window window = monitor.window(QStringLiteral("Wine"));
    QCOMPARE(window.geometry.size(), QSize(440, 86));
    const QString props = testkit::run_ok("xprop", {"-id", window.id});
    QVERIFY2(props.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(props));
    // Motif hints: decorations given (flag 2), and none of them.
    QVERIFY2(
        props.contains(QRegularExpression(R"(_MOTIF_WM_HINTS\S* = 0x[2367], 0x[0-9a-f]+, 0x0,)")),
        qPrintable(props));
    // The window's icon, as Wine hands it to X11: the program's own, not Wine's or Qt's.
    QList<QImage> icons;
    QVERIFY2(testkit::wait_until(
                 [&] {
                     icons = x::window_icons(window.id);
                     return !icons.isEmpty() &&
                            std::all_of(icons.begin(), icons.end(), x::is_program_icon);
                 },
                 10s),
             qPrintable(QStringLiteral("%1 icons, not all the program's").arg(icons.size())));

    QTRY_COMPARE_WITH_TIMEOUT(
        testkit::screen::status_rows(window.geometry, {testkit::colors::OK_COLOR}), 1, 15000);
    testkit::set_net_sysctl(QStringLiteral("ipv4/icmp_echo_ignore_all"), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(
        testkit::screen::status_rows(window.geometry, {testkit::colors::FAIL_COLOR}), 1, 15000);
    testkit::set_net_sysctl(QStringLiteral("ipv4/icmp_echo_ignore_all"), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(
        testkit::screen::status_rows(window.geometry, {testkit::colors::OK_COLOR}), 1, 15000);

    click_close(window);
    monitor.program.expect_clean_exit(10s);
}

// Every DLL of the folder is loaded, and no DLL of the program's comes from anywhere else:
// Wine's own DLLs are builtin, the folder's are native.
void WineTest::portable_folder_holds_what_it_loads() {
    WineMonitor monitor(R"({"titulo":"Carga"})");
    monitor.program.set_env(QStringLiteral("WINEDEBUG"), QStringLiteral("+loaddll"));
    monitor.program.start();
    click_close(monitor.window(QStringLiteral("Carga")));
    QVERIFY(monitor.program.wait_finished(10s));
    const QString trace = QString::fromUtf8(monitor.program.process().readAllStandardError());
    const QString deploy = windows_build() + QStringLiteral("/deploy");
    QStringList loaded, from_elsewhere;
    static const QRegularExpression native(QStringLiteral("Loaded L\"([^\"]+)\" at \\S+: native"));
    for (auto m = native.globalMatch(trace); m.hasNext();) {
        const QString path =
            m.next().captured(1).replace(QLatin1String("\\\\"), QLatin1String("/"));
        if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) continue;
        const QString unix_path = path.mid(2);  // past "Z:"
        if (unix_path.startsWith(deploy + u'/'))
            loaded << unix_path.mid(deploy.size() + 1).toLower();
        else
            from_elsewhere << path;
    }
    QStringList shipped;
    QDirIterator it(deploy, {"*.dll"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) shipped << it.next().mid(deploy.size() + 1).toLower();
    loaded.removeDuplicates();
    loaded.sort();
    shipped.sort();
    QVERIFY2(loaded == shipped,
             qPrintable(loaded.join(u' ') + QStringLiteral(" / ") + shipped.join(u' ')));
    QVERIFY2(from_elsewhere.isEmpty(), qPrintable(from_elsewhere.join(u' ')));
}

// The notice beside the program names every file shipped, and each licence it points to is
// there: in the portable folder, in the zip and (see the installer's test) installed.
void WineTest::every_shipped_file_is_named_with_its_terms() {
    const QString deploy = windows_build() + QStringLiteral("/deploy");
    QFile notice_file(deploy + QStringLiteral("/NOTICE.txt"));
    QVERIFY(notice_file.open(QIODevice::ReadOnly));
    const QString notice = QString::fromUtf8(notice_file.readAll());
    QDirIterator it(deploy, QDir::Files, QDirIterator::Subdirectories);
    QStringList shipped;
    while (it.hasNext()) {
        const QString file = it.next().mid(deploy.size() + 1);
        shipped << file;
        if (file.startsWith(QLatin1String("licenses/")) || file == u"NOTICE.txt") continue;
        QVERIFY2(notice.contains(QString(file).replace(u'/', u'\\')), qPrintable(file));
    }
    static const QRegularExpression licence(QStringLiteral(R"(licenses\\([\w.-]+\.txt))"));
    int licences = 0;
    for (auto m = licence.globalMatch(notice); m.hasNext(); ++licences) {
        const QString file = QStringLiteral("licenses/") + m.next().captured(1);
        QVERIFY2(shipped.contains(file), qPrintable(file));
    }
    QCOMPARE(licences >= 5, true);
    // The exact source of the Qt shipped, as the archive it came from records it.
    QFile source_file(windows_build() + QStringLiteral("/qt/SOURCE.txt"));
    QVERIFY(source_file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch source =
        QRegularExpression(QStringLiteral("^Qt (6\\.8\\.\\d+)\\S* from Debian's qt6-base (\\S+),"))
            .match(QString::fromUtf8(source_file.readLine()));
    QVERIFY(source.hasMatch());
    for (const QString& text :
         {QStringLiteral("Qt ") + source.captured(1),
          QStringLiteral("version ") + source.captured(2), QStringLiteral("patch series applied"),
          QStringLiteral("GCC 14"), QStringLiteral("replace these DLLs")})
        QVERIFY2(notice.contains(text), qPrintable(text));
    // The zip holds the same folder.
    const QStringList zips = QDir(windows_build()).entryList({"velmaris-monitor-*-win64.zip"});
    QCOMPARE(zips.size(), 1);
    const QString listing =
        testkit::run_ok(QStringLiteral("unzip"), {"-Z1", windows_build() + u'/' + zips.first()});
    for (const QString& file : shipped) QVERIFY2(listing.contains(file), qPrintable(file));
}

// Spanish Windows' outputs in code page 850: two replies in green, a timeout and a transmit
// failure in red (the exact texts are checked by tst_console_ping). No console window shows
// at any probe.
void WineTest::spanish_outputs_without_console_windows() {
    WineMonitor monitor(R"({"titulo":"Consola","intervalo_ping":1,"hosts":[
        {"ip":"es-reply"},{"ip":"es-timeout"},{"ip":"es-error"},{"ip":"es-oem"}]})");
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("ping.log"));
    monitor.use_fake_ping(log);
    monitor.program.start();
    const x::Window window = monitor.window(QStringLiteral("Consola"));
    QCOMPARE(window.geometry.size(), QSize(440, 176));
    QTRY_COMPARE_WITH_TIMEOUT(
        testkit::screen::status_rows(window.geometry, {testkit::colors::OK_COLOR}), 2, 15000);
    QCOMPARE(testkit::screen::status_rows(window.geometry, {testkit::colors::FAIL_COLOR}), 2);

    // Over three more passes, twelve more probes: never a window but the monitor's.
    const qsizetype before = log_of(log).count(u'\n');
    qsizetype most = 0;
    while (log_of(log).count(u'\n') < before + 12) {
        most = std::max(most, visible_windows());
        QTest::qWait(20);
    }
    QCOMPARE(most, 1);
    QVERIFY(!log_of(log).contains(QStringLiteral("console-window=yes")));
    click_close(window);
    monitor.program.expect_clean_exit(10s);
}

// Under Wine a console program started with its output in pipes gets a console without a window
// whether it was asked for none or not, so what the program asks is read instead: Wine's relay
// trace of each CreateProcessW call it makes shows the creation flags, which must hold
// CREATE_NO_WINDOW for every ping.
void WineTest::every_ping_is_started_without_a_console_window() {
    WineMonitor monitor(
        R"({"titulo":"Banderas","intervalo_ping":1,"hosts":[{"ip":"es-reply"},{"ip":"es-timeout"}]})");
    QTemporaryDir logs;
    monitor.use_fake_ping(logs.filePath(QStringLiteral("ping.log")));
    QCOMPARE(monitor.prefix.run({"reg", "add", "HKCU\\Software\\Wine\\Debug", "/v", "RelayInclude",
                                 "/t", "REG_SZ", "/d", "KERNEL32.CreateProcessW", "/f"}),
             0);
    monitor.program.set_env(QStringLiteral("WINEDEBUG"), QStringLiteral("+relay"));
    monitor.program.start();
    const x::Window window = monitor.window(QStringLiteral("Banderas"));
    // Call KERNEL32.CreateProcessW(app,L"...ping.exe  -n 1 ...",attrs,attrs,inherit,flags,...
    static const QRegularExpression call(QStringLiteral(
        R"(Call KERNEL32\.CreateProcessW\([0-9a-f]+,[0-9a-f]+ L"[^"]*ping\.exe[^"]*",)"
        R"([0-9a-f]+,[0-9a-f]+,[0-9a-f]+,([0-9a-f]+),)"));
    QByteArray trace;
    QList<quint32> flags;
    QVERIFY(testkit::wait_until(
        [&] {
            trace += monitor.program.process().readAllStandardError();
            flags.clear();
            // A DWORD comes in the low half of its 64-bit register: Wine 10 prints the whole
            // register, whose upper half holds whatever was there before.
            for (auto m = call.globalMatch(QString::fromLatin1(trace)); m.hasNext();)
                flags << static_cast<quint32>(m.next().captured(1).toULongLong(nullptr, 16));
            return flags.size() >= 4;  // two passes
        },
        30s));
    for (const quint32 f : flags)
        QVERIFY2(f & 0x08000000u,
                 qPrintable(QStringLiteral("ping started with flags %1").arg(f, 0, 16)));
    click_close(window);
    QVERIFY(monitor.program.wait_finished(10s));
}

void WineTest::exit_at_once_while_ping_hangs() {
    WineMonitor monitor(R"({"titulo":"Colgado","hosts":[{"ip":"hang"}]})");
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("ping.log"));
    monitor.use_fake_ping(log);
    monitor.program.start();
    const x::Window window = monitor.window(QStringLiteral("Colgado"));
    QVERIFY(testkit::wait_until([&] { return log_of(log).contains(QStringLiteral("hang")); }, 15s));
    QTRY_VERIFY(!hanging_pings(monitor.prefix).isEmpty());  // seen, so that its end is the exit's
    QElapsedTimer clock;
    clock.start();
    click_close(window);
    monitor.program.expect_clean_exit(10s);
    qInfo("exit with a hung ping took %lld ms", clock.elapsed());
    if (testkit::TIMING_CHECKED) QVERIFY(clock.elapsed() < 3000);
    QTRY_VERIFY2_WITH_TIMEOUT(hanging_pings(monitor.prefix).isEmpty(),
                              "the hung ping.exe ends with the program", 3000);
}

// Wine docks the tray icon into an XEmbed tray host; its menu's "Salir" ends the program, and
// the ping.exe that hangs with it.
void WineTest::salir_from_the_tray() {
    const testkit::TrayHost tray_host(testkit::TrayHost::Side::Right);
    const QRect panel = tray_host.panel();

    WineMonitor monitor(R"({"titulo":"Bandeja","hosts":[{"ip":"hang"}]})");
    QTemporaryDir logs;
    monitor.use_fake_ping(logs.filePath(QStringLiteral("ping.log")));
    monitor.program.start();
    const x::Window window = monitor.window(QStringLiteral("Bandeja"));
    QTRY_VERIFY_WITH_TIMEOUT(!hanging_pings(monitor.prefix).isEmpty(), 15000);
    testkit::screen::click_glyph(window.geometry, testkit::colors::MIN_COLOR);
    QTRY_VERIFY_WITH_TIMEOUT(!x::is_viewable(window.id), 10000);

    const std::optional<x::Window> menu = tray_menu(panel);
    QVERIFY2(menu, "no tray menu");
    x::click(testkit::screen::tray_menu_item(*menu, testkit::screen::MenuItem::Salir));
    monitor.program.expect_clean_exit(10s);
    QTRY_VERIFY2_WITH_TIMEOUT(hanging_pings(monitor.prefix).isEmpty(),
                              "the hung ping.exe ends with the program", 3000);
}

// Dragged away from where it started, hidden to the XEmbed tray and brought back by the menu's
// "Restaurar": the window is where it was dragged.
void WineTest::restaurar_brings_the_window_back_where_it_was() {
    const testkit::TrayHost tray_host(testkit::TrayHost::Side::Right);
    const QRect panel = tray_host.panel();

    WineMonitor monitor(R"({"titulo":"Bandeja"})");
    monitor.program.start();
    x::Window window = monitor.window(QStringLiteral("Bandeja"));
    window.geometry = testkit::screen::drag(window, QPoint(360, 250));
    testkit::screen::click_glyph(window.geometry, testkit::colors::MIN_COLOR);
    QTRY_VERIFY_WITH_TIMEOUT(!x::is_viewable(window.id), 10000);

    const std::optional<x::Window> menu = tray_menu(panel);
    QVERIFY2(menu, "no tray menu");
    x::click(testkit::screen::tray_menu_item(*menu, testkit::screen::MenuItem::Restaurar));
    QTRY_VERIFY_WITH_TIMEOUT(x::is_viewable(window.id), 10000);
    QCOMPARE(x::geometry(window.id).value_or(QRect()), window.geometry);
    click_close(window);
    monitor.program.expect_clean_exit(10s);
}

// Installed silently for this user alone; started from its Start-menu shortcut it runs in the
// install folder and reads the example configuration there; an upgrade keeps the user's own
// config.json and so does the uninstaller, which removes everything else.
void WineTest::installer_per_user_keeps_the_configuration() {
    Prefix prefix;
    const QDir build(windows_build());
    const QStringList setups = build.entryList({"velmaris-monitor-*-win64-setup.exe"});
    QCOMPARE(setups.size(), 1);
    const QString setup = build.filePath(setups.first());
    QCOMPARE(prefix.run({setup, "/S"}), 0);

    const QString users = prefix.drive_c() + QStringLiteral("/users");
    const QString folder =
        path_under(users, QStringLiteral("/AppData/Local/Programs/velmaris-monitor"));
    const QString shortcut =
        path_under(users, QStringLiteral("/VELMARIS/Monitor de Red - VELMARIS.lnk"));
    QVERIFY2(!folder.isEmpty(), "installed under the user's own AppData");
    QVERIFY(!shortcut.isEmpty());
    const QString menu = QFileInfo(shortcut).path();
    const QString edit = menu + QStringLiteral("/Editar los hosts (config.json).lnk");
    QVERIFY2(QFile::exists(edit), "a shortcut that opens config.json");
    // Starting at log-on is off unless asked for.
    const auto startup_shortcut = [&] {
        return path_under(users, QStringLiteral("/Startup/Monitor de Red - VELMARIS.lnk"),
                          Qt::CaseInsensitive);  // StartUp under Wine
    };
    QVERIFY2(startup_shortcut().isEmpty(), "no start at log-on by default");
    for (const char* file :
         {"velmaris-monitor.exe", "config.json", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
          "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "platforms/qwindows.dll",
          "styles/qmodernwindowsstyle.dll", "uninstall.exe", "NOTICE.txt", "licenses/LGPL-3.0.txt",
          "licenses/GPL-3.0.txt", "licenses/GCC-exception-3.1.txt", "licenses/winpthreads.txt",
          "licenses/Symbola.txt"})
        QVERIFY2(QFile::exists(folder + u'/' + QLatin1String(file)), file);

    // From the shortcut: the example configuration of the install folder, three hosts.
    const QString windows_shortcut =
        QStringLiteral("C:") + shortcut.mid(prefix.drive_c().size()).replace(u'/', u'\\');
    QProcess start;
    start.setProcessEnvironment(prefix.environment());
    start.start(wine64(), {"start", windows_shortcut});
    std::optional<x::Window> window;
    QVERIFY(testkit::wait_until(
        [&] { return (window = x::find("^Monitor de Red - VELMARIS$")).has_value(); }, 30s));
    QCOMPARE(window->geometry.size(), QSize(440, 146));

    // While it runs from the folder, neither an upgrade nor the uninstaller touches its files:
    // silent, each stops with status 2 (with a window, each would ask to close it first).
    const QString exe = folder + QStringLiteral("/velmaris-monitor.exe");
    const QDateTime installed_at = QFileInfo(exe).lastModified();
    QCOMPARE(prefix.run({setup, "/S"}), 2);
    // _?= runs the uninstaller where it is, to its end, rather than from a copy of its own.
    const QString windows_folder =
        QStringLiteral("C:") + folder.mid(prefix.drive_c().size()).replace(u'/', u'\\');
    QCOMPARE(prefix.run({folder + QStringLiteral("/uninstall.exe"), "/S", "_?=" + windows_folder}),
             2);
    QVERIFY2(QFile::exists(exe) && QFileInfo(exe).lastModified() == installed_at &&
                 QFile::exists(folder + QStringLiteral("/Qt6Core.dll")),
             "nothing replaced or removed under the running monitor");
    QVERIFY(x::find("^Monitor de Red - VELMARIS$"));

    click_close(*window);
    QTRY_VERIFY_WITH_TIMEOUT(!x::find("^Monitor de Red - VELMARIS$"), 10000);
    start.waitForFinished(10000);

    // The user's own configuration survives an upgrade and the uninstaller.
    const QByteArray own = R"({"titulo":"Mi red","hosts":[{"ip":"127.0.0.1"}]})";
    testkit::write_config(folder, own);
    QCOMPARE(prefix.run({setup, "/S", "/LOGON"}), 0);  // an upgrade, now starting at log-on
    QCOMPARE(log_of(folder + QStringLiteral("/config.json")).toUtf8(), own);
    const QString startup = startup_shortcut();
    QVERIFY2(!startup.isEmpty(), "the log-on option puts a shortcut in the Startup folder");
    prefix.run({folder + QStringLiteral("/uninstall.exe"), "/S"});
    // The uninstaller runs from a copy of its own: what it removes goes while the test waits.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(shortcut), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(edit) && !QFile::exists(startup),
                              "the uninstaller removes them all", 30000);
    QTRY_COMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"config.json"});
    QCOMPARE(log_of(folder + QStringLiteral("/config.json")).toUtf8(), own);
}

// Qt 6.8 needs Windows 10 1809 or later: on an older Windows the installer installs nothing, and
// a silent run ends with status 3. (Wine reports the version set in its registry.)
void WineTest::installer_refuses_an_older_windows_data() {
    QTest::addColumn<QString>("version");
    QTest::newRow("Windows 7") << QStringLiteral("win7");
    QTest::newRow("Windows 8.1") << QStringLiteral("win81");
}

void WineTest::installer_refuses_an_older_windows() {
    QFETCH(QString, version);
    Prefix prefix;
    QCOMPARE(prefix.run({"reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/t", "REG_SZ",
                         "/d", version, "/f"}),
             0);
    const QDir build(windows_build());
    const QStringList setups = build.entryList({"velmaris-monitor-*-win64-setup.exe"});
    QCOMPARE(setups.size(), 1);
    QCOMPARE(prefix.run({build.filePath(setups.first()), "/S"}), 3);
    const QString users = prefix.drive_c() + QStringLiteral("/users");
    QVERIFY2(
        path_under(users, QStringLiteral("/AppData/Local/Programs/velmaris-monitor")).isEmpty(),
        "nothing installed");
}

// The zip carries little beside Qt's own DLLs and plugins: at most a tenth more than they take
// compressed alone.
void WineTest::zip_is_little_more_than_qt() {
    const QString qt = windows_build() + QStringLiteral("/qt");
    qint64 qt_compressed = 0;
    for (const char* file :
         {"bin/Qt6Core.dll", "bin/Qt6Gui.dll", "bin/Qt6Widgets.dll",
          "plugins/platforms/qwindows.dll", "plugins/styles/qmodernwindowsstyle.dll"}) {
        QFile dll(qt + u'/' + QLatin1String(file));
        QVERIFY2(dll.open(QIODevice::ReadOnly), file);
        qt_compressed += qCompress(dll.readAll(), 9).size();
    }
    const QStringList zips = QDir(windows_build()).entryList({"velmaris-monitor-*-win64.zip"});
    QCOMPARE(zips.size(), 1);
    const qint64 zip = QFileInfo(windows_build() + u'/' + zips.first()).size();
    qInfo("zip %lld bytes, Qt's DLLs compressed %lld: %.3f", zip, qt_compressed,
          double(zip) / double(qt_compressed));
    QVERIFY(zip <= qt_compressed * 110 / 100);
}

// What Explorer, the task bar and the file's Properties read from the .exe: its icon, 16 to
// 256 px (drawn by make_icons), and its version information; the installer shows the same
// icon and names the program's for "Apps & features" (DisplayIcon).
void WineTest::program_and_installer_carry_icon_and_version() {
    const QDir build(windows_build());
    const QString exe = build.filePath(QStringLiteral("deploy/velmaris-monitor.exe"));
    QTemporaryDir work;
    const QString ico = work.filePath(QStringLiteral("program.ico"));
    testkit::run_ok(QStringLiteral("wrestool"), {"-x", "--type=14", "-o", ico, exe});
    const QString sizes = testkit::run_ok(QStringLiteral("icotool"), {"-l", ico});
    for (const char* size : {"16", "32", "48", "256"})
        QVERIFY2(sizes.contains(QStringLiteral("--width=%1 ").arg(QLatin1String(size))),
                 qPrintable(sizes));
    const QString version_file = work.filePath(QStringLiteral("version"));
    testkit::run_ok(QStringLiteral("wrestool"),
                    {"-x", "--raw", "--type=16", "-o", version_file, exe});
    QFile raw(version_file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    const QString version =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    for (const char* text : {"CompanyName", "VELMARIS", "ProductName", "Monitor de Red - VELMARIS",
                             "FileDescription", "ProductVersion", VELMARIS_VERSION})
        QVERIFY2(version.contains(QLatin1String(text)), text);

    const QStringList setups = build.entryList({"velmaris-monitor-*-win64-setup.exe"});
    QCOMPARE(setups.size(), 1);
    const QString setup_ico = work.filePath(QStringLiteral("setup.ico"));
    testkit::run_ok(QStringLiteral("wrestool"),
                    {"-x", "--type=14", "-o", setup_ico, build.filePath(setups.first())});
    QVERIFY2(testkit::run_ok(QStringLiteral("icotool"), {"-l", setup_ico})
                 .contains(QStringLiteral("--width=256 ")),
             "the installer shows the program's icon");

    Prefix prefix;
    QCOMPARE(prefix.run({build.filePath(setups.first()), "/S"}), 0);
    // reg query ends with 0 only when the value is there.
    QCOMPARE(prefix.run({"reg", "query",
                         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velmaris-"
                         "monitor",
                         "/v", "DisplayIcon"}),
             0);
}

QTEST_MAIN(WineTest)
#include "tst_wine.moc"

// Helpers the tests share: stand-in programs, external X tools and screen grabs.
#pragma once

#include "timing.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

namespace testkit {

// Helpers fail loudly: a tool or program that does not start, does not end in time or ends
// otherwise than expected is reported as a failure saying so, and the test run stops there
// (the helper throws, and QtTest ends the run on an exception).

// Writes an executable shell script `name` into `dir`.
void write_script(const QString& dir, const QString& name, const QString& body);

// Writes `content` as `dir`/config.json.
void write_config(const QString& dir, const QByteArray& content);

// Runs a tool to its end (10 s at most); returns its standard output. Its exit status is the
// caller's to judge (xdotool search, for one, fails when it finds nothing).
QString run(const QString& program, const QStringList& args);
// The same for a tool that must succeed.
QString run_ok(const QString& program, const QStringList& args);

// Processes events until `done` holds or `timeout` passes; returns `done()`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The rectangle of a JSON object's x, y, width and height, as the compositors report their
// windows (KWin's view, sway's tree).
QRect rect_of(const QJsonObject& object);

// Whether process `pid` is alive: there, and neither a zombie nor dead (Linux's /proc).
bool is_running(qint64 pid);

// True when this process runs in a network namespace other than the machine's own.
bool in_private_netns();

// Writes a net sysctl of this namespace, e.g. "ipv4/icmp_echo_ignore_all".
void set_net_sysctl(const QString& name, const QString& value);
// Data rows "ip" and "sysctl": the loopback addresses and the switch that silences each.
void loopback_rows();
// Both loopback addresses answer again.
void answer_on_loopback();

// X tools: real pointer input through the XTEST extension and window lookup.
namespace x {
struct Window {
    QString id;
    QRect geometry;  // on screen
};
std::optional<Window> find(const QString& name_pattern, std::optional<qint64> pid = {});
std::optional<QRect> geometry(const QString& id);
bool is_viewable(const QString& id);
// The icons a window carries for task bars and window lists (_NET_WM_ICON), each size its own.
QList<QImage> window_icons(const QString& id);
bool is_program_icon(const QImage& icon);
void mouse_move(QPoint p);
void mouse_down(int button = 1);
void mouse_up(int button = 1);
void click(QPoint p, int button = 1);
void key(const QString& keys);
void dismiss(const Window& box);  // a message box, by its default button
// What the X server shows there; on a rootless XWayland, whose root window holds no picture,
// the top-level windows' own pictures painted as they are stacked.
QImage grab(const QRect& area);
// The viewable top-level windows (children of the root: under a reparenting window manager its
// frames), bottom to top, as the X server stacks them.
QStringList stacked_top_levels();
// The top-level window that holds window `id` (its frame, or itself).
QString top_level_of(const QString& id);
QRect root_area();  // the whole X screen, whatever its monitors
// Whether an XEmbed tray host owns the tray selection of screen 0 (a panel may show before it
// takes the selection, and only then does a program see a tray).
bool tray_selection_owned();
// Pixels of `color`, each channel within `tolerance` of it (antialiased small text needs some).
int count_color(const QImage& image, QRgb color, const QRect& area = {}, int tolerance = 0);
}  // namespace x

// What the monitor's window shows, read from the screen.
namespace screen {
// Where the title bar (its top 34 pixels) shows `color`: the middle of those pixels.
std::optional<QPoint> glyph_on_bar(const QRect& window, const QString& color);
// The same once it is drawn, waiting up to 10 s for it: a window maps before it paints.
std::optional<QPoint> drawn_glyph(const QRect& window, const QString& color);
// Clicks that glyph once it is drawn; fails loudly when it never shows.
void click_glyph(const QRect& window, const QString& color);
// A point of the bar's empty part, halfway between the title's last ink and the ➖, once both
// are drawn; fails loudly when either never shows.
QPoint empty_on_bar(const QRect& window);
// Drags the window by that point with the left button, in steps as a hand would, by `by`;
// returns where it is then, once it got there (else fails loudly, saying where it is).
QRect drag(const x::Window& window, QPoint by);
// How many host rows show a status text in one of `colors`, each row read at its own place
// (the window's height tells how many rows there are). A row still waiting for its first probe
// shows "…" in green: it counts for none, its ink (6 px here) being narrower than
// PENDING_INK_WIDTH, and that of the narrowest status ("Error", 15 px) wider.
inline constexpr int PENDING_INK_WIDTH = 10;
int status_rows(const QRect& window, const QStringList& colors = {"#00ff00", "#ff5555"});
// The program's viewable windows inside `area`, by its window class: the main window, the
// tray icon (which carries no pid) and the tray menu.
QList<x::Window> program_windows(const QRect& area);
// The tray menu's two items, "Restaurar" in its upper half and "Salir" in its lower.
enum class MenuItem { Restaurar, Salir };
// Opens the menu of the program's tray icon `icon` with a right click, as a user does; fails
// loudly when no menu shows.
x::Window open_tray_menu(const x::Window& icon);
// Where `item` is on that menu.
QPoint tray_menu_item(const x::Window& menu, MenuItem item);
// Opens the tray icon's menu and chooses `item`.
void choose_from_menu(const x::Window& icon, MenuItem item);
}  // namespace screen

// A real XEmbed tray host (trayer): a 200 by `height` panel at the top of the screen, at its left
// or right end; its icons are `height` pixels. Ready once it owns the tray selection and its
// panel shows (else the helper throws); ended with it.
class TrayHost {
public:
    enum class Side { Left, Right };
    explicit TrayHost(Side side, int height = 32);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    QRect panel() const { return _panel; }  // where its icons show

private:
    QProcess _process;
    QRect _panel;
};

// The StatusNotifierItem tray on the session's bus, read and driven as a panel does (busctl).
namespace sni {
inline const QString WATCHER = QStringLiteral("org.kde.StatusNotifierWatcher");
// `busctl --user --json=short ARGS`'s answer: its "data".
QJsonValue busctl(const QStringList& args);
// The items registered with the watcher, as it names them.
QStringList registered_items();
struct MenuEntry {
    int id;
    QString label;
};
// The top-level entries of the item's menu (object path `menu` of `service`), in order, from
// com.canonical.dbusmenu's GetLayout.
QList<MenuEntry> menu_entries(const QString& service, const QString& menu);
// Clicks one of them.
void press_entry(const QString& service, const QString& menu, int id);
}  // namespace sni

// sway's own view of its windows.
namespace sway {
// The first node of sway's tree (`swaymsg -t get_tree`, tiled and floating nodes) for which
// `match` holds, depth first; an empty object where none does.
QJsonObject node(const std::function<bool(const QJsonObject&)>& match);
}  // namespace sway

// The monitor itself, started in a folder of its own with a given config.json.
class Program {
public:
    explicit Program(const QByteArray& config_json = {}, bool write_config = true);
    ~Program();
    QString folder() const { return _dir.path(); }
    void prepend_path(const QString& dir);
    // The environment it starts with: this process's own, changed by these.
    void set_env(const QString& name, const QString& value) { _env.insert(name, value); }
    void unset_env(const QString& name) { _env.remove(name); }
    void set_program(const QString& path) { _process.setProgram(path); }
    // Starts it behind a tool that runs it: `tool` `args`... then the program itself.
    void run_through(const QString& tool, const QStringList& args) {
        _process.setArguments(args + QStringList{_process.program()});
        _process.setProgram(tool);
    }
    void start();
    // The main window (or a warning box) once it is mapped, found by its title; throws when
    // the program ends first or nothing shows within `timeout`.
    std::optional<x::Window> window(const QString& title, std::chrono::milliseconds timeout);
    bool wait_finished(std::chrono::milliseconds timeout);
    // Waits for the end and throws unless it was status 0 with nothing printed.
    void expect_clean_exit(std::chrono::milliseconds timeout);
    QProcess& process() { return _process; }

private:
    QString how_it_ended(const QByteArray& printed) const;

    QTemporaryDir _dir;
    QProcess _process;
    QString _extra_path;
    QProcessEnvironment _env = QProcessEnvironment::systemEnvironment();
};

QString program_path();  // the built velmaris-monitor, or $VELMARIS_PROGRAM

}  // namespace testkit

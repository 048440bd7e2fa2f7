// Helpers the tests share: stand-in programs, external X tools and screen grabs.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

namespace testkit {

// Writes an executable shell script `name` into `dir`.
void write_script(const QString& dir, const QString& name, const QString& body);

// Writes `content` as `dir`/config.json.
void write_config(const QString& dir, const QByteArray& content);

// Runs a tool to its end; returns its standard output.
QString run(const QString& program, const QStringList& args);

// Processes events until `done` holds or `timeout` passes; returns `done()`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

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
void mouse_move(QPoint p);
void mouse_down(int button = 1);
void mouse_up(int button = 1);
void click(QPoint p, int button = 1);
void key(const QString& keys);
void dismiss(const Window& box);  // a message box, by its default button
QImage grab(const QRect& area);   // what the X server shows there
// Pixels of `color`, each channel within `tolerance` of it (antialiased small text needs some).
int count_color(const QImage& image, QRgb color, const QRect& area = {}, int tolerance = 0);
}  // namespace x

// What the monitor's window shows, read from the screen.
namespace screen {
// Where the title bar (its top 34 pixels) shows `color`: the middle of those pixels.
std::optional<QPoint> glyph_on_bar(const QRect& window, const QString& color);
// How many rows show a status text in `colors` at the right end of the window.
int status_rows(const QRect& window, const QStringList& colors = {"#00ff00", "#ff5555"});
// The program's viewable windows inside `area`, by its window class: the main window, the
// tray icon (which carries no pid) and the tray menu.
QList<x::Window> program_windows(const QRect& area);
}  // namespace screen

// The monitor itself, started in a folder of its own with a given config.json.
class Program {
public:
    explicit Program(const QByteArray& config_json = {}, bool write_config = true);
    ~Program();
    QString folder() const { return dir_.path(); }
    void prepend_path(const QString& dir);
    void start();
    // The main window once it is mapped, found by its title.
    std::optional<x::Window> window(const QString& title, std::chrono::milliseconds timeout);
    bool wait_finished(std::chrono::milliseconds timeout);
    QProcess& process() { return process_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString extra_path_;
};

QString program_path();  // the built velmaris-monitor, or $VELMARIS_PROGRAM

}  // namespace testkit

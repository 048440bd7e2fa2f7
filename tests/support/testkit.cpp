/*
 * Runs command-line tools as child processes and turns what they print into windows, rectangles
 * and answers, with screenshots read pixel by pixel beside them. The helpers in screen build on
 * those in x to find glyphs and status rows by colour. Writes to network settings first pass a
 * check for a separate network namespace. Program prepares its folder and process on construction,
 * may be given a PATH entry, and is then started, watched and at last killed.
 */
#include "testkit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <stdexcept>

namespace testkit {

// Adds the interpreter line itself, so the body must not bring one.
void write_script(const QString& dir, const QString& name, const QString& body) {
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write script");
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Writes the bytes unchanged and unchecked, so a test can also hand over malformed JSON.
void write_config(const QString& dir, const QByteArray& content) {
    QFile file(QDir(dir).filePath(QStringLiteral("config.json")));
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write config.json");
    file.write(content);
}

// The exit status is not looked at: callers judge by the text, as find() does when it takes empty
// output for no match.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The condition is tested before the deadline, so one that already holds succeeds even with a zero
// timeout, and it gets a last test after the last pause. Events are processed in between because
// this process's own timers and sockets would stand still otherwise.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool in_private_netns() {
    // in-netns.sh records the namespace it left behind.
    const QByteArray outer = qgetenv("VELMARIS_OUTER_NETNS");
    struct stat own {};
    // The inode of this entry identifies the namespace the process is in. Without a recorded
    // number to compare it with, the answer is no.
    if (outer.isEmpty() || stat("/proc/self/ns/net", &own) != 0) return false;
    if (QByteArray::number(static_cast<qulonglong>(own.st_ino)) == outer) return false;
    // And it holds nothing but loopback, as a namespace of the tests' own does.
    const QStringList links =
        run(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link")})
            .split(u'\n', Qt::SkipEmptyParts);
    // With -o each link takes one line, so a single line naming lo means loopback is alone.
    return links.size() == 1 && links[0].contains(QStringLiteral(": lo:"));
}

// `name` is a path below /proc/sys/net/. The check comes before the file is opened, so outside a
// private namespace nothing is written.
void set_net_sysctl(const QString& name, const QString& value) {
    if (!in_private_netns()) throw std::runtime_error("refusing to change the machine's network");
    QFile file(QStringLiteral("/proc/sys/net/") + name);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write sysctl");
    file.write(value.toUtf8());
}

void loopback_rows() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("sysctl");
    QTest::newRow("IPv4") << QStringLiteral("127.0.0.1")
                          << QStringLiteral("ipv4/icmp_echo_ignore_all");
    QTest::newRow("IPv6") << QStringLiteral("::1") << QStringLiteral("ipv6/icmp/echo_ignore_all");
}

void answer_on_loopback() {
    set_net_sysctl(QStringLiteral("ipv4/icmp_echo_ignore_all"), QStringLiteral("0"));
    set_net_sysctl(QStringLiteral("ipv6/icmp/echo_ignore_all"), QStringLiteral("0"));
}

namespace x {

std::optional<Window> find(const QString& name_pattern, std::optional<qint64> pid) {
    QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
    // --all makes xdotool demand both the pid and the name; by default either would do.
    if (pid) args << QStringLiteral("--all") << QStringLiteral("--pid") << QString::number(*pid);
    args << QStringLiteral("--name") << name_pattern;
    const QStringList ids = run(QStringLiteral("xdotool"), args).split(u'\n', Qt::SkipEmptyParts);
    if (ids.isEmpty()) return std::nullopt;
    // Of several matches the last one printed counts. It may close between the two calls, and is
    // then reported as not found.
    const auto rect = geometry(ids.last());
    if (!rect) return std::nullopt;
    return Window{ids.last(), *rect};
}

std::optional<QRect> geometry(const QString& id) {
    // xwininfo reports the absolute position of the window's content.
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto field = [&info](const char* label) -> std::optional<int> {
        // The sign is optional because a window partly off the left or top edge has negative
        // coordinates.
        const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
        const auto m = re.match(info);
        return m.hasMatch() ? std::optional(m.captured(1).toInt()) : std::nullopt;
    };
    const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    const auto w = field("Width"), h = field("Height");
    if (!x || !y || !w || !h) return std::nullopt;
    return QRect(*x, *y, *w, *h);
}

bool is_viewable(const QString& id) {
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
        .contains(QStringLiteral("IsViewable"));
}

void mouse_move(QPoint p) {
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}
void mouse_down(int button) {
    run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QString::number(button)});
}
void mouse_up(int button) {
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QString::number(button)});
}
void click(QPoint p, int button) {
    mouse_move(p);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
}
void key(const QString& keys) {
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void dismiss(const Window& box) {
    // --sync waits until the box is active, so that Return reaches it and not another window.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", box.id});
    key(QStringLiteral("Return"));
}

QImage grab(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A null area means the whole image; any other is clipped to it, so no pixel outside is read. With
// tolerance 8, a red of 100 accepts 92 to 108.
int count_color(const QImage& image, QRgb color, const QRect& area, int tolerance) {
    auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(color)) <= tolerance &&
               std::abs(qGreen(p) - qGreen(color)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(color)) <= tolerance;
    };
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(image.pixel(x, y))) ++count;
    return count;
}

}  // namespace x

namespace screen {

// Averages the positions of the exact matches in the top 34 pixel lines. Matches at (10, 5) and
// (12, 7) in a window at (100, 200) give (111, 206).
std::optional<QPoint> glyph_on_bar(const QRect& window, const QString& color) {
    const QRect bar(window.topLeft(), QSize(window.width(), 34));
    const QImage shot = x::grab(bar);
    QPoint sum;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x0 = 0; x0 < shot.width(); ++x0)
            if (QColor(shot.pixel(x0, y)) == QColor(color)) {
                sum += QPoint(x0, y);
                ++n;
            }
    if (n == 0) return std::nullopt;
    return bar.topLeft() + sum / n;
}

int status_rows(const QRect& window, const QStringList& colors) {
    const QImage shot = x::grab(window);
    int rows = 0;
    bool in_row = false;
    for (int y = 34; y < shot.height(); ++y) {
        bool status = false;
        for (int x0 = shot.width() - 120; x0 < shot.width() - 4 && !status; ++x0)
            status = colors.contains(QColor(shot.pixel(x0, y)).name());
        if (status && !in_row) ++rows;
        in_row = status;
    }
    return rows;
}

QList<x::Window> program_windows(const QRect& area) {
    QList<x::Window> found;
    const QStringList ids =
        run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^velmaris_monitor$"})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (const auto g = x::geometry(id); g && area.contains(*g)) found.append({id, *g});
    return found;
}

}  // namespace screen

QString program_path() {
    // VELMARIS_PROGRAM points the tests at another copy, such as the installed one.
    const QString other = qEnvironmentVariable("VELMARIS_PROGRAM");
    return other.isEmpty() ? QStringLiteral(VELMARIS_MONITOR_PATH) : other;
}

Program::Program(const QByteArray& config_json, bool with_config) {
    if (with_config) write_config(dir_.path(), config_json);
    process_.setWorkingDirectory(dir_.path());
    process_.setProgram(program_path());
}

// Runs before the members are destroyed, so the process is ended while its QProcess still exists.
Program::~Program() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Only remembered here: start() reads it, so a call after that changes nothing for the running
// process.
void Program::prepend_path(const QString& dir) {
    extra_path_ = dir;
}

void Program::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!extra_path_.isEmpty())
        env.insert(QStringLiteral("PATH"), extra_path_ + u':' + env.value(QStringLiteral("PATH")));
    process_.setProcessEnvironment(env);
    process_.start();
    process_.waitForStarted(5000);
}

std::optional<x::Window> Program::window(const QString& title, std::chrono::milliseconds timeout) {
    std::optional<x::Window> found;
    // Escaped and anchored, so the title must match as a whole and its dots or brackets stand for
    // themselves.
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(title));
    wait_until([&] { return (found = x::find(pattern, process_.processId())).has_value(); },
               timeout);
    return found;
}

bool Program::wait_finished(std::chrono::milliseconds timeout) {
    return process_.waitForFinished(static_cast<int>(timeout.count()));
}

}  // namespace testkit

// The whole program against the real ping, in a network namespace of the test's own and on a
// real X server: loopback answers, stops answering, answers again; the screen shows each change
// and a single blink for each.
#include "netns.h"
#include "program.h"
#include "x11.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace colors = testkit::colors;

namespace {

const QString TITLE = QStringLiteral("En vivo");

struct Frame {
    int lost = 0, back = 0, green = 0, red = 0;  // pixel counts
    bool status_touched = false;                 // blink colour inside the status text's box
};

Frame look(const QRect& window) {
    const QImage shot = x::grab(window);
    Frame f;
    const QRgb lost = colors::rgb(colors::BLINK_LOST), back = colors::rgb(colors::BLINK_BACK);
    const QRgb green = colors::rgb(colors::OK_COLOR), red = colors::rgb(colors::FAIL_COLOR);
    f.lost = x::count_color(shot, lost);
    f.back = x::count_color(shot, back);
    f.green = x::count_color(shot, green);
    f.red = x::count_color(shot, red);
    QRect text;
    for (int y = 0; y < shot.height(); ++y)
        for (int x0 = 0; x0 < shot.width(); ++x0)
            if (shot.pixel(x0, y) == red || shot.pixel(x0, y) == green) text |= QRect(x0, y, 1, 1);
    if (!text.isNull())
        f.status_touched = x::count_color(shot, lost, text) + x::count_color(shot, back, text) > 0;
    return f;
}

// What the window showed over a watch: how often a blink colour came, and the last frame.
struct Watch {
    int lost_flashes = 0, back_flashes = 0;
    bool saw_red = false, saw_green = false, status_touched = false;
    Frame last;
    bool lost_on = false, back_on = false;

    void see(const Frame& f) {
        if (f.lost > 100 && !lost_on) ++lost_flashes;
        if (f.back > 100 && !back_on) ++back_flashes;
        lost_on = f.lost > 100;
        back_on = f.back > 100;
        saw_red |= f.red > 10;
        saw_green |= f.green > 10;
        status_touched |= f.status_touched;
        last = f;
    }
    bool blinking() const { return last.lost + last.back > 0; }
};

// Watches the window until `done` holds of what it has seen (false when `bound` passes first),
// then for `more` (what must not happen after: a blink again), the same watch going on.
bool watch(const QRect& window, Watch& w, const std::function<bool(const Watch&)>& done,
           std::chrono::milliseconds bound, std::chrono::milliseconds more) {
    QElapsedTimer clock;
    clock.start();
    while (!done(w)) {
        if (clock.elapsed() > bound.count()) return false;
        w.see(look(window));
        QThread::msleep(8);
    }
    clock.restart();
    while (clock.elapsed() < more.count()) {
        w.see(look(window));
        QThread::msleep(8);
    }
    return true;
}

}  // namespace

class LiveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!testkit::in_private_netns())
            QSKIP("needs a network namespace of its own (in-netns.sh)");
    }
    void cleanup() { testkit::answer_on_loopback(); }
    void host_goes_down_and_comes_back_data();
    void host_goes_down_and_comes_back();
    void example_configuration();
};

void LiveTest::host_goes_down_and_comes_back_data() {
    testkit::loopback_rows();
}

void LiveTest::host_goes_down_and_comes_back() {
    QFETCH(QString, ip);
    QFETCH(QString, sysctl);
    testkit::Program program(
        QStringLiteral(
            R"({"titulo":"En vivo","intervalo_ping":1,"hosts":[{"name":"lo","ip":"%1"}]})")
            .arg(ip)
            .toUtf8());
    program.start();
    const auto window = program.window(TITLE, 10s);
    QVERIFY(window);
    const QRect area = window->geometry;

    // A blink lasts 0.4 s: watched that long after each change, and over the next passes
    // (one a second and a bit) that no blink follows.
    const auto blink_and_a_pass = 1500ms;

    // Answers from the first probe: green, no blink.
    Watch first;
    QVERIFY(watch(
        area, first, [](const Watch& w) { return w.saw_green; }, 10s, blink_and_a_pass));
    QCOMPARE(first.lost_flashes + first.back_flashes, 0);

    // Stops answering: red "Sin respuesta" and one blink of two dark red flashes, then nothing.
    testkit::set_net_sysctl(sysctl, QStringLiteral("1"));
    Watch down;
    QVERIFY2(
        watch(
            area, down,
            [](const Watch& w) { return w.last.red > 10 && w.lost_flashes >= 1 && !w.blinking(); },
            10s, 2 * blink_and_a_pass),
        "red and a blink, over");
    QVERIFY2(down.lost_flashes <= 2,
             qPrintable(QStringLiteral("%1 flashes").arg(down.lost_flashes)));
    QCOMPARE(down.back_flashes, 0);
    QVERIFY(!down.status_touched);
    QVERIFY(down.last.red > 10 && down.last.green == 0);
    QCOMPARE(down.last.lost + down.last.back, 0);  // the blink over, back in BG

    // Answers again: green, one blink in dark green.
    testkit::set_net_sysctl(sysctl, QStringLiteral("0"));
    Watch up;
    QVERIFY2(watch(
                 area, up,
                 [](const Watch& w) {
                     return w.last.green > 10 && w.back_flashes >= 1 && !w.blinking();
                 },
                 10s, blink_and_a_pass),
             "green and a blink, over");
    QVERIFY(up.last.green > 10 && up.last.red == 0);
    QVERIFY2(up.back_flashes <= 2, qPrintable(QStringLiteral("%1 flashes").arg(up.back_flashes)));
    QCOMPARE(up.lost_flashes, 0);
    QVERIFY(!up.status_touched);
    QCOMPARE(up.last.lost + up.last.back, 0);  // back in BG
}

// examples/config.json as it ships: only loopback addresses, which answer in green, and
// 255.255.255.255, which ping refuses to send to, in red.
void LiveTest::example_configuration() {
    QFile file(QStringLiteral(VELMARIS_EXAMPLE_CONFIG));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    const QJsonArray hosts = QJsonDocument::fromJson(json).object().value(u"hosts").toArray();
    QCOMPARE(hosts.size(), 4);
    int loopback = 0;
    for (const QJsonValue& host : hosts) {
        const QString ip = host[u"ip"].toString();
        const bool on_loopback =
            ip == u"::1" ||
            QRegularExpression(QStringLiteral(R"(^127(\.\d{1,3}){3}$)")).match(ip).hasMatch();
        QVERIFY2(on_loopback || ip == u"255.255.255.255", qPrintable(ip));
        loopback += on_loopback;
    }
    testkit::Program program(json);
    program.start();
    const auto window = program.window(QStringLiteral("Monitor de Red - VELMARIS"), 10s);
    QVERIFY(window);
    QCOMPARE(window->geometry.size(), QSize(440, 56 + 30 * 4));
    QTRY_COMPARE_WITH_TIMEOUT(testkit::screen::status_rows(window->geometry), 4, 10000);
    QCOMPARE(testkit::screen::status_rows(window->geometry, {colors::OK_COLOR}), loopback);
    QCOMPARE(testkit::screen::status_rows(window->geometry, {colors::FAIL_COLOR}), 1);
}

QTEST_MAIN(LiveTest)
#include "tst_live.moc"

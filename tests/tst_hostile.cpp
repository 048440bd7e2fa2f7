// Hostile configuration files against the real program on a real X server: each ends, within a
// second or two, in the warnings the rules call for, in their order and each before the window,
// or in a sane window, whose statuses and title-bar glyphs all stay in sight, and the program
// still ends cleanly from its close glyph. A stand-in ping answers for every address: nothing
// from these files is ever really pinged.
#include "program.h"
#include "stand_in_ping.h"
#include "x11.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

using namespace std::chrono_literals;
namespace x = testkit::x;

namespace {

const QString INVALID = QStringLiteral("config.json inválido");
const QString LIMIT = QStringLiteral("Límite de hosts");
const QString DEFAULT_TITLE = QStringLiteral("Monitor de Red - VELMARIS");

QByteArray hosts_of(int count, const QString& name, const QString& ip) {
    QJsonArray hosts;
    for (int i = 0; i < count; ++i) hosts.append(QJsonObject{{"name", name}, {"ip", ip}});
    return QJsonDocument(QJsonObject{{"hosts", hosts}}).toJson(QJsonDocument::Compact);
}

}  // namespace

class HostileTest : public QObject {
    Q_OBJECT
private slots:
    void file_data();
    void file();

private:
    const testkit::StandInPing _ping;
};

void HostileTest::file_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("file");  // config.json as no plain file: fifo, zero or huge
    const QStringList none;

    const QByteArray host = R"({"name":"a","ip":"127.0.0.1"})";
    QTest::newRow("several MiB") << QByteArray(R"({"hosts":[)" + host + R"(],"relleno":")" +
                                               QByteArray(6 << 20, 'x') + "\"}")
                                 << none << 1 << QString();
    QTest::newRow("nesting far too deep")
        << QByteArray(R"({"hosts":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
        << QStringList{INVALID} << 0 << QString();
    QTest::newRow("10,000 hosts") << hosts_of(10000, "h", "127.0.0.1") << QStringList{LIMIT} << 20
                                  << QString();
    QTest::newRow("names and addresses of 10,000 characters")
        << hosts_of(3, QString(10000, u'N'), QString(10000, u'1')) << none << 3 << QString();
    QTest::newRow("title of 10,000 characters")
        << QByteArray(R"({"titulo":")" + QByteArray(10000, 'T') + R"(","hosts":[)" + host + "]}")
        << none << 1 << QString();
    QTest::newRow("huge interval")
        << QByteArray(R"({"intervalo_ping":1e308,"hosts":[)" + host + "]}") << none << 1
        << QString();
    QTest::newRow("tiny interval")
        << QByteArray(R"({"intervalo_ping":1e-300,"hosts":[)" + host + "]}") << none << 1
        << QString();
    QTest::newRow("negative huge interval")
        << QByteArray(R"({"intervalo_ping":-1e308})") << none << 0 << QString();
    QTest::newRow("overflowing interval")
        << QByteArray(R"({"intervalo_ping":1e999})") << QStringList{INVALID} << 0 << QString();
    QTest::newRow("NaN interval") << QByteArray(R"({"intervalo_ping":NaN})") << QStringList{INVALID}
                                  << 0 << QString();
    QTest::newRow("Infinity interval")
        << QByteArray(R"({"intervalo_ping":Infinity})") << QStringList{INVALID} << 0 << QString();
    QTest::newRow("invalid UTF-8")
        << QByteArray("{\"titulo\":\"\xC3\x28\"}") << QStringList{INVALID} << 0 << QString();
    const QByteArray nul(1, '\0');
    QTest::newRow("raw NUL and control characters")
        << QByteArray("{\"titulo\":\"a" + nul + "b\x01\x1f\tc\",\"hosts\":[{\"name\":\"n" + nul +
                      "\x07\",\"ip\":\"127.0.0.1\"}]}")
        << none << 1 << QString();
    QTest::newRow("escaped control characters")
        << QByteArray(
               R"({"titulo":"\u0000\u0001\n\r\t\u001b[31m","hosts":[{"name":"\u0000","ip":"\u0007"}]})")
        << none << 1 << QString();
    QTest::newRow("every type in every key")
        << QByteArray(R"({"titulo":[1,{"a":null}],"intervalo_ping":true,"hosts":[
              {"name":1,"ip":2},{"name":true,"ip":[1]},{"name":{"x":1},"ip":{"y":2}},
              {"name":null,"ip":"127.0.0.1"},{"name":[],"ip":false},"s",3,null,true,[],{}]})")
        << none << 4 << QString();
    QTest::newRow("hosts of every wrong type")
        << QByteArray(R"({"hosts":12.5})") << QStringList{INVALID} << 0 << QString();
    QTest::newRow("address read as an option")
        << QByteArray(R"({"hosts":[{"ip":"-f"},{"ip":"--help"}]})") << none << 2 << QString();
    QTest::newRow("not JSON at all")
        << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << QStringList{INVALID} << 0 << QString();
    QTest::newRow("an array, not an object")
        << QByteArray("[1, 2]") << QStringList{INVALID} << 0 << QString();
    QByteArray hosts;
    for (int i = 0; i < 25; ++i) hosts += QByteArray(i ? "," : "") + R"({"ip":"127.0.0.1"})";
    QTest::newRow("too many hosts, then an interval not a number")
        << QByteArray(R"({"titulo":"Otro","intervalo_ping":"diez","hosts":[)" + hosts + "]}")
        << QStringList{LIMIT, INVALID} << 0 << QString();
    // Not read to its end: no hang, no memory eaten.
    QTest::newRow("named pipe") << QByteArray() << QStringList{INVALID} << 0 << "fifo";
    QTest::newRow("link to /dev/zero") << QByteArray() << QStringList{INVALID} << 0 << "zero";
    QTest::newRow("3 GB file") << QByteArray() << QStringList{INVALID} << 0 << "huge";
}

void HostileTest::file() {
    QFETCH(QByteArray, json);
    QFETCH(QStringList, warnings);
    QFETCH(int, rows);

    QFETCH(QString, file);

    testkit::Program program(json, file.isEmpty());
    const QString path = program.folder() + QStringLiteral("/config.json");
    if (file == u"fifo") QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (file == u"zero") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    if (file == u"huge") {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(3'000'000'000));
    }
    program.prepend_path(_ping.folder());
    QElapsedTimer clock;
    clock.start();
    program.start();
    const qint64 pid = program.process().processId();

    std::optional<x::Window> window;
    // The main window is the one of the window's own width.
    const auto main_window_shown = [&] {
        const QStringList ids = testkit::run("xdotool", {"search", "--onlyvisible", "--pid",
                                                         QString::number(pid), "--name", ""})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            if (const auto g = x::geometry(id); g && g->width() == 440) window = x::Window{id, *g};
        return window.has_value();
    };
    qint64 watching = 0;  // spent making sure of what must not happen: not the program's time
    for (const QString& title : warnings) {
        const auto box = program.window(title, 5s);
        QVERIFY2(box, qPrintable(title));
        if (title == warnings.first()) {
            const qint64 from = clock.elapsed();
            QTest::qWait(300);  // a while with the warning up: the window must not come
            QVERIFY2(!main_window_shown(), "the window waits for the warnings");
            watching = clock.elapsed() - from;
        }
        x::dismiss(*box);
    }
    QVERIFY(testkit::wait_until(main_window_shown, 5s));
    const qint64 took = clock.elapsed() - watching;
    qInfo("window after %lld ms", took);
    if (testkit::TIMING_CHECKED) QVERIFY2(took < 3000, "a second or two");
    QCOMPARE(window->geometry.size(), QSize(440, 56 + 30 * rows));
    // A file refused as a whole leaves the defaults, the title too.
    if (warnings.contains(INVALID)) QVERIFY(program.window(DEFAULT_TITLE, 5s));

    // Both glyphs on the bar, once drawn (a window without rows has no status to wait for), and
    // every status in sight once probed.
    QVERIFY(testkit::screen::drawn_glyph(window->geometry, testkit::colors::MIN_COLOR));
    const auto close = testkit::screen::drawn_glyph(window->geometry, testkit::colors::CLOSE_COLOR);
    QVERIFY(close);
    QTRY_COMPARE_WITH_TIMEOUT(testkit::screen::status_rows(window->geometry), rows, 5000);

    x::click(*close);
    program.expect_clean_exit(5s);
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"

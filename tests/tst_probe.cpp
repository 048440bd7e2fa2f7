// The probe: how ping's output is read, the command line it runs, and ping_safe against
// stand-in ping programs for outputs this machine cannot produce.
#include "probe/ping.h"

#include "testkit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velmaris;

class ProbeTest : public QObject {
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void arguments_data();
    void arguments();
    void stand_in_data();
    void stand_in();
    void missing_ping();
    void address_not_text();
    void messages_in_c_locale();
    void hung_or_runaway_ping_is_an_error_data();
    void hung_or_runaway_ping_is_an_error();

private:
    QTemporaryDir _bin;
    QByteArray _saved_path = qgetenv("PATH");
    void use_stand_in(const QString& body) {
        testkit::write_script(_bin.path(), QStringLiteral("ping"), body);
        qputenv("PATH", _bin.path().toUtf8() + ':' + _saved_path);
    }
private slots:
    void cleanup() { qputenv("PATH", _saved_path); }
};

void ProbeTest::classify_data() {
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    auto row = [](const char* tag, const char* out, bool ok, const QString& msg) {
        QTest::newRow(tag) << QString::fromUtf8(out) << ok << msg;
    };
    const QString none = NO_REPLY, error = PROBE_ERROR;

    row("tiempo=14ms", "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64", true, "14 ms");
    row("time=0.045 ms", "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", true,
        "0.045 ms");
    row("upper case", "Reply from 10.0.0.1: bytes=32 TIME=3MS TTL=64", true, "3 ms");
    row("reply beats unreachable", "time=5ms\nDestination host unreachable.", true, "5 ms");
    row("unreachable before error", "Destination host unreachable. error", false, none);
    row("only error", "error", false, error);
    row("empty", "", false, none);
    row("white space only", "  \n\t\r\n ", false, none);
    row("nothing known", "something else entirely", false, none);

    // A statistics line's elapsed time is not a reply time.
    row("iputils no reply",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n--- 127.0.0.1 ping statistics ---\n"
        "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n",
        false, none);
    row("iputils reply",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
        "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.078 ms\n\n"
        "--- 127.0.0.1 ping statistics ---\n"
        "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
        "rtt min/avg/max/mdev = 0.078/0.078/0.078/0.000 ms\n",
        true, "0.078 ms");
    row("iputils host unreachable",
        "PING 10.0.0.9 (10.0.0.9) 56(84) bytes of data.\n"
        "From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n\n"
        "--- 10.0.0.9 ping statistics ---\n"
        "1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms\n",
        false, none);
    row("iputils network unreachable", "ping: connect: Network is unreachable\n", false, none);
    row("iputils unknown name", "ping: nohost.invalid: Name or service not known\n", false, none);
    row("iputils resolver down", "ping: example.invalid: Temporary failure in name resolution\n",
        false, none);
    row("iputils not permitted",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\nping: sendmsg: Operation not "
        "permitted\n",
        false, none);
    row("iputils broadcast refused",
        "ping: Do you want to ping broadcast? Then -b. If not, check your local firewall rules\n",
        false, none);

    // Windows, Spanish.
    row("es reply",
        "Haciendo ping a 10.0.0.1 con 32 bytes de datos:\r\n"
        "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64\r\n",
        true, "14 ms");
    row("es below 1 ms", "Respuesta desde 192.168.56.101: bytes=32 tiempo<1m TTL=64\r\n", true,
        "1 ms");
    row("es IPv6 below 1 ms", "Respuesta desde ::1: tiempo<1m \r\n", true, "1 ms");
    row("es timeout", "Tiempo de espera agotado para esta solicitud.\r\n", false, none);
    row("es unreachable", "Respuesta desde 10.0.0.1: Host de destino inaccesible.\r\n", false,
        none);
    row("es unknown host",
        "La solicitud de ping no pudo encontrar el host nohost. Compruebe el nombre y vuelva a "
        "intentarlo.\r\n",
        false, none);
    row("es no se puede", "No se puede resolver el nombre.\r\n", false, none);
    row("es transmit error", "PING: error en la transmisión. Error general.\r\n", false, error);
    row("es statistics only",
        "Estadísticas de ping para 10.0.0.1:\r\n    Paquetes: enviados = 1, recibidos = 0, "
        "perdidos = 1\r\n",
        false, none);

    // Windows, English.
    row("en reply", "Reply from 10.0.0.1: bytes=32 time=14ms TTL=64\r\n", true, "14 ms");
    row("en below 1 ms", "Reply from 10.0.0.1: bytes=32 time<1ms TTL=128\r\n", true, "1 ms");
    row("en timeout", "Request timed out.\r\n", false, none);
    row("en unreachable", "Reply from 10.0.0.1: Destination host unreachable.\r\n", false, none);
    row("en general failure", "General failure.\r\n", false, error);
    row("en transmit failed", "PING: transmit failed. General failure.\r\n", false, error);
    row("en unknown host",
        "Ping request could not find host nohost. Please check the name and try again.\r\n", false,
        none);

    // BusyBox and macOS.
    row("busybox reply",
        "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
        "64 bytes from 127.0.0.1: seq=0 ttl=64 time=0.123 ms\n",
        true, "0.123 ms");
    row("macos reply",
        "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
        "64 bytes from 127.0.0.1: icmp_seq=0 ttl=64 time=0.045 ms\n",
        true, "0.045 ms");
    row("macos timeout",
        "PING 10.0.0.9 (10.0.0.9): 56 data bytes\nRequest timeout for icmp_seq 0\n\n"
        "--- 10.0.0.9 ping statistics ---\n1 packets transmitted, 0 packets received, 100.0% "
        "packet loss\n",
        false, none);

    // The pattern's edges.
    row("time word elsewhere", "runtime=5ms", true, "5 ms");
    row("m followed by a word is no unit", "time=5mdev", false, none);
    row("no digits", "time=ms", false, none);
    row("leftmost match", "time=1ms time=2ms", true, "1 ms");
}

// Each case both as text and as what a stand-in ping prints to ping_safe.
void ProbeTest::classify() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QCOMPARE(parse_ping_output(out), (ProbeResult{ok, msg}));

    QFile printed(_bin.filePath(QStringLiteral("printed")));
    QVERIFY(printed.open(QIODevice::WriteOnly));
    printed.write(out.toUtf8());
    printed.close();
    use_stand_in(QStringLiteral("cat '%1'\n").arg(printed.fileName()));
    QCOMPARE(ping_safe(QStringLiteral("10.0.0.1")), (ProbeResult{ok, msg}));
}

void ProbeTest::arguments_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QStringList>("expected");  // empty: refused, the address reads as an option
    const int win = int(Platform::Windows), other = int(Platform::Other);
    QTest::newRow("windows") << win << "10.0.0.1"
                             << QStringList{"-n", "1", "-w", "1000", "10.0.0.1"};
    QTest::newRow("elsewhere") << other << "::1" << QStringList{"-c", "1", "-W", "1", "::1"};
    QTest::newRow("spaces kept") << other << " 127.0.0.1 "
                                 << QStringList{"-c", "1", "-W", "1", " 127.0.0.1 "};
    QTest::newRow("dash elsewhere") << other << "-f" << QStringList{};
    QTest::newRow("dash after spaces") << other << "  -f" << QStringList{};
    QTest::newRow("dash on windows") << win << "-t" << QStringList{};
    QTest::newRow("slash on windows") << win << "/t" << QStringList{};
    QTest::newRow("slash elsewhere is a name")
        << other << "/t" << QStringList{"-c", "1", "-W", "1", "/t"};
    QTest::newRow("inner dash") << other << "my-host"
                                << QStringList{"-c", "1", "-W", "1", "my-host"};
}

void ProbeTest::arguments() {
    QFETCH(int, platform);
    QFETCH(QString, ip);
    QFETCH(QStringList, expected);
    const auto args = ping_arguments(Platform(platform), ip);
    QCOMPARE(args.value_or(QStringList{}), expected);
}

// Stand-ins print what a real ping could; `ping_safe` must join stdout then stderr, decode
// strictly and ignore the exit status.
void ProbeTest::stand_in_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    QTest::newRow("reply, failing status")
        << "echo 'Respuesta desde 10.0.0.1: bytes=32 tiempo=7ms'; exit 1" << true << "7 ms";
    QTest::newRow("stderr only") << "echo 'ping: connect: Network is unreachable' >&2; exit 2"
                                 << false << NO_REPLY;
    QTest::newRow("streams joined in order")
        << "printf 'ti'; printf 'me=3ms' >&2" << true << "3 ms";
    QTest::newRow("stdout before stderr")
        << "printf 'me=3ms'; printf 'ti' >&2" << false << NO_REPLY;
    QTest::newRow("invalid bytes") << "printf 'time=1ms \\377\\376'" << false << PROBE_ERROR;
    QTest::newRow("invalid bytes on stderr")
        << "echo 'time=1ms'; printf '\\377' >&2" << false << PROBE_ERROR;
    QTest::newRow("silent") << "exit 0" << false << NO_REPLY;
    QTest::newRow("killed") << "echo 'time=2 ms'; kill -9 $$" << true << "2 ms";
}

void ProbeTest::stand_in() {
    QFETCH(QString, script);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    use_stand_in(script + u'\n');
    QCOMPARE(ping_safe(QStringLiteral("10.0.0.1")), (ProbeResult{ok, msg}));
}

void ProbeTest::missing_ping() {
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1")), (ProbeResult{false, PROBE_ERROR}));
}

void ProbeTest::address_not_text() {
    const QString marker = _bin.path() + QStringLiteral("/ran");
    use_stand_in(QStringLiteral("touch '%1'; echo 'time=1ms'\n").arg(marker));
    for (const QJsonValue& ip :
         {QJsonValue(12), QJsonValue(true), QJsonValue(QJsonObject{{"a", 1}})})
        QCOMPARE(ping_safe(ip), (ProbeResult{false, PROBE_ERROR}));
    QVERIFY(!QFile::exists(marker));
    // An address ping would read as an option never reaches it.
    QCOMPARE(ping_safe(QJsonValue(QStringLiteral("-f"))), (ProbeResult{false, PROBE_ERROR}));
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(ping_safe(QJsonValue(QStringLiteral("127.0.0.1"))), (ProbeResult{true, "1 ms"}));
    QVERIFY(QFile::exists(marker));
}

void ProbeTest::messages_in_c_locale() {
    const QString record = _bin.path() + QStringLiteral("/record");
    use_stand_in(
        QStringLiteral(
            "{ echo \"LC_ALL=$LC_ALL\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '%1'\n")
            .arg(record));
    qputenv("LC_ALL", "de_DE.UTF-8");
    ping_safe(QStringLiteral(" 127.0.0.1 "));
    qunsetenv("LC_ALL");
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("LC_ALL=C\n[-c]\n[1]\n[-W]\n[1]\n[ 127.0.0.1 ]\n"));
}

// A ping that never ends, or prints without end, is ended at the limit; polling goes on.
void ProbeTest::hung_or_runaway_ping_is_an_error_data() {
    QTest::addColumn<QString>("script");
    QTest::newRow("never ends") << "exec sleep 60";
    QTest::newRow("never ends, after a reply") << "echo 'time=1 ms'; exec sleep 60";
    QTest::newRow("floods stdout") << "exec yes 'time=1 ms'";
    QTest::newRow("floods stderr") << "exec yes 'time=1 ms' >&2";
}

void ProbeTest::hung_or_runaway_ping_is_an_error() {
    QFETCH(QString, script);
    use_stand_in(script + u'\n');
    QElapsedTimer clock;
    clock.start();
    const ProbeLimits limits{std::chrono::milliseconds(1500), 256 * 1024};
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1"), limits), (ProbeResult{false, PROBE_ERROR}));
    if (testkit::TIMING_CHECKED)
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The limits are far above a real probe: one that answers in its own time is read as usual.
    use_stand_in(QStringLiteral("sleep 1; echo 'time=1000 ms'\n"));
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1"), limits), (ProbeResult{true, "1000 ms"}));
}

QTEST_GUILESS_MAIN(ProbeTest)
#include "tst_probe.moc"

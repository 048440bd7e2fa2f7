// ping_safe against stand-in ping programs: every output the classifier knows, the joining and
// strict decoding of both streams, the environment and the limits.
#include "probe/ping.h"

#include "ping_output_rows.h"
#include "stand_in_ping.h"
#include "timing.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velmaris;

class ProbeTest : public QObject {
    Q_OBJECT
private slots:
    void through_stand_in_data() { add_ping_output_rows(); }
    void through_stand_in();
    void stand_in_data();
    void stand_in();
    void missing_ping();
    void address_not_text();
    void messages_in_c_locale();
    void hung_or_runaway_ping_is_an_error_data();
    void hung_or_runaway_ping_is_an_error();
    void limits_as_shipped_data();
    void limits_as_shipped();

private:
    testkit::StandInPing _ping;
    QByteArray _saved_path = qgetenv("PATH");
    void use_stand_in(const QString& body) {
        _ping.write(body);
        qputenv("PATH", QFile::encodeName(_ping.folder()) + ':' + _saved_path);
    }
private slots:
    void cleanup() { qputenv("PATH", _saved_path); }
};

// Each output as a stand-in ping prints it, read through ping_safe.
void ProbeTest::through_stand_in() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QFile printed(_ping.file(QStringLiteral("printed")));
    QVERIFY(printed.open(QIODevice::WriteOnly));
    printed.write(out.toUtf8());
    printed.close();
    use_stand_in(QStringLiteral("cat '%1'\n").arg(printed.fileName()));
    QCOMPARE(ping_safe(QStringLiteral("10.0.0.1")), (ProbeResult{ok, msg}));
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
    const QString marker = _ping.file(QStringLiteral("ran"));
    use_stand_in(QStringLiteral("touch '%1'; reply 1").arg(marker));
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

// ping speaks English (the C locale), whatever the user's is: CTest also runs this case in a
// process started in a German locale (tst_probe_in_a_german_locale), so that the locale is the
// user's from the start, as the program's is.
void ProbeTest::messages_in_c_locale() {
    const QString record = _ping.file(QStringLiteral("record"));
    use_stand_in(
        QStringLiteral(
            "{ echo \"LC_ALL=$LC_ALL\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '%1'\n")
            .arg(record));
    ping_safe(QStringLiteral(" 127.0.0.1 "));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("LC_ALL=C\n[-c]\n[1]\n[-W]\n[1]\n[ 127.0.0.1 ]\n"));
}

// A ping that never ends, or prints without end, is ended at its limit, as "Error", so that
// polling goes on. The limits are the row's own, small, so that each row takes little time.
void ProbeTest::hung_or_runaway_ping_is_an_error_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("time_limit_ms");
    QTest::addColumn<int>("output_limit");
    QTest::addColumn<bool>("ended_by_time");
    // Silent stand-ins sleep far past the limit: one whose limit is not kept ends after
    // 10 s, as no reply or as the reply it printed.
    QTest::newRow("never ends") << "exec sleep 10" << 300 << (1 << 20) << true;
    QTest::newRow("never ends, after a reply")
        << "echo 'time=1 ms'; exec sleep 10" << 300 << (1 << 20) << true;
    // Floods of 4 MiB, then an end: one read past its limit is a reply.
    const QString flood = QStringLiteral("yes 'time=1 ms' | head -c 4194304");
    QTest::newRow("floods stdout") << flood << 10'000 << 64 * 1024 << false;
    QTest::newRow("floods stderr") << flood + " >&2" << 10'000 << 64 * 1024 << false;
    // Without an end: ended by its output long before its time (a probe that reads on until
    // the time is up, holding all of it, fails here in a plain build).
    QTest::newRow("floods without end") << "exec yes 'time=1 ms'" << 10'000 << 64 * 1024 << false;
}

void ProbeTest::hung_or_runaway_ping_is_an_error() {
    QFETCH(QString, script);
    QFETCH(int, time_limit_ms);
    QFETCH(int, output_limit);
    QFETCH(bool, ended_by_time);
    use_stand_in(script + u'\n');
    const ProbeLimits limits{std::chrono::milliseconds(time_limit_ms), output_limit};
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1"), limits), (ProbeResult{false, PROBE_ERROR}));
    const qint64 took = clock.elapsed();
    const int ends_at = ended_by_time ? time_limit_ms : 0;
    QVERIFY2(took >= ends_at, qPrintable(QString::number(took)));  // not before its time
    if (testkit::TIMING_CHECKED) QVERIFY2(took < ends_at + 2000, qPrintable(QString::number(took)));
}

// The limits the program's own call (an address from config.json) meets: 1 MiB of output is
// read, a byte more is Error; a ping that takes a second to answer, as a real one may, is read
// as usual. The time limit ends a silent ping as the rows above show with a short one; here
// its shipped length, 20 s, is read rather than waited for.
void ProbeTest::limits_as_shipped_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    const QString filler = QStringLiteral("head -c %1 /dev/zero | tr '\\0' x; echo 'time=1 ms'");
    // The reply line, its newline included, is 10 bytes.
    QTest::newRow("1 MiB in all") << filler.arg((1 << 20) - 10) << true << "1 ms";
    QTest::newRow("a byte over 1 MiB") << filler.arg((1 << 20) - 9) << false << PROBE_ERROR;
    QTest::newRow("answers after a second") << "sleep 1; echo 'time=1000 ms'" << true << "1000 ms";
}

void ProbeTest::limits_as_shipped() {
    QFETCH(QString, script);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QCOMPARE(ProbeLimits{}.time, std::chrono::milliseconds(20'000));
    QCOMPARE(ProbeLimits{}.output_bytes, 1 << 20);
    use_stand_in(script + u'\n');
    QCOMPARE(ping_safe(QJsonValue(QStringLiteral("127.0.0.1"))), (ProbeResult{ok, msg}));
}

QTEST_GUILESS_MAIN(ProbeTest)
#include "tst_probe.moc"

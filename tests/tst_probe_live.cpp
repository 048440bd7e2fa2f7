// The real ping of this machine, inside a network namespace of the test's own: loopback answers,
// then is told to stop answering, then is taken down. No other address is ever pinged.
#include "probe/ping.h"

#include "netns.h"

#include <QProcess>
#include <QtTest>

using namespace velmaris;

class ProbeLiveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!testkit::in_private_netns())
            QSKIP("needs a network namespace of its own (in-netns.sh)");
    }
    void cleanup() {
        testkit::answer_on_loopback();
        QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"});
    }
    void answers_and_stops_data();
    void answers_and_stops();
    void loopback_down();
    void refuses_option_like_address();
};

void ProbeLiveTest::answers_and_stops_data() {
    testkit::loopback_rows();
}

void ProbeLiveTest::answers_and_stops() {
    QFETCH(QString, ip);
    QFETCH(QString, sysctl);
    const ProbeResult reply = ping_safe(ip);
    QVERIFY2(reply.ok, qPrintable(reply.msg));
    QVERIFY(
        QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)? ms$")).match(reply.msg).hasMatch());

    testkit::set_net_sysctl(sysctl, QStringLiteral("1"));
    QCOMPARE(ping_safe(ip), (ProbeResult{false, NO_REPLY}));
}

void ProbeLiveTest::loopback_down() {
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "down"}), 0);
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1")), (ProbeResult{false, NO_REPLY}));
}

void ProbeLiveTest::refuses_option_like_address() {
    QCOMPARE(ping_safe(QStringLiteral("-c")), (ProbeResult{false, PROBE_ERROR}));
    // ping itself refuses to send to the broadcast address without -b.
    QCOMPARE(ping_safe(QStringLiteral("255.255.255.255")), (ProbeResult{false, NO_REPLY}));
}

QTEST_GUILESS_MAIN(ProbeLiveTest)
#include "tst_probe_live.moc"

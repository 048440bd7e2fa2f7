// How ping's output is read and which command line runs it: pure functions, as tables.
#include "probe/ping.h"

#include "ping_output_rows.h"

#include <QtTest>

using namespace velmaris;

class ClassifierTest : public QObject {
    Q_OBJECT
private slots:
    void classify_data() { add_ping_output_rows(); }
    void classify();
    void arguments_data();
    void arguments();
};

void ClassifierTest::classify() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QCOMPARE(parse_ping_output(out), (ProbeResult{ok, msg}));
}

void ClassifierTest::arguments_data() {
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

void ClassifierTest::arguments() {
    QFETCH(int, platform);
    QFETCH(QString, ip);
    QFETCH(QStringList, expected);
    const auto args = ping_arguments(Platform(platform), ip);
    QCOMPARE(args.value_or(QStringList{}), expected);
}

QTEST_GUILESS_MAIN(ClassifierTest)
#include "tst_classifier.moc"

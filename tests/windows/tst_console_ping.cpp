// ping_safe on Windows, run under Wine in a network namespace of its own: what a Spanish
// Windows' ping prints, in its console code page, through a stand-in ping.exe first on PATH;
// the system's own ping.exe against loopback; no ping.exe but the one on PATH (that no ping
// gets a console window, tst_wine reads from Wine's relay trace).
#include "platform/platform.h"
#include "probe/ping.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <windows.h>

using namespace velmaris;

namespace {

QString fake_ping_dir() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/fake-ping"));
}

// A namespace of the test's own: not the one in-netns.sh left (the namespace file's inode,
// which Wine reports as the file's id), and no link but loopback up. A new namespace may hold
// the kernel's fallback tunnels (sit0, tunl0, ...), always down.
bool in_private_netns() {
    const QByteArray outer = qgetenv("VELMARIS_OUTER_NETNS");
    if (outer.isEmpty()) return false;
    HANDLE ns = CreateFileW(L"Z:\\proc\\self\\ns\\net", GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (ns == INVALID_HANDLE_VALUE) return false;
    FILE_ID_INFO id{};
    const bool known = GetFileInformationByHandleEx(ns, FileIdInfo, &id, sizeof id);
    CloseHandle(ns);
    quint64 inode = 0;
    std::memcpy(&inode, id.FileId.Identifier, sizeof inode);
    if (!known || inode == 0 || QByteArray::number(inode) == outer) return false;
    QFile dev(QStringLiteral("Z:/proc/net/dev"));
    if (!dev.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = dev.readAll().trimmed().split('\n');
    for (const QByteArray& line : lines.mid(2)) {  // two lines of headings
        const QByteArray name = line.trimmed().split(':').value(0);
        if (name == "lo") continue;
        QFile flags(QStringLiteral("Z:/sys/class/net/%1/flags").arg(QString::fromLatin1(name)));
        if (!flags.open(QIODevice::ReadOnly)) return false;
        bool parsed = false;
        const uint value = flags.readAll().trimmed().toUInt(&parsed, 16);
        if (!parsed || (value & 0x1)) return false;  // IFF_UP
    }
    return true;
}

void set_echo_ignore(const char* value) {
    QFile sysctl(QStringLiteral("Z:/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    QVERIFY(sysctl.open(QIODevice::WriteOnly));
    QCOMPARE(sysctl.write(value), qint64(1));
}

}  // namespace

class ConsolePingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { _path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", _path); }
    void spanish_outputs_data();
    void spanish_outputs();
    void console_code_page();
    void outputs_in_the_users_code_page_data();
    void outputs_in_the_users_code_page();
    void ping_only_from_path();
    void system_ping_on_loopback();

private:
    QByteArray _path;
};

void ConsolePingTest::spanish_outputs_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<ProbeResult>("result");
    QTest::newRow("reply below 1 ms") << "es-reply" << ProbeResult{true, "1 ms"};
    QTest::newRow("timeout") << "es-timeout" << ProbeResult{false, NO_REPLY};
    QTest::newRow("transmit error") << "es-error" << ProbeResult{false, PROBE_ERROR};
    QTest::newRow("host name with É") << "es-oem" << ProbeResult{true, "1 ms"};
}

void ConsolePingTest::spanish_outputs() {
    QFETCH(QString, address);
    QFETCH(ProbeResult, result);
    QCOMPARE(GetOEMCP(), 850u);  // Wine in a Spanish locale, as Spanish Windows
    qputenv("PATH", fake_ping_dir().toLocal8Bit() + ';' + _path);
    QCOMPARE(ping_safe(address), result);
}

// ping writes in the console's code page (850 here), not in the ANSI one (1252): read in the
// latter, "transmisión" would come out as "transmisi¢n".
void ConsolePingTest::console_code_page() {
    QCOMPARE(platform::decode_console_output("error en la transmisi\xa2n, \x90QUIPO"),
             std::optional(QStringLiteral("error en la transmisión, ÉQUIPO")));
}

// What ping prints in the OEM code page of the user's locale (Wine started in it): the rows
// of the code page this run has. scripts/windows/test.sh runs this function under Russian (866),
// Japanese (932) and Korean (949) locales; VELMARIS_OEMCP says which one it must be.
void ConsolePingTest::outputs_in_the_users_code_page_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<ProbeResult>("result");
    const uint code_page = GetOEMCP();
    const uint wanted = qEnvironmentVariableIntValue("VELMARIS_OEMCP");
    QVERIFY2(wanted == 0 || code_page == wanted, qPrintable(QString::number(code_page)));
    struct Row {
        uint code_page;
        const char* address;
        ProbeResult result;
    };
    const Row rows[] = {
        {850, "es-oem", {true, "1 ms"}},
        {866, "cp866-reply", {true, "37 ms"}},
        {866, "cp866-timeout", {false, NO_REPLY}},
        {932, "cp932-reply", {true, "7 ms"}},
        {932, "cp932-unreachable", {false, NO_REPLY}},
        {949, "cp949-reply", {true, "1 ms"}},
        {949, "cp949-failure", {false, PROBE_ERROR}},
    };
    int added = 0;
    for (const Row& row : rows) {
        if (row.code_page != code_page) continue;
        QTest::newRow(row.address) << QString::fromLatin1(row.address) << row.result;
        ++added;
    }
    QVERIFY2(added > 0, qPrintable(QStringLiteral("no outputs for code page %1").arg(code_page)));
}

void ConsolePingTest::outputs_in_the_users_code_page() {
    QFETCH(QString, address);
    QFETCH(ProbeResult, result);
    qputenv("PATH", fake_ping_dir().toLocal8Bit() + ';' + _path);
    QCOMPARE(ping_safe(address), result);
}

// A ping.exe in the working directory (the folder of config.json) is never run.
void ConsolePingTest::ping_only_from_path() {
    QTemporaryDir here;
    QVERIFY(QFile::copy(fake_ping_dir() + QStringLiteral("/ping.exe"), here.filePath("ping.exe")));
    const QString log = here.filePath(QStringLiteral("ran.log"));
    qputenv("FAKE_PING_LOG", QDir::toNativeSeparators(log).toLocal8Bit());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    const ProbeResult result = ping_safe(QStringLiteral("es-reply"));
    QDir::setCurrent(before);
    qunsetenv("FAKE_PING_LOG");
    QVERIFY2(!QFile::exists(log), "the planted ping.exe ran");
    QCOMPARE(result.ok, false);  // the system's ping knows no host "es-reply"
}

void ConsolePingTest::system_ping_on_loopback() {
    if (!in_private_netns()) QSKIP("only inside a network namespace of the test's own");
    const ProbeResult up = ping_safe(QStringLiteral("127.0.0.1"));
    QVERIFY2(up.ok && up.msg.endsWith(QStringLiteral(" ms")), qPrintable(up.msg));
    set_echo_ignore("1");
    QCOMPARE(ping_safe(QStringLiteral("127.0.0.1")), (ProbeResult{false, NO_REPLY}));
    set_echo_ignore("0");
    QVERIFY(ping_safe(QStringLiteral("127.0.0.1")).ok);
}

QTEST_GUILESS_MAIN(ConsolePingTest)
#include "tst_console_ping.moc"

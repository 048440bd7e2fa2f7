#include "netns.h"

#include "run.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace testkit {

bool in_private_netns() {
    // in-netns.sh records the namespace it left behind: this one must be another.
    const QByteArray outer = qgetenv("VELMARIS_OUTER_NETNS");
    struct stat own {};
    if (outer.isEmpty() || stat("/proc/self/ns/net", &own) != 0) return false;
    if (QByteArray::number(static_cast<qulonglong>(own.st_ino)) == outer) return false;
    // And nothing but loopback is up or has an address. A new namespace may hold the kernel's
    // fallback tunnels (sit0, tunl0, ip6tnl0, gre0, ...): always down, without an address.
    const auto lines = [](const QString& object) {
        return run_ok(QStringLiteral("ip"), {QStringLiteral("-o"), object})
            .split(u'\n', Qt::SkipEmptyParts);
    };
    // "2: sit0@NONE: <NOARP> mtu 1480 ..." and "1: lo    inet 127.0.0.1/8 ...".
    static const QRegularExpression link_line(
        QStringLiteral(R"(^\d+:\s+([^:@\s]+)[^<]*<([^>]*)>)"));
    for (const QString& line : lines(QStringLiteral("link"))) {
        const auto m = link_line.match(line);
        if (!m.hasMatch()) return false;
        if (m.captured(1) != u"lo" && m.captured(2).split(u',').contains(u"UP")) return false;
    }
    static const QRegularExpression addr_line(QStringLiteral(R"(^\d+:\s+(\S+))"));
    for (const QString& line : lines(QStringLiteral("addr")))
        if (addr_line.match(line).captured(1) != u"lo") return false;
    return true;
}

void set_net_sysctl(const QString& name, const QString& value) {
    if (!in_private_netns()) fail(QStringLiteral("refusing to change the machine's network"));
    QFile file(QStringLiteral("/proc/sys/net/") + name);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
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

}  // namespace testkit

// The network namespace a suite runs in (tests/run/in-netns.sh makes it): whether it is its
// own, and loopback silenced and answering again through its sysctls.
#pragma once

#include <QString>

namespace testkit {

// True when this process runs in a network namespace other than the machine's own.
bool in_private_netns();

// Writes a net sysctl of this namespace, e.g. "ipv4/icmp_echo_ignore_all"; refuses (failing
// loudly) outside a namespace of the suite's own.
void set_net_sysctl(const QString& name, const QString& value);
// Data rows "ip" and "sysctl": the loopback addresses and the switch that silences each.
void loopback_rows();
// Both loopback addresses answer again.
void answer_on_loopback();

}  // namespace testkit

// What reading one ping output costs: parse_ping_output over real outputs (Windows' ping in many
// display languages, one JSON record a line, and iputils' own), each timed over many calls.
// bench_classify OUTPUTS.jsonl [CALLS]  prints: classify_ns MEDIAN WORST (per output, per call)
#include "probe/ping.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace velmaris;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int calls = argc > 2 ? std::atoi(argv[2]) : 2000;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QStringList outputs;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            outputs << QJsonDocument::fromJson(line).object()[u"output"].toString().replace(
                u'\n', QStringLiteral("\r\n"));
    outputs << QStringLiteral(
                   "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                   "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.078 ms\n\n"
                   "--- 127.0.0.1 ping statistics ---\n"
                   "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
                   "rtt min/avg/max/mdev = 0.078/0.078/0.078/0.000 ms\n")
            << QStringLiteral(
                   "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n"
                   "--- 127.0.0.1 ping statistics ---\n"
                   "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n");

    std::vector<double> per_call_ns;
    int replies = 0;
    for (const QString& out : outputs) {
        replies += parse_ping_output(out).ok;  // the first call builds the tables
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) (void)parse_ping_output(out);
        const auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        per_call_ns.push_back(ns / calls);
    }
    std::sort(per_call_ns.begin(), per_call_ns.end());
    std::printf("outputs %zu replies %d\n", per_call_ns.size(), replies);
    std::printf("classify_ns %.0f %.0f\n", per_call_ns[per_call_ns.size() / 2], per_call_ns.back());
    return 0;
}

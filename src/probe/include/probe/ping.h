// One reachability check: run the system's `ping` once for one address and read what it prints.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace velmaris {

struct ProbeResult {
    bool ok = false;
    QString msg;  // "<time> ms", "Sin respuesta" or "Error"
    friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

inline const QString NO_REPLY = QStringLiteral("Sin respuesta");
inline const QString PROBE_ERROR = QStringLiteral("Error");

// The pings that take other arguments, by the system they come with. Linux stands for every
// other Unix too: its iputils, BusyBox and inetutils all wait with -W in seconds.
enum class PingDialect { Windows, Linux, MacOS, FreeBSD, OpenBSD, NetBSD };

#if defined(Q_OS_WIN)
inline constexpr PingDialect NATIVE_PING = PingDialect::Windows;
#elif defined(Q_OS_MACOS)
inline constexpr PingDialect NATIVE_PING = PingDialect::MacOS;
#elif defined(Q_OS_FREEBSD)
inline constexpr PingDialect NATIVE_PING = PingDialect::FreeBSD;
#elif defined(Q_OS_OPENBSD)
inline constexpr PingDialect NATIVE_PING = PingDialect::OpenBSD;
#elif defined(Q_OS_NETBSD)
inline constexpr PingDialect NATIVE_PING = PingDialect::NetBSD;
#else
inline constexpr PingDialect NATIVE_PING = PingDialect::Linux;
#endif
inline constexpr bool IS_WINDOWS = NATIVE_PING == PingDialect::Windows;

// The arguments after "ping" for one echo request with a one-second wait, or nothing when the
// address would be read by ping as an option.
std::optional<QStringList> ping_arguments(PingDialect dialect, const QString& ip);

// Classifies ping's combined output. Pure.
ProbeResult parse_ping_output(const QString& out);

// How long one ping may run and how much it may print before it is ended as "Error": far
// above what a real ping does (one second of waiting, a few lines), so that a hung or
// runaway ping cannot stop all polling or fill memory.
struct ProbeLimits {
    std::chrono::milliseconds time{20'000};
    qint64 output_bytes = 1 << 20;
};

// Runs ping and waits for it; never fails: every problem is the result "Error".
ProbeResult ping_safe(const QString& ip, const ProbeLimits& limits = {});
ProbeResult ping_safe(const QJsonValue& ip);  // an address that is not text is "Error"

}  // namespace velmaris

#include "probe/ping.h"

#include "platform/platform.h"
#include "probe/ping_words.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace velmaris {
namespace {

// A reply line carries its time as time=14ms, time=0.045 ms, time<1ms, tiempo<1m, temps=6 ms,
// 時間 =7ms or время=37мс: a time word of any language, "=" or "<" (a space may come before
// it), the number, the unit as a word of its own. The "=" or "<" is required: iputils'
// summary line says "time 0ms" for the whole run even when nothing answered, and the
// statistics lines ("Minimum = 0ms", "Среднее = 0 мсек") carry no time word.
QRegularExpression reply_time_pattern() {
    QStringList words, units;
    for (const PingLanguage& language : ping_languages())
        for (const TimeWord& time : language.time_words) {
            words << QRegularExpression::escape(time.word.toString().toLower());
            units << QRegularExpression::escape(time.unit.toString().toLower());
        }
    words.removeDuplicates();
    units.removeDuplicates();
    // Longest first, so that "ms" is tried before its cut form "m".
    const auto longest_first = [](const QString& a, const QString& b) {
        return a.size() > b.size();
    };
    std::stable_sort(units.begin(), units.end(), longest_first);
    const QRegularExpression pattern(
        QStringLiteral(R"((?:%1) ?[=<]\s*([0-9]+(?:\.[0-9]+)?)\s*(?:%2)(?![\p{L}\p{N}_]))")
            .arg(words.join(u'|'), units.join(u'|')));
    pattern.optimize();
    return pattern;
}

// A reply line whose time word is lost: Windows writes the display language in the console's
// code page, and an English or Western-European one (437, 850) turns the letters it lacks into
// "?" or plain letters ("????? ?? 8.8.8.8: ????? ????=32 ?????=37?? TTL=55"). Digits, "=", "<",
// ":" and "TTL" stay, and so does the line's shape:
// - IPv4: "=" (or "<") and the byte count, a word, then "=" or "<" and the time with its unit,
//   then "TTL=". No other line of ping carries "TTL=" after two such numbers: the statistics
//   ("Minimum = 0ms"), the counts ("Received = 1"), a router's "Destination host unreachable"
//   and a timeout carry none.
// - IPv6 (no byte count, no TTL): an address, a word, then "=" or "<" right before the time and
//   its unit ending the line ("2001:db8::1? ??: ??=3ms"). The statistics and counts put a space
//   after their "=".
QRegularExpression reply_shape_pattern() {
    const QRegularExpression pattern(
        QStringLiteral(
            R"((?:[=<] ?[0-9]+ [^=<\r\n]*[=<] ?([0-9]+(?:\.[0-9]+)?)[^\s0-9=<]* +ttl=[0-9])"
            R"(|[0-9a-f]*:[0-9a-f]*:[0-9a-f:%]*[^=<\r\n]*[=<]([0-9]+(?:\.[0-9]+)?)[^\s0-9=<]*[ \t\r]*$))"),
        QRegularExpression::MultilineOption);
    pattern.optimize();
    return pattern;
}

// Tried in order when no reply time is found; the first row with a word in the output wins.
struct Keywords {
    QStringList words;
    QString msg;
};

QList<Keywords> build_keyword_table() {
    QList<Keywords> table;
    for (const Failure failure : FAILURES) {
        Keywords row{{}, failure == Failure::Local ? PROBE_ERROR : NO_REPLY};
        for (const PingLanguage& language : ping_languages())
            for (const QStringView text : language.texts(failure))
                row.words << text.toString().toLower();
        row.words.removeDuplicates();
        table << row;
    }
    return table;
}

const QList<Keywords>& keyword_table() {
    static const QList<Keywords> table = build_keyword_table();
    return table;
}

bool reads_as_option(PingDialect dialect, const QString& ip) {
    const QString start = ip.trimmed().left(1);
    return start == u"-" || (dialect == PingDialect::Windows && start == u"/");
}

void prepare(QProcess& process, const QString& program) {
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    platform::prepare_console_program(process);
}

// Reads both streams of a running ping until it ends; false when it crossed a limit.
bool collect_output(QProcess& process, const ProbeLimits& limits, QByteArray& out,
                    QByteArray& err) {
    const QDeadlineTimer deadline(limits.time);
    for (;;) {
        const bool running = process.state() != QProcess::NotRunning;
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        if (out.size() + err.size() > limits.output_bytes) return false;
        if (!running) return true;
        if (deadline.hasExpired()) return false;
        // Wakes at once when output comes or ping ends; the slice bounds what one wait buffers.
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 20)));
    }
}

}  // namespace

std::optional<QStringList> ping_arguments(PingDialect dialect, const QString& ip) {
    if (reads_as_option(dialect, ip)) return std::nullopt;
    // One echo request, and how long to wait for its reply. The same letter means different
    // things: macOS' and FreeBSD's -W is in milliseconds (-W 1 would hide every reply slower
    // than a millisecond), OpenBSD's and NetBSD's -W is something else and -w is in seconds.
    struct Command {
        PingDialect dialect;
        const char16_t* count;
        const char16_t* wait;
        const char16_t* wait_value;
    };
    static constexpr Command COMMANDS[] = {
        {PingDialect::Windows, u"-n", u"-w", u"1000"},  // milliseconds
        {PingDialect::Linux, u"-c", u"-W", u"1"},       // seconds
        {PingDialect::MacOS, u"-c", u"-W", u"1000"},    // milliseconds
        {PingDialect::FreeBSD, u"-c", u"-W", u"1000"},  // milliseconds
        {PingDialect::OpenBSD, u"-c", u"-w", u"1"},     // seconds
        {PingDialect::NetBSD, u"-c", u"-w", u"1"},      // seconds
    };
    const auto command = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                      [dialect](const Command& c) { return c.dialect == dialect; });
    if (command == std::end(COMMANDS)) return std::nullopt;
    return QStringList{QString::fromUtf16(command->count), QStringLiteral("1"),
                       QString::fromUtf16(command->wait), QString::fromUtf16(command->wait_value),
                       ip};
}

ProbeResult parse_ping_output(const QString& out) {
    const QString s = out.toLower();
    if (s.trimmed().isEmpty()) return {false, NO_REPLY};
    static const QRegularExpression RE_TIME_MS = reply_time_pattern();  // built once
    if (const auto m = RE_TIME_MS.match(s); m.hasMatch())
        return {true, m.captured(1) + QStringLiteral(" ms")};
    static const QRegularExpression reply_shape = reply_shape_pattern();
    if (const auto m = reply_shape.match(s); m.hasMatch())
        return {true, (m.hasCaptured(1) ? m.captured(1) : m.captured(2)) + QStringLiteral(" ms")};
    for (const Keywords& row : keyword_table())
        for (const QString& word : row.words)
            if (s.contains(word)) return {false, row.msg};
    return {false, NO_REPLY};
}

ProbeResult ping_safe(const QString& ip, const ProbeLimits& limits) {
    const auto arguments = ping_arguments(NATIVE_PING, ip);
    if (!arguments) return {false, PROBE_ERROR};
    // Looked up on PATH alone: left to itself, Windows would first try the program's own
    // folder and the working directory (where config.json is) for a ping.exe.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty()) return {false, PROBE_ERROR};
    QProcess process;
    prepare(process, program);
    process.setArguments(*arguments);
    process.start(QIODevice::ReadOnly);
    platform::StartedProgram started(process);  // ended with the program should it end first
    if (!process.waitForStarted(-1)) return {false, PROBE_ERROR};
    QByteArray out_bytes, err_bytes;
    const bool collected = collect_output(process, limits, out_bytes, err_bytes);
    started.withdraw();  // before the kill and the wait below reap it
    if (!collected) {
        process.kill();
        process.waitForFinished(5000);
        return {false, PROBE_ERROR};
    }
    const auto out = platform::decode_console_output(out_bytes);
    const auto err = platform::decode_console_output(err_bytes);
    if (!out || !err) return {false, PROBE_ERROR};
    return parse_ping_output(*out + *err);
}

ProbeResult ping_safe(const QJsonValue& ip) {
    if (!ip.isString()) return {false, PROBE_ERROR};
    return ping_safe(ip.toString());
}

}  // namespace velmaris

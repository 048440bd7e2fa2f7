/*
 * Runs the monitor in a temporary folder and watches it from outside: its windows through X11, its
 * end through QProcess, its use of the machine through /proc. A Program is set up first (config,
 * PATH, environment, tool) and then started, since start() is what hands the environment to the
 * process. After that, window() and expect_clean_exit() wait and throw through fail(), with what
 * was printed where that helps. The /proc readers below work on plain process ids and treat a
 * process that has gone as an ordinary case, except process_figures(), which fails.
 */
#include "program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace testkit {

// Replaces a config.json that is already there. The file is closed when this returns, so a program
// started next reads all of it.
void write_config(const QString& dir, const QByteArray& content) {
    QFile file(QDir(dir).filePath(QStringLiteral("config.json")));
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.write(content);
}

QString program_path() {
    // VELMARIS_PROGRAM points the tests at another copy, such as the installed one.
    const QString other = qEnvironmentVariable("VELMARIS_PROGRAM");
    // A variable that is set but empty counts as not set.
    return other.isEmpty() ? QStringLiteral(VELMARIS_MONITOR_PATH) : other;
}

// An empty config_json still writes an empty config.json; for a folder without the file,
// with_config must be false, and config_json is then ignored.
Program::Program(const QByteArray& config_json, bool with_config) {
    if (with_config) write_config(_dir.path(), config_json);
    _process.setWorkingDirectory(_dir.path());
    _process.setProgram(program_path());
}

Program::~Program() {
    // The process is ended before the members go: _dir, declared first, is destroyed last, so the
    // folder is removed once nothing runs in it.
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

// Takes effect at start(). A second call replaces the first folder and does not add to it.
void Program::prepend_path(const QString& dir) {
    _extra_path = dir;
}

void Program::start() {
    // PATH is put together here, on a copy, so prepend_path() and a set_env() of PATH may come in
    // either order: "/tmp/x" before "/usr/bin" gives "/tmp/x:/usr/bin".
    QProcessEnvironment env = _env;
    if (!_extra_path.isEmpty())
        env.insert(QStringLiteral("PATH"), _extra_path + u':' + env.value(QStringLiteral("PATH")));
    _process.setProcessEnvironment(env);
    _process.start();
    if (!_process.waitForStarted(5000))
        fail(QStringLiteral("cannot start %1: %2").arg(_process.program(), _process.errorString()));
}

// The printed text is filled in last, so a "%1" in it is left as it is.
QString Program::how_it_ended(const QByteArray& printed) const {
    return QStringLiteral("%1 with status %2; it printed: «%3»")
        .arg(_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended")
                                                           : QStringLiteral("crashed"))
        .arg(_process.exitCode())
        .arg(QString::fromUtf8(printed).trimmed());
}

// The title is escaped and anchored: "Ping (1)" matches that title alone, not a longer one that
// contains it. The pid is that of the process started; a tool from run_through() keeps it if it
// replaces itself with the program.
std::optional<x::Window> Program::window(const QString& title, std::chrono::milliseconds timeout) {
    std::optional<x::Window> found;
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(title));
    const qint64 pid = _process.processId();
    wait_until(
        [&] {
            // An early end stops the wait at once instead of using up the timeout; found then
            // stays empty and the code below reports the end.
            return _process.state() == QProcess::NotRunning ||
                   (found = x::find(pattern, pid)).has_value();
        },
        timeout);
    if (found) return found;
    if (_process.state() == QProcess::NotRunning)
        fail(QStringLiteral("the program %1 before showing «%2»")
                 .arg(how_it_ended(_process.readAllStandardOutput() +
                                   _process.readAllStandardError()),
                      title));
    fail(QStringLiteral("no window «%1» within %2 ms").arg(title).arg(timeout.count()));
}

bool Program::wait_finished(std::chrono::milliseconds timeout) {
    // Once started, not running is ended; QProcess answers false for a process that ended
    // before it is asked, so a second wait would read as one that timed out.
    return _process.state() == QProcess::NotRunning ||
           _process.waitForFinished(static_cast<int>(timeout.count()));
}

void Program::expect_clean_exit(std::chrono::milliseconds timeout) {
    if (!wait_finished(timeout))
        fail(QStringLiteral("the program did not end within %1 ms").arg(timeout.count()));
    // Read after the end, so nothing printed late is missed. Reading also empties the buffers: a
    // second call would find no output.
    const QByteArray out = _process.readAllStandardOutput();
    const QByteArray err = _process.readAllStandardError();
    if (_process.exitStatus() != QProcess::NormalExit || _process.exitCode() != 0 ||
        !out.isEmpty() || !err.isEmpty())
        fail(QStringLiteral("the program %1").arg(how_it_ended(out + err)));
}

namespace {

QString proc_path(qint64 pid, const char* what) {
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what));
}

// The fields of /proc/PID/stat after the command's name, from the state on ("S 1 …"): the
// name, in parentheses, may hold spaces and parentheses of its own. Empty when it is gone.
QList<QByteArray> stat_fields(qint64 pid) {
    QFile stat(proc_path(pid, "stat"));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray line = stat.readAll();
    // With "42 (a) b) S 1 7" the last ") " is the one before S, which leaves "S", "1", "7". The
    // first one would cut inside the name.
    const qsizetype name_end = line.lastIndexOf(") ");
    if (name_end < 0) return {};
    return line.mid(name_end + 2).trimmed().split(' ');
}

QByteArrayList zero_separated(qint64 pid, const char* what) {
    QFile file(proc_path(pid, what));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList entries = file.readAll().split('\0');
    // Each entry ends in a zero byte, so "ls\0-l\0" splits into "ls", "-l" and an empty rest,
    // which is dropped. Empty arguments further in are kept, and an empty file gives an empty
    // list.
    if (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();
    return entries;
}

}  // namespace

// A zombie keeps its /proc entry until its parent collects it, so the entry being there is not
// enough.
bool is_running(qint64 pid) {
    const QList<QByteArray> fields = stat_fields(pid);
    return !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}

ProcessFigures process_figures(qint64 pid) {
    if (pid == 0) pid = QCoreApplication::applicationPid();
    QFile status(proc_path(pid, "status"));
    // utime and stime: the 14th and 15th fields of the line, the 12th and 13th from the state.
    const QList<QByteArray> stat = stat_fields(pid);
    if (stat.size() < 13 || !status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no process %1 to read in /proc").arg(pid));
    ProcessFigures figures;
    // Both are counted in clock ticks: 150 + 50 ticks at 100 per second are 2.0 s.
    figures.cpu_seconds =
        double(stat[11].toLongLong() + stat[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    // "VmRSS:	  1234 kB", "Threads:	3".
    for (const QByteArray& line : status.readAll().split('\n')) {
        // simplified() turns tabs and runs of spaces into single spaces, so the number is the
        // second word.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2) continue;
        if (words[0] == "VmRSS:") figures.rss_kib = words[1].toLongLong();
        if (words[0] == "Threads:") figures.threads = words[1].toLongLong();
    }
    figures.open_files =
        QDir(proc_path(pid, "fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    return figures;
}

QList<ProcessEntry> running_processes() {
    QList<ProcessEntry> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool is_pid = false;
        const qint64 pid = entry.toLongLong(&is_pid);
        if (!is_pid || !is_running(pid)) continue;
        ProcessEntry process{pid, zero_separated(pid, "cmdline"), zero_separated(pid, "environ")};
        // Kernel threads have no command line and are left out here, as is a process that ended
        // since the check above. One whose environment cannot be read stays, with that list empty.
        if (!process.arguments.isEmpty()) found << process;
    }
    return found;
}

qint64 first_child(qint64 parent, std::chrono::milliseconds timeout) {
    qint64 child = 0;
    wait_until(
        [&] {
            // Lists the children started by the parent's main thread, not by its other threads. An
            // empty file reads as 0, so the wait goes on.
            QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
            if (file.open(QIODevice::ReadOnly))
                child = file.readAll().trimmed().split(' ').first().toLongLong();
            return child > 0;
        },
        timeout);
    return child;
}

QStringList thread_names() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and this read; it is then skipped. Linux keeps at
        // most 15 bytes of a name.
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

}  // namespace testkit

// The program under test and the processes around it: the monitor started in a folder of its
// own with a given config.json, and what Linux' /proc tells of a process (the one reader of it).
#pragma once

#include "run.h"
#include "x11.h"

#include <QByteArrayList>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>

namespace testkit {

// Writes `content` as `dir`/config.json.
void write_config(const QString& dir, const QByteArray& content);

QString program_path();  // the built velmaris-monitor, or $VELMARIS_PROGRAM

// The monitor itself, started in a folder of its own with a given config.json; killed when
// this ends, if it still runs.
class Program {
public:
    explicit Program(const QByteArray& config_json = {}, bool write_config = true);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    QString folder() const { return _dir.path(); }
    void prepend_path(const QString& dir);
    // The environment it starts with: this process's own, changed by these.
    void set_env(const QString& name, const QString& value) { _env.insert(name, value); }
    void unset_env(const QString& name) { _env.remove(name); }
    void set_program(const QString& path) { _process.setProgram(path); }
    // Starts it behind a tool that runs it: `tool` `args`... then the program itself.
    void run_through(const QString& tool, const QStringList& args) {
        _process.setArguments(args + QStringList{_process.program()});
        _process.setProgram(tool);
    }
    void start();
    // The main window (or a warning box) once it is mapped, found by its title; throws when
    // the program ends first or nothing shows within `timeout`.
    std::optional<x::Window> window(const QString& title, std::chrono::milliseconds timeout);
    // Whether it has ended, waiting up to `timeout` (at once when it ended before).
    bool wait_finished(std::chrono::milliseconds timeout);
    // Waits for the end and throws unless it was status 0 with nothing printed.
    void expect_clean_exit(std::chrono::milliseconds timeout);
    QProcess& process() { return _process; }

private:
    QString how_it_ended(const QByteArray& printed) const;

    QTemporaryDir _dir;
    QProcess _process;
    QString _extra_path;
    QProcessEnvironment _env = QProcessEnvironment::systemEnvironment();
};

// Whether process `pid` is alive: there, and neither a zombie nor dead.
bool is_running(qint64 pid);

// What a process holds and has used, from /proc.
struct ProcessFigures {
    qint64 rss_kib = 0;  // resident memory (VmRSS)
    qint64 threads = 0;
    qint64 open_files = 0;   // its file descriptors
    double cpu_seconds = 0;  // user and system time, its threads together, not its children's
};
// Those of process `pid` (this process's own by default); fails loudly when it is gone.
ProcessFigures process_figures(qint64 pid = 0);

// A process as /proc shows it: its arguments and its environment, each entry as it was given.
struct ProcessEntry {
    qint64 pid;
    QByteArrayList arguments, environment;
};
// The running processes of this user that /proc lets it read.
QList<ProcessEntry> running_processes();

// The first child of process `parent`, once it has one (waiting up to `timeout`); 0 when none.
qint64 first_child(qint64 parent, std::chrono::milliseconds timeout);
// The names of this process's threads.
QStringList thread_names();

}  // namespace testkit

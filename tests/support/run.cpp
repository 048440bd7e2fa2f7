/*
 * Runs outside commands for the tests and waits on conditions, with limits on both. What goes
 * wrong ends in fail(), which marks the test as failed and throws, so callers need not check
 * results. run() and run_ok() share one helper and differ in whether a non-zero status is
 * accepted.
 */
#include "run.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <stdexcept>

namespace testkit {

// qFail() just records the failure and returns; the exception is what leaves the helpers and the
// test that called them.
void fail(const QString& what, const char* file, int line) {
    QTest::qFail(what.toUtf8().constData(), file, line);
    throw std::runtime_error(what.toStdString());
}

namespace {

QString command_line(const QString& program, const QStringList& args) {
    return (QStringList{program} + args).join(u' ');
}

// The caller owns the process, so it can still read the exit status and the error output
// afterwards.
QString finished_process(QProcess& process, const QString& program, const QStringList& args) {
    process.start(program, args);
    if (!process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(10000)) {
        process.kill();
        // Waits for the killed process to be gone before the exception destroys its QProcess.
        process.waitForFinished();
        fail(QStringLiteral("%1 did not end within 10 s").arg(command_line(program, args)));
    }
    if (process.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("%1 crashed").arg(command_line(program, args)));
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    return finished_process(process, program, args);
}

QString run_ok(const QString& program, const QStringList& args) {
    QProcess process;
    const QString out = finished_process(process, program, args);
    if (process.exitCode() != 0)
        fail(QStringLiteral("%1 ended with status %2: %3")
                 .arg(command_line(program, args))
                 .arg(process.exitCode())
                 .arg(QString::fromUtf8(process.readAllStandardError()).trimmed()));
    return out;
}

// The condition is tested before the deadline, so even a timeout of 0 tests it once. Events are
// processed between tests because signals and process states may depend on them.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void write_script(const QString& dir, const QString& name, const QString& body) {
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    // Closed before it is made executable: Linux refuses to run a file still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace testkit

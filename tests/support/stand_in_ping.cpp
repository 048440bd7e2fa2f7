#include "stand_in_ping.h"

#include "program.h"
#include "run.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <signal.h>

namespace testkit {

namespace {

// Each run carries this in its environment, and so does all it starts.
constexpr char MARK[] = "VELMARIS_STAND_IN=";

}  // namespace

StandInPing::StandInPing(const QString& body, std::chrono::seconds bound) : _bound(bound) {
    if (!_dir.isValid()) fail(QStringLiteral("no temporary folder for a stand-in ping"));
    // timeout ends the run and its whole process group at the bound. The program ends a ping
    // it gave up on by killing that process alone (timeout): the body, given a parent-death
    // signal, goes with it.
    write_script(_dir.path(), QStringLiteral("ping"),
                 QStringLiteral("export %1'%2'\n"
                                "exec timeout -s KILL %3 setpriv --pdeathsig KILL /bin/sh "
                                "'%4' \"$@\"\n")
                     .arg(QLatin1String(MARK), _dir.path())
                     .arg(_bound.count())
                     .arg(file(QStringLiteral("ping.body"))));
    write(body);
}

void StandInPing::write(const QString& body) {
    QFile script(file(QStringLiteral("ping.body")));
    if (!script.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(script.fileName()));
    const QString helpers = QStringLiteral(
                                "folder='%1'\n"
                                "reply() { echo \"%2${1:-0.5}%3\"; }\n"
                                "no_reply() { echo '%4'; }\n"
                                "wait_for() { while [ ! -e \"$1\" ]; do sleep 0.05; done; }\n"
                                "hang() { exec sleep %5; }\n")
                                .arg(_dir.path(), QLatin1String(REPLY_BEFORE_TIME),
                                     QLatin1String(REPLY_AFTER_TIME), QLatin1String(NO_REPLY_LINE))
                                .arg(_bound.count());
    script.write((helpers + body + u'\n').toUtf8());
}

StandInPing::~StandInPing() {
    // Gone first, so that no run starts any more; then every run still going, and whatever it
    // started, is ended.
    const QByteArray mark = QByteArray(MARK) + QFile::encodeName(_dir.path());
    _dir.remove();
    QDeadlineTimer deadline(std::chrono::seconds(5));
    for (bool left = true; left && !deadline.hasExpired();) {
        left = false;
        for (const ProcessEntry& process : running_processes())
            if (process.environment.contains(mark)) {
                kill(static_cast<pid_t>(process.pid), SIGKILL);
                left = true;
            }
        if (left) QThread::msleep(10);
    }
}

}  // namespace testkit

// A stand-in `ping`: a shell script put first on the program's PATH, answering as the test says.
#pragma once

#include "stand_in_lines.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace testkit {

// How long a stand-in runs at most: past the probe's own limit (20 s), which a hanging one
// must outlast.
inline constexpr std::chrono::seconds STAND_IN_BOUND{60};

// A stand-in ping in a folder of its own. Its body is shell, with these at hand:
//   reply [MS]     prints ping's line for a reply, in MS milliseconds (0.5 by default)
//   no_reply       prints ping's summary of a probe without a reply
//   wait_for FILE  waits until FILE exists
//   hang           waits until the bound ends it
//   $folder        its folder, where a test may keep marks of its own
// Each run ends by itself within its bound, with whatever it started, even when whatever
// started it was killed first; and when this object ends, every run still going ends with it.
class StandInPing {
public:
    explicit StandInPing(const QString& body = QStringLiteral("reply"),
                         std::chrono::seconds bound = STAND_IN_BOUND);
    ~StandInPing();
    StandInPing(const StandInPing&) = delete;
    StandInPing& operator=(const StandInPing&) = delete;

    // Answers with `body` from its next run on.
    void write(const QString& body);
    // The folder to put first on PATH; the stand-in's own files (ping, ping.body) are there,
    // and a test may keep its marks there too.
    QString folder() const { return _dir.path(); }
    QString file(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    std::chrono::seconds _bound;
};

}  // namespace testkit

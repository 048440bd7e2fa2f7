// KWin's own view of its windows, for suites run under KWin (tests/run/with-compositor.sh kwin):
// a script run in KWin reports each window back to the suite over the session bus.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

namespace testkit::kwin {

class View : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velmaris.KWinView")
public:
    // Each window's caption, pid, keepAbove, layer, frame (x, y, width, height), noBorder,
    // skipTaskbar, active, hidden and place in the stacking order (stacked).
    QJsonArray windows;

    // Runs the script once and waits for its report (10 s at most).
    bool read();
    // The first window with this caption, or of this process; else an empty object.
    QJsonObject window(const QString& caption) const { return find("caption", caption); }
    QJsonObject window_of(qint64 pid) const { return find("pid", pid); }

public slots:
    void report(const QString& json);

private:
    QJsonObject find(const char* key, const QJsonValue& value) const;
    bool _reported = false;
};

}  // namespace testkit::kwin

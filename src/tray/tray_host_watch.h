// Tells when the desktop's tray host comes or goes, from the events that announce it, so that
// nothing wakes the program while nothing changes. One source file per system.
#pragma once

#include <QObject>

#include <memory>

namespace velmaris {

class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatch(QObject* parent = nullptr);
    ~TrayHostWatch() override;

    // False once every tray host this system can have is gone.
    bool host_present() const;

signals:
    void host_changed(bool present);

private:
    struct Sources;  // what this system's file watches
    std::unique_ptr<Sources> _sources;
};

}  // namespace velmaris

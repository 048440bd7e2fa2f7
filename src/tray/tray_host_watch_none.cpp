#include "tray_host_watch.h"

namespace velmaris {

// Where the tray is the system's own (Windows' Explorer, the macOS menu bar): when it restarts,
// Qt puts the icon back itself, and a tray host is always there.
struct TrayHostWatch::Sources {};

TrayHostWatch::TrayHostWatch(QObject* parent)
    : QObject(parent), _sources(std::make_unique<Sources>()) {}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::host_present() const {
    return true;
}

}  // namespace velmaris

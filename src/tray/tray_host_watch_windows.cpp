#include "tray_host_watch.h"

namespace velmaris {

// Windows' tray belongs to Explorer; when Explorer restarts, Qt puts the icon back itself.
struct TrayHostWatch::Sources {};

TrayHostWatch::TrayHostWatch(QObject* parent)
    : QObject(parent), _sources(std::make_unique<Sources>()) {}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::host_present() const {
    return true;
}

}  // namespace velmaris

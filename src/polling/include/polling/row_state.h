// What one probe result means for its host's row: a pure decision. How it looks (colours, the
// blink) is the window's business.
#pragma once

#include "probe/ping.h"

#include <QString>

#include <optional>

namespace velmaris {

// How the row's reachability moved with its latest probe.
enum class Transition {
    FirstReply,    // the first probe answered
    FirstFailure,  // the first probe failed
    StillUp,
    StillDown,
    WentDown,
    CameBack,
};

struct RowUpdate {
    QString text;            // shown as it is: the reply time or the failure word
    bool reachable = false;  // also the row's last_ok from now on
    Transition transition = Transition::FirstReply;
    friend bool operator==(const RowUpdate&, const RowUpdate&) = default;
};

// `last_ok` is unset before a row's first probe.
RowUpdate next_row_state(std::optional<bool> last_ok, const ProbeResult& result);

}  // namespace velmaris

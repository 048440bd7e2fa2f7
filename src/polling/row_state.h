// What one probe result does to its host's row: a pure decision, applied by the UI.
#pragma once

#include "probe/ping.h"

#include <QString>

#include <optional>

namespace velmaris {

inline const QString OK_COLOR = QStringLiteral("#00ff00");
inline const QString FAIL_COLOR = QStringLiteral("#ff5555");
inline const QString BLINK_BACK = QStringLiteral("#004000");  // the host answers again
inline const QString BLINK_LOST = QStringLiteral("#4a0000");  // lost, or failed its first probe

struct RowUpdate {
    QString text;
    QString color;
    std::optional<QString> blink;  // background flash to start, if any
    bool last_ok = false;          // the row's state after this probe
    friend bool operator==(const RowUpdate&, const RowUpdate&) = default;
};

// `last_ok` is unset before a row's first probe.
RowUpdate next_row_state(std::optional<bool> last_ok, const ProbeResult& result);

}  // namespace velmaris

// The row blink: a host's row flashes twice in a colour when its host goes down or comes back.
// Its colours and step length are in theme.h.
#pragma once

#include <QString>

namespace velmaris {

class HostRow;

// Returns at once; the flash runs on the UI thread's timers, so polling never waits for it.
// Overlapping blinks of one row are fine: each ends by putting the row back in BG.
void blink_frame(HostRow& item, const QString& color);

}  // namespace velmaris

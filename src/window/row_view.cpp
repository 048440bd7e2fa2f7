/*
 * Puts a probe's outcome on its row: StillUp, for one, sets text and colour but starts no blink.
 */
#include "window/row_view.h"

#include "window/blink.h"
#include "window/host_row.h"
#include "window/theme.h"

namespace velmaris {

void show_row_update(HostRow& row, const RowUpdate& update) {
    row.set_status(update.text, reachability_color(update.reachable));
    if (const auto color = blink_color(update.transition)) blink_frame(row, *color);
}

}  // namespace velmaris

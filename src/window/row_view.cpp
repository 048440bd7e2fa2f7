#include "window/row_view.h"

#include "window/blink.h"
#include "window/overlay.h"
#include "window/theme.h"

namespace velmaris {

void show_row_update(const HostRow& row, const RowUpdate& update) {
    set_status(row, update.text, status_color(update.reachable));
    if (const auto color = blink_color(update.transition)) blink_frame(row, *color);
}

}  // namespace velmaris

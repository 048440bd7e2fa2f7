/*
 * Unpacks a RowUpdate into calls on its row; an unset blink skips blink_frame altogether.
 */
#include "polling/row_updates.h"

#include "polling/blink.h"
#include "window/overlay.h"

namespace velmaris {

void apply_update(const HostRow& row, const RowUpdate& update) {
    set_status(row, update.text, update.color);
    if (update.blink) blink_frame(row, *update.blink);
}

}  // namespace velmaris

// What a row update does to the widgets of its row, on the UI thread.
#pragma once

#include "polling/row_state.h"

namespace velmaris {

struct HostRow;

// Status text and colour, then the blink if the update asks for one.
void apply_update(const HostRow& row, const RowUpdate& update);

}  // namespace velmaris

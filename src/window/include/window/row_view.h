// How a row shows the outcome of its host's latest probe, on the UI thread.
#pragma once

#include "polling/row_state.h"

namespace velmaris {

class HostRow;

// The status text in the colour of its reachability, then the blink the change calls for.
void show_row_update(HostRow& row, const RowUpdate& update);

}  // namespace velmaris

// Carrying the polling thread's row updates over to the widgets, on the UI thread.
#pragma once

#include "polling/worker.h"

#include <functional>

class QObject;

namespace velmaris {

struct HostRow;

// An UpdateFn that runs `on_ui` on the thread of `context`, in the order the updates came.
UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui);

// Status text and colour, then the blink if the update asks for one.
void apply_update(const HostRow& row, const RowUpdate& update);

}  // namespace velmaris

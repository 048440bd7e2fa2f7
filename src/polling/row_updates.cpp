#include "polling/row_updates.h"

#include "polling/blink.h"
#include "window/overlay.h"

#include <QObject>

namespace velmaris {

UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui) {
    return [context, on_ui = std::move(on_ui)](int row, const RowUpdate& update) {
        QMetaObject::invokeMethod(
            context, [on_ui, row, update] { on_ui(row, update); }, Qt::QueuedConnection);
    };
}

void apply_update(const HostRow& row, const RowUpdate& update) {
    set_status(row, update.text, update.color);
    if (update.blink) blink_frame(row, *update.blink);
}

}  // namespace velmaris

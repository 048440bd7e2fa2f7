#include "window/blink.h"

#include "window/host_row.h"
#include "window/theme.h"

#include <QTimer>

namespace velmaris {

void blink_frame(HostRow& item, const QString& color) {
    // flash: colour, BG, colour, BG, one step each; the status keeps its background.
    item.set_background(color);
    const QString steps[] = {BG, color, BG};
    int delay = 0;
    for (const QString& step : steps) {
        delay += BLINK_STEP_MS;
        HostRow* row = &item;
        QTimer::singleShot(delay, Qt::PreciseTimer, row,
                           [row, step] { row->set_background(step); });
    }
}

}  // namespace velmaris

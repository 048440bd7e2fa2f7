#include "window/blink.h"

#include "window/overlay.h"
#include "window/theme.h"

#include <QFrame>
#include <QTimer>

namespace velmaris {

void blink_frame(const HostRow& item, const QString& color) {
    // flash: colour, BG, colour, BG, one step each; the status label keeps its background.
    set_row_background(item, color);
    const QString steps[] = {BG, color, BG};
    int delay = 0;
    for (const QString& step : steps) {
        delay += BLINK_STEP_MS;
        QTimer::singleShot(delay, Qt::PreciseTimer, item.frame,
                           [item, step] { set_row_background(item, step); });
    }
}

}  // namespace velmaris

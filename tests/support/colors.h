// The program's colours, as the tests look for them on the screen: theme.h's own, the one place
// where the window's colours are set, and the icon's disc, app_image.h's.
#pragma once

#include "icon/app_image.h"
#include "window/theme.h"

#include <QColor>

namespace testkit::colors {

using velmaris::BG;
using velmaris::BLINK_BACK;
using velmaris::BLINK_LOST;
using velmaris::CLOSE_COLOR;
using velmaris::CREDITS_COLOR;
using velmaris::FAIL_COLOR;
using velmaris::ICON_TEAL;
using velmaris::IP_COLOR;
using velmaris::MIN_COLOR;
using velmaris::NAME_COLOR;
using velmaris::OK_COLOR;
using velmaris::TITLE_COLOR;

// A colour of theirs as a pixel, for x::count_color and QImage::pixel.
inline QRgb rgb(const QString& color) {
    return QColor(color).rgb();
}

}  // namespace testkit::colors

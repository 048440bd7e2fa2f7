// The title bar's two glyphs, ❌ and ➖, drawn from their outlines rather than from a font: a
// font of their own cost the first frame two font engines (fontconfig's match for each one's
// rendering settings, FreeType, shaping) for two shapes that are plain polygons. Drawn where, and
// as, Qt draws text centred in a box with FreeType: the pixels the font drew, to a few hundredths
// of their ink (tst_glyphs).
#pragma once

#include <QPainterPath>
#include <QRect>

namespace velmaris {

enum class Glyph {
    Close,    // ❌, bold
    Minimize  // ➖
};

// The glyph's outline, to fill with antialiasing, centred in `box` as drawText(box, AlignCenter)
// centres a character: at the font's pixel size (its points at the device's logical DPI,
// rounded), on a device of `device_pixel_ratio`, its baseline on a device pixel and its origin
// on a quarter of one; the bold one widened as FreeType widens a synthetic bold.
QPainterPath glyph_outline(Glyph glyph, const QRect& box, int logical_dpi,
                           qreal device_pixel_ratio);

}  // namespace velmaris

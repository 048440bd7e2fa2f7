#include "window/glyphs.h"

#include <cmath>
#include <span>
#include <vector>

namespace velmaris {
namespace {

struct Point {
    double x, y;
};

// In font units, y upwards, clockwise as TrueType's outer contours: ❌ and ➖ of Symbola 9.17
// (tests/data/glyph-font/: the font they were first drawn from, which the tests compare with).
constexpr double UNITS_PER_EM = 2048;
constexpr double ASCENT = 1896, DESCENT = 700;  // the font's line: hhea, OS/2's typo and win
constexpr int POINTS = 11;
constexpr Point CROSS[] = {{1278, 289}, {1108, 119},  {687, 540},   {266, 119},
                           {96, 289},   {517, 710},   {96, 1131},   {266, 1301},
                           {687, 880},  {1108, 1301}, {1278, 1131}, {857, 710}};
constexpr double CROSS_ADVANCE = 1374;
constexpr Point BAR[] = {{1513, 586}, {100, 586}, {100, 831}, {1513, 831}};
constexpr double BAR_ADVANCE = 1613;

// FreeType's FT_Outline_EmboldenXY on one closed polygon: each corner moved along its bisector
// so that every edge moves out by half the strength, then all by half the strength up and to
// the right (the outline grows that much wider and taller, its left and bottom kept).
std::vector<Point> emboldened(std::span<const Point> outline, double strength) {
    const double half = strength / 2;
    const size_t n = outline.size();
    std::vector<Point> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Point prev = outline[(i + n - 1) % n], cur = outline[i], next = outline[(i + 1) % n];
        const double in_length = std::hypot(cur.x - prev.x, cur.y - prev.y);
        const double out_length = std::hypot(next.x - cur.x, next.y - cur.y);
        const Point in{(cur.x - prev.x) / in_length, (cur.y - prev.y) / in_length};
        const Point dir{(next.x - cur.x) / out_length, (next.y - cur.y) / out_length};
        const double d = in.x * dir.x + in.y * dir.y;  // the turn's cosine
        Point shift{0, 0};
        if (d > -0.9375) {  // not folding back on itself
            const Point bisector{-(in.y + dir.y), in.x + dir.x};
            const double q = -(dir.x * in.y - dir.y * in.x);
            const double shortest = std::min(in_length, out_length);
            const double scale = half * q <= shortest * (d + 1) ? half / (d + 1) : shortest / q;
            shift = {bisector.x * scale, bisector.y * scale};
        }
        out[i] = {cur.x + half + shift.x, cur.y + half + shift.y};
    }
    return out;
}

}  // namespace

QPainterPath glyph_outline(Glyph glyph, const QRect& box, int logical_dpi,
                           qreal device_pixel_ratio) {
    const bool cross = glyph == Glyph::Close;
    const std::span<const Point> points = cross ? std::span<const Point>(CROSS) : BAR;
    const double advance_units = cross ? CROSS_ADVANCE : BAR_ADVANCE;
    const double dpr = device_pixel_ratio > 0 ? device_pixel_ratio : 1;

    const double pixels = std::round(POINTS * logical_dpi / 72.0);
    const double scale = pixels / UNITS_PER_EM;
    // Metrics in FreeType's 1/64 pixels, as Qt reads them.
    const auto sixty_fourths = [](double v) { return std::round(v * 64) / 64; };
    const double ascent = sixty_fourths(ASCENT * scale), descent = sixty_fourths(DESCENT * scale);
    const double advance = sixty_fourths(advance_units * scale);

    // Centred as a line of text: the baseline on a whole device pixel, the origin on a quarter.
    const double left = box.x() + (box.width() - advance) / 2;
    const double baseline = box.y() + (box.height() - (ascent + descent)) / 2 + ascent;
    const double origin_x = std::floor(left * dpr * 4) / 4 / dpr;
    const double origin_y = std::round(baseline * dpr) / dpr;

    // A synthetic bold widens by a 24th of the pixel size in device pixels (FreeType on Qt's
    // engine, which draws at the font's own size and scales the outline to the device).
    std::vector<Point> outline(points.begin(), points.end());
    if (cross) outline = emboldened(outline, UNITS_PER_EM / 24 / dpr);

    QPainterPath path;
    for (size_t i = 0; i < outline.size(); ++i) {
        const QPointF at(origin_x + outline[i].x * scale, origin_y - outline[i].y * scale);
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

}  // namespace velmaris

/*
 * Paints the application's image with QPainter and gathers several sizes of it into one icon.
 * Below 64 pixels the shapes are computed directly in target pixels; from 64 up they are laid out
 * in grid units, which the painter's transform enlarges.
 */
#include "icon/app_image.h"

#include "identity/identity.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace velmaris {

namespace {

const QColor INK(0, 0, 0, 255);

// The small sizes: the disc as on the 64 grid, the "V" stroked across the disc's middle.
void draw_small(QPainter& painter, int size) {
    const double s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ICON_TEAL);
    // At size 16 the box starts at 1 and is 14 wide.
    painter.drawEllipse(QRectF(s * 4 / 64, s * 4 / 64, s * 56 / 64, s * 56 / 64));
    // Size 24 gives a 3 pixel stroke; below 16 the minimum of 2 takes over.
    QPen pen(INK, std::max(2.0, std::round(s / 8)), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF v[] = {{s * 0.31, s * 0.27}, {s * 0.5, s * 0.73}, {s * 0.69, s * 0.27}};
    painter.drawPolyline(v, 3);
}

}  // namespace

QImage draw_app_image(int size, bool smooth) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised, so this must precede any painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    if (size < 64) {
        draw_small(painter, size);
        return image;
    }
    // At size 128 the factor is 2, so the disc spans 8 to 120.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ICON_TEAL);
    painter.drawEllipse(QRectF(4, 4, 56, 56));

    QFont font = painter.font();
    if (!smooth) font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(INK);
    const QFontMetricsF metrics(font);
    // drawText takes the baseline, hence the added ascent.
    painter.drawText(QPointF(18, 16 + metrics.ascent()), QStringLiteral("V"));
    return image;
}

QIcon draw_app_icon() {
    QIcon icon;
    for (const int size : identity::SMALL_ICON_SIZES)
        icon.addPixmap(QPixmap::fromImage(draw_app_image(size, true)));
    for (const int size : {64, 128}) icon.addPixmap(QPixmap::fromImage(draw_app_image(size, true)));
    return icon;
}

}  // namespace velmaris

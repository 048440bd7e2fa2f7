#include "icon/app_image.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

namespace velmaris {

QImage draw_app_image(int size, bool smooth) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(6, 160, 160, 255));
    painter.drawEllipse(QRectF(4, 4, 56, 56));

    QFont font = painter.font();
    if (!smooth) font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 255));
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(18, 16 + metrics.ascent()), QStringLiteral("V"));
    return image;
}

QIcon draw_app_icon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(draw_app_image(size, true)));
    return icon;
}

}  // namespace velmaris

#include "tray/tray.h"

#include <QApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

namespace velmaris {

QImage make_tray_image() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Plain pixels, no antialiasing: the disc and the letter keep their exact colours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(6, 160, 160, 255));
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    painter.setPen(QColor(0, 0, 0, 255));
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    // The text's top left corner at (18, 16), in the default font.
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPointF(18, 16 + metrics.ascent()), QStringLiteral("V"));
    return image;
}

Tray::Tray(QWidget* window, QString title, std::function<void()> on_exit)
    : window_(window), title_(std::move(title)) {
    menu_.addAction(QStringLiteral("Restaurar"), [this] { on_restore(); });
    menu_.addAction(QStringLiteral("Salir"), std::move(on_exit));
}

Tray::~Tray() = default;

void Tray::minimize_to_tray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    window_->hide();
    stop();
    tray_icon_ = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(make_tray_image())));
    tray_icon_->setToolTip(title_);
    tray_icon_->setContextMenu(&menu_);
    tray_icon_->show();
}

void Tray::stop() {
    if (!tray_icon_) return;
    tray_icon_->hide();
    // The icon may be dispatching the menu action that stops it.
    tray_icon_.release()->deleteLater();
}

void Tray::on_restore() {
    stop();
    window_->show();
    window_->raise();
}

}  // namespace velmaris

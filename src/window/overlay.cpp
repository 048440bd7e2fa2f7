#include "window/overlay.h"

#include "window/mouse.h"
#include "window/placement.h"
#include "window/theme.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmaris {
namespace {

void set_background(QWidget* widget, const QString& background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

Overlay build_overlay(const QString& title, const QList<HostEntry>& hosts) {
    Overlay overlay;
    overlay.root = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QWidget* root = overlay.root.get();
    root->setWindowTitle(title);
    root->setAccessibleName(title);
    // The window itself holds the focus when it is activated, so that the first Tab brings it
    // to ➖ (else ➖ would take it unseen, and Space would hide the window).
    root->setFocusPolicy(Qt::ClickFocus);  // and a click on it takes the focus back, not Tab
    root->setFocus();
    set_background(root, BG);
    adjust_size(root, static_cast<int>(hosts.size()));

    overlay.bar = new TitleBar(title, root);
    overlay.bar->setGeometry(0, 0, WIN_WIDTH, BAR_HEIGHT);
    overlay.btn_min = overlay.bar->minimize_glyph();
    overlay.btn_close = overlay.bar->close_glyph();
    new DragHandler(overlay.bar, root);

    int top = BAR_HEIGHT;
    for (const HostEntry& entry : hosts) {
        auto* row = new HostRow(entry, root);
        row->setGeometry(PADDING, top + ROW_MARGIN, WIN_WIDTH - 2 * PADDING,
                         ROW_HEIGHT - 2 * ROW_MARGIN);
        overlay.labels.append(row);
        top += ROW_HEIGHT;
    }

    overlay.creditos = new TextButton(CREDITS_TEXT, CREDITS_COLOR, CREDITS_FONT, root);
    overlay.creditos->setAccessibleName(CREDITS_TEXT);
    overlay.creditos->setGeometry((WIN_WIDTH - CREDITS_SIZE.width()) / 2,
                                  root->height() - CREDITS_BOTTOM_SPACE - CREDITS_SIZE.height(),
                                  CREDITS_SIZE.width(), CREDITS_SIZE.height());
    QObject::connect(overlay.creditos, &TextButton::pressed, abrir_web);
    keep_reachable(root, overlay.bar);
    return overlay;
}

void adjust_size(QWidget* root, int rows) {
    root->setFixedSize(WIN_WIDTH, 2 * PADDING + ROW_HEIGHT * rows + 40);
}

void abrir_web() {
    QDesktopServices::openUrl(QUrl(WEB_URL));
}

}  // namespace velmaris

#include "window/overlay.h"

#include "window/placement.h"
#include "window/theme.h"

#include <QCloseEvent>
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

Overlay::Overlay(const QString& title, const QList<HostEntry>& hosts)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(title);
    setAccessibleName(title);
    // The window itself holds the focus when it is activated, so that the first Tab brings it
    // to ➖ (else ➖ would take it unseen, and Space would hide the window).
    setFocusPolicy(Qt::ClickFocus);  // and a click on it takes the focus back, not Tab
    setFocus();
    set_background(this, BG);
    adjust_size(this, static_cast<int>(hosts.size()));

    _bar = new TitleBar(title, this);
    _bar->setGeometry(0, 0, WIN_WIDTH, BAR_HEIGHT);
    connect(btn_min(), &TextButton::pressed, this, &Overlay::minimize_requested);
    connect(btn_close(), &TextButton::pressed, this, &QWidget::close);

    int top = BAR_HEIGHT;
    for (const HostEntry& entry : hosts) {
        auto* row = new HostRow(entry, this);
        row->setGeometry(PADDING, top + ROW_MARGIN, WIN_WIDTH - 2 * PADDING,
                         ROW_HEIGHT - 2 * ROW_MARGIN);
        _labels.append(row);
        top += ROW_HEIGHT;
    }

    _creditos = new TextButton(CREDITS_TEXT, CREDITS_COLOR, CREDITS_FONT, this);
    _creditos->setAccessibleName(CREDITS_TEXT);
    _creditos->setGeometry((WIN_WIDTH - CREDITS_SIZE.width()) / 2,
                           height() - CREDITS_BOTTOM_SPACE - CREDITS_SIZE.height(),
                           CREDITS_SIZE.width(), CREDITS_SIZE.height());
    connect(_creditos, &TextButton::pressed, this, abrir_web);
    keep_reachable(this, _bar);
}

void Overlay::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit quit_requested();
}

void adjust_size(QWidget* root, int rows) {
    root->setFixedSize(WIN_WIDTH, 2 * PADDING + ROW_HEIGHT * rows + BAR_AND_CREDITS_HEIGHT);
}

void abrir_web() {
    QDesktopServices::openUrl(QUrl(WEB_URL));
}

}  // namespace velmaris

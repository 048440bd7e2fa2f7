#include "window/title_bar.h"

#include "display/layer_shell.h"
#include "window/drag.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace velmaris {

TextButton::TextButton(const QString& text, const QString& color, const FontSpec& face,
                       QWidget* parent)
    : TextButton(text, color, parent) {
    setFont(make_font(face));
}

TextButton::TextButton(const QString& text, const QString& color, QWidget* parent)
    : QAbstractButton(parent), _color(color) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a mouse press acts, and leaves no focus frame behind
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(_color);
    draw_face(painter);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TextButton::draw_face(QPainter& painter) {
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, text());
}

GlyphButton::GlyphButton(Glyph glyph, const QString& color, QWidget* parent)
    : TextButton(glyph == Glyph::Close ? CLOSE_GLYPH : MINIMIZE_GLYPH, color, parent),
      _glyph(glyph) {}

void GlyphButton::draw_face(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(glyph_outline(_glyph, rect(), logicalDpiY(), devicePixelRatioF()), _color);
}

void TextButton::keyPressEvent(QKeyEvent* event) {
    // Space is QAbstractButton's own; Enter presses too, as on a dialog's buttons.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat()) return animateClick();
    QAbstractButton::keyPressEvent(event);
}

TitleBar::TitleBar(const QString& title, QWidget* parent)
    : QWidget(parent),
      _title(title),
      _minimize(new GlyphButton(Glyph::Minimize, MIN_COLOR, this)),
      _close(new GlyphButton(Glyph::Close, CLOSE_COLOR, this)) {
    setFont(make_font(TITLE_FONT));
    const int close_x = WIN_WIDTH - CLOSE_RIGHT_SPACE - CLOSE_WIDTH;
    _close->setGeometry(close_x, 0, CLOSE_WIDTH, BAR_HEIGHT);
    _minimize->setGeometry(close_x - GLYPH_GAP - MINIMIZE_WIDTH, 0, MINIMIZE_WIDTH, BAR_HEIGHT);
    // Read by what they do, not as "heavy minus sign" and "cross mark".
    _minimize->setAccessibleName(QStringLiteral("Minimizar a la bandeja"));
    _close->setAccessibleName(QStringLiteral("Salir"));
}

QRect TitleBar::title_rect() const {
    if (!_title_width) _title_width = fontMetrics().horizontalAdvance(_title);
    const int room = std::max(0, _minimize->x() - TITLE_GLYPH_SPACE - TITLE_LEFT);
    return {TITLE_LEFT, 0, std::min(*_title_width, room), height()};
}

QRect TitleBar::empty_rect() const {
    return QRect(QPoint(title_rect().right() + 1, 0), QPoint(_minimize->x() - 1, height() - 1));
}

bool TitleBar::drags_at(QPoint point) const {
    return rect().contains(point) && !title_rect().contains(point) && !childAt(point);
}

void TitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) _title_width.reset();
    QWidget::changeEvent(event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pointer = event->position().toPoint();
    // Only the bar's own background starts a drag, not the title or a glyph.
    _dragging = event->button() == Qt::LeftButton && drags_at(pointer);
    if (_dragging && drag_mode(QGuiApplication::platformName(),
                               display::is_layer_surface(window())) == DragMode::SystemMove) {
        _dragging = false;
        emit system_move_requested(window()->windowHandle()->startSystemMove());
    }
    if (_dragging) start_move(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging && (event->buttons() & Qt::LeftButton))
        do_move(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// The window follows the pointer by where it is on screen. A move event's place in the window is
// reckoned from where the window was when the event was made, which may be before the last move
// took effect: adding those up ran the window ahead of the pointer under Wine 10.
void TitleBar::start_move(QPoint pointer_on_screen) {
    _press_on_screen = pointer_on_screen;
    _window_at_press = display::window_position(window());
}

void TitleBar::do_move(QPoint pointer_on_screen) {
    display::move_window(window(), _window_at_press + pointer_on_screen - _press_on_screen);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(BG));
    painter.setPen(QColor(TITLE_COLOR));
    painter.drawText(title_rect(), Qt::AlignLeft | Qt::AlignVCenter, _title);
}

}  // namespace velmaris

/*
 * Lays out and paints one host's row from cached text widths. A new status text or a font change
 * clears the widths it outdates, and the next spans() call measures them again. Positions are not
 * stored: each paint and each rectangle query works them out from the current width.
 */
#include "window/host_row.h"

#include "window/theme.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace velmaris {

RowSpans row_spans(int width, int name_width, int ip_width, int status_width) {
    const int status_x = width - STATUS_SPACE - status_width;
    // In a row too narrow for the status and the gaps, room is 0 rather than negative, so name and
    // address get no width.
    const int room =
        std::max(0, status_x - STATUS_SPACE - IP_RIGHT_SPACE - NAME_IP_SPACE - NAME_LEFT);
    if (name_width + ip_width > room) {
        // Here both is greater than room, so it is above zero and can divide. With room 100 and
        // widths 100 and 50, the name gets 100 * 100 / 150 = 66 and the address the remaining 34,
        // so rounding loses no pixel. The 64-bit product cannot overflow.
        const qint64 both = qint64(name_width) + ip_width;
        name_width = static_cast<int>(room * qint64(name_width) / both);
        ip_width = room - name_width;
    }
    const int ip_x = NAME_LEFT + name_width + NAME_IP_SPACE;
    return {NAME_LEFT, name_width, ip_x, ip_width, status_x, status_width};
}

QString row_accessible_name(const QString& name, const QString& ip, const QString& status) {
    return QStringLiteral("%1, %2, %3").arg(name, ip, status);
}

HostRow::HostRow(const HostEntry& entry, QWidget* parent)
    : QWidget(parent),
      _name(entry.name),
      _name_shown(entry.name + u':'),
      _ip(json_text(entry.ip)),
      _status(PENDING_STATUS),
      _status_color(OK_COLOR),
      _background(BG) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is drawn
    setFont(make_font(FONT_NAME));
    setAccessibleName(row_accessible_name(_name, _ip, _status));
}

void HostRow::set_status(const QString& text, const QString& color) {
    const QColor new_color(color);
    // Colours are compared once parsed, so "#FFF" and "#ffffff" count as the same.
    if (text == _status && new_color == _status_color) return;
    if (text != _status) {
        _status = text;
        // Only a new text outdates the width and the accessible name; a new colour alone just
        // repaints.
        _status_width.reset();
        setAccessibleName(row_accessible_name(_name, _ip, _status));
    }
    _status_color = new_color;
    update();
}

void HostRow::set_background(const QString& color) {
    const QColor new_background(color);
    if (new_background == _background) return;
    _background = new_background;
    update();
}

// The cache does not know which text it was measured for: pass each text with its own cache, and
// reset that cache whenever the text or font changes.
int HostRow::text_width(std::optional<int>& cache, const QString& text) const {
    if (!cache) cache = fontMetrics().horizontalAdvance(text);
    return *cache;
}

RowSpans HostRow::spans() const {
    return row_spans(width(), text_width(_name_width, _name_shown), text_width(_ip_width, _ip),
                     text_width(_status_width, _status));
}

QRect HostRow::name_rect() const {
    const RowSpans s = spans();
    return span_rect(s.name_x, s.name_width);
}

QRect HostRow::ip_rect() const {
    const RowSpans s = spans();
    return span_rect(s.ip_x, s.ip_width);
}

QRect HostRow::status_rect() const {
    const RowSpans s = spans();
    return span_rect(s.status_x, s.status_width);
}

QRect HostRow::span_rect(int x, int width) const {
    return {x, 0, width, height()};
}

void HostRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // These widths were measured in the old font and would misplace the texts.
        _name_width.reset();
        _ip_width.reset();
        _status_width.reset();
    }
    QWidget::changeEvent(event);
}

void HostRow::paintEvent(QPaintEvent*) {
    // Must come first: it fills the three width caches, two of which are dereferenced below.
    const RowSpans s = spans();
    QPainter painter(this);
    painter.fillRect(rect(), _background);
    // The status is not part of a blink: it keeps its dark background.
    const QRect status = span_rect(s.status_x, s.status_width);
    painter.fillRect(status, QColor(BG));
    const int align = Qt::AlignLeft | Qt::AlignVCenter;
    // A text longer than its span ends in "…" after its last whole character.
    const auto fitted = [this](const QString& text, int full_width, int width) {
        return full_width <= width ? text : fontMetrics().elidedText(text, Qt::ElideRight, width);
    };
    painter.setPen(QColor(NAME_COLOR));
    painter.drawText(span_rect(s.name_x, s.name_width), align,
                     fitted(_name_shown, *_name_width, s.name_width));
    painter.setPen(QColor(IP_COLOR));
    painter.drawText(span_rect(s.ip_x, s.ip_width), align, fitted(_ip, *_ip_width, s.ip_width));
    painter.setPen(_status_color);
    // Drawn without shortening, because row_spans never narrows the status.
    painter.drawText(status, Qt::AlignRight | Qt::AlignVCenter, _status);
}

}  // namespace velmaris

// One host's row: its name and address at the left, the latest status at the right. Drawn by
// the row itself rather than by three labels: it needs no layout of its texts before the window
// is shown, so its font is first loaded when the row is drawn; each text's width is measured
// once (the status's again when it changes).
#pragma once

#include "config/config.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmaris {

// Where a row's three texts go across a row `width` wide, given how wide each text is. The
// status always shows whole at the right; name and address follow each other at the left and,
// when they do not fit beside it, each gets room in proportion to its width (and is drawn
// ending in "…").
struct RowSpans {
    int name_x, name_width, ip_x, ip_width, status_x, status_width;
    bool operator==(const RowSpans&) const = default;
};
RowSpans row_spans(int width, int name_width, int ip_width, int status_width);

class HostRow : public QWidget {
public:
    HostRow(const HostEntry& entry, QWidget* parent);

    const QString& name() const { return _name; }  // the host's name, shown with a ":" after it
    const QString& ip() const { return _ip; }
    const QString& status() const { return _status; }
    // The colour the status text is drawn in, as set_status left it.
    const QColor& status_color() const { return _status_color; }
    // The row's background; the status text keeps BG under it.
    const QColor& background() const { return _background; }

    // Nothing is drawn again when neither changes, as for most probes.
    void set_status(const QString& text, const QString& color);
    void set_background(const QString& color);

    // Where each text is drawn, in the row's coordinates, the row's full height.
    QRect name_rect() const;
    QRect ip_rect() const;
    QRect status_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RowSpans spans() const;
    QRect span_rect(int x, int width) const;
    int text_width(std::optional<int>& cache, const QString& text) const;

    QString _name, _name_shown, _ip, _status;
    QColor _status_color, _background;
    mutable std::optional<int> _name_width, _ip_width, _status_width;  // measured when needed
};

// What a screen reader says for a row, as the row reads: "Router, 192.168.1.1, 14 ms".
QString row_accessible_name(const QString& name, const QString& ip, const QString& status);

}  // namespace velmaris

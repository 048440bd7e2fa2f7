// The window's own title bar: the title at the left, drawn by the bar, and the two glyphs at
// the right; a left-button press on the bar's empty part drags the window. Like the rows,
// nothing here measures a text before it is drawn or clicked.
#pragma once

#include "window/glyphs.h"
#include "window/theme.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace velmaris {

// A text that acts as soon as it is pressed (pressed(), not clicked()): by the left button, by
// Space or Enter once Tab has brought the keyboard's focus to it, or by a screen reader's press
// action; to accessibility it is a push button. Drawn centred in its fixed box, the pointing
// hand over it, framed in its own colour while it has the focus. The credits link.
class TextButton : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& text, const QString& color, const FontSpec& face, QWidget* parent);

protected:
    TextButton(const QString& text, const QString& color, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // What the button shows, in its colour: its text, in its font.
    virtual void draw_face(QPainter& painter);

    QColor _color;
};

// ❌ or ➖ on the bar: a TextButton whose text is the glyph's character and which draws the
// glyph's outline in its place (window/glyphs.h).
class GlyphButton : public TextButton {
    Q_OBJECT
public:
    GlyphButton(Glyph glyph, const QString& color, QWidget* parent);

protected:
    void draw_face(QPainter& painter) override;

private:
    Glyph _glyph;
};

class TitleBar : public QWidget {
    Q_OBJECT
public:
    TitleBar(const QString& title, QWidget* parent);

    GlyphButton* minimize_glyph() const { return _minimize; }
    GlyphButton* close_glyph() const { return _close; }

    // Where the title is drawn: as wide as its text, cut short of the glyphs.
    QRect title_rect() const;
    // The empty part between the title and ➖, in the bar's coordinates.
    QRect empty_rect() const;
    // Whether a press here starts a drag: anywhere on the bar but the title and the glyphs.
    bool drags_at(QPoint point) const;

signals:
    // A press asked the compositor to move the window (drag_mode); `accepted` is its answer.
    void system_move_requested(bool accepted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void start_move(QPoint pointer_on_screen);
    void do_move(QPoint pointer_on_screen);

    QString _title;
    GlyphButton* _minimize;
    GlyphButton* _close;
    mutable std::optional<int> _title_width;  // measured when first needed
    bool _dragging = false;
    QPoint _press_on_screen;  // where the pointer was pressed, on screen
    QPoint _window_at_press;  // where the window was then
};

}  // namespace velmaris

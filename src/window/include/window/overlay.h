// The overlay window: a borderless, always-on-top panel with a home-made title bar, one row per
// host and a credits text. Built once at start-up; its parts are its own widgets, each at a
// fixed place, drawing its own texts.
#pragma once

#include "config/config.h"
#include "window/host_row.h"
#include "window/title_bar.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCloseEvent;

namespace velmaris {

class Overlay : public QWidget {
    Q_OBJECT
public:
    // The window with its title bar (dragging it moves the window), rows and credits link.
    Overlay(const QString& title, const QList<HostEntry>& hosts);

    TitleBar* bar() const { return _bar; }
    TextButton* btn_min() const { return _bar->minimize_glyph(); }
    TextButton* btn_close() const { return _bar->close_glyph(); }
    TextButton* creditos() const { return _creditos; }
    // The host rows, in configuration order; fixed once built.
    const QList<HostRow*>& labels() const { return _labels; }

signals:
    void minimize_requested();  // ➖
    // ❌, or the window manager or the compositor closing it (Alt+F4, a task list's close):
    // the one way out, rather than a hidden window with no icon to bring it back. The window
    // itself stays open until the program ends.
    void quit_requested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TitleBar* _bar;
    TextButton* _creditos;
    QList<HostRow*> _labels;
};

// WIN_WIDTH by 2 * PADDING + ROW_HEIGHT * rows + BAR_AND_CREDITS_HEIGHT.
void adjust_size(QWidget* root, int rows);

// Opens the maker's web page in the default browser, without waiting for it.
void abrir_web();

}  // namespace velmaris

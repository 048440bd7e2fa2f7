// The overlay window: a borderless, always-on-top panel with a home-made title bar, one row per
// host and a credits text. Built once at start-up; its parts are plain widgets owned by `root`.
#pragma once

#include "config/config.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QWidget;

namespace velmaris {

struct HostRow {
    QFrame* frame = nullptr;
    QLabel* name = nullptr;
    QLabel* ip = nullptr;
    QLabel* status = nullptr;
};

struct Overlay {
    std::unique_ptr<QWidget> root;
    QWidget* bar = nullptr;
    QLabel* label_title = nullptr;
    QLabel* btn_min = nullptr;
    QLabel* btn_close = nullptr;
    QLabel* creditos = nullptr;
    QList<HostRow> labels;  // the host rows, in configuration order; fixed once built
};

// The window with its title bar (dragging it moves the window), rows and credits link.
Overlay build_overlay(const QString& title, const QList<HostEntry>& hosts);

// WIN_WIDTH by 2 * PADDING + ROW_HEIGHT * rows + 40.
void adjust_size(QWidget* root, int rows);

// The status text and its colour; the row's accessible name follows the text.
void set_status(const HostRow& row, const QString& text, const QString& color);
// What a screen reader says for a row, as the row reads: "Router, 192.168.1.1, 14 ms".
QString row_accessible_name(const QString& name, const QString& ip, const QString& status);
void set_row_background(const HostRow& row, const QString& color);

// Colours of text and background; also used by the row blink.
void set_colors(QWidget* widget, const QString& text, const QString& background);
void set_background(QWidget* widget, const QString& background);

// Opens the maker's web page in the default browser, without waiting for it.
void abrir_web();

}  // namespace velmaris

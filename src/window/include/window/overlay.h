// The overlay window: a borderless, always-on-top panel with a home-made title bar, one row per
// host and a credits text. Built once at start-up; its parts are widgets owned by `root`, each
// at a fixed place, drawing its own texts.
#pragma once

#include "config/config.h"
#include "window/host_row.h"
#include "window/title_bar.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace velmaris {

struct Overlay {
    std::unique_ptr<QWidget> root;
    TitleBar* bar = nullptr;
    TextButton* btn_min = nullptr;
    TextButton* btn_close = nullptr;
    TextButton* creditos = nullptr;
    QList<HostRow*> labels;  // the host rows, in configuration order; fixed once built
};

// The window with its title bar (dragging it moves the window), rows and credits link.
Overlay build_overlay(const QString& title, const QList<HostEntry>& hosts);

// WIN_WIDTH by 2 * PADDING + ROW_HEIGHT * rows + 40.
void adjust_size(QWidget* root, int rows);

// Opens the maker's web page in the default browser, without waiting for it.
void abrir_web();

}  // namespace velmaris

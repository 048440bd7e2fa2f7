// Layer surfaces through LayerShellQt. The surface's place is its margins from the top left
// corner of its output; Qt is told the same place as the window's position, so that what it
// reckons on screen (the pointer's global positions, the rescue of a window off every screen)
// holds for the surface too.
#include "display/layer_shell.h"

#include <LayerShellQt/Window>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace velmaris::display {
namespace {

const char* const LAYER_SURFACE_PROPERTY = "velmaris_layer_surface";

LayerShellQt::Window* layer_window(const QWidget* window) {
    if (!window->property(LAYER_SURFACE_PROPERTY).toBool()) return nullptr;
    return LayerShellQt::Window::get(window->windowHandle());
}

QPoint screen_origin(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

}  // namespace

void make_layer_surface(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    window->winId();  // its QWindow, which the layer surface's settings belong to
    auto* layer = LayerShellQt::Window::get(window->windowHandle());
    if (!layer) return;
    window->setProperty(LAYER_SURFACE_PROPERTY, true);
    layer->setLayer(LayerShellQt::Window::LayerTop);
    layer->setAnchors({LayerShellQt::Window::AnchorTop, LayerShellQt::Window::AnchorLeft});
    layer->setExclusiveZone(0);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityOnDemand);
    layer->setScope(QStringLiteral("velmaris-monitor"));
    // An output that goes away dismisses its surfaces: the window is shown again, on the screen
    // Qt moves it to, rather than closed (which would end the program).
    layer->setCloseOnDismissed(false);
    QObject::connect(window->windowHandle(), &QWindow::screenChanged, window, [window] {
        if (!window->isVisible()) return;
        window->hide();
        window->show();
    });
    move_window(window, window->pos());
}

bool is_layer_surface(const QWidget* window) {
    return layer_window(window) != nullptr;
}

QPoint window_position(const QWidget* window) {
    if (const auto* layer = layer_window(window)) {
        const QMargins margins = layer->margins();
        return screen_origin(window) + QPoint(margins.left(), margins.top());
    }
    return window->pos();
}

void move_window(QWidget* window, QPoint top_left) {
    if (auto* layer = layer_window(window)) {
        const QPoint on_output = top_left - screen_origin(window);
        layer->setMargins({on_output.x(), on_output.y(), 0, 0});
        // Margins take effect with the surface's next commit, which a frame makes: one pixel's.
        window->update(0, 0, 1, 1);
    }
    window->move(top_left);
}

}  // namespace velmaris::display

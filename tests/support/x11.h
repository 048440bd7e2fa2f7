// The X server and its windows: real pointer input through the XTEST extension, windows found
// and read, the screen grabbed (x::); and what the monitor's window shows, read from the screen
// (screen::).
#pragma once

#include "colors.h"
#include "run.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace testkit {

// X tools: real pointer input through the XTEST extension and window lookup.
namespace x {
struct Window {
    QString id;
    QRect geometry;  // on screen
};
std::optional<Window> find(const QString& name_pattern, std::optional<qint64> pid = {});
std::optional<QRect> geometry(const QString& id);
bool is_viewable(const QString& id);
// The icons a window carries for task bars and window lists (_NET_WM_ICON), each size its own.
QList<QImage> window_icons(const QString& id);
bool is_program_icon(const QImage& icon);
void mouse_move(QPoint p);
void mouse_down(int button = 1);
void mouse_up(int button = 1);
void click(QPoint p, int button = 1);
void key(const QString& keys);
void dismiss(const Window& box);  // a message box, by its default button
// The windows a property of the root window names (the window manager's _NET_CLIENT_LIST,
// _NET_CLIENT_LIST_STACKING from the bottom up, _NET_ACTIVE_WINDOW), as decimal ids.
QStringList root_windows(const char* property);
// Asks the window manager to close window `id`, as a task list or a pager does
// (_NET_CLOSE_WINDOW): the manager then asks the window's program (WM_DELETE_WINDOW).
void close_through_window_manager(const QString& id);
// What the X server shows there; on a rootless XWayland, whose root window holds no picture,
// the top-level windows' own pictures painted as they are stacked.
QImage grab(const QRect& area);
// The viewable top-level windows (children of the root: under a reparenting window manager its
// frames), bottom to top, as the X server stacks them.
QStringList stacked_top_levels();
// The top-level window that holds window `id` (its frame, or itself).
QString top_level_of(const QString& id);
QRect root_area();  // the whole X screen, whatever its monitors
// Whether an XEmbed tray host owns the tray selection of screen 0 (a panel may show before it
// takes the selection, and only then does a program see a tray).
bool tray_selection_owned();
// Pixels of `color`, each channel within `tolerance` of it (antialiased small text needs some).
int count_color(const QImage& image, QRgb color, const QRect& area = {}, int tolerance = 0);
// Where `color` shows on the screen inside `area`, in at least `least` pixels: their middle.
std::optional<QPoint> middle_of(const QRect& area, const QString& color, int least = 1);
}  // namespace x

// What the monitor's window shows, read from the screen.
namespace screen {
// Where the title bar (its top 34 pixels) shows `color`: the middle of those pixels.
std::optional<QPoint> glyph_on_bar(const QRect& window, const QString& color);
// The same once it is drawn, waiting up to 10 s for it: a window maps before it paints.
std::optional<QPoint> drawn_glyph(const QRect& window, const QString& color);
// Clicks that glyph once it is drawn; fails loudly when it never shows.
void click_glyph(const QRect& window, const QString& color);
// A point of the bar's empty part, halfway between the title's last ink and the ➖, once both
// are drawn; fails loudly when either never shows.
QPoint empty_on_bar(const QRect& window);
// Drags the window by that point with the left button, in steps as a hand would, by `by`;
// returns where it is then, once it got there (else fails loudly, saying where it is).
QRect drag(const x::Window& window, QPoint by);
// How many host rows show a status text in one of `colors`, each row read at its own place
// (the window's height tells how many rows there are). A row still waiting for its first probe
// shows "…" in green: it counts for none, its ink (6 px here) being narrower than
// PENDING_INK_WIDTH, and that of the narrowest status ("Error", 15 px) wider.
inline constexpr int PENDING_INK_WIDTH = 10;
int status_rows(const QRect& window,
                const QStringList& colors = {colors::OK_COLOR, colors::FAIL_COLOR});
// The program's viewable windows inside `area`, by its window class: the main window, the
// tray icon (which carries no pid) and the tray menu.
QList<x::Window> program_windows(const QRect& area);
// The tray menu's two items, "Restaurar" in its upper half and "Salir" in its lower.
enum class MenuItem { Restaurar, Salir };
// Opens the menu of the program's tray icon `icon` with a right click, as a user does; fails
// loudly when no menu shows.
x::Window open_tray_menu(const x::Window& icon);
// Where `item` is on that menu.
QPoint tray_menu_item(const x::Window& menu, MenuItem item);
// Opens the tray icon's menu and chooses `item`.
void choose_from_menu(const x::Window& icon, MenuItem item);
}  // namespace screen

}  // namespace testkit

/*
 * Finds, photographs and operates windows on the X display. Searches, positions and input go
 * through xdotool, xwininfo and xprop, while stacking order, window pictures and the close request
 * use Qt's own xcb connection, which needs a running QGuiApplication on X11. Window ids travel
 * between the helpers as strings, and window_id() turns them into numbers where xcb wants them.
 * The screen helpers take a picture with grab(), look for pixels of known colours and convert what
 * they find back to screen coordinates, which the mouse helpers then use.
 */
#include "x11.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace testkit {

namespace x {

namespace {

// Each channel within `tolerance`.
bool near(QRgb pixel, QRgb color, int tolerance) {
    // Alpha plays no part here, so a caller that needs an opaque pixel checks that itself, as
    // is_program_icon() does.
    return std::abs(qRed(pixel) - qRed(color)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(color)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(color)) <= tolerance;
}

}  // namespace

// The 32c format makes xprop print the property as plain unsigned numbers, which is what the
// parsing below needs.
QList<QImage> window_icons(const QString& id) {
    const QString printed =
        run_ok(QStringLiteral("xprop"), {"-id", id, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    // "_NET_WM_ICON(CARDINAL) = w, h, w × h ARGB pixels, w, h, ...".
    QList<quint32> values;
    // A window without the property gives a line without "=", so the section is empty and so is
    // the result.
    for (const QString& word : printed.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        values << word.trimmed().toUInt();
    QList<QImage> icons;
    for (qsizetype at = 0; at + 1 < values.size();) {
        const int width = int(values[at]), height = int(values[at + 1]);
        // A size that is zero or claims more pixels than are left ends the reading; the icons read
        // so far are kept. A 2 by 2 icon takes 6 values, two for its size and four pixels, so the
        // next size would be at index 6. The product is taken in qsizetype because a bogus size
        // could overflow an int.
        if (width <= 0 || height <= 0 || at + 2 + qsizetype(width) * height > values.size()) break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) icon.setPixel(x, y, values[at + 2 + y * width + x]);
        icons << icon;
        at += 2 + qsizetype(width) * height;
    }
    return icons;
}

// Whether `icon` shows the program's teal disc (inside it, left of and below the V).
bool is_program_icon(const QImage& icon) {
    // The point is given on a 64 by 64 grid and scaled to the icon: (12, 40) at 64 pixels, (6, 20)
    // at 32.
    const QRgb inside = icon.pixel(icon.width() * 12 / 64, icon.height() * 40 / 64);
    return qAlpha(inside) == 0xff && near(inside, colors::ICON_TEAL.rgb(), 0x20);
}

std::optional<Window> find(const QString& name_pattern, std::optional<qint64> pid) {
    QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
    // Without --all xdotool would accept a window that matches either the pid or the name.
    if (pid) args << QStringLiteral("--all") << QStringLiteral("--pid") << QString::number(*pid);
    args << QStringLiteral("--name") << name_pattern;
    const QStringList ids = run(QStringLiteral("xdotool"), args).split(u'\n', Qt::SkipEmptyParts);
    if (ids.isEmpty()) return std::nullopt;
    // The last id printed stands for all matches. A window that closes before its geometry is read
    // counts as not found.
    const auto rect = geometry(ids.last());
    if (!rect) return std::nullopt;
    return Window{ids.last(), *rect};
}

std::optional<QRect> geometry(const QString& id) {
    // xwininfo reports the absolute position of the window's content.
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto field = [&info](const char* label) -> std::optional<int> {
        // Takes the first number after the label, sign included: a window partly off the screen
        // reports a negative corner.
        const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
        const auto m = re.match(info);
        return m.hasMatch() ? std::optional(m.captured(1).toInt()) : std::nullopt;
    };
    const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    const auto w = field("Width"), h = field("Height");
    // When the window is gone xwininfo prints none of these fields, so a missing one means there
    // is no rectangle to give.
    if (!x || !y || !w || !h) return std::nullopt;
    return QRect(*x, *y, *w, *h);
}

// The X server calls a window viewable only when it and all its ancestors are mapped. A window
// that no longer exists gives false.
bool is_viewable(const QString& id) {
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
        .contains(QStringLiteral("IsViewable"));
}

void mouse_move(QPoint p) {
    run_ok(QStringLiteral("xdotool"),
           {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}
void mouse_down(int button) {
    run_ok(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QString::number(button)});
}
void mouse_up(int button) {
    run_ok(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QString::number(button)});
}
void click(QPoint p, int button) {
    // The click lands wherever the pointer is, so the pointer has to get there first.
    mouse_move(p);
    run_ok(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
}
void key(const QString& keys) {
    run_ok(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void dismiss(const Window& box) {
    // Waits for the box to become active; sent earlier, Return could go to another window.
    run_ok(QStringLiteral("xdotool"), {"windowactivate", "--sync", box.id});
    key(QStringLiteral("Return"));
}

namespace {

// The connection belongs to Qt: callers must not close it.
xcb_connection_t* x_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) fail(QStringLiteral("not on an X server"));
    return x11->connection();
}

// In a Wayland session the X server is a rootless XWayland, which keeps no picture of its root
// window: each top-level window has its own, and the compositor shows them. (Xwayland 22 names
// itself to its clients no other way than the X.Org server does.)
bool root_holds_no_picture() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

xcb_window_t window_id(const QString& id) {
    bool ok = false;
    const uint value = id.toUInt(&ok, 0);  // xdotool's decimal or xprop's 0x…
    if (!ok) fail(QStringLiteral("no window id: %1").arg(id));
    return value;
}

// The window's parent and children, bottom to top.
std::pair<xcb_window_t, QList<xcb_window_t>> tree(xcb_window_t window) {
    xcb_connection_t* connection = x_connection();
    auto* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    // A window that has gone gives no parent, which ends the walk in top_level_of().
    if (!reply) return {XCB_NONE, {}};
    const xcb_window_t* children = xcb_query_tree_children(reply);
    // The children lie inside the reply's memory, so they are copied before it is freed.
    QList<xcb_window_t> list(children, children + xcb_query_tree_children_length(reply));
    const xcb_window_t parent = reply->parent;
    std::free(reply);
    return {parent, list};
}

// A window's own picture, read from the X server (24 or 32 bits deep, 32 bits a pixel).
QImage window_picture(xcb_window_t window) {
    xcb_connection_t* connection = x_connection();
    auto* where = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!where) return {};
    const int width = where->width, height = where->height;
    std::free(where);
    auto* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0U),
        nullptr);
    // The server refuses a picture of a window that is gone or not viewable; the caller then gets
    // a null image.
    if (!image) return {};
    QImage picture;
    // Other depths, or data shorter than four bytes a pixel, leave the picture null, so nothing is
    // read past the reply's end.
    if ((image->depth == 24 || image->depth == 32) &&
        xcb_get_image_data_length(image) >= width * height * 4)
        picture = QImage(xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32)
                      .copy();
    std::free(image);
    return picture;
}

}  // namespace

// Keeps the server's order, lowest window first, which grab() relies on to paint upper windows
// over lower ones. A window that vanishes between the two requests has no attributes and is left
// out.
QStringList stacked_top_levels() {
    xcb_connection_t* connection = x_connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QStringList viewable;
    for (const xcb_window_t child : tree(root).second) {
        auto* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, child), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            viewable.append(QString::number(child));
        std::free(attributes);
    }
    return viewable;
}

// Climbs until the parent is the root. Under a window manager that wraps windows in frames this
// gives the frame's id; for a window directly below the root it gives the window's own.
QString top_level_of(const QString& id) {
    xcb_connection_t* connection = x_connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t window = window_id(id);
    for (xcb_window_t parent = tree(window).first; parent != root && parent != XCB_NONE;
         parent = tree(window).first)
        window = parent;
    return QString::number(window);
}

QImage grab(const QRect& area) {
    // Decided once, at the first grab: a later change of WAYLAND_DISPLAY has no effect.
    static const bool composed = root_holds_no_picture();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!composed)
        return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // The top-level windows' own pictures, painted bottom to top as the X server stacks them.
    QImage shot(area.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so places no window covers would otherwise show chance
    // colours.
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (const QString& id : stacked_top_levels()) {
        const std::optional<QRect> where = geometry(id);
        if (!where || !where->intersects(area)) continue;
        // Moves from screen to picture coordinates: a window at (300, 200) in an area from (250,
        // 180) is painted at (50, 20). QPainter clips what reaches beyond the area.
        painter.drawImage(where->topLeft() - area.topLeft(), window_picture(window_id(id)));
    }
    return shot;
}

QRect root_area() {
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(x_connection())).data;
    return QRect(0, 0, root->width_in_pixels, root->height_in_pixels);
}

namespace {

// The 0 asks the server to create the atom if nobody has named it yet, so a tray that never ran is
// no error.
xcb_atom_t atom_named(xcb_connection_t* connection, const char* name) {
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!atom) fail(QStringLiteral("cannot intern %1").arg(QLatin1String(name)));
    const xcb_atom_t value = atom->atom;
    std::free(atom);
    return value;
}

}  // namespace

// A tray host announces itself by owning this selection, whose last digit is the screen's number.
// No reply counts as no owner.
bool tray_selection_owned() {
    xcb_connection_t* connection = x_connection();
    auto* owner = xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection, atom_named(connection, "_NET_SYSTEM_TRAY_S0")),
        nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

QStringList root_windows(const char* property) {
    // xprop: "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400006, 0x600004"
    const QString line = testkit::run_ok(QStringLiteral("xprop"),
                                         {QStringLiteral("-root"), QString::fromLatin1(property)});
    QStringList ids;
    // Converts to the decimal form the other helpers use, so ids can be compared as strings:
    // 0x400006 becomes "4194310". A line without "#" gives an empty list.
    for (const QString& hex : line.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        ids.append(QString::number(hex.trimmed().toUInt(nullptr, 16)));
    return ids;
}

void close_through_window_manager(const QString& id) {
    xcb_connection_t* connection = x_connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_id(id);
    message.type = atom_named(connection, "_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2;  // the source: a pager or a task list, as the desktop's own
    // Sent to the root window with these masks, the request reaches the window manager, which then
    // closes the window; it does not go to the window itself.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb only queues requests, and nothing here waits for a reply that would push this one out.
    xcb_flush(connection);
}

int count_color(const QImage& image, QRgb color, const QRect& area, int tolerance) {
    // Clipping keeps the reads inside the image; an area wholly outside it leaves an empty
    // rectangle and a count of 0.
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(image.pixel(x, y), color, tolerance)) ++count;
    return count;
}

std::optional<QPoint> middle_of(const QRect& area, const QString& color, int least) {
    const QImage shot = grab(area);
    const QRgb wanted = QColor(color).rgb();
    QPoint sum;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x0 = 0; x0 < shot.width(); ++x0)
            if (shot.pixel(x0, y) == wanted) {
                sum += QPoint(x0, y);
                ++n;
            }
    // Zero is tested apart from `least`, which may itself be 0: the division below needs at least
    // one match.
    if (n == 0 || n < least) return std::nullopt;
    return area.topLeft() + sum / n;
}

}  // namespace x

namespace screen {

std::optional<QPoint> glyph_on_bar(const QRect& window, const QString& color) {
    return x::middle_of(QRect(window.topLeft(), QSize(window.width(), 34)), color);
}

// Polls, because the window may be on screen before its title bar is painted. Empty after ten
// seconds without the colour.
std::optional<QPoint> drawn_glyph(const QRect& window, const QString& color) {
    std::optional<QPoint> glyph;
    wait_until([&] { return (glyph = glyph_on_bar(window, color)).has_value(); },
               std::chrono::seconds(10));
    return glyph;
}

void click_glyph(const QRect& window, const QString& color) {
    const std::optional<QPoint> glyph = drawn_glyph(window, color);
    if (!glyph) fail(QStringLiteral("no glyph in %1 on the title bar").arg(color));
    x::click(*glyph);
}

QPoint empty_on_bar(const QRect& window) {
    // Only what is on the X screen can be read: a window dragged partly off it may have its
    // title out of sight, and then the bar's empty part starts at the screen's edge.
    const QRect bar(window.topLeft(), QSize(window.width(), 34));
    // Positions found in this picture count from seen.left(), not bar.left(); the two differ when
    // the window hangs off the left edge.
    const QRect seen = bar.intersected(x::root_area());
    int title_end = -1, minimise_start = -1;
    const auto read = [&] {
        const QImage shot = x::grab(seen);
        // Reset on each try, so that a half-painted earlier picture leaves nothing behind.
        title_end = minimise_start = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x0 = 0; x0 < shot.width(); ++x0) {
                const QRgb pixel = shot.pixel(x0, y);
                if (pixel == QColor(colors::TITLE_COLOR).rgb()) title_end = std::max(title_end, x0);
                if (pixel == QColor(colors::MIN_COLOR).rgb() &&
                    (minimise_start < 0 || x0 < minimise_start))
                    minimise_start = x0;
            }
        if (title_end < 0 && seen.left() > bar.left()) title_end = 0;  // the title off the screen
        // Asks for at least one free column between the two, so the middle returned below touches
        // neither: 80 and 82 give 81.
        return title_end >= 0 && minimise_start > title_end + 1;
    };
    if (seen.isEmpty() || !wait_until(read, std::chrono::seconds(10)))
        fail(QStringLiteral("no title and ➖ drawn on the bar of the window at %1,%2")
                 .arg(window.x())
                 .arg(window.y()));
    // With the visible bar starting at 100, a title ending at 80 and the button starting at 300, x
    // is 100 + 190 = 290.
    return {seen.left() + (title_end + minimise_start) / 2, bar.top() + bar.height() / 2};
}

QRect drag(const x::Window& window, QPoint by) {
    // Read afresh, because the window may have moved since `window` was filled in.
    const std::optional<QRect> from = x::geometry(window.id);
    if (!from) fail(QStringLiteral("no window %1 to drag").arg(window.id));
    const QPoint grab = empty_on_bar(*from);
    x::mouse_move(grab);
    x::mouse_down();
    // Moves in ten steps with pauses, so that the drag is seen as motion and this process's events
    // are handled meanwhile. The tenth step lands exactly on grab + by.
    for (int step = 1; step <= 10; ++step) {
        x::mouse_move(grab + by * step / 10);
        QTest::qWait(20);
    }
    x::mouse_up();
    const QRect to = from->translated(by);
    std::optional<QRect> now;
    // Releasing the button does not mean the window has arrived, so its geometry is polled. The
    // size must match too, so a drag that resizes the window fails.
    if (!wait_until([&] { return (now = x::geometry(window.id)) == to; }, std::chrono::seconds(10)))
        fail(QStringLiteral("dragged by %1,%2 from %3,%4, the window is at %5,%6, not at %7,%8")
                 .arg(by.x())
                 .arg(by.y())
                 .arg(from->x())
                 .arg(from->y())
                 .arg(now ? now->x() : -1)
                 .arg(now ? now->y() : -1)
                 .arg(to.x())
                 .arg(to.y()));
    return to;
}

int status_rows(const QRect& window, const QStringList& colors) {
    // The window is 56 + 30 * rows high; the rows follow the title bar, 30 pixels each.
    constexpr int bar_height = 34, row_height = 30;
    // A height of 146 gives (146 - 56) / 30 = 3 rows.
    const int rows = (window.height() - 56) / row_height;
    const QImage shot = x::grab(window);
    int showing = 0;
    for (int row = 0; row < rows; ++row) {
        const QRect status(shot.width() - 120, bar_height + row * row_height, 116, row_height);
        // Starts inside out, so a row without a match comes to a width of -116 and is not counted.
        int left = status.right() + 1, right = status.left() - 1;
        for (int y = status.top(); y <= status.bottom(); ++y)
            for (int x0 = status.left(); x0 <= status.right(); ++x0)
                if (colors.contains(QColor(shot.pixel(x0, y)).name())) {
                    left = std::min(left, x0);
                    right = std::max(right, x0);
                }
        // Wider than one character: the "…" waiting for the first probe is green too.
        if (right - left + 1 >= PENDING_INK_WIDTH) ++showing;
    }
    return showing;
}

QList<x::Window> program_windows(const QRect& area) {
    QList<x::Window> found;
    const QStringList ids =
        run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^velmaris_monitor$"})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (const auto g = x::geometry(id); g && area.contains(*g)) found.append({id, *g});
    return found;
}

x::Window open_tray_menu(const x::Window& icon) {
    const QRect everywhere = x::root_area();
    QStringList before;
    // Noted before the click, since afterwards the menu could not be told from the windows already
    // there.
    for (const x::Window& w : program_windows(everywhere)) before.append(w.id);
    x::click(icon.geometry.center(), 3);
    // The menu is the one window of the program's that was not there before the click (the
    // program's own window may be shown beside it).
    std::optional<x::Window> menu;
    const bool shown = wait_until(
        [&] {
            const QList<x::Window> windows = program_windows(everywhere);
            // A different count means the menu is not up yet or another window has come or gone,
            // so the wait goes on.
            if (windows.size() != before.size() + 1) return false;
            for (const x::Window& w : windows)
                if (!before.contains(w.id)) menu = w;
            return menu.has_value();
        },
        std::chrono::seconds(10));
    if (!shown) fail(QStringLiteral("no menu shows after a right click on the tray icon"));
    return *menu;
}

// Takes the menu as two entries of equal height and aims at the middle of each: in a menu 60 high
// with its top at 100, y is 115 or 145.
QPoint tray_menu_item(const x::Window& menu, MenuItem item) {
    const int quarter = item == MenuItem::Restaurar ? 1 : 3;
    return {menu.geometry.center().x(), menu.geometry.top() + quarter * menu.geometry.height() / 4};
}

// Opens the menu anew, so it must not be open already: the wait is for a window that was not there
// before.
void choose_from_menu(const x::Window& icon, MenuItem item) {
    x::click(tray_menu_item(open_tray_menu(icon), item));
}

}  // namespace screen

}  // namespace testkit

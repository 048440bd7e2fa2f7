// The overlay window on a real X server: size, colours as the screen shows them, real pointer
// drags, the credits link, the row blink.
#include "window/blink.h"
#include "window/once_drawn.h"
#include "window/overlay.h"
#include "window/row_view.h"
#include "window/theme.h"

#include "x11.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace velmaris;
using namespace std::chrono_literals;
namespace x = testkit::x;

namespace {

QList<HostEntry> entries(int count, const QString& name = QStringLiteral("host")) {
    QList<HostEntry> out;
    for (int i = 0; i < count; ++i)
        out.append(
            {QStringLiteral("%1 %2").arg(name).arg(i), QStringLiteral("127.0.0.%1").arg(i + 1)});
    return out;
}

// Screen rectangle of a widget inside the shown window, or of a part of it.
QRect on_screen(const QWidget* w, const QRect& part) {
    return part.translated(w->mapToGlobal(QPoint(0, 0)));
}
QRect on_screen(const QWidget* w) {
    return on_screen(w, w->rect());
}

QImage grab_widget(const QWidget* w) {
    return x::grab(on_screen(w));
}
QImage grab_part(const QWidget* w, const QRect& part) {
    return x::grab(on_screen(w, part));
}

// `text` as Qt itself draws it into a part of `size` in `w`'s font: in `color`, on the
// background, left-aligned and centred in height, as the window draws its texts.
QImage drawn_by_qt(const QWidget* w, const QString& text, QSize size, const QString& color) {
    QImage image(size * w->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(w->devicePixelRatio());
    image.fill(QColor(BG));
    QPainter painter(&image);
    painter.setFont(w->font());
    painter.setPen(QColor(color));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

std::unique_ptr<Overlay> show_overlay(const QList<HostEntry>& hosts, QPoint at = {100, 100}) {
    auto overlay = std::make_unique<Overlay>(QStringLiteral("Monitor de prueba"), hosts);
    overlay->move(at);
    overlay->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(overlay.get());
    std::optional<QRect> geometry;
    testkit::wait_until(
        [&] { return (geometry = x::geometry(QString::number(overlay->winId()))).has_value(); },
        2s);
    // Drawn, as the X server shows it: the bar's ➖ is there.
    if (geometry) testkit::screen::drawn_glyph(*geometry, MIN_COLOR);
    return overlay;
}

QPoint window_origin(const Overlay& overlay) {
    return x::geometry(QString::number(overlay.winId())).value_or(QRect()).topLeft();
}

// Counts the events of each type a widget receives.
class EventCounter : public QObject {
public:
    explicit EventCounter(QObject* target) { target->installEventFilter(this); }
    int count(QEvent::Type type) const { return _counts.value(type); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        ++_counts[event->type()];
        return false;
    }

private:
    QHash<QEvent::Type, int> _counts;
};

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void size_per_host_count_data();
    void size_per_host_count();
    void frameless_and_on_top();
    void colours_on_screen();
    void glyphs_really_render();
    void texts_in_the_faces_they_ask_for();
    void long_texts_keep_status_and_glyphs_visible();
    void cut_texts_end_in_an_ellipsis();
    void waiting_rows_are_not_read_as_probed();
    void drag_by_the_bar();
    void press_on_title_does_not_drag();
    void credits_open_the_web_page();
    void keyboard_reaches_and_presses_each_button();
    void focus_frame_in_each_buttons_own_colour();
    void title_bar_shows_the_title();
    void blink_sequence();
    void overlapping_blinks_end_in_bg();
    void row_after_a_blink_looks_as_its_status_data();
    void row_after_a_blink_looks_as_its_status();
    void work_waits_for_the_first_frame();
    void work_runs_for_a_window_never_drawn();
};

void WindowTest::size_per_host_count_data() {
    QTest::addColumn<int>("hosts");
    QTest::addColumn<int>("height");
    QTest::newRow("none") << 0 << 56;
    QTest::newRow("one") << 1 << 86;
    QTest::newRow("twenty") << 20 << 656;
}

void WindowTest::size_per_host_count() {
    QFETCH(int, hosts);
    QFETCH(int, height);
    const auto overlay = show_overlay(entries(hosts));
    QCOMPARE(overlay->labels().size(), hosts);
    const auto geometry = x::geometry(QString::number(overlay->winId()));
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), QSize(440, height));
    // Rows in configuration order, each waiting for its first probe in green.
    for (int i = 0; i < hosts; ++i) {
        const HostRow* row = overlay->labels()[i];
        QCOMPARE(row->name(), QStringLiteral("host %1").arg(i));
        QCOMPARE(row->ip(), QStringLiteral("127.0.0.%1").arg(i + 1));
        QCOMPARE(row->status(), QStringLiteral("…"));
        QCOMPARE(row->status_color().name(), OK_COLOR);
        QCOMPARE(row->geometry(), QRect(PADDING, BAR_HEIGHT + 2 + 30 * i, WIN_WIDTH - 16, 26));
        QVERIFY(on_screen(row).bottom() < on_screen(overlay->creditos()).top());
    }
}

void WindowTest::frameless_and_on_top() {
    const auto overlay = show_overlay(entries(1));
    const Qt::WindowFlags flags = overlay->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(overlay->windowTitle(), QStringLiteral("Monitor de prueba"));
    const QString state = testkit::run(QStringLiteral("xprop"),
                                       {"-id", QString::number(overlay->winId()), "_NET_WM_STATE"});
    QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(state));
}

void WindowTest::colours_on_screen() {
    const auto overlay = show_overlay(entries(2));
    const QImage window = grab_widget(overlay.get());
    QCOMPARE(QColor(window.pixel(1, 1)).name(), BG);
    QCOMPARE(QColor(window.pixel(window.width() - 2, window.height() - 2)).name(), BG);

    auto has = [](const QWidget* w, const QRect& part, const QString& color, int tolerance = 0) {
        return x::count_color(grab_part(w, part), QColor(color).rgb(), {}, tolerance) > 3;
    };
    const HostRow* first = overlay->labels()[0];
    QVERIFY(has(overlay->bar(), overlay->bar()->title_rect(), TITLE_COLOR));
    QVERIFY(has(overlay->btn_close(), overlay->btn_close()->rect(), CLOSE_COLOR));
    QVERIFY(has(overlay->btn_min(), overlay->btn_min()->rect(), MIN_COLOR));
    // 8 points: thin, antialiased strokes
    QVERIFY(has(overlay->creditos(), overlay->creditos()->rect(), CREDITS_COLOR, 64));
    QVERIFY(has(first, first->name_rect(), NAME_COLOR));
    QVERIFY(has(first, first->ip_rect(), IP_COLOR));
    QVERIFY(has(first, first->status_rect(), OK_COLOR, 64));  // the three small dots of "…"
    // Each text in its own place: no white in the address, no grey in the name.
    QCOMPARE(x::count_color(grab_part(first, first->ip_rect()), QColor(NAME_COLOR).rgb()), 0);
    QCOMPARE(x::count_color(grab_part(first, first->name_rect()), QColor(IP_COLOR).rgb()), 0);

    // The status sits at the right end of its row, the name at the left, the address after it.
    const QRect row = on_screen(first);
    QCOMPARE(row.left(), on_screen(overlay.get()).left() + PADDING);
    QCOMPARE(row.width(), WIN_WIDTH - 2 * PADDING);
    QCOMPARE(on_screen(first, first->status_rect()).right(), row.right() - 6);
    QCOMPARE(on_screen(first, first->name_rect()).left(), row.left() + 4);
    QCOMPARE(first->ip_rect().left(), first->name_rect().right() + 1 + 6);

    overlay->labels()[1]->set_status(QStringLiteral("Sin respuesta"), FAIL_COLOR);
    QTRY_VERIFY(has(overlay->labels()[1], overlay->labels()[1]->status_rect(), FAIL_COLOR));
}

// Drawn, in their colours, where their boxes are: the cross is inked at its centre and the bar
// has nothing in its upper part (tst_glyphs: drawn as their font drew them).
void WindowTest::glyphs_really_render() {
    const auto overlay = show_overlay({});
    const QImage cross = grab_widget(overlay->btn_close());
    const QPoint c = cross.rect().center();
    int inked = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            inked += QColor(cross.pixel(c + QPoint(dx, dy))).red() > 0x80;
    QVERIFY2(inked > 0, "the cross has ink where its strokes meet");

    const QImage bar = grab_widget(overlay->btn_min());
    QVERIFY(x::count_color(bar, QColor(MIN_COLOR).rgb(),
                           QRect(0, bar.height() / 2 - 3, bar.width(), 7)) > 5);
    QCOMPARE(
        x::count_color(bar, QColor(MIN_COLOR).rgb(), QRect(0, 0, bar.width(), bar.height() / 3)),
        0);
}

// The rows in a monospace face, the title in bold sans, the credits in sans, as Qt resolves
// them: each font names one family and a style hint for systems that lack it (theme.h).
void WindowTest::texts_in_the_faces_they_ask_for() {
    const auto overlay = show_overlay(entries(1));
    const QFontInfo face(overlay->labels()[0]->font());  // name, address and status
    QCOMPARE(face.family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(face.fixedPitch());
    const QFontInfo title(overlay->bar()->font());
    QCOMPARE(title.family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(title.bold());
    QCOMPARE(QFontInfo(overlay->creditos()->font()).family(), QStringLiteral("DejaVu Sans"));
}

void WindowTest::long_texts_keep_status_and_glyphs_visible() {
    const QString long_name(400, u'n');
    auto overlay = std::make_unique<Overlay>(QString(300, u'T'),
                                             QList<HostEntry>{{long_name, QString(300, u'9')}});
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    HostRow* row = overlay->labels()[0];
    row->set_status(QStringLiteral("Sin respuesta"), FAIL_COLOR);
    const QRect window(QPoint(0, 0), overlay->size());
    auto inside = [&](const QWidget* w, const QRect& part) {
        return window.contains(part.translated(w->mapTo(overlay.get(), QPoint(0, 0))));
    };
    QVERIFY(inside(overlay->btn_close(), overlay->btn_close()->rect()));
    QVERIFY(inside(overlay->btn_min(), overlay->btn_min()->rect()));
    // The status whole, its full width; the name and the address cut short of it, both seen.
    const QRect status = row->status_rect();
    QVERIFY(inside(row, status));
    QCOMPARE(status.width(), row->fontMetrics().horizontalAdvance(QStringLiteral("Sin respuesta")));
    QVERIFY(row->ip_rect().right() < status.left());
    QVERIFY(row->name_rect().width() > 50 && row->ip_rect().width() > 50);
    // The title ends before the glyphs, with room between them to grab the bar.
    QVERIFY(overlay->bar()->title_rect().right() < overlay->btn_min()->x() - 8);
    QVERIFY(overlay->bar()->drags_at(overlay->bar()->empty_rect().center()));
    QCOMPARE(overlay->width(), WIN_WIDTH);
}

// A name or address longer than its room ends in "…" after its last whole character, as the
// screen shows it; the screen reader still hears the whole text.
void WindowTest::cut_texts_end_in_an_ellipsis() {
    const QString name =
        QStringLiteral("Servidor de archivos de la planta baja del edificio norte");
    const QString ip = QStringLiteral("fd12:3456:789a:1::abcd:ef01:2345");
    auto overlay =
        std::make_unique<Overlay>(QStringLiteral("Monitor"), QList<HostEntry>{{name, ip}});
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    HostRow* row = overlay->labels()[0];
    row->set_status(QStringLiteral("Sin respuesta"), FAIL_COLOR);
    const QFontMetrics metrics = row->fontMetrics();
    QVERIFY(metrics.horizontalAdvance(name + u':') > row->name_rect().width());
    QVERIFY(metrics.horizontalAdvance(ip) > row->ip_rect().width());
    // Each part drawn as Qt elides its text into that width, in its colour on the row's.
    auto expected = [&](const QString& text, const QRect& part, const QString& color) {
        return drawn_by_qt(row, metrics.elidedText(text, Qt::ElideRight, part.width()), part.size(),
                           color);
    };
    QTRY_COMPARE(grab_part(row, row->name_rect()),
                 expected(name + u':', row->name_rect(), NAME_COLOR));
    QTRY_COMPARE(grab_part(row, row->ip_rect()), expected(ip, row->ip_rect(), IP_COLOR));
    QCOMPARE(row->accessibleName(), row_accessible_name(name, ip, QStringLiteral("Sin respuesta")));
}

// What the end-to-end suites wait for: a row counts as showing a status once a probe's text is
// drawn, not while it still waits in green with "…"; the shortest status counts.
void WindowTest::waiting_rows_are_not_read_as_probed() {
    const auto overlay = show_overlay(entries(2));
    const auto window = x::geometry(QString::number(overlay->winId()));
    QVERIFY(window);
    QTRY_VERIFY(testkit::screen::drawn_glyph(*window, MIN_COLOR));
    QCOMPARE(testkit::screen::status_rows(*window, {OK_COLOR}), 0);
    overlay->labels()[0]->set_status(QStringLiteral("1 ms"), OK_COLOR);
    overlay->labels()[1]->set_status(QStringLiteral("Error"), FAIL_COLOR);
    QTRY_COMPARE(testkit::screen::status_rows(*window, {OK_COLOR}), 1);
    QTRY_COMPARE(testkit::screen::status_rows(*window), 2);
}

void WindowTest::drag_by_the_bar() {
    const auto overlay = show_overlay(entries(1), {300, 200});
    const QPoint start = window_origin(*overlay);
    QCOMPARE(start, QPoint(300, 200));
    // An empty point of the bar: between the title and the minimise glyph.
    const QPoint grab = on_screen(overlay->bar(), overlay->bar()->empty_rect()).center();
    QVERIFY(overlay->bar()->drags_at(overlay->bar()->mapFromGlobal(grab)));

    x::mouse_move(grab);
    x::mouse_down();
    for (int step = 1; step <= 5; ++step) {
        x::mouse_move(grab + QPoint(-80 * step, 10 * step));
        QTRY_COMPARE(window_origin(*overlay), start + QPoint(-80 * step, 10 * step));
    }
    x::mouse_up();
    const QPoint expected = start + QPoint(-400, 50);  // partly off the screen to the left
    QCOMPARE(window_origin(*overlay), expected);
    QCOMPARE(overlay->size(), QSize(440, 86));
    // The grab point stayed under the pointer.
    QCOMPARE(overlay->bar()->mapToGlobal(QPoint(0, 0)) - expected, QPoint(0, 0));
}

void WindowTest::press_on_title_does_not_drag() {
    const auto overlay = show_overlay(entries(1), {300, 200});
    const QPoint on_title = on_screen(overlay->bar(), overlay->bar()->title_rect()).center();
    QVERIFY(!overlay->bar()->drags_at(overlay->bar()->mapFromGlobal(on_title)));
    // The grab the press gives the bar brings every motion and the release to it.
    EventCounter seen(overlay->bar());
    x::mouse_move(on_title);
    x::mouse_down();
    for (int step = 1; step <= 3; ++step) {
        x::mouse_move(on_title + QPoint(40 * step, 30 * step));
        QTRY_COMPARE(seen.count(QEvent::MouseMove), step);
    }
    x::mouse_up();
    QTRY_COMPARE(seen.count(QEvent::MouseButtonRelease), 1);
    QCOMPARE(window_origin(*overlay), QPoint(300, 200));
}

void WindowTest::credits_open_the_web_page() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const auto overlay = show_overlay({});
    x::click(on_screen(overlay->creditos()).center());
    QTRY_COMPARE(catcher.opened.size(), 1);
    const QUrl url = catcher.opened[0];
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QVERIFY(!url.host().isEmpty());
    QVERIFY(url.path().isEmpty() || url.path() == u"/");
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// Without a mouse: once the window has the focus, Tab brings it to ➖, ❌ and the credits in
// turn, each framed on the screen while it has it, and Space or Enter (keys sent to the X
// server) presses each as the left button does.
void WindowTest::keyboard_reaches_and_presses_each_button() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const auto overlay = show_overlay(entries(1));
    overlay->activateWindow();
    QTRY_VERIFY(overlay->isActiveWindow());
    for (TextButton* button : {overlay->btn_min(), overlay->btn_close(), overlay->creditos()}) {
        const QImage unfocused = grab_widget(button);
        x::key(QStringLiteral("Tab"));
        QTRY_VERIFY2(button->hasFocus(), qPrintable(button->accessibleName()));
        QTRY_VERIFY2(grab_widget(button) != unfocused, "the focus is seen");
        QSignalSpy presses(button, &TextButton::pressed);
        x::key(QStringLiteral("space"));
        QTRY_COMPARE(presses.count(), 1);
        x::key(QStringLiteral("Return"));
        QTRY_COMPARE(presses.count(), 2);
    }
    QTRY_COMPARE(catcher.opened.size(), 2);
    x::key(QStringLiteral("Tab"));  // round again to ➖
    QTRY_VERIFY(overlay->btn_min()->hasFocus());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// The frame that shows the keyboard's focus runs all round the button, in the button's own
// colour: yellow for ➖, red for ❌, cyan for the credits.
void WindowTest::focus_frame_in_each_buttons_own_colour() {
    const auto overlay = show_overlay(entries(1));
    overlay->activateWindow();
    QTRY_VERIFY(overlay->isActiveWindow());
    const QList<std::pair<TextButton*, QString>> buttons{{overlay->btn_min(), MIN_COLOR},
                                                         {overlay->btn_close(), CLOSE_COLOR},
                                                         {overlay->creditos(), CREDITS_COLOR}};
    for (const auto& [each, color] : buttons) {
        TextButton* const button = each;  // a lambda below takes it: clang 14 takes no binding
        x::key(QStringLiteral("Tab"));
        QTRY_VERIFY2(button->hasFocus(), qPrintable(button->accessibleName()));
        const QRgb rgb = QColor(color).rgb();
        QString seen;
        const auto framed = [&] {
            const QImage shot = grab_widget(button);
            const int w = shot.width(), h = shot.height();
            const int top = x::count_color(shot, rgb, QRect(0, 0, w, 1));
            const int bottom = x::count_color(shot, rgb, QRect(0, h - 1, w, 1));
            const int left = x::count_color(shot, rgb, QRect(0, 0, 1, h));
            const int right = x::count_color(shot, rgb, QRect(w - 1, 0, 1, h));
            seen = QStringLiteral("%1: %2 %3 %4 %5 of %6 x %7")
                       .arg(button->accessibleName())
                       .arg(top)
                       .arg(bottom)
                       .arg(left)
                       .arg(right)
                       .arg(w)
                       .arg(h);
            return top == w && bottom == w && left == h && right == h;
        };
        QTRY_VERIFY2(framed(), qPrintable(seen));
    }
}

// The bar shows the configured title at its left, in cyan, as Qt draws that text in the bar's
// bold face.
void WindowTest::title_bar_shows_the_title() {
    const auto overlay = show_overlay({});
    const TitleBar* bar = overlay->bar();
    const QRect part = bar->title_rect();
    QVERIFY(part.left() < 16);
    const QImage expected =
        drawn_by_qt(bar, QStringLiteral("Monitor de prueba"), part.size(), TITLE_COLOR);
    QVERIFY(x::count_color(expected, QColor(TITLE_COLOR).rgb()) > 20);
    QTRY_COMPARE(grab_part(bar, part), expected);
}

// Two flashes of the colour over about 0.4 s on the frame, name and address, never on the
// status; seen both in the widgets and on the screen.
void WindowTest::blink_sequence() {
    const auto overlay = show_overlay(entries(1));
    HostRow& row = *overlay->labels()[0];
    QStringList states;
    bool status_kept_bg = true, screen_showed_blink = false, status_on_screen_bg = true;
    QElapsedTimer clock;
    clock.start();
    blink_frame(row, BLINK_LOST);
    qint64 ended_at = -1;
    const QStringList two_flashes{BLINK_LOST, BG, BLINK_LOST, BG};
    const auto look = [&] {
        const QString frame = row.background().name();
        if (states.isEmpty() || states.last() != frame) {
            states << frame;
            if (frame == BG) ended_at = clock.elapsed();
        }
        if (frame == BLINK_LOST) {
            // On the name and the address too, not only around them.
            for (const QRect& part : {row.name_rect(), row.ip_rect()})
                screen_showed_blink |=
                    x::count_color(grab_part(&row, part), QColor(BLINK_LOST).rgb()) > 100;
            const QImage status = grab_part(&row, row.status_rect());
            status_on_screen_bg &= x::count_color(status, QColor(BLINK_LOST).rgb()) == 0;
            status_kept_bg &= x::count_color(status, QColor(BG).rgb()) > 0;
        }
    };
    // Watched until as many changes as two flashes make have come, then two steps longer:
    // nothing more must follow.
    while (states.size() < two_flashes.size() && clock.elapsed() < 5000) {
        look();
        QTest::qWait(5);
    }
    for (const qint64 until = clock.elapsed() + 2 * BLINK_STEP_MS; clock.elapsed() < until;) {
        look();
        QTest::qWait(5);
    }
    QCOMPARE(states, two_flashes);
    if (testkit::TIMING_CHECKED)
        QVERIFY2(ended_at >= 250 && ended_at <= 700, qPrintable(QString::number(ended_at)));
    QVERIFY(status_kept_bg);
    QVERIFY(screen_showed_blink);
    QVERIFY(status_on_screen_bg);
}

void WindowTest::overlapping_blinks_end_in_bg() {
    const auto overlay = show_overlay(entries(1));
    HostRow& row = *overlay->labels()[0];
    // The blinks start inside each other's steps.
    blink_frame(row, BLINK_LOST);
    QTest::qWait(50);
    blink_frame(row, BLINK_BACK);
    QTest::qWait(130);
    blink_frame(row, BLINK_LOST);
    // Due just after the last blink's last step: Qt runs due timers in the order of their
    // deadlines, so once it has run, so has every step of every blink.
    bool blinks_over = false;
    QTimer::singleShot(3 * BLINK_STEP_MS + 1, Qt::PreciseTimer, &row, [&] { blinks_over = true; });
    QTRY_VERIFY_WITH_TIMEOUT(blinks_over, 5000);
    QCOMPARE(row.background().name(), BG);
    const auto blink_pixels = [&] {
        const QImage shot = grab_widget(&row);
        return x::count_color(shot, QColor(BLINK_LOST).rgb()) +
               x::count_color(shot, QColor(BLINK_BACK).rgb());
    };
    QTRY_COMPARE_WITH_TIMEOUT(blink_pixels(), 0, 5000);  // and the screen shows it
}

// However a blink ends, the row is left looking as its status says: on screen it is the same as
// a row of the same host that got the same status with no blink. The blink runs its course,
// is cut short by the host's coming back, or goes on while the window is hidden to the tray.
void WindowTest::row_after_a_blink_looks_as_its_status_data() {
    QTest::addColumn<bool>("comes_back");  // a comeback inside the second dark red flash
    QTest::addColumn<int>("hidden");       // hidden this many ms into it and shown after; -1: never
    QTest::newRow("the blink runs its course") << false << -1;
    QTest::newRow("cut short by the comeback") << true << -1;
    QTest::newRow("hidden as it starts") << false << 0;
    QTest::newRow("hidden halfway, the comeback while hidden") << true << 120;
}

void WindowTest::row_after_a_blink_looks_as_its_status() {
    QFETCH(bool, comes_back);
    QFETCH(int, hidden);
    const HostEntry router{QStringLiteral("router"), QStringLiteral("127.0.0.1")};
    const auto overlay = show_overlay({router, router});
    HostRow& blinking = *overlay->labels()[0];
    HostRow& steady = *overlay->labels()[1];
    const RowUpdate up{QStringLiteral("0.045 ms"), true, Transition::FirstReply};
    const RowUpdate down{QStringLiteral("Sin respuesta"), false, Transition::WentDown};
    show_row_update(blinking, up);

    // What happens during the blink is put on timers of its own, due between the blink's steps:
    // Qt runs due timers in the order of their deadlines, however late it gets to them. The
    // last is due just after the last step of the latest blink.
    bool blinks_over = false;
    const auto mark_the_end = [&] {
        QTimer::singleShot(3 * BLINK_STEP_MS + 1, Qt::PreciseTimer, &blinking,
                           [&] { blinks_over = true; });
    };
    show_row_update(blinking, down);
    if (hidden >= 0)
        QTimer::singleShot(hidden, Qt::PreciseTimer, overlay.get(), [&] { overlay->hide(); });
    if (comes_back)
        QTimer::singleShot(2 * BLINK_STEP_MS + BLINK_STEP_MS / 2, Qt::PreciseTimer, &blinking, [&] {
            show_row_update(blinking, {up.text, true, Transition::CameBack});
            mark_the_end();
        });
    else
        mark_the_end();
    QTRY_VERIFY_WITH_TIMEOUT(blinks_over, 5000);
    show_row_update(steady, comes_back ? RowUpdate{up.text, true, Transition::FirstReply}
                                       : RowUpdate{down.text, false, Transition::StillDown});
    if (hidden >= 0) {
        overlay->show();
        QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    }

    QCOMPARE(blinking.background().name(), BG);
    QTRY_COMPARE_WITH_TIMEOUT(grab_widget(&blinking), grab_widget(&steady), 5000);
    // And that look is the status's: its text in its colour, no blink colour anywhere.
    const QImage shown = grab_widget(&blinking);
    QVERIFY(x::count_color(grab_part(&blinking, blinking.status_rect()),
                           QColor(comes_back ? OK_COLOR : FAIL_COLOR).rgb()) > 10);
    QCOMPARE(x::count_color(shown, QColor(BLINK_LOST).rgb()) +
                 x::count_color(shown, QColor(BLINK_BACK).rgb()),
             0);
}

// Polling and the icon wait for the first frame: not run before it, run once after it, however
// often the window is drawn again and though the latest time passes.
void WindowTest::work_waits_for_the_first_frame() {
    auto overlay = std::make_unique<Overlay>(QStringLiteral("Primero"), entries(2));
    int runs = 0;
    bool drawn_first = false;
    once_drawn(
        overlay.get(),
        [&] {
            ++runs;
            drawn_first = overlay->isVisible() &&
                          x::count_color(grab_widget(overlay.get()), QColor(BG).rgb()) > 1000;
        },
        300ms);
    QTest::qWait(50);
    QCOMPARE(runs, 0);
    overlay->show();
    QTRY_COMPARE(runs, 1);
    QVERIFY(drawn_first);
    overlay->repaint();
    overlay->labels()[0]->set_status(QStringLiteral("1 ms"), OK_COLOR);
    QTest::qWait(400);
    QCOMPARE(runs, 1);
}

void WindowTest::work_runs_for_a_window_never_drawn() {
    QWidget hidden;
    int runs = 0;
    once_drawn(
        &hidden, [&] { ++runs; }, 200ms);
    QTest::qWait(100);
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    QTest::qWait(300);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"

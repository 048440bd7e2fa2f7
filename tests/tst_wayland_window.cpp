// The overlay as a Wayland client (a headless weston): a press on the bar's empty part asks the
// compositor to move the window, since a client cannot place it there; a press on the title
// does not. Which drag applies where is a table.
#include "window/drag.h"
#include "window/overlay.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(velmaris::DragMode)

class WaylandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void drag_mode_per_platform_data();
    void drag_mode_per_platform();
    void press_on_the_bar_asks_for_a_system_move();
};

void WaylandWindowTest::drag_mode_per_platform_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<DragMode>("mode");
    QTest::newRow("wayland") << "wayland" << DragMode::SystemMove;
    QTest::newRow("wayland-egl") << "wayland-egl" << DragMode::SystemMove;
    QTest::newRow("xcb") << "xcb" << DragMode::FollowPointer;
    QTest::newRow("windows") << "windows" << DragMode::FollowPointer;
    QTest::newRow("offscreen") << "offscreen" << DragMode::FollowPointer;
}

void WaylandWindowTest::drag_mode_per_platform() {
    QFETCH(QString, platform);
    QFETCH(DragMode, mode);
    QCOMPARE(drag_mode(platform), mode);
}

void WaylandWindowTest::press_on_the_bar_asks_for_a_system_move() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    const auto overlay =
        std::make_unique<Overlay>(QStringLiteral("Wayland"), QList<HostEntry>{{"lo", "127.0.0.1"}});
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    QSignalSpy asked(overlay->bar(), &TitleBar::system_move_requested);
    const QPoint before = overlay->pos();

    // Between the title and the minimise glyph: the bar's own background.
    const QPoint empty = overlay->bar()->empty_rect().center();
    QVERIFY(overlay->bar()->drags_at(empty));
    QTest::mousePress(overlay->bar(), Qt::LeftButton, {}, empty);
    QTest::mouseMove(overlay->bar(), empty + QPoint(-60, 20));
    QTest::mouseRelease(overlay->bar(), Qt::LeftButton, {}, empty + QPoint(-60, 20));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(overlay->pos(), before);  // the program did not move it itself

    const QPoint on_title = overlay->bar()->title_rect().center();
    QTest::mousePress(overlay->bar(), Qt::LeftButton, {}, on_title);
    QTest::mouseRelease(overlay->bar(), Qt::LeftButton, {}, on_title);
    QCOMPARE(asked.size(), 1);
}

QTEST_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"

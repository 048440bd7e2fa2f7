// The overlay as a Wayland client (a headless weston): a press on the bar's empty part asks the
// compositor to move the window, since a client cannot place it there; a press on the title
// does not. On a platform where a client places its windows, the program moves it itself.
#include "window/overlay.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velmaris;

class WaylandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void press_on_the_bar_data();
    void press_on_the_bar();
};

// Qt's Wayland platforms by either name, and one that is no Wayland (X11 is tst_window's, Windows
// tst_wine's). Qt takes its platform once, at start: each row needs a process of its own.
void WaylandWindowTest::press_on_the_bar_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("by_the_compositor");
    QTest::newRow("wayland") << "wayland" << true;
    QTest::newRow("wayland-egl") << "wayland-egl" << true;
    QTest::newRow("offscreen") << "offscreen" << false;
}

void WaylandWindowTest::press_on_the_bar() {
    QFETCH(QString, platform);
    QFETCH(bool, by_the_compositor);
    // Each row runs as a CTest entry of its own, on its platform (tests/CMakeLists.txt).
    if (QGuiApplication::platformName() != platform)
        QSKIP(qPrintable(QStringLiteral("runs on %1, not on %2: the row's own CTest entry runs it")
                             .arg(QGuiApplication::platformName(), platform)));
    const auto overlay =
        std::make_unique<Overlay>(QStringLiteral("Wayland"), QList<HostEntry>{{"lo", "127.0.0.1"}});
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    QSignalSpy asked(overlay->bar(), &TitleBar::system_move_requested);
    const QPoint before = overlay->pos();

    // Between the title and the minimise glyph: the bar's own background.
    const QPoint empty = overlay->bar()->empty_rect().center(), by(-60, 20);
    QVERIFY(overlay->bar()->drags_at(empty));
    QTest::mousePress(overlay->bar(), Qt::LeftButton, {}, empty);
    QTest::mouseMove(overlay->bar(), empty + by);
    QTest::mouseRelease(overlay->bar(), Qt::LeftButton, {}, empty + by);
    if (by_the_compositor) {
        QCOMPARE(asked.size(), 1);
        QCOMPARE(overlay->pos(), before);  // the program did not move it itself
    } else {
        QCOMPARE(asked.size(), 0);
        QTRY_COMPARE(overlay->pos(), before + by);
    }

    const QPoint after = overlay->pos();
    const QPoint on_title = overlay->bar()->title_rect().center();
    QTest::mousePress(overlay->bar(), Qt::LeftButton, {}, on_title);
    QTest::mouseMove(overlay->bar(), on_title + by);
    QTest::mouseRelease(overlay->bar(), Qt::LeftButton, {}, on_title + by);
    QCOMPARE(asked.size(), by_the_compositor ? 1 : 0);
    QCOMPARE(overlay->pos(), after);
}

QTEST_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"

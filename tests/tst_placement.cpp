// Where the window goes when its bar could no longer be grabbed: a pure decision, as a table.
#include "window/placement.h"

#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// A laptop's monitor and, at its right, a taller second one.
const QRect LAPTOP(0, 0, 1280, 800), SECOND(1280, 0, 1280, 1024);
// The window's size with one host, and its bar's empty part, from the window's top left.
const QSize WINDOW(440, 86);
const QRect EMPTY_BAR(150, 0, 230, 30);

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void rescued_position_data();
    void rescued_position();
};

void PlacementTest::rescued_position_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("empty_bar");  // relative to the window
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<std::optional<QPoint>>("moved_to");
    const QList<QRect> both{LAPTOP, SECOND}, laptop{LAPTOP};
    const std::optional<QPoint> stays;
    auto row = [](const char* tag, QPoint at, QList<QRect> screens, std::optional<QPoint> to,
                  QRect empty = EMPTY_BAR) { QTest::newRow(tag) << at << empty << screens << to; };
    row("on the laptop", {100, 100}, both, stays);
    row("on the second monitor", {1700, 500}, both, stays);
    row("across both", {1100, 100}, both, stays);
    row("second monitor gone", {1700, 500}, laptop, QPoint(840, 500));
    row("second monitor gone, below the laptop", {1700, 900}, laptop, QPoint(840, 714));
    row("nearest of two screens", {3000, 100}, both, QPoint(2120, 100));
    row("off the left, a grab's width left", {-250, 100}, laptop, stays);
    row("off the left, less than a grab", {-300, 100}, laptop, QPoint(0, 100));
    row("title bar just below the bottom", {300, 790}, laptop, QPoint(300, 714));
    row("half the bar's height above the top", {300, -10}, laptop, stays);
    row("the bar above the top", {300, -11}, laptop, QPoint(300, 0));
    row("60 px of the title on the laptop", {1280 - 60 - 8, 100}, laptop, QPoint(840, 100));
    row("a panel takes the top", {300, 0}, {QRect(0, 32, 1280, 768)}, QPoint(300, 32));
    row("screen narrower than the window", {500, 500}, {QRect(0, 0, 400, 300)}, QPoint(0, 214));
    row("short empty bar, all of it on screen", {-360, 100}, laptop, stays, QRect(370, 0, 40, 30));
    row("no screens known", {5000, 5000}, {}, stays);
}

void PlacementTest::rescued_position() {
    QFETCH(QPoint, at);
    QFETCH(QRect, empty_bar);
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<QPoint>, moved_to);
    QCOMPARE(velmaris::rescued_position(QRect(at, WINDOW), empty_bar.translated(at), screens),
             moved_to);
}

QTEST_APPLESS_MAIN(PlacementTest)
#include "tst_placement.moc"

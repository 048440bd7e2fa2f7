// How a row shows each probe outcome: the status text's colour and the blink as the row draws
// them, rendered into images (Qt's offscreen platform: no display is needed), and where its
// texts go.
#include "window/host_row.h"
#include "window/row_view.h"
#include "window/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(velmaris::Transition)
Q_DECLARE_METATYPE(velmaris::RowSpans)

class RowLookTest : public QObject {
    Q_OBJECT
private slots:
    void outcome_as_drawn_data();
    void outcome_as_drawn();
    void text_spans_data();
    void text_spans();
};

// Each probe outcome, as the row draws it: the status text in green or red, and the row's
// background over the next 0.8 s: two flashes for a host lost (or never reached) and for one
// back, none otherwise; the status keeps its dark background through a blink.
void RowLookTest::outcome_as_drawn_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("status");           // the status text's colour
    QTest::addColumn<QStringList>("backgrounds");  // the row's background, in turn
    const QString green = QStringLiteral("#00ff00"), red = QStringLiteral("#ff5555");
    const QString bg = QStringLiteral("#202020");
    const QStringList steady{bg};
    const QStringList lost{"#4a0000", bg, "#4a0000", bg}, back{"#004000", bg, "#004000", bg};
    QTest::newRow("first reply") << true << Transition::FirstReply << green << steady;
    QTest::newRow("first failure") << false << Transition::FirstFailure << red << lost;
    QTest::newRow("still up") << true << Transition::StillUp << green << steady;
    QTest::newRow("still down") << false << Transition::StillDown << red << steady;
    QTest::newRow("went down") << false << Transition::WentDown << red << lost;
    QTest::newRow("came back") << true << Transition::CameBack << green << back;
}

namespace {

// Pixels within 64 of `color` in each channel: small antialiased text has few exact ones.
int pixels_near(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            count += std::abs(pixel.red() - color.red()) <= 64 &&
                     std::abs(pixel.green() - color.green()) <= 64 &&
                     std::abs(pixel.blue() - color.blue()) <= 64;
        }
    return count;
}

}  // namespace

void RowLookTest::outcome_as_drawn() {
    QFETCH(bool, reachable);
    QFETCH(Transition, transition);
    QFETCH(QString, status);
    QFETCH(QStringList, backgrounds);
    HostRow row(HostEntry{QStringLiteral("router"), QStringLiteral("127.0.0.1")}, nullptr);
    row.resize(WIN_WIDTH - 2 * PADDING, ROW_HEIGHT);
    const auto drawn = [&row] {
        QImage image(row.size(), QImage::Format_RGB32);
        row.render(&image);
        return image;
    };
    const QString text = reachable ? QStringLiteral("0.045 ms") : QStringLiteral("Sin respuesta");
    show_row_update(row, RowUpdate{text, reachable, transition});

    const QImage shown = drawn().copy(row.status_rect());
    const QString other =
        status == u"#00ff00" ? QStringLiteral("#ff5555") : QStringLiteral("#00ff00");
    QVERIFY2(
        pixels_near(shown, QColor(status)) > 10,
        qPrintable(
            QStringLiteral("%1 pixels of %2").arg(pixels_near(shown, QColor(status))).arg(status)));
    QCOMPARE(pixels_near(shown, QColor(other)), 0);

    // A fixed time: a row that must not blink is watched for as long as a blink lasts, and more.
    QStringList seen;
    bool status_kept_bg = true;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 800) {
        const QImage image = drawn();
        const QString frame = QColor(image.pixel(1, 1)).name();
        if (seen.isEmpty() || seen.last() != frame) seen << frame;
        const QRect under_status = row.status_rect();
        status_kept_bg &= QColor(image.pixel(under_status.right(), 1)).name() == BG;
        QTest::qWait(5);
    }
    QCOMPARE(seen, backgrounds);
    QVERIFY(status_kept_bg);
}

// A row of 424 px: name at 4, 6 px to the address, the status 6 px from the right end. What
// does not fit beside the status is cut from name and address, each in proportion.
void RowLookTest::text_spans_data() {
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("ip");
    QTest::addColumn<int>("status");
    QTest::addColumn<RowSpans>("spans");
    QTest::newRow("all fit") << 55 << 86 << 8 << RowSpans{4, 55, 65, 86, 410, 8};
    QTest::newRow("just fit") << 200 << 176 << 16 << RowSpans{4, 200, 210, 176, 402, 16};
    QTest::newRow("one pixel over") << 200 << 177 << 16 << RowSpans{4, 199, 209, 177, 402, 16};
    QTest::newRow("both long") << 3000 << 1000 << 104 << RowSpans{4, 216, 226, 72, 314, 104};
    QTest::newRow("empty name") << 0 << 500 << 8 << RowSpans{4, 0, 10, 384, 410, 8};
    QTest::newRow("status wider than the row")
        << 50 << 50 << 500 << RowSpans{4, 0, 10, 0, -82, 500};
}

void RowLookTest::text_spans() {
    QFETCH(int, name);
    QFETCH(int, ip);
    QFETCH(int, status);
    QFETCH(RowSpans, spans);
    const RowSpans got = row_spans(WIN_WIDTH - 2 * PADDING, name, ip, status);
    QVERIFY2(got == spans, qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6")
                                          .arg(got.name_x)
                                          .arg(got.name_width)
                                          .arg(got.ip_x)
                                          .arg(got.ip_width)
                                          .arg(got.status_x)
                                          .arg(got.status_width)));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // rows drawn into images, not on a screen
    QApplication app(argc, argv);
    RowLookTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_row_look.moc"

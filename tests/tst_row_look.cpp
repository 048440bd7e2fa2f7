// How a row shows each probe outcome: the status text's colour and the blink as the row draws
// them, rendered into images (Qt's offscreen platform: no display is needed), and where its
// texts go.
#include "window/host_row.h"
#include "window/row_view.h"
#include "window/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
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
// background step by step: two flashes for a host lost (or never reached) and for one back,
// none otherwise; the status keeps its dark background through a blink.
void RowLookTest::outcome_as_drawn_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<QString>("status");           // the status text's colour
    QTest::addColumn<QStringList>("backgrounds");  // the row's background, in turn
    const QString green = OK_COLOR, red = FAIL_COLOR;
    const QStringList steady{BG, BG, BG, BG, BG};
    const QStringList lost{BLINK_LOST, BG, BLINK_LOST, BG, BG};
    const QStringList back{BLINK_BACK, BG, BLINK_BACK, BG, BG};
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
    const QString text = reachable ? QStringLiteral("0.045 ms") : QStringLiteral("Sin respuesta");
    // The row is read in the middle of each blink step, by timers of the test's own set beside
    // the blink's (the first half a step after the update, then one a step), and once more a
    // step after the last: Qt fires timers in the order they are due, so however late they fire,
    // each reads its own step. That holds if they are set within half a step of the blink's;
    // where the machine took longer, the row is tried again.
    for (int attempt = 1;; ++attempt) {
        HostRow row(HostEntry{QStringLiteral("router"), QStringLiteral("127.0.0.1")}, nullptr);
        row.resize(WIN_WIDTH - 2 * PADDING, ROW_HEIGHT);
        const auto drawn = [&row] {
            QImage image(row.size(), QImage::Format_RGB32);
            row.render(&image);
            return image;
        };
        QStringList seen;
        bool status_kept_bg = true;
        QElapsedTimer setting;
        setting.start();
        show_row_update(row, RowUpdate{text, reachable, transition});
        for (qsizetype step = 0; step < backgrounds.size(); ++step)
            QTimer::singleShot(
                int(step) * BLINK_STEP_MS + BLINK_STEP_MS / 2, Qt::PreciseTimer, &row, [&] {
                    const QImage image = drawn();
                    seen << QColor(image.pixel(1, 1)).name();
                    const int under_status = row.status_rect().right();
                    status_kept_bg &= QColor(image.pixel(under_status, 1)).name() == BG;
                });
        if (setting.elapsed() >= BLINK_STEP_MS / 2) {
            QVERIFY2(attempt < 20, "the timers took half a blink step to set, 20 times over");
            continue;
        }

        const QImage shown = drawn().copy(row.status_rect());
        const QString other = status == OK_COLOR ? FAIL_COLOR : OK_COLOR;
        QVERIFY2(pixels_near(shown, QColor(status)) > 10,
                 qPrintable(QStringLiteral("%1 pixels of %2")
                                .arg(pixels_near(shown, QColor(status)))
                                .arg(status)));
        QCOMPARE(pixels_near(shown, QColor(other)), 0);

        QTRY_VERIFY2_WITH_TIMEOUT(seen.size() == backgrounds.size(),
                                  qPrintable(QStringLiteral("%1 of the row's %2 steps read: %3")
                                                 .arg(seen.size())
                                                 .arg(backgrounds.size())
                                                 .arg(seen.join(u' '))),
                                  10'000);
        QCOMPARE(seen, backgrounds);
        QVERIFY(status_kept_bg);
        return;
    }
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

// How a row shows each probe outcome: the status colour and the blink, and where its texts go,
// decided apart from any widget, so no display is needed.
#include "window/host_row.h"
#include "window/theme.h"

#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(velmaris::Transition)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(velmaris::RowSpans)

class RowLookTest : public QObject {
    Q_OBJECT
private slots:
    void blink_per_transition_data();
    void blink_per_transition();
    void status_colours();
    void text_spans_data();
    void text_spans();
};

void RowLookTest::blink_per_transition_data() {
    QTest::addColumn<Transition>("transition");
    QTest::addColumn<std::optional<QString>>("blink");
    const std::optional<QString> none;
    QTest::newRow("first reply") << Transition::FirstReply << none;
    QTest::newRow("first failure") << Transition::FirstFailure << std::optional<QString>("#4a0000");
    QTest::newRow("still up") << Transition::StillUp << none;
    QTest::newRow("still down") << Transition::StillDown << none;
    QTest::newRow("went down") << Transition::WentDown << std::optional<QString>("#4a0000");
    QTest::newRow("came back") << Transition::CameBack << std::optional<QString>("#004000");
}

void RowLookTest::blink_per_transition() {
    QFETCH(Transition, transition);
    QFETCH(std::optional<QString>, blink);
    QCOMPARE(blink_color(transition), blink);
}

void RowLookTest::status_colours() {
    QCOMPARE(reachability_color(true), QStringLiteral("#00ff00"));
    QCOMPARE(reachability_color(false), QStringLiteral("#ff5555"));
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

QTEST_GUILESS_MAIN(RowLookTest)
#include "tst_row_look.moc"

// How a row shows each probe outcome: the status colour and the blink, decided apart from any
// widget, so no display is needed.
#include "window/theme.h"

#include <QtTest>

using namespace velmaris;

Q_DECLARE_METATYPE(velmaris::Transition)
Q_DECLARE_METATYPE(std::optional<QString>)

class RowLookTest : public QObject {
    Q_OBJECT
private slots:
    void blink_per_transition_data();
    void blink_per_transition();
    void status_colours();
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
    QCOMPARE(status_color(true), QStringLiteral("#00ff00"));
    QCOMPARE(status_color(false), QStringLiteral("#ff5555"));
}

QTEST_GUILESS_MAIN(RowLookTest)
#include "tst_row_look.moc"

// The overlay as a Wayland client (a headless weston): a press on the bar's empty part asks the
// compositor to move the window, since a client cannot place it there; a press on the title
// does not. On a platform where a client places its windows, the program moves it itself.
#include "window/overlay.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

using namespace velmaris;

class WaylandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void press_on_the_bar_data();
    void press_on_the_bar();
};

// Qt's Wayland platforms by either name, and one that is no Wayland (X11 is tst_window's, Windows
// tst_wine's).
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
    const char* const ROW_ALONE = "VELMARIS_TEST_ROW_ALONE";
    if (QGuiApplication::platformName() != platform) {
        // Another display platform needs a process of its own: this suite, for this row alone.
        QVERIFY2(qEnvironmentVariableIsEmpty(ROW_ALONE),
                 qPrintable(QStringLiteral("asked for %1, runs on %2")
                                .arg(platform, QGuiApplication::platformName())));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QString::fromLatin1(ROW_ALONE), QStringLiteral("1"));
        // Qt's wayland-egl plugin leaves an allocation of its own (32 bytes, in
        // libqwayland-egl.so): under LeakSanitizer that row adds it to the suppressions.
        QTemporaryFile suppressions;
        if (platform == u"wayland-egl" && env.contains(QStringLiteral("LSAN_OPTIONS"))) {
            QStringList options = env.value(QStringLiteral("LSAN_OPTIONS")).split(u':');
            QByteArray rules = "leak:libqwayland-egl.so\n";
            for (QString& option : options)
                if (option.startsWith(u"suppressions=")) {
                    QFile given(option.mid(int(qstrlen("suppressions="))));
                    QVERIFY2(given.open(QIODevice::ReadOnly), qPrintable(given.fileName()));
                    rules += given.readAll();
                    option.clear();
                }
            options.removeAll(QString());
            QVERIFY(suppressions.open());
            suppressions.write(rules);
            suppressions.close();
            options << QStringLiteral("suppressions=") + suppressions.fileName();
            env.insert(QStringLiteral("LSAN_OPTIONS"), options.join(u':'));
        }
        QProcess alone;
        alone.setProcessEnvironment(env);
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("press_on_the_bar:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY2(alone.waitForFinished(60'000), "the row alone did not end within a minute");
        const QString printed = QString::fromUtf8(alone.readAll());
        QVERIFY2(alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0,
                 qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("PASS   : WaylandWindowTest::press_on_the_bar(")),
                 qPrintable(printed));
        return;
    }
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

// The look the program's message boxes get on Windows from what the portable folder ships: Qt's
// one Windows style plugin (styles/qmodernwindowsstyle.dll) gives "windows11" on Windows 11 and
// "windowsvista" before it. Run by scripts/windows/test.sh from a copy of that folder, under a
// Wine that reports the Windows version named by VELMARIS_WINDOWS_VERSION (win10 or win11).
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

class WindowsStyleTest : public QObject {
    Q_OBJECT

private slots:
    void the_folder_ships_both_styles() {
        const QStringList keys = QStyleFactory::keys();
        QVERIFY2(keys.contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive) &&
                     keys.contains(QStringLiteral("windows11"), Qt::CaseInsensitive),
                 qPrintable(keys.join(u' ')));
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/styles/qmodernwindowsstyle.dll")));
    }

    void a_message_box_follows_the_windows_version() {
        const QString asked = qEnvironmentVariable("VELMARIS_WINDOWS_VERSION");
        QVERIFY2(asked == u"win10" || asked == u"win11", qPrintable(asked));
        const bool eleven = asked == u"win11";
        const auto running = QOperatingSystemVersion::current();
        QCOMPARE(running >= QOperatingSystemVersion::Windows11, eleven);
        QVERIFY(running >= QOperatingSystemVersion::Windows10_1809);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Monitor de Red"),
                        QStringLiteral("Archivo de configuración no encontrado"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.style()->name(),
                 eleven ? QStringLiteral("windows11") : QStringLiteral("windowsvista"));
    }
};

QTEST_MAIN(WindowsStyleTest)
#include "tst_windows_style.moc"

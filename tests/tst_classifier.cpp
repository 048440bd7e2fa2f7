// How ping's output is read and which command line runs it: pure functions, as tables.
#include "probe/ping.h"
#include "probe/ping_words.h"

#include "ping_output_rows.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace velmaris;

class ClassifierTest : public QObject {
    Q_OBJECT
private slots:
    void classify_data() { add_ping_output_rows(); }
    void classify();
    void captured_windows_outputs_data();
    void captured_windows_outputs();
    void every_windows_language_has_its_time_word();
    void arguments_data();
    void arguments();
};

void ClassifierTest::classify() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QCOMPARE(parse_ping_output(out), (ProbeResult{ok, msg}));
}

// Real outputs of Windows' ping in other display languages, as captured: one JSON record a
// line with what the row must show.
void ClassifierTest::captured_windows_outputs_data() {
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    QFile file(QStringLiteral(":/data/windows-languages.jsonl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int records = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        QJsonParseError error{};
        const QJsonObject record = QJsonDocument::fromJson(line, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // Windows writes \r\n; the captures keep \n alone.
        const QString out = record[u"output"].toString().replace(u'\n', QStringLiteral("\r\n"));
        QTest::newRow(qPrintable(record[u"id"].toString()))
            << out << record[u"want_ok"].toBool() << record[u"want_msg"].toString();
        ++records;
    }
    QCOMPARE(records, 46);
}

void ClassifierTest::captured_windows_outputs() {
    classify();
}

// Every display language Windows offers has its reply word in the table.
void ClassifierTest::every_windows_language_has_its_time_word() {
    const QStringList languages{"Arabic",
                                "Basque",
                                "Bulgarian",
                                "Catalan",
                                "Chinese (simplified)",
                                "Chinese (traditional)",
                                "Croatian",
                                "Czech",
                                "Danish",
                                "Dutch",
                                "English",
                                "Estonian",
                                "Finnish",
                                "French",
                                "Galician",
                                "German",
                                "Greek",
                                "Hebrew",
                                "Hungarian",
                                "Italian",
                                "Japanese",
                                "Korean",
                                "Latvian",
                                "Lithuanian",
                                "Norwegian",
                                "Polish",
                                "Portuguese (Brazil)",
                                "Portuguese (Portugal)",
                                "Romanian",
                                "Russian",
                                "Serbian",
                                "Slovak",
                                "Slovenian",
                                "Spanish",
                                "Swedish",
                                "Thai",
                                "Turkish",
                                "Ukrainian"};
    QStringList missing = languages;
    for (const ReplyWord& word : reply_words()) missing.removeAll(QString::fromUtf8(word.language));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void ClassifierTest::arguments_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QStringList>("expected");  // empty: refused, the address reads as an option
    const int win = int(Platform::Windows), other = int(Platform::Other);
    QTest::newRow("windows") << win << "10.0.0.1"
                             << QStringList{"-n", "1", "-w", "1000", "10.0.0.1"};
    QTest::newRow("elsewhere") << other << "::1" << QStringList{"-c", "1", "-W", "1", "::1"};
    QTest::newRow("spaces kept") << other << " 127.0.0.1 "
                                 << QStringList{"-c", "1", "-W", "1", " 127.0.0.1 "};
    QTest::newRow("dash elsewhere") << other << "-f" << QStringList{};
    QTest::newRow("dash after spaces") << other << "  -f" << QStringList{};
    QTest::newRow("dash on windows") << win << "-t" << QStringList{};
    QTest::newRow("slash on windows") << win << "/t" << QStringList{};
    QTest::newRow("slash elsewhere is a name")
        << other << "/t" << QStringList{"-c", "1", "-W", "1", "/t"};
    QTest::newRow("inner dash") << other << "my-host"
                                << QStringList{"-c", "1", "-W", "1", "my-host"};
}

void ClassifierTest::arguments() {
    QFETCH(int, platform);
    QFETCH(QString, ip);
    QFETCH(QStringList, expected);
    const auto args = ping_arguments(Platform(platform), ip);
    QCOMPARE(args.value_or(QStringList{}), expected);
}

QTEST_GUILESS_MAIN(ClassifierTest)
#include "tst_classifier.moc"

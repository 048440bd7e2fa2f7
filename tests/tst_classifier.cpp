// How ping's output is read and which command line runs it: pure functions, as tables.
#include "probe/ping.h"
#include "probe/ping_words.h"

#include "code_page.h"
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
    void captured_outputs_data();
    void captured_outputs();
    void outputs_through_a_code_page_data();
    void outputs_through_a_code_page();
    void words_decide_data();
    void words_decide();
    void words_in_real_outputs_data();
    void words_in_real_outputs();
    void every_failure_word_counts_data();
    void every_failure_word_counts();
    void arguments_data();
    void arguments();
};

void ClassifierTest::classify() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QCOMPARE(parse_ping_output(out), (ProbeResult{ok, msg}));
}

namespace {

struct Capture {
    QString id, out;
    ProbeResult want;
    ReadBy by;
    QString language;   // Windows' display language ("de", "pt-BR"), or the system ("macos")
    QString situation;  // "reply", "timeout", "unknown-host", ...
};

// What decides a capture's reading. Every silence Windows prints has its texts in the table; of
// macOS' and FreeBSD's only the unreachable ones do ("Destination Host Unreachable", "Network is
// unreachable"): their timeouts ("Request timeout for icmp_seq", or no line at all), unknown
// names and other sendto errors read "Sin respuesta" as every output not understood.
ReadBy read_by(const ProbeResult& want, bool windows, const QString& situation) {
    if (want.ok) return ReadBy::TimeWord;
    if (want.msg == PROBE_ERROR) return ReadBy::FailureWords;
    const bool unreachable = situation == u"unreachable" || situation == u"no-route";
    return windows || unreachable ? ReadBy::SilenceWords : ReadBy::NothingKnown;
}

// Real outputs, as captured: one JSON record a line with what the row must show.
QList<Capture> read_captures(const QString& path) {
    QList<Capture> captures;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        QJsonParseError error{};
        const QJsonObject record = QJsonDocument::fromJson(line, &error).object();
        if (error.error != QJsonParseError::NoError)
            qFatal("%s: %s", qPrintable(path), qPrintable(error.errorString()));
        const bool windows = record.contains(u"lang");
        const ProbeResult want{record[u"want_ok"].toBool(), record[u"want_msg"].toString()};
        const QString situation = record[u"situation"].toString();
        captures.append({record[u"id"].toString(), record[u"output"].toString(), want,
                         read_by(want, windows, situation),
                         record[windows ? u"lang" : u"platform"].toString(), situation});
    }
    return captures;
}

// Windows' ping in other display languages; Windows writes \r\n, the captures keep \n alone.
QList<Capture> windows_captures() {
    QList<Capture> captures = read_captures(QStringLiteral(":/data/windows-languages.jsonl"));
    for (Capture& capture : captures) capture.out.replace(u'\n', QStringLiteral("\r\n"));
    return captures;
}

QList<Capture> bsd_captures() {
    return read_captures(QStringLiteral(":/data/bsd-macos.jsonl"));
}

QList<Capture> table_rows() {
    QList<Capture> rows;
    for (const PingOutputRow& row : ping_output_rows())
        rows.append({QString::fromUtf8(row.tag), row.out, row.want, row.by, {}, {}});
    return rows;
}

// Every failure text of the table, with its kind and its language.
struct FailureText {
    Failure failure;
    const char* language;
    QStringView text;
};

QList<FailureText> failure_texts() {
    QList<FailureText> texts;
    for (const PingLanguage& language : ping_languages())
        for (const Failure failure : FAILURES)
            for (const QStringView text : language.texts(failure))
                texts.append({failure, language.name, text});
    return texts;
}

}  // namespace

void ClassifierTest::captured_outputs_data() {
    add_output_columns();
    const QList<Capture> windows = windows_captures();
    const QList<Capture> bsd = bsd_captures();
    QCOMPARE(windows.size(), 46);
    QCOMPARE(bsd.size(), 24);  // macOS and FreeBSD
    for (const Capture& capture : windows + bsd)
        QTest::newRow(qPrintable(capture.id)) << capture.out << capture.want.ok << capture.want.msg;
}

void ClassifierTest::captured_outputs() {
    classify();
}

// Every Windows output known here, captured or in the table, as an English or Western-European
// console (code page 437 or 850) writes it: the letters it lacks as "?", or best fit. A reply
// still reads with its time; a failure never reads as a reply, and reads as itself or, when its
// words are lost, as "Sin respuesta".
void ClassifierTest::outputs_through_a_code_page_data() {
    add_output_columns();
    const QList<Capture> outputs = windows_captures() + table_rows();
    const std::pair<const char*, QStringView> code_pages[] = {{"437", CP437_HIGH},
                                                              {"850", CP850_HIGH}};
    const std::pair<const char*, Unmappable> ways[] = {{"?", Unmappable::Question},
                                                       {"best fit", Unmappable::BestFit}};
    int replies = 0, changed = 0;
    for (const Capture& output : outputs)
        for (const auto& [code_page, high] : code_pages)
            for (const auto& [way, how] : ways) {
                const QString out = through_code_page(output.out, high, how);
                if (out == output.out) continue;  // nothing lost: a row of its own already
                ++changed;
                replies += output.want.ok;
                QTest::addRow("%s, %s, %s", qPrintable(output.id), code_page, way)
                    << out << output.want.ok << output.want.msg;
            }
    QVERIFY2(replies >= 100 && changed >= 200,
             qPrintable(QStringLiteral("%1 rows, %2 replies").arg(changed).arg(replies)));
}

void ClassifierTest::outputs_through_a_code_page() {
    QFETCH(QString, out);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    const ProbeResult result = parse_ping_output(out);
    if (ok) {
        QCOMPARE(result, (ProbeResult{ok, msg}));
    } else {
        QVERIFY2(!result.ok, qPrintable(result.msg));
        if (result.msg != NO_REPLY) QCOMPARE(result.msg, msg);
    }
}

// Each output again beside one that reads otherwise, where only its own words keep its reading:
// a reply after a reply line whose time word a code page lost (read by its shape, as 999 ms), a
// silence before a local failure (the silences are tried first). So a word missing from the
// table, or misspelt there or in the row, fails here, where alone a silence would read
// "Sin respuesta" anyway and a reply line with "TTL=" be read by its shape. An output with
// nothing known reads "Error" there: a text that matches where it does not belong fails too. A
// local failure's output stands alone: without its words it reads "Sin respuesta".
void ClassifierTest::words_decide_data() {
    add_output_columns();
    const QString shape_reply =
        QStringLiteral(R"(Reply from 192.0.2.9: bytes=32 ?????=999?? TTL=64)") +
        QStringLiteral("\r\n");
    const QString local_failure = QStringLiteral("\r\nPING: transmit failed. General failure.\r\n");
    QTest::newRow("a reply read by its shape, alone") << shape_reply << true << "999 ms";
    QTest::newRow("a local failure, alone") << local_failure << false << PROBE_ERROR;
    for (const Capture& output : windows_captures() + bsd_captures() + table_rows()) {
        const QByteArray id = output.id.toUtf8();
        switch (output.by) {
            case ReadBy::TimeWord:
                QTest::addRow("%s, after a reply read by its shape", id.constData())
                    << shape_reply + output.out << true << output.want.msg;
                break;
            case ReadBy::SilenceWords:
                QTest::addRow("%s, before a local failure", id.constData())
                    << output.out + local_failure << false << NO_REPLY;
                break;
            case ReadBy::NothingKnown:
                QTest::addRow("%s, before a local failure", id.constData())
                    << output.out + local_failure << false << PROBE_ERROR;
                break;
            case ReadBy::FailureWords: break;
        }
    }
}

void ClassifierTest::words_decide() {
    classify();
}

namespace {

// The language of the word table each capture speaks: a Windows capture its display language, a
// macOS or FreeBSD one "Unix".
QString language_of(const Capture& capture) {
    static const QHash<QString, QString> windows{
        {"de", "German"},
        {"fr", "French"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"pt-BR", "Portuguese (Brazil)"},
        {"ru", "Russian"},
        {"zh-CN", "Chinese (simplified)"},
    };
    if (capture.language == u"macos" || capture.language == u"freebsd")
        return QStringLiteral("Unix");
    const auto found = windows.constFind(capture.language);
    if (found == windows.cend())
        qFatal("a capture in an unknown language: %s", qPrintable(capture.id));
    return *found;
}

// What a capture shows, as a kind of the failure table; -1 for a reply, -2 for anything else.
int kind_of(const Capture& capture) {
    if (capture.want.ok) return -1;
    static const QHash<QString, Failure> kinds{
        {"unreachable", Failure::Unreachable}, {"no-route", Failure::Unreachable},
        {"timeout", Failure::TimedOut},        {"unknown-host", Failure::UnknownHost},
        {"general-failure", Failure::Local},   {"local-error", Failure::Local},
    };
    const auto found = kinds.constFind(capture.situation);
    return found == kinds.cend() ? -2 : int(*found);
}

}  // namespace

// Each word of the table against what ping really printed: where a capture of the word's
// language shows its situation (a reply for a time word), one of them holds the word (a time
// word with "=" or "<", the number and its unit) and reads as it was captured. A word misspelt,
// or filed under the wrong language or kind, is held by none. Words of a language or situation
// no capture shows are not checked here, only by the rows of words_decide.
void ClassifierTest::words_in_real_outputs_data() {
    add_output_columns();
    QTest::addColumn<QString>("capture");  // the capture holding the word; empty: none does
    const QList<Capture> captures = windows_captures() + bsd_captures();

    // Unix texts whose situation (a firewall's refusal, a refused command line, Linux' socket
    // refused) no capture has.
    const QStringList uncaptured{"sendmsg: operation not permitted",
                                 "sendto: operation not permitted", "usage: ping", "ping: socket:"};

    struct Word {
        QString language, text;
        int kind;
        QRegularExpression pattern;
    };
    QList<Word> words;
    for (const PingLanguage& language : ping_languages())
        for (const TimeWord& time : language.time_words)
            words.append(
                {QString::fromUtf8(language.name), time.word.toString(), -1,
                 QRegularExpression(QRegularExpression::escape(time.word.toString()) +
                                        QStringLiteral(R"( ?[=<]\s*[0-9]+(?:\.[0-9]+)?\s*)") +
                                        QRegularExpression::escape(time.unit.toString()) +
                                        QStringLiteral(R"((?![\p{L}\p{N}_]))"),
                                    QRegularExpression::CaseInsensitiveOption)});
    for (const FailureText& text : failure_texts())
        words.append({QString::fromUtf8(text.language), text.text.toString(), int(text.failure),
                      QRegularExpression(QRegularExpression::escape(text.text.toString()),
                                         QRegularExpression::CaseInsensitiveOption)});

    int checked = 0;
    for (const Word& word : words) {
        QList<const Capture*> showing, holding;
        for (const Capture& capture : captures)
            if (kind_of(capture) == word.kind && language_of(capture) == word.language) {
                showing << &capture;
                if (word.pattern.match(capture.out).hasMatch()) holding << &capture;
            }
        if (uncaptured.contains(word.text)) {
            for (const Capture& capture : captures)
                QVERIFY2(!capture.out.contains(word.text, Qt::CaseInsensitive),
                         qPrintable(capture.id + QStringLiteral(" holds ") + word.text +
                                    QStringLiteral(": check it there")));
            continue;
        }
        if (showing.isEmpty()) continue;
        ++checked;
        const QByteArray tag = (word.language + QStringLiteral(": ") + word.text).toUtf8();
        if (holding.isEmpty())
            QTest::addRow("%s", tag.constData()) << QString() << false << QString() << QString();
        for (const Capture* capture : holding)
            QTest::addRow("%s, %s", tag.constData(), qPrintable(capture->id))
                << capture->out << capture->want.ok << capture->want.msg << capture->id;
    }
    // Seven Windows languages and Unix: a mapping gone wrong would leave few.
    QVERIFY2(checked >= 25, qPrintable(QString::number(checked)));
}

void ClassifierTest::words_in_real_outputs() {
    QFETCH(QString, capture);
    QVERIFY2(!capture.isEmpty(), "no capture of this language and situation holds the word");
    classify();
}

// Each text decides a row of its own: a local failure's alone reads "Error" (without it, the
// fallback "Sin respuesta"); a silence's reads "Sin respuesta" even beside an error word, which
// it is tried before (without it, "Error"). That holds while no text of the table is found inside
// another of its own kind or of one tried before. Whether a text is what ping really prints is
// for the outputs of words_decide and words_in_real_outputs.
void ClassifierTest::every_failure_word_counts_data() {
    add_output_columns();
    const QList<FailureText> words = failure_texts();
    for (const FailureText& word : words) {
        for (const FailureText& other : words)
            if (other.failure <= word.failure && other.text != word.text)
                QVERIFY2(!word.text.contains(other.text),
                         qPrintable(word.text.toString() + QStringLiteral(" holds ") +
                                    other.text.toString()));
        if (word.failure == Failure::Local)
            QTest::addRow("%s: %s", word.language, qPrintable(word.text.toString()))
                << QStringLiteral("PING: %1.\r\n").arg(word.text) << false << PROBE_ERROR;
        else
            QTest::addRow("%s: %s", word.language, qPrintable(word.text.toString()))
                << QStringLiteral("Respuesta desde 10.0.0.1: %1.\r\nError general.\r\n")
                       .arg(word.text)
                << false << NO_REPLY;
    }
}

void ClassifierTest::every_failure_word_counts() {
    classify();
}

void ClassifierTest::arguments_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QStringList>("expected");  // empty: refused, the address reads as an option
    const int win = int(PingDialect::Windows), on_linux = int(PingDialect::Linux);
    // One echo request and a wait of one second, in each system's own words.
    QTest::newRow("windows") << win << "10.0.0.1"
                             << QStringList{"-n", "1", "-w", "1000", "10.0.0.1"};
    QTest::newRow("linux") << on_linux << "::1" << QStringList{"-c", "1", "-W", "1", "::1"};
    QTest::newRow("macos") << int(PingDialect::MacOS) << "10.0.0.1"
                           << QStringList{"-c", "1", "-W", "1000", "10.0.0.1"};
    QTest::newRow("freebsd") << int(PingDialect::FreeBSD) << "10.0.0.1"
                             << QStringList{"-c", "1", "-W", "1000", "10.0.0.1"};
    QTest::newRow("openbsd") << int(PingDialect::OpenBSD) << "10.0.0.1"
                             << QStringList{"-c", "1", "-w", "1", "10.0.0.1"};
    QTest::newRow("netbsd") << int(PingDialect::NetBSD) << "10.0.0.1"
                            << QStringList{"-c", "1", "-w", "1", "10.0.0.1"};
    // The address as it stands, unless ping would read it as an option.
    QTest::newRow("spaces kept") << on_linux << " 127.0.0.1 "
                                 << QStringList{"-c", "1", "-W", "1", " 127.0.0.1 "};
    QTest::newRow("dash on linux") << on_linux << "-f" << QStringList{};
    QTest::newRow("dash after spaces") << on_linux << "  -f" << QStringList{};
    QTest::newRow("dash on macos") << int(PingDialect::MacOS) << "-f" << QStringList{};
    QTest::newRow("dash on openbsd") << int(PingDialect::OpenBSD) << "-f" << QStringList{};
    QTest::newRow("dash on windows") << win << "-t" << QStringList{};
    QTest::newRow("slash on windows") << win << "/t" << QStringList{};
    QTest::newRow("slash elsewhere is a name")
        << on_linux << "/t" << QStringList{"-c", "1", "-W", "1", "/t"};
    QTest::newRow("inner dash") << on_linux << "my-host"
                                << QStringList{"-c", "1", "-W", "1", "my-host"};
}

void ClassifierTest::arguments() {
    QFETCH(int, platform);
    QFETCH(QString, ip);
    QFETCH(QStringList, expected);
    const auto args = ping_arguments(PingDialect(platform), ip);
    QCOMPARE(args.value_or(QStringList{}), expected);
}

QTEST_GUILESS_MAIN(ClassifierTest)
#include "tst_classifier.moc"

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
    void every_windows_language_has_its_time_word();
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
};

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
        captures.append({record[u"id"].toString(),
                         record[u"output"].toString(),
                         {record[u"want_ok"].toBool(), record[u"want_msg"].toString()}});
    }
    return captures;
}

// Windows' ping in other display languages; Windows writes \r\n, the captures keep \n alone.
QList<Capture> windows_captures() {
    QList<Capture> captures = read_captures(QStringLiteral(":/data/windows-languages.jsonl"));
    for (Capture& capture : captures) capture.out.replace(u'\n', QStringLiteral("\r\n"));
    return captures;
}

}  // namespace

void ClassifierTest::captured_outputs_data() {
    add_output_columns();
    const QList<Capture> windows = windows_captures();
    const QList<Capture> bsd = read_captures(QStringLiteral(":/data/bsd-macos.jsonl"));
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
    QList<Capture> outputs = windows_captures();
    for (const PingOutputRow& row : ping_output_rows())
        outputs.append({QString::fromUtf8(row.tag), row.out, row.want});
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

namespace {

// What each language's ping says when no reply came or it could not probe, as the classifier
// must know it: kept here apart from the classifier's own table, so that a text dropped from
// that table or misspelt there fails a row. Per language: unreachable, timed out, unknown host,
// local failure.
struct LanguageTexts {
    const char* language;
    QList<QStringView> unreachable, timed_out, unknown_host, local;
};

const QList<LanguageTexts>& failure_texts() {
    static const QList<LanguageTexts> texts = {
        {"English",
         {u"unreachable"},
         {u"request timed out"},
         {u"could not find host"},
         {u"general failure", u"transmit failed", u"error"}},
        {"Unix",
         {u"sendmsg: operation not permitted", u"sendto: operation not permitted"},
         {},
         {},
         {u"no buffer space available", u"operation not permitted", u"usage: ping"}},
        {"Spanish",
         {u"inaccesible"},
         {u"tiempo de espera", u"tiempo excedido"},
         {u"no se puede", u"no pudo encontrar"},
         {}},
        {"Arabic",
         {u"غير قابل للوصول"},
         {u"انتهت مهلة الطلب"},
         {u"العثور على المضيف"},
         {u"فشل عام"}},
        {"Basque", {u"ezin da helburuko"}, {u"denbora-muga"}, {u"ezin izan du"}, {}},
        {"Bulgarian",
         {u"недостъпен"},
         {u"времето за изчакване"},
         {u"не можа да намери"},
         {u"обща грешка"}},
        {"Catalan", {u"no es pot accedir"}, {u"temps d'espera"}, {u"no ha pogut trobar"}, {}},
        {"Chinese (simplified)",
         {u"无法访问目标"},
         {u"请求超时"},
         {u"找不到主机"},
         {u"一般故障", u"常见故障", u"传输失败"}},
        {"Chinese (traditional)",
         {u"無法連線"},
         {u"要求等候逾時"},
         {u"找不到主機"},
         {u"一般失敗", u"傳輸失敗"}},
        {"Croatian",
         {u"nije dostupn"},
         {u"zahtjev je istekao"},
         {u"nije mogao pronaći"},
         {u"opća pogreška"}},
        {"Czech", {u"není dostupn"}, {u"časový limit"}, {u"nemohl najít"}, {u"obecná chyba"}},
        {"Danish",
         {u"kan ikke nås"},
         {u"anmodningen fik timeout"},
         {u"kunne ikke finde"},
         {u"generel fejl"}},
        {"Dutch",
         {u"onbereikbaar"},
         {u"time-out bij opdracht"},
         {u"niet vinden"},
         {u"algemene fout"}},
        {"Estonian", {u"pole kättesaadav"}, {u"ajalõpp"}, {u"ei leidnud"}, {u"üldine tõrge"}},
        {"Finnish",
         {u"ei saatu yhteyttä"},
         {u"aikakatkaistiin"},
         {u"ei löytänyt"},
         {u"yleinen virhe"}},
        {"French",
         {u"impossible de joindre"},
         {u"attente de la demande"},
         {u"pas pu trouver"},
         {u"défaillance générale", u"echec de la transmission", u"échec de la transmission"}},
        {"Galician",
         {u"non se pode acceder"},
         {u"tempo de espera"},
         {u"non puido atopar"},
         {u"erro xeral"}},
        {"German",
         {u"nicht erreichbar"},
         {u"zeitüberschreitung"},
         {u"nicht finden"},
         {u"allgemeiner fehler"}},
        {"Greek",
         {u"δεν είναι προσβάσιμ"},
         {u"λήξη χρονικού ορίου"},
         {u"δεν ήταν δυνατό να βρει"},
         {u"γενική αποτυχία"}},
        {"Hebrew", {u"אינו נגיש"}, {u"תם הזמן הקצוב"}, {u"לא מצאה את המארח"}, {u"כשל כללי"}},
        {"Hungarian", {u"nem érhető el"}, {u"időtúllépés"}, {u"nem találja"}, {u"általános hiba"}},
        {"Italian", {u"non raggiungibile"}, {u"richiesta scaduta"}, {u"impossibile trovare"}, {}},
        {"Japanese",
         {u"到達できません"},
         {u"要求がタイムアウトしました"},
         {u"見つかりませんでした"},
         {u"一般エラー", u"転送に失敗"}},
        {"Korean",
         {u"연결할 수 없습니다"},
         {u"요청 시간이 만료되었습니다"},
         {u"찾을 수 없습니다"},
         {u"일반 오류", u"전송하지 못했습니다"}},
        {"Latvian",
         {u"nav sasniedzams"},
         {u"taimauts"},
         {u"nevarēja atrast"},
         {u"vispārēja kļūme"}},
        {"Lithuanian",
         {u"nepasiekiam"},
         {u"baigėsi užklausos laikas"},
         {u"nepavyko rasti"},
         {u"bendroji klaida"}},
        {"Norwegian",
         {u"kan ikke nås"},
         {u"tidsavbrudd"},
         {u"fant ikke verten"},
         {u"generell feil"}},
        {"Polish",
         {u"nieosiągaln"},
         {u"limit czasu żądania"},
         {u"nie może znaleźć"},
         {u"błąd ogólny"}},
        {"Portuguese", {u"inacessível"}, {u"tempo limite"}, {}, {u"falha geral"}},
        {"Romanian", {u"inaccesibil"}, {u"a expirat"}, {u"nu a putut găsi"}, {u"eroare general"}},
        {"Russian",
         {u"недоступен"},
         {u"превышен интервал ожидания"},
         {u"не удалось обнаружить узел"},
         {u"общий сбой", u"сбой передачи"}},
        {"Serbian",
         {u"nije dostupan"},
         {u"zahtev je istekao"},
         {u"nije mogao da pronađe"},
         {u"opšta greška"}},
        {"Slovak", {u"nedostupn"}, {u"časový limit"}, {u"nenašla"}, {}},
        {"Slovenian",
         {u"ni dosegljiv"},
         {u"zahteva je potekla"},
         {u"ni mogla najti"},
         {u"splošna napaka"}},
        {"Swedish",
         {u"kan inte nås"},
         {u"tidsgränsen för begäran"},
         {u"kunde inte hitta"},
         {u"allmänt fel"}},
        {"Thai", {u"ไม่สามารถเข้าถึง"}, {u"หมดเวลา"}, {u"ไม่พบโฮสต์"}, {u"ความล้มเหลวทั่วไป"}},
        {"Turkish", {u"ulaşılamıyor"}, {u"zaman aşımına"}, {u"bulamadı"}, {u"genel hata"}},
        {"Ukrainian",
         {u"недоступн"},
         {u"час очікування"},
         {u"не вдалося знайти"},
         {u"загальна помилка"}},
        {"Portuguese (Brazil)", {}, {}, {u"não pôde encontrar"}, {}},
        {"Portuguese (Portugal)", {}, {}, {u"não conseguiu encontrar"}, {}},
        {"Linux", {}, {}, {}, {u"ping: socket:"}},
    };
    return texts;
}

}  // namespace

// Each text decides a row of its own: a local failure's alone reads "Error" (without it, the
// fallback "Sin respuesta"); a silence's reads "Sin respuesta" even beside an error word, which
// it is tried before (without it, "Error"). That holds while no text of the classifier's table
// is found inside another of its own kind or of one tried before, and while that table holds
// exactly these texts.
void ClassifierTest::every_failure_word_counts_data() {
    add_output_columns();
    QSet<std::pair<int, QString>> wanted, known;
    for (const LanguageTexts& texts : failure_texts()) {
        const std::pair<Failure, const QList<QStringView>*> kinds[] = {
            {Failure::Unreachable, &texts.unreachable},
            {Failure::TimedOut, &texts.timed_out},
            {Failure::UnknownHost, &texts.unknown_host},
            {Failure::Local, &texts.local}};
        for (const auto& [failure, list] : kinds)
            for (const QStringView text : *list) {
                wanted.insert({int(failure), text.toString()});
                if (failure == Failure::Local)
                    QTest::addRow("%s: %s", texts.language, qPrintable(text.toString()))
                        << QStringLiteral("PING: %1.\r\n").arg(text) << false << PROBE_ERROR;
                else
                    QTest::addRow("%s: %s", texts.language, qPrintable(text.toString()))
                        << QStringLiteral("Respuesta desde 10.0.0.1: %1.\r\nError general.\r\n")
                               .arg(text)
                        << false << NO_REPLY;
            }
    }
    const auto words = failure_words();
    for (const FailureWord& word : words) {
        known.insert({int(word.failure), word.text.toString()});
        for (const FailureWord& other : words)
            if (other.failure <= word.failure && other.text != word.text)
                QVERIFY2(!word.text.contains(other.text),
                         qPrintable(word.text.toString() + QStringLiteral(" holds ") +
                                    other.text.toString()));
    }
    QStringList missing, extra;
    for (const auto& [failure, text] : wanted)
        if (!known.contains({failure, text})) missing << text;
    for (const auto& [failure, text] : known)
        if (!wanted.contains({failure, text})) extra << text;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the classifier's table: ") +
                                           missing.join(QStringLiteral(", "))));
    QVERIFY2(extra.isEmpty(),
             qPrintable(QStringLiteral("no row here for: ") + extra.join(QStringLiteral(", "))));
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

// The rules of config.json, as data rows: what each file gives and which warnings it shows.
#include "config/config.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <future>
#include <memory>
#include <thread>

using namespace velmaris;

namespace {

// The warning titles and the default title as the user reads them, accents included. The rows
// compare against them exactly, so a changed wording in the program has to be changed here too.
const QString LIMIT = QStringLiteral("Límite de hosts");
const QString INVALID = QStringLiteral("config.json inválido");
const QString DEFAULT_TITLE = QStringLiteral("Monitor de Red - VELMARIS");

// Flattens each host to "name|address", so that a whole list is compared in one QCOMPARE. The
// address goes through json_text because config.json may give it as a number or boolean:
// {"name":5,"ip":12} gives "5|12".
QStringList host_texts(const Config& config) {
    QStringList out;
    for (const HostEntry& h : config.hosts) out << h.name + u'|' + json_text(h.ip);
    return out;
}

// Titles alone, in the order they were raised, so a row fixes the number and the order of the
// warnings as well as their kind.
QStringList warning_titles(const ConfigOutcome& outcome) {
    QStringList out;
    for (const Warning& w : outcome.warnings) out << w.title;
    return out;
}

QByteArray hosts_json(int count, const char* extra = "") {
    QByteArray hosts;
    for (int i = 0; i < count; ++i)
        hosts += QByteArray(i ? "," : "") + "{\"name\":\"h" + QByteArray::number(i) +
                 "\",\"ip\":\"127.0.0." + QByteArray::number(i + 1) + "\"}";
    return "{\"hosts\":[" + hosts + "]" + extra + "}";
}

QStringList first_hosts(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("h%1|127.0.0.%2").arg(i).arg(i + 1);
    return out;
}

}  // namespace

// Qt Test runs the private slots as tests; one named X_data is not a test but fills the rows that
// X is then run with, once for each row.
class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void warning_texts();
    void failure_says_where_data();
    void failure_says_where();
    void file_on_disk();
#ifdef Q_OS_UNIX  // named pipes and devices as config.json
    // Under the same condition as the definitions further down; a slot declared without its
    // definition would not link.
    void not_a_plain_file_data();
    void not_a_plain_file();
#endif
};

// One row for each rule: the bytes of a file, then the title, interval, hosts and warnings it must
// give. rules() fetches the columns by these names and types.
void ConfigTest::rules_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QStringList>("warnings");

    const QStringList none;
    const QStringList invalid{INVALID};
    // The typed parameters matter: a literal streamed straight into a row would be stored as a
    // QString and not fit the QByteArray column.
    auto row = [&](const char* tag, const QByteArray& json, const QString& title, int interval,
                   const QStringList& hosts, const QStringList& warnings) {
        QTest::newRow(tag) << json << title << interval << hosts << warnings;
    };

    row("empty object", "{}", DEFAULT_TITLE, 5, none, none);
    row("full file",
        R"({"titulo":"Oficina","intervalo_ping":3,"hosts":[{"name":"GW","ip":"10.0.0.1"}]})",
        "Oficina", 3, {"GW|10.0.0.1"}, none);
    // Ignored both beside "hosts" and inside a host.
    row("other keys ignored", R"({"otro":1,"hosts":[{"ip":"a","x":2}]})", DEFAULT_TITLE, 5, {"a|a"},
        none);
    row("later duplicate key wins",
        R"({"titulo":"A","titulo":"B","intervalo_ping":2,"intervalo_ping":9})", "B", 9, none, none);

    // Emptiness: absent, null, false, 0, "", [], {} all mean "not given".
    for (const char* empty : {"null", "false", "0", "0.0", "\"\"", "[]", "{}"}) {
        // The bytes of qPrintable last until the end of this statement, which is enough, since
        // QTest copies the tag.
        row(qPrintable(QStringLiteral("empty title %1").arg(empty)),
            QByteArray("{\"titulo\":") + empty + "}", DEFAULT_TITLE, 5, none, none);
        // An empty interval gives the default 5, not the minimum 1; so the number 0 gives 5, while
        // 0.5 and the string "0" below give 1.
        row(qPrintable(QStringLiteral("empty interval %1").arg(empty)),
            QByteArray("{\"intervalo_ping\":") + empty + "}", DEFAULT_TITLE, 5, none, none);
    }
    row("title of another type", R"({"titulo":42})", "42", 5, none, none);
    // A value that is not a string becomes its compact JSON text.
    row("title as object", R"({"titulo":{"a":true}})", R"({"a":true})", 5, none, none);

    // Interval conversion.
    row("interval 1", R"({"intervalo_ping":1})", DEFAULT_TITLE, 1, none, none);
    row("interval -3", R"({"intervalo_ping":-3})", DEFAULT_TITLE, 1, none, none);
    // The fraction is dropped, not rounded: 2.9 gives 2.
    row("interval 2.9", R"({"intervalo_ping":2.9})", DEFAULT_TITLE, 2, none, none);
    // Not an empty value, so the default does not apply; without its fraction it is 0, which is
    // raised to 1.
    row("interval 0.5", R"({"intervalo_ping":0.5})", DEFAULT_TITLE, 1, none, none);
    row("interval -2", R"({"intervalo_ping":-2})", DEFAULT_TITLE, 1, none, none);
    row("interval -7.9", R"({"intervalo_ping":-7.9})", DEFAULT_TITLE, 1, none, none);
    row("interval true", R"({"intervalo_ping":true})", DEFAULT_TITLE, 1, none, none);
    // Spaces around the digits are accepted, spaces between them ("1 2" below) are not.
    row("interval string 7 in spaces", R"({"intervalo_ping":" 7 "})", DEFAULT_TITLE, 7, none, none);
    row("interval string +8", R"({"intervalo_ping":"+8"})", DEFAULT_TITLE, 8, none, none);
    row("interval string 0", R"({"intervalo_ping":"0"})", DEFAULT_TITLE, 1, none, none);
    row("interval string -4", R"({"intervalo_ping":"-4"})", DEFAULT_TITLE, 1, none, none);
    row("interval huge number capped", R"({"intervalo_ping":1e300})", DEFAULT_TITLE, MAX_INTERVAL,
        none, none);
    // Too many digits for a 64-bit integer, yet still a whole number: it is capped without a
    // warning, and its negative twin gives 1.
    row("interval huge string capped", R"({"intervalo_ping":"99999999999999999999999"})",
        DEFAULT_TITLE, MAX_INTERVAL, none, none);
    row("interval huge negative string", R"({"intervalo_ping":"-99999999999999999999999"})",
        DEFAULT_TITLE, 1, none, none);
    // The cap is written out here, so this row fails if MAX_INTERVAL is raised above 2147483.
    row("interval at the cap", R"({"intervalo_ping":2147483})", DEFAULT_TITLE, MAX_INTERVAL, none,
        none);
    // Stricter than for a number: 2.9 is cut to 2, but a string has to spell a whole number.
    row("interval string fraction", R"({"intervalo_ping":"2.5"})", DEFAULT_TITLE, 5, none, invalid);
    row("interval word", R"({"intervalo_ping":"cinco"})", DEFAULT_TITLE, 5, none, invalid);
    row("interval inner space", R"({"intervalo_ping":"1 2"})", DEFAULT_TITLE, 5, none, invalid);
    row("interval array", R"({"intervalo_ping":[1]})", DEFAULT_TITLE, 5, none, invalid);
    row("interval object", R"({"intervalo_ping":{"s":1}})", DEFAULT_TITLE, 5, none, invalid);
    // Beyond the range of a double (about 1.8e308), so it is a fault, while 1e300 above is merely
    // capped.
    row("interval overflowing number", R"({"intervalo_ping":1e400})", DEFAULT_TITLE, 5, none,
        invalid);

    // Kinds of "hosts".
    row("hosts string", R"({"hosts":"127.0.0.1"})", DEFAULT_TITLE, 5, none, none);
    row("hosts object", R"({"hosts":{"ip":"127.0.0.1"}})", DEFAULT_TITLE, 5, none, none);
    // Unlike the title and the interval, a null here is a fault and not the same as an absent key.
    row("hosts null", R"({"hosts":null})", DEFAULT_TITLE, 5, none, invalid);
    row("hosts number", R"({"hosts":3})", DEFAULT_TITLE, 5, none, invalid);
    row("hosts boolean", R"({"hosts":true})", DEFAULT_TITLE, 5, none, invalid);
    // A fault anywhere gives the whole default configuration; the good values read beside it are
    // not kept.
    row("failure drops the title too", R"({"titulo":"X","hosts":false})", DEFAULT_TITLE, 5, none,
        invalid);

    // Host elements.
    row("elements skipped",
        R"({"hosts":["127.0.0.1", 7, null, [], {"name":"a"}, {"ip":""}, {"ip":null}, {"ip":false}, {"ip":0}, {"name":"ok","ip":"h"}]})",
        DEFAULT_TITLE, 5, {"ok|h"}, none);
    row("name defaults to the address",
        R"({"hosts":[{"ip":"h1"},{"name":"","ip":"h2"},{"name":null,"ip":"h3"}]})", DEFAULT_TITLE,
        5, {"h1|h1", "h2|h2", "h3|h3"}, none);
    // The address is not trimmed, though an interval string may have spaces around it.
    row("address kept with its spaces", R"({"hosts":[{"name":"n","ip":" 127.0.0.1 "}]})",
        DEFAULT_TITLE, 5, {"n| 127.0.0.1 "}, none);
    row("name and address of other types", R"({"hosts":[{"name":5,"ip":12}, {"ip":true}]})",
        DEFAULT_TITLE, 5, {"5|12", "true|true"}, none);

    // The host limit.
    row("20 hosts: no warning", hosts_json(20), DEFAULT_TITLE, 5, first_hosts(20), none);
    row("25 hosts: the first 20", hosts_json(25), DEFAULT_TITLE, 5, first_hosts(20), {LIMIT});
    // "]}" occurs once in the generated text, at its end, so the five extra elements join the list
    // there. None has a usable address: 25 elements, but 20 hosts, and the limit is not passed.
    row("25 elements, 20 with an address",
        hosts_json(20).replace("]}", R"(,{"name":"x"},{"name":"y"},{},{"ip":""},"s"]})"),
        DEFAULT_TITLE, 5, first_hosts(20), none);
    // The limit warning comes first and stays, even though the bad interval then empties the host
    // list.
    row("25 hosts and a word interval", hosts_json(25, R"(,"intervalo_ping":"diez")"),
        DEFAULT_TITLE, 5, none, {LIMIT, INVALID});

    // Unreadable content.
    row("top-level array", "[]", DEFAULT_TITLE, 5, none, invalid);
    row("top-level string", "\"x\"", DEFAULT_TITLE, 5, none, invalid);
    // An empty file is a fault; only a missing one is accepted silently (see file_on_disk).
    row("empty file", "", DEFAULT_TITLE, 5, none, invalid);
    row("syntax error", R"({"titulo": "a",})", DEFAULT_TITLE, 5, none, invalid);
    row("byte-order mark", "\xEF\xBB\xBF{}", DEFAULT_TITLE, 5, none, invalid);
    row("invalid UTF-8 in a string", "{\"titulo\":\"caf\xE9\"}", DEFAULT_TITLE, 5, none, invalid);
    // The length is given because a QByteArray made from a plain literal would stop at the NUL and
    // hold only "{".
    row("NUL byte", QByteArray("{\0}", 3), DEFAULT_TITLE, 5, none, invalid);
    row("trailing garbage", "{} x", DEFAULT_TITLE, 5, none, invalid);
    // The literal is split because a hex escape takes in every hex digit that follows: the "a"
    // would become part of \xB1.
    row("UTF-8 title",
        "{\"titulo\":\"Red de Pe\xC3\xB1"
        "a\"}",
        QStringLiteral("Red de Peña"), 5, none, none);
}

void ConfigTest::rules() {
    QFETCH(QByteArray, json);
    QFETCH(QString, title);
    QFETCH(int, interval);
    QFETCH(QStringList, hosts);
    QFETCH(QStringList, warnings);

    const ConfigOutcome outcome = parse_config(json);
    // Warnings go first: QCOMPARE leaves the test at its first mismatch, and an unexpected warning
    // explains the defaults that would fail after it.
    QCOMPARE(warning_titles(outcome), warnings);
    QCOMPARE(outcome.config.titulo, title);
    QCOMPARE(outcome.config.intervalo, interval);
    QCOMPARE(host_texts(outcome.config), hosts);
}

void ConfigTest::warning_texts() {
    // 21 is the smallest count over the limit.
    const ConfigOutcome limit = parse_config(hosts_json(21));
    QCOMPARE(limit.warnings.size(), 1);
    QCOMPARE(limit.warnings[0].text,
             QStringLiteral("Solo se permiten hasta 20 hosts. Se tomarán los primeros 20."));

    const ConfigOutcome invalid = parse_config("[1]");
    QCOMPARE(invalid.warnings.size(), 1);
    const QStringList lines = invalid.warnings[0].text.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("No se pudo leer config.json:"));
    // The middle line depends on the fault; failure_says_where checks its words.
    QVERIFY(!lines[1].isEmpty());
    QCOMPARE(lines[2], QStringLiteral("Se usará configuración por defecto."));
}

// The middle line tells the user what is wrong and where, by line and column.
void ConfigTest::failure_says_where_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing comma") << QByteArray("{\n  \"titulo\": \"a\"\n  \"hosts\": []\n}")
                                   << QStringLiteral("línea 3, columna 4");
    // The position is that of the closing brace, just after the x. Counted in bytes it would be
    // 22, since each ñ takes two in UTF-8.
    QTest::newRow("column counts characters")
        << QByteArray("{\"titulo\": \"ñññ\" x}") << QStringLiteral("línea 1, columna 19");
    QTest::newRow("invalid UTF-8") << QByteArray("{\n\"titulo\": \"ab\xFF\"}")
                                   << QStringLiteral("UTF-8 válido (línea 2, columna 14)");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << QStringLiteral("BOM");
    QTest::newRow("bad interval") << QByteArray(R"({"intervalo_ping": "2.5"})")
                                  << QStringLiteral("«intervalo_ping» debe ser un número entero");
    QTest::newRow("bad hosts") << QByteArray(R"({"hosts": 1})")
                               << QStringLiteral("«hosts» debe ser una lista");
    QTest::newRow("top-level array") << QByteArray("[]") << QStringLiteral("objeto JSON");
}

void ConfigTest::failure_says_where() {
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const ConfigOutcome outcome = parse_config(json);
    QCOMPARE(outcome.warnings.size(), 1);
    // Section 1 to 1 is the second of the three lines, counting from 0.
    const QString middle = outcome.warnings[0].text.section(u'\n', 1, 1);
    QVERIFY2(middle.contains(expected), qPrintable(middle));
}

// One path takes three states in turn: nothing there, a folder, a real file. The folder has to be
// removed before the file can be created under the same name.
void ConfigTest::file_on_disk() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("config.json"));

    // No file at all is a normal start: defaults, and no warning.
    const ConfigOutcome missing = read_config_file(path);
    QVERIFY(missing.warnings.isEmpty());
    QCOMPARE(missing.config.titulo, DEFAULT_TITLE);
    QCOMPARE(missing.config.intervalo, 5);
    QVERIFY(missing.config.hosts.isEmpty());

    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.json")));
    const ConfigOutcome folder = read_config_file(path);
    QCOMPARE(warning_titles(folder), QStringList{INVALID});
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("config.json")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"titulo":"Casa","hosts":[{"ip":"::1"}]})");
    // Closing writes out what QFile still buffers; the read below opens the file anew.
    file.close();
    const ConfigOutcome read = read_config_file(path);
    QVERIFY(read.warnings.isEmpty());
    QCOMPARE(read.config.titulo, QStringLiteral("Casa"));
    QCOMPARE(host_texts(read.config), QStringList{"::1|::1"});
}

#ifdef Q_OS_UNIX
// What stands at config.json, made in `dir`.
enum class Special {
    Fifo,
    LinkToZero,
    LinkToRandom,
    // Almost all of it is a hole, so it takes little disk space where the file system supports
    // sparse files.
    Sparse3G,
    // Begins with a valid object, so a reader looking only at the start would take its title; the
    // test expects the default one.
    ObjectThenGigabytes,
    Dangling,
    Folder,
    JustOverTheLimit,
};
// Lets the enum travel as a column of test data, through addColumn and QFETCH.
Q_DECLARE_METATYPE(Special)

void ConfigTest::not_a_plain_file_data() {
    QTest::addColumn<Special>("special");
    QTest::addColumn<QString>("says");  // in the warning's middle line; empty: no warning
    QTest::newRow("named pipe") << Special::Fifo << "no es un archivo normal";
    QTest::newRow("link to /dev/zero") << Special::LinkToZero << "no es un archivo normal";
    QTest::newRow("link to /dev/urandom") << Special::LinkToRandom << "no es un archivo normal";
    // The size is shown in decimal units: 3,000,000,000 bytes are 3 GB.
    QTest::newRow("3 GB sparse") << Special::Sparse3G << "el archivo es demasiado grande (3 GB)";
    QTest::newRow("object, then gigabytes")
        << Special::ObjectThenGigabytes << "el archivo es demasiado grande (3 GB)";
    // A link whose target does not exist counts as a missing file, so there is no warning.
    QTest::newRow("link to nowhere") << Special::Dangling << "";
    QTest::newRow("folder") << Special::Folder << "no se puede abrir el archivo: es una carpeta";
    // 16 MiB and one byte are 16,777,217 bytes, which rounds to 17 MB in the same decimal units.
    QTest::newRow("one byte over 16 MiB")
        << Special::JustOverTheLimit << "el archivo es demasiado grande (17 MB)";
}

// None of these may block or fill memory: each is read on a thread of its own, and a read
// that has not ended after a few seconds fails the test (the thread is then left behind).
void ConfigTest::not_a_plain_file() {
    QFETCH(Special, special);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("config.json"));
    const QByteArray native = QFile::encodeName(path);
    switch (special) {
        // Opening a pipe to read normally waits for a writer, and none ever comes here.
        case Special::Fifo: QCOMPARE(mkfifo(native.constData(), 0600), 0); break;
        case Special::LinkToZero: QVERIFY(QFile::link("/dev/zero", path)); break;
        case Special::LinkToRandom: QVERIFY(QFile::link("/dev/urandom", path)); break;
        case Special::Dangling: QVERIFY(QFile::link(dir.filePath("nothing"), path)); break;
        case Special::Folder: QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.json"))); break;
        case Special::JustOverTheLimit: {
            // A valid object, padded with spaces to one byte past 16 MiB.
            const QByteArray object = R"({"titulo":"x"})";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // JSON allows trailing spaces, so the size is the only reason to refuse this file. The
            // QFile closes at the end of the block, before the read starts.
            file.write(object + QByteArray(16 * 1024 * 1024 + 1 - object.size(), ' '));
            break;
        }
        case Special::Sparse3G:
        case Special::ObjectThenGigabytes: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (special == Special::ObjectThenGigabytes) file.write(R"({"titulo":"x"})");
            QVERIFY(file.resize(3'000'000'000));
            break;
        }
    }
    // The promise is shared with the thread, and the path copied into it, because a read that
    // hangs outlives this function and its locals.
    auto outcome = std::make_shared<std::promise<ConfigOutcome>>();
    std::future<ConfigOutcome> done = outcome->get_future();
    // Detached, since joining would wait for a blocked read, and destroying a joinable std::thread
    // ends the program.
    std::thread([outcome, path] { outcome->set_value(read_config_file(path)); }).detach();
    QVERIFY2(done.wait_for(std::chrono::seconds(5)) == std::future_status::ready,
             "reading config.json did not end");
    const ConfigOutcome read = done.get();
    QCOMPARE(read.config.titulo, DEFAULT_TITLE);
    QVERIFY(read.config.hosts.isEmpty());
    // Only the link to nowhere has no text to expect.
    if (says.isEmpty()) {
        QVERIFY(read.warnings.isEmpty());
        return;
    }
    QCOMPARE(warning_titles(read), QStringList{INVALID});
    // The whole text is compared, so the middle line must be exactly the reason given in the row.
    QCOMPARE(read.warnings[0].text,
             QStringLiteral("No se pudo leer config.json:\n%1\nSe usará configuración por "
                            "defecto.")
                 .arg(says));
}

#endif

// A main without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"

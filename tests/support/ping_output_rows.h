// The outputs ping prints (or could), with what each must read as: shared by the classifier's
// own table and by the probe, which runs each through a stand-in ping.
#pragma once

#include "probe/ping.h"

#include <QtTest>

namespace velmaris {
// How QCOMPARE shows a result that is not what was wanted.
inline char* toString(const ProbeResult& result) {
    // QCOMPARE finds this overload because it stands in ProbeResult's namespace, and frees the
    // returned text itself. A reply shows as {ok, "14 ms"}.
    return QTest::toString(
        QStringLiteral("{%1, \"%2\"}")
            .arg(result.ok ? QStringLiteral("ok") : QStringLiteral("not ok"), result.msg));
}
}  // namespace velmaris

// One output with its wanted reading. The tag is kept as a pointer and not copied, so it must be a
// string literal or outlive the row.
struct PingOutputRow {
    const char* tag;
    QString out;
    velmaris::ProbeResult want;
};

// Builds the list anew on each call. Tags name the rows in QtTest's output and on its command
// line, so a new row needs a tag of its own.
inline QList<PingOutputRow> ping_output_rows() {
    QList<PingOutputRow> rows;
    // The outputs are decoded as UTF-8, which is what the rows with accents and other scripts
    // below are written in.
    auto row = [&rows](const char* tag, const char* out, bool ok, const QString& msg) {
        rows.append({tag, QString::fromUtf8(out), {ok, msg}});
    };
    // The two ways to fail. The first is for a host that stayed silent, could not be reached or
    // has no known name, the second for a ping that could not do its work.
    const QString none = velmaris::NO_REPLY, error = velmaris::PROBE_ERROR;

    row("tiempo=14ms", "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64", true, "14 ms");
    row("time=0.045 ms", "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", true,
        "0.045 ms");
    // Case does not matter in the word or the unit, and the unit comes out in lower case:
    // "TIME=3MS" reads as "3 ms".
    row("upper case", "Reply from 10.0.0.1: bytes=32 TIME=3MS TTL=64", true, "3 ms");
    // A reply time wins wherever it stands, even with a failure text after it.
    row("reply beats unreachable", "time=5ms\nDestination host unreachable.", true, "5 ms");
    // With both kinds of failure in one output, the unreachable host wins over the word "error".
    row("unreachable before error", "Destination host unreachable. error", false, none);
    row("only error", "error", false, error);
    row("empty", "", false, none);
    row("white space only", "  \n\t\r\n ", false, none);
    // Text that matches nothing counts as no reply, not as an error; the empty and blank outputs
    // above follow the same rule.
    row("nothing known", "something else entirely", false, none);

    // A statistics line's elapsed time is not a reply time.
    row("iputils no reply",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n--- 127.0.0.1 ping statistics ---\n"
        "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n",
        false, none);
    // Two times stand here, "time=0.078 ms" and "time 0ms". Only the first has a sign between word
    // and number, and only it may be taken.
    row("iputils reply",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
        "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.078 ms\n\n"
        "--- 127.0.0.1 ping statistics ---\n"
        "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
        "rtt min/avg/max/mdev = 0.078/0.078/0.078/0.000 ms\n",
        true, "0.078 ms");
    // The statistics line holds "+1 errors", which must not turn an unreachable host into a probe
    // error.
    row("iputils host unreachable",
        "PING 10.0.0.9 (10.0.0.9) 56(84) bytes of data.\n"
        "From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n\n"
        "--- 10.0.0.9 ping statistics ---\n"
        "1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms\n",
        false, none);
    row("iputils network unreachable", "ping: connect: Network is unreachable\n", false, none);
    // A name that does not resolve is read as a silent host, here and in the Windows rows for an
    // unknown host.
    row("iputils unknown name", "ping: nohost.invalid: Name or service not known\n", false, none);
    row("iputils resolver down", "ping: example.invalid: Temporary failure in name resolution\n",
        false, none);
    // Here ping got as far as sending and the packet was refused. The same words about the socket,
    // further down, want an error instead.
    row("iputils not permitted",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\nping: sendmsg: Operation not "
        "permitted\n",
        false, none);
    row("iputils broadcast refused",
        "ping: Do you want to ping broadcast? Then -b. If not, check your local firewall rules\n",
        false, none);

    // Windows, Spanish.
    row("es reply",
        "Haciendo ping a 10.0.0.1 con 32 bytes de datos:\r\n"
        "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64\r\n",
        true, "14 ms");
    // The unit may be cut to "m", and "<" serves as well as "=". The result drops the sign and
    // writes the unit in full: "tiempo<1m" gives "1 ms".
    row("es below 1 ms", "Respuesta desde 192.168.56.101: bytes=32 tiempo<1m TTL=64\r\n", true,
        "1 ms");
    // An IPv6 reply carries no TTL, so a reply cannot be recognised by that word.
    row("es IPv6 below 1 ms", "Respuesta desde ::1: tiempo<1m \r\n", true, "1 ms");
    row("es timeout", "Tiempo de espera agotado para esta solicitud.\r\n", false, none);
    // This line opens just like a reply, "Respuesta desde", so the opening words prove nothing;
    // only a time does.
    row("es unreachable", "Respuesta desde 10.0.0.1: Host de destino inaccesible.\r\n", false,
        none);
    row("es unknown host",
        "La solicitud de ping no pudo encontrar el host nohost. Compruebe el nombre y vuelva a "
        "intentarlo.\r\n",
        false, none);
    row("es no se puede", "No se puede resolver el nombre.\r\n", false, none);
    // The accented text also checks that a word for error is found within a longer translated
    // sentence.
    row("es transmit error", "PING: error en la transmisión. Error general.\r\n", false, error);
    row("es statistics only",
        "Estadísticas de ping para 10.0.0.1:\r\n    Paquetes: enviados = 1, recibidos = 0, "
        "perdidos = 1\r\n",
        false, none);

    // Windows, English.
    row("en reply", "Reply from 10.0.0.1: bytes=32 time=14ms TTL=64\r\n", true, "14 ms");
    // "Below 1 ms" is shown as 1 ms, since the result has no place for the sign.
    row("en below 1 ms", "Reply from 10.0.0.1: bytes=32 time<1ms TTL=128\r\n", true, "1 ms");
    row("en timeout", "Request timed out.\r\n", false, none);
    row("en unreachable", "Reply from 10.0.0.1: Destination host unreachable.\r\n", false, none);
    row("en general failure", "General failure.\r\n", false, error);
    row("en transmit failed", "PING: transmit failed. General failure.\r\n", false, error);
    row("en unknown host",
        "Ping request could not find host nohost. Please check the name and try again.\r\n", false,
        none);

    // Windows counts the router's "unreachable" message as a received packet. "Received = 1" and
    // "0% loss" are therefore no evidence of a reply.
    row("en unreachable counted as received",
        "Reply from 10.0.0.1: Destination host unreachable.\r\n\r\nPing statistics for "
        "10.0.0.9:\r\n    Packets: Sent = 1, Received = 1, Lost = 0 (0% loss),\r\n",
        false, none);
    // "Minimum = 0ms" has an equals sign and a unit, yet it is a summary figure and not a reply
    // time.
    row("en statistics only",
        "Approximate round trip times in milli-seconds:\r\n    Minimum = 0ms, Maximum = 0ms, "
        "Average = 0ms\r\n",
        false, none);
    row("en IPv6 reply", "Reply from ::1: time<1ms \r\n", true, "1 ms");
    row("es statistics times",
        "Tiempos aproximados de ida y vuelta en milisegundos:\r\n    Mínimo = 0ms, Máximo = 0ms, "
        "Media = 0ms\r\n",
        false, none);

    // Windows, display languages the captured sample (data/windows-languages.jsonl) lacks.
    row("it reply", "Risposta da 10.0.0.1: byte=32 durata=14ms TTL=64", true, "14 ms");
    // Italian has two words for the time, "durata" above and "tempo" here, and both must be known.
    row("it XP reply", "Risposta da 10.0.0.1: byte=32 tempo<1ms TTL=128", true, "1 ms");
    row("it timeout", "Richiesta scaduta.", false, none);
    row("it general failure", "PING: trasmissione non riuscita. Errore generale.", false, error);
    row("nl reply", "Antwoord van 10.0.0.1: bytes=32 tijd=14ms TTL=64", true, "14 ms");
    row("nl unreachable", "Antwoord van 10.0.0.1: Doelhost onbereikbaar.", false, none);
    row("nl general failure", "PING: verzenden mislukt. Algemene fout.", false, error);
    row("sv reply", "Svar från 10.0.0.1: byte=32 tid<1ms TTL=128", true, "1 ms");
    row("sv timeout", "Tidsgränsen för begäran överskreds.", false, none);
    // In this tag "no" is the language code for Norwegian, beside "sv" and "da": the row wants a
    // reply of 3 ms.
    row("no reply", "Svar fra 10.0.0.1: byte=32 tid=3ms TTL=64", true, "3 ms");
    row("da general failure", "PING: Overførsel mislykkedes. Generel fejl.", false, error);
    row("fi reply", "Vastaus 10.0.0.1: tavua=32 aika=14ms TTL=64", true, "14 ms");
    row("fi timeout", "Pyyntö aikakatkaistiin.", false, none);
    row("pl reply", "Odpowiedź z 10.0.0.1: bajtów=32 czas=14ms TTL=64", true, "14 ms");
    // The word of the Polish reply, "czas", turns up twice here, but never directly before a sign
    // and a number: "Czas średni = 14 ms" has another word between.
    row("pl statistics",
        "Szacunkowy czas błądzenia pakietów w millisekundach:\r\n    Minimum = 14 ms, Maksimum = "
        "14 ms, Czas średni = 14 ms",
        false, none);
    // The address comes first in Turkish, as in Basque below, so nothing may depend on the line's
    // opening.
    row("tr reply", "10.0.0.1 yanıtı: bayt=32 süre=14ms TTL=64", true, "14 ms");
    row("tr timeout", "İstek zaman aşımına uğradı.", false, none);
    row("cs reply", "Odpověď od 10.0.0.1: bajty=32 čas=14ms TTL=64", true, "14 ms");
    row("cs unreachable", "Odpověď od 10.0.0.1: Cílový hostitel není dostupný.", false, none);
    row("hu reply", "Válasz 10.0.0.1: bájt=32 idő=14ms TTL=64", true, "14 ms");
    row("hu timeout", "Kérés időtúllépése.", false, none);
    row("el reply", "Απάντηση από 10.0.0.1: bytes=32 χρόνος=14ms TTL=64", true, "14 ms");
    row("el general failure", "PING: Αποτυχία μετάδοσης. Γενική αποτυχία.", false, error);
    // Arabic and Hebrew are stored in reading order: word, sign, number. An editor may display the
    // pieces the other way round, so take care when changing these two rows.
    row("ar reply", "الرد من 10.0.0.1: البايت=32 الوقت=14ms TTL=64", true, "14 ms");
    row("he reply", "תשובה מאת 10.0.0.1: בתים=32 זמן=14ms TTL=64", true, "14 ms");
    row("he timeout", "תם הזמן הקצוב לבקשה.", false, none);
    row("th reply", "ตอบกลับจาก 10.0.0.1: ไบต์=32 เวลา=14ms TTL=64", true, "14 ms");
    row("th timeout", "การร้องขอหมดเวลา", false, none);
    // The unit is in Cyrillic letters here, "мс", and still comes out as the Latin "ms".
    row("uk reply", "Відповідь від 10.0.0.1: число байт=32 час=14мс TTL=64", true, "14 ms");
    row("uk general failure", "PING: помилка передачі. Загальна помилка.", false, error);
    // A translated line may keep the English word "time"; the next row has the translated word
    // instead.
    row("zh-TW reply", "回覆自 10.0.0.1: 位元組=32 time=14ms TTL=64", true, "14 ms");
    row("zh-TW reply, time word", "回覆自 10.0.0.1: 位元組=32 時間<1ms TTL=128", true, "1 ms");
    row("zh-TW timeout", "要求等候逾時。", false, none);
    row("ca reply", "Resposta des de 10.0.0.1: bytes=32 temps=14ms TTL=64", true, "14 ms");
    row("eu reply", "10.0.0.1(r)en erantzuna: byte=32 denbora=14ms TTL=64", true, "14 ms");
    row("gl reply", "Resposta de 10.0.0.1: bytes=32 tempo=14ms TTL=64", true, "14 ms");
    row("ro reply", "Răspuns de la 10.0.0.1: octeți=32 timp=14ms TTL=64", true, "14 ms");
    row("ro general failure", "PING: transmitere nereușită. Eroare generală.", false, error);
    row("bg reply", "Отговор от 10.0.0.1: байта=32 време=14ms TTL=64", true, "14 ms");
    row("hr reply", "Odgovor od 10.0.0.1: bajtovi=32 vrijeme=14ms TTL=64", true, "14 ms");
    row("sr reply", "Odgovor od 10.0.0.1: bajtova=32 vreme=14ms TTL=64", true, "14 ms");
    row("sk reply", "Odpoveď od 10.0.0.1: bajty=32 čas<1ms TTL=128", true, "1 ms");
    row("sl reply", "Odgovor od 10.0.0.1: bajtov=32 čas=14ms TTL=64", true, "14 ms");
    row("et reply", "Vastus hostilt 10.0.0.1: baite=32 aeg=14ms TTL=64", true, "14 ms");
    row("lv reply", "Atbilde no 10.0.0.1: baiti=32 laiks=14ms TTL=64", true, "14 ms");
    row("lt reply", "Atsakymas iš 10.0.0.1: baitų=32 laikas=14ms TTL=64", true, "14 ms");
    row("pt-PT reply", "Resposta de 10.0.0.1: bytes=32 tempo=14ms TTL=64", true, "14 ms");

    // Linux: a ping that may not open its socket never probed the host.
    row("iputils socket not permitted", "ping: socket: Operation not permitted\n", false, error);
    row("iputils socket denied", "ping: socket: Permission denied\n", false, error);

    // macOS and the BSDs: what ping says when it could not probe at all is "Error"; a firewall
    // refusing the packet to that host, as on Linux, is the host's silence.
    row("bsd usage", "usage: ping [-AaDdfnoQqRrv] [-c count] [-G sweepmaxsize] [-g sweepminsize]\n",
        false, error);
    // The same call, sendto, fails in this row and the next with opposite results: a lack of
    // buffers lies with this machine, a refused packet counts as the host's silence.
    row("bsd no buffers", "ping: sendto: No buffer space available\n", false, error);
    row("bsd firewall",
        "PING 10.0.0.9 (10.0.0.9): 56 data bytes\nping: sendto: Operation not "
        "permitted\n",
        false, none);
    // "Operation not permitted" does not settle the result by itself. Here it concerns an option,
    // so no probe was ever sent.
    row("bsd option not permitted", "ping: -f: Operation not permitted\n", false, error);

    // BusyBox and macOS.
    row("busybox reply",
        "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
        "64 bytes from 127.0.0.1: seq=0 ttl=64 time=0.123 ms\n",
        true, "0.123 ms");
    row("macos reply",
        "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
        "64 bytes from 127.0.0.1: icmp_seq=0 ttl=64 time=0.045 ms\n",
        true, "0.045 ms");
    // "Request timeout for icmp_seq 0" holds the letters of "time" and a number, but no sign joins
    // them.
    row("macos timeout",
        "PING 10.0.0.9 (10.0.0.9): 56 data bytes\nRequest timeout for icmp_seq 0\n\n"
        "--- 10.0.0.9 ping statistics ---\n1 packets transmitted, 0 packets received, 100.0% "
        "packet loss\n",
        false, none);

    // The pattern's edges.
    row("time word elsewhere", "runtime=5ms", true, "5 ms");
    // A bare "m" is a unit only where the word ends, so "5mdev" gives no time at all instead of "5
    // ms".
    row("m followed by a word is no unit", "time=5mdev", false, none);
    row("no digits", "time=ms", false, none);
    // With several replies in one output the first one counts.
    row("leftmost match", "time=1ms time=2ms", true, "1 ms");
    return rows;
}

// The columns of a table of outputs: what ping printed, and what it must read as.
inline void add_output_columns() {
    // The order of the columns is the order in which add_ping_output_rows() streams its values;
    // change both together.
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
}

// For a test's _data function, as QtTest takes columns and rows only there. Each row hands its
// values over, so the list may go away afterwards.
inline void add_ping_output_rows() {
    add_output_columns();
    for (const PingOutputRow& row : ping_output_rows())
        QTest::newRow(row.tag) << row.out << row.want.ok << row.want.msg;
}

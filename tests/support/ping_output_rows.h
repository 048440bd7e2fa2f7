// The outputs ping prints (or could), with what each must read as: shared by the classifier's
// own table and by the probe, which runs each through a stand-in ping.
#pragma once

#include "probe/ping.h"

#include <QtTest>

namespace velmaris {
// How QCOMPARE shows a result that is not what was wanted.
inline char* toString(const ProbeResult& result) {
    // QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of
    // ProbeResult. Both arguments go into a single arg() call: a "%1" inside msg is then printed
    // as it is, not filled in. A reply of 14 ms shows as {ok, "14 ms"}.
    return QTest::toString(
        QStringLiteral("{%1, \"%2\"}")
            .arg(result.ok ? QStringLiteral("ok") : QStringLiteral("not ok"), result.msg));
}
}  // namespace velmaris

// What decides how an output reads.
enum class ReadBy {
    TimeWord,      // a reply line's time word, number and unit: the reply's time
    SilenceWords,  // a text of an unreachable host, a timeout or an unknown name: "Sin respuesta"
    FailureWords,  // a text of a local failure: "Error"
    NothingKnown,  // no text of the table: "Sin respuesta", as every output not understood
};

// One output and its expected reading. The tag is a bare pointer that the row does not own, so it
// must outlive the row, as the string literals used below do.
struct PingOutputRow {
    const char* tag;
    QString out;
    velmaris::ProbeResult want;
    // Kept apart from want because two of the kinds, SilenceWords and NothingKnown, want the very
    // same result.
    ReadBy by;
};

// The outputs, each filed under what decides it: tst_classifier::words_decide puts each beside
// an output that reads otherwise, where only that keeps its reading.
inline QList<PingOutputRow> ping_output_rows() {
    QList<PingOutputRow> rows;
    // Holds rows by reference, and the four helpers below hold this one by reference: none of them
    // may outlive the function.
    const auto add = [&rows](const char* tag, const char* out, velmaris::ProbeResult want,
                             ReadBy by) {
        // The texts run from Spanish to Thai, so they are decoded explicitly as UTF-8.
        rows.append({tag, QString::fromUtf8(out), want, by});
    };
    // The time is given as it must be shown, not as ping printed it: number, one space, unit, so
    // "tiempo=14ms" wants "14 ms".
    const auto reply = [&add](const char* tag, const char* out, const char* time) {
        add(tag, out, {true, QString::fromUtf8(time)}, ReadBy::TimeWord);
    };
    // Wants the same result as nothing_known. A row filed under the wrong one of the two still
    // passes a comparison of ok and msg; just its ReadBy tells them apart.
    const auto silence = [&add](const char* tag, const char* out) {
        add(tag, out, {false, velmaris::NO_REPLY}, ReadBy::SilenceWords);
    };
    const auto failure = [&add](const char* tag, const char* out) {
        add(tag, out, {false, velmaris::PROBE_ERROR}, ReadBy::FailureWords);
    };
    const auto nothing_known = [&add](const char* tag, const char* out) {
        add(tag, out, {false, velmaris::NO_REPLY}, ReadBy::NothingKnown);
    };

    // The line holds other numbers too, bytes=32 before the time and TTL=64 after it; 14 is the
    // one behind the time word.
    reply("tiempo=14ms", "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64", "14 ms");
    // Fractions are kept digit for digit, neither rounded nor cut, and a space may already stand
    // before the unit.
    reply("time=0.045 ms", "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", "0.045 ms");
    // Case matters neither in the word nor in the unit, and the unit comes out in lower case:
    // "TIME=3MS" gives "3 ms".
    reply("upper case", "Reply from 10.0.0.1: bytes=32 TIME=3MS TTL=64", "3 ms");
    // The next three rows fix the precedence: a reply's time beats a silence text, a silence text
    // beats a failure text, and a failure text counts when it stands alone.
    reply("reply beats unreachable", "time=5ms\nDestination host unreachable.", "5 ms");
    silence("unreachable before error", "Destination host unreachable. error");
    failure("only error", "error");
    // Output that says nothing, or nothing familiar, reads as silence and not as an error.
    nothing_known("empty", "");
    nothing_known("white space only", "  \n\t\r\n ");
    nothing_known("nothing known", "something else entirely");

    // A statistics line's elapsed time is not a reply time.
    nothing_known(
        "iputils no reply",
        "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n\n--- 127.0.0.1 ping statistics ---\n"
        "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n");
    // Two places look like a time here: "time=0.078 ms" in the reply and "time 0ms" in the
    // statistics. The second has a space where "=" or "<" would be, so it does not count.
    reply("iputils reply",
          "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
          "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.078 ms\n\n"
          "--- 127.0.0.1 ping statistics ---\n"
          "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
          "rtt min/avg/max/mdev = 0.078/0.078/0.078/0.000 ms\n",
          "0.078 ms");
    // The statistics hold "+1 errors", but "Unreachable" is there as well and silence comes before
    // failure.
    silence("iputils host unreachable",
            "PING 10.0.0.9 (10.0.0.9) 56(84) bytes of data.\n"
            "From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n\n"
            "--- 10.0.0.9 ping statistics ---\n"
            "1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms\n");
    silence("iputils network unreachable", "ping: connect: Network is unreachable\n");
    nothing_known("iputils unknown name", "ping: nohost.invalid: Name or service not known\n");
    nothing_known("iputils resolver down",
                  "ping: example.invalid: Temporary failure in name resolution\n");
    // The send was refused, not the socket: this is silence, while "ping: socket: Operation not
    // permitted" further down is a failure.
    silence("iputils not permitted",
            "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\nping: sendmsg: Operation not "
            "permitted\n");
    nothing_known(
        "iputils broadcast refused",
        "ping: Do you want to ping broadcast? Then -b. If not, check your local firewall rules\n");

    // Windows, Spanish.
    reply("es reply",
          "Haciendo ping a 10.0.0.1 con 32 bytes de datos:\r\n"
          "Respuesta desde 10.0.0.1: bytes=32 tiempo=14ms TTL=64\r\n",
          "14 ms");
    // Here the unit is a bare "m", which must still come out as "ms". The "<" is dropped, so
    // anything below 1 ms is shown as "1 ms".
    reply("es below 1 ms", "Respuesta desde 192.168.56.101: bytes=32 tiempo<1m TTL=64\r\n", "1 ms");
    // Neither bytes= nor TTL= appears in this reply, so a reading that relied on either would miss
    // it.
    reply("es IPv6 below 1 ms", "Respuesta desde ::1: tiempo<1m \r\n", "1 ms");
    // Starts with the Spanish time word, but no number follows it, so the timeout text decides.
    silence("es timeout", "Tiempo de espera agotado para esta solicitud.\r\n");
    // "Respuesta desde" also opens lines that report an unreachable host; the opening words alone
    // do not make a reply.
    silence("es unreachable", "Respuesta desde 10.0.0.1: Host de destino inaccesible.\r\n");
    silence("es unknown host",
            "La solicitud de ping no pudo encontrar el host nohost. Compruebe el nombre y vuelva a "
            "intentarlo.\r\n");
    silence("es no se puede", "No se puede resolver el nombre.\r\n");
    failure("es transmit error", "PING: error en la transmisión. Error general.\r\n");
    nothing_known(
        "es statistics only",
        "Estadísticas de ping para 10.0.0.1:\r\n    Paquetes: enviados = 1, recibidos = 0, "
        "perdidos = 1\r\n");

    // Windows, English.
    reply("en reply", "Reply from 10.0.0.1: bytes=32 time=14ms TTL=64\r\n", "14 ms");
    reply("en below 1 ms", "Reply from 10.0.0.1: bytes=32 time<1ms TTL=128\r\n", "1 ms");
    silence("en timeout", "Request timed out.\r\n");
    silence("en unreachable", "Reply from 10.0.0.1: Destination host unreachable.\r\n");
    failure("en general failure", "General failure.\r\n");
    failure("en transmit failed", "PING: transmit failed. General failure.\r\n");
    silence("en unknown host",
            "Ping request could not find host nohost. Please check the name and try again.\r\n");

    // The unreachable message is itself counted as received (Received = 1, 0% loss), so the packet
    // counts cannot serve as the sign of a reply.
    silence("en unreachable counted as received",
            "Reply from 10.0.0.1: Destination host unreachable.\r\n\r\nPing statistics for "
            "10.0.0.9:\r\n    Packets: Sent = 1, Received = 1, Lost = 0 (0% loss),\r\n");
    // "0ms" has a number and a unit, but the word before its "=" is Minimum, Maximum or Average,
    // not a time word.
    nothing_known(
        "en statistics only",
        "Approximate round trip times in milli-seconds:\r\n    Minimum = 0ms, Maximum = 0ms, "
        "Average = 0ms\r\n");
    reply("en IPv6 reply", "Reply from ::1: time<1ms \r\n", "1 ms");
    // "Tiempos" contains the time word "tiempo", but no number follows it directly; the 0ms
    // figures belong to other words.
    nothing_known(
        "es statistics times",
        "Tiempos aproximados de ida y vuelta en milisegundos:\r\n    Mínimo = 0ms, Máximo = 0ms, "
        "Media = 0ms\r\n");

    // Windows, display languages the captured sample (data/windows-languages.jsonl) lacks.
    reply("it reply", "Risposta da 10.0.0.1: byte=32 durata=14ms TTL=64", "14 ms");
    // The same word, "tempo", serves the Galician and Portuguese rows below.
    reply("it XP reply", "Risposta da 10.0.0.1: byte=32 tempo<1ms TTL=128", "1 ms");
    silence("it timeout", "Richiesta scaduta.");
    failure("it general failure", "PING: trasmissione non riuscita. Errore generale.");
    reply("nl reply", "Antwoord van 10.0.0.1: bytes=32 tijd=14ms TTL=64", "14 ms");
    silence("nl unreachable", "Antwoord van 10.0.0.1: Doelhost onbereikbaar.");
    failure("nl general failure", "PING: verzenden mislukt. Algemene fout.");
    reply("sv reply", "Svar från 10.0.0.1: byte=32 tid<1ms TTL=128", "1 ms");
    silence("sv timeout", "Tidsgränsen för begäran överskreds.");
    // The "no" of this tag is a language code, like the "sv" and "da" around it: the row wants a
    // reply, "3 ms".
    reply("no reply", "Svar fra 10.0.0.1: byte=32 tid=3ms TTL=64", "3 ms");
    failure("da general failure", "PING: Overførsel mislykkedes. Generel fejl.");
    reply("fi reply", "Vastaus 10.0.0.1: tavua=32 aika=14ms TTL=64", "14 ms");
    silence("fi timeout", "Pyyntö aikakatkaistiin.");
    reply("pl reply", "Odpowiedź z 10.0.0.1: bajtów=32 czas=14ms TTL=64", "14 ms");
    // The nearest miss among the statistics: "Czas średni = 14 ms" has the Polish time word, a
    // number and a unit, but another word stands between them. In the reply above, "czas=14ms" has
    // none.
    nothing_known(
        "pl statistics",
        "Szacunkowy czas błądzenia pakietów w millisekundach:\r\n    Minimum = 14 ms, Maksimum = "
        "14 ms, Czas średni = 14 ms");
    reply("tr reply", "10.0.0.1 yanıtı: bayt=32 süre=14ms TTL=64", "14 ms");
    silence("tr timeout", "İstek zaman aşımına uğradı.");
    reply("cs reply", "Odpověď od 10.0.0.1: bajty=32 čas=14ms TTL=64", "14 ms");
    silence("cs unreachable", "Odpověď od 10.0.0.1: Cílový hostitel není dostupný.");
    reply("hu reply", "Válasz 10.0.0.1: bájt=32 idő=14ms TTL=64", "14 ms");
    silence("hu timeout", "Kérés időtúllépése.");
    reply("el reply", "Απάντηση από 10.0.0.1: bytes=32 χρόνος=14ms TTL=64", "14 ms");
    failure("el general failure", "PING: Αποτυχία μετάδοσης. Γενική αποτυχία.");
    // Arabic and Hebrew are displayed from right to left, but in the string the time word still
    // comes before "=14ms", as in the other replies.
    reply("ar reply", "الرد من 10.0.0.1: البايت=32 الوقت=14ms TTL=64", "14 ms");
    reply("he reply", "תשובה מאת 10.0.0.1: בתים=32 זמן=14ms TTL=64", "14 ms");
    silence("he timeout", "תם הזמן הקצוב לבקשה.");
    reply("th reply", "ตอบกลับจาก 10.0.0.1: ไบต์=32 เวลา=14ms TTL=64", "14 ms");
    // Ends in เวลา, the time word of the reply above. With no number after it, the line reads as a
    // timeout.
    silence("th timeout", "การร้องขอหมดเวลา");
    // The unit is Cyrillic here as well: "14мс" must come out as "14 ms", with Latin letters.
    reply("uk reply", "Відповідь від 10.0.0.1: число байт=32 час=14мс TTL=64", "14 ms");
    failure("uk general failure", "PING: помилка передачі. Загальна помилка.");
    // The line is Chinese but its time word is the English one; the next row has the Chinese word.
    reply("zh-TW reply", "回覆自 10.0.0.1: 位元組=32 time=14ms TTL=64", "14 ms");
    reply("zh-TW reply, time word", "回覆自 10.0.0.1: 位元組=32 時間<1ms TTL=128", "1 ms");
    silence("zh-TW timeout", "要求等候逾時。");
    reply("ca reply", "Resposta des de 10.0.0.1: bytes=32 temps=14ms TTL=64", "14 ms");
    reply("eu reply", "10.0.0.1(r)en erantzuna: byte=32 denbora=14ms TTL=64", "14 ms");
    reply("gl reply", "Resposta de 10.0.0.1: bytes=32 tempo=14ms TTL=64", "14 ms");
    reply("ro reply", "Răspuns de la 10.0.0.1: octeți=32 timp=14ms TTL=64", "14 ms");
    failure("ro general failure", "PING: transmitere nereușită. Eroare generală.");
    reply("bg reply", "Отговор от 10.0.0.1: байта=32 време=14ms TTL=64", "14 ms");
    reply("hr reply", "Odgovor od 10.0.0.1: bajtovi=32 vrijeme=14ms TTL=64", "14 ms");
    reply("sr reply", "Odgovor od 10.0.0.1: bajtova=32 vreme=14ms TTL=64", "14 ms");
    reply("sk reply", "Odpoveď od 10.0.0.1: bajty=32 čas<1ms TTL=128", "1 ms");
    reply("sl reply", "Odgovor od 10.0.0.1: bajtov=32 čas=14ms TTL=64", "14 ms");
    reply("et reply", "Vastus hostilt 10.0.0.1: baite=32 aeg=14ms TTL=64", "14 ms");
    reply("lv reply", "Atbilde no 10.0.0.1: baiti=32 laiks=14ms TTL=64", "14 ms");
    reply("lt reply", "Atsakymas iš 10.0.0.1: baitų=32 laikas=14ms TTL=64", "14 ms");
    reply("pt-PT reply", "Resposta de 10.0.0.1: bytes=32 tempo=14ms TTL=64", "14 ms");

    // Linux: a ping that may not open its socket never probed the host.
    failure("iputils socket not permitted", "ping: socket: Operation not permitted\n");
    failure("iputils socket denied", "ping: socket: Permission denied\n");

    // macOS and the BSDs: what ping says when it could not probe at all is "Error"; a firewall
    // refusing the packet to that host, as on Linux, is the host's silence.
    failure("bsd usage",
            "usage: ping [-AaDdfnoQqRrv] [-c count] [-G sweepmaxsize] [-g sweepminsize]\n");
    failure("bsd no buffers", "ping: sendto: No buffer space available\n");
    // Set against the rows on either side, this shows that neither half decides alone: "sendto"
    // with no buffer space is a failure, and so is "Operation not permitted" about an option.
    // Together they are silence.
    silence("bsd firewall",
            "PING 10.0.0.9 (10.0.0.9): 56 data bytes\nping: sendto: Operation not "
            "permitted\n");
    failure("bsd option not permitted", "ping: -f: Operation not permitted\n");

    // BusyBox and macOS.
    reply("busybox reply",
          "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
          "64 bytes from 127.0.0.1: seq=0 ttl=64 time=0.123 ms\n",
          "0.123 ms");
    reply("macos reply",
          "PING 127.0.0.1 (127.0.0.1): 56 data bytes\n"
          "64 bytes from 127.0.0.1: icmp_seq=0 ttl=64 time=0.045 ms\n",
          "0.045 ms");
    // "Request timeout" is not the "Request timed out" of Windows. The row is filed as not
    // understood, which gives the same result as a timeout.
    nothing_known(
        "macos timeout",
        "PING 10.0.0.9 (10.0.0.9): 56 data bytes\nRequest timeout for icmp_seq 0\n\n"
        "--- 10.0.0.9 ping statistics ---\n1 packets transmitted, 0 packets received, 100.0% "
        "packet loss\n");

    // The pattern's edges.
    reply("time word elsewhere", "runtime=5ms", "5 ms");
    // A bare "m" is a unit when no letter follows, as in "tiempo<1m TTL=64". Here "dev" follows,
    // so there is no time.
    nothing_known("m followed by a word is no unit", "time=5mdev");
    nothing_known("no digits", "time=ms");
    // With several times in one output the first is shown, not the last or the smallest.
    reply("leftmost match", "time=1ms time=2ms", "1 ms");
    return rows;
}

// The columns of a table of outputs: what ping printed, and what it must read as.
inline void add_output_columns() {
    // A row must be filled in this order and with these types: text, bool, text.
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
}

// The columns have to exist before the first row is added. The by field is left out, as it says
// why an output reads so and not what it reads as.
inline void add_ping_output_rows() {
    add_output_columns();
    for (const PingOutputRow& row : ping_output_rows())
        QTest::newRow(row.tag) << row.out << row.want.ok << row.want.msg;
}

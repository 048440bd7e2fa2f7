// A stand-in for Windows' ping.exe, cross-built and put first on PATH: prints what a Spanish
// Windows prints, in its console code page (850), for the address it is given, and notes in
// %FAKE_PING_LOG% (if set) each run's address and whether it had a console window.
//   es-reply    a reply below one millisecond        es-timeout  no reply
//   es-error    a local transmit failure             es-oem      a reply after a header with
//   hang        never ends                                       a byte only CP850 reads (É)
//   cp866-*, cp932-*, cp949-*: what Russian, Japanese and Korean Windows print, in those code
//               pages, written a few bytes at a time so that characters arrive split
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct CodePageOutput {
    const char* address;
    const char* bytes;
};

// Encoded from the texts by the code page's own tables (Python's codecs), not by Wine's.
const CodePageOutput CODE_PAGE_OUTPUTS[] = {
    {"cp866-reply",
     "\r\n"
     "\x8e\xa1\xac\xa5\xad \xaf\xa0\xaa\xa5\xe2\xa0\xac\xa8 \xe1 10.0.0.1 \xaf\xae \xe1 32 "
     "\xa1\xa0\xa9\xe2\xa0\xac\xa8 \xa4\xa0\xad\xad\xeb\xe5:\r\n"
     "\x8e\xe2\xa2\xa5\xe2 \xae\xe2 10.0.0.1: \xe7\xa8\xe1\xab\xae \xa1\xa0\xa9\xe2=32 "
     "\xa2\xe0\xa5\xac\xef=37\xac\xe1 TTL=55\r\n"
     "\r\n"
     "\x91\xe2\xa0\xe2\xa8\xe1\xe2\xa8\xaa\xa0 Ping \xa4\xab\xef 10.0.0.1:\r\n"
     "    \x8f\xa0\xaa\xa5\xe2\xae\xa2: \xae\xe2\xaf\xe0\xa0\xa2\xab\xa5\xad\xae = 1, "
     "\xaf\xae\xab\xe3\xe7\xa5\xad\xae = 1, \xaf\xae\xe2\xa5\xe0\xef\xad\xae = 0\r\n"
     "    (0% \xaf\xae\xe2\xa5\xe0\xec)\r\n"
     "\x8f\xe0\xa8\xa1\xab\xa8\xa7\xa8\xe2\xa5\xab\xec\xad\xae\xa5 \xa2\xe0\xa5\xac\xef "
     "\xaf\xe0\xa8\xa5\xac\xa0-\xaf\xa5\xe0\xa5\xa4\xa0\xe7\xa8 \xa2 \xac\xe1:\r\n"
     "    \x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xae\xa5 = 37\xac\xe1\xa5\xaa, "
     "\x8c\xa0\xaa\xe1\xa8\xac\xa0\xab\xec\xad\xae\xa5 = 37 \xac\xe1\xa5\xaa, "
     "\x91\xe0\xa5\xa4\xad\xa5\xa5 = 37 \xac\xe1\xa5\xaa\r\n"},
    {"cp866-timeout",
     "\r\n"
     "\x8e\xa1\xac\xa5\xad \xaf\xa0\xaa\xa5\xe2\xa0\xac\xa8 \xe1 10.0.0.9 \xaf\xae \xe1 32 "
     "\xa1\xa0\xa9\xe2\xa0\xac\xa8 \xa4\xa0\xad\xad\xeb\xe5:\r\n"
     "\x8f\xe0\xa5\xa2\xeb\xe8\xa5\xad \xa8\xad\xe2\xa5\xe0\xa2\xa0\xab "
     "\xae\xa6\xa8\xa4\xa0\xad\xa8\xef \xa4\xab\xef \xa7\xa0\xaf\xe0\xae\xe1\xa0.\r\n"
     "\r\n"
     "\x91\xe2\xa0\xe2\xa8\xe1\xe2\xa8\xaa\xa0 Ping \xa4\xab\xef 10.0.0.9:\r\n"
     "    \x8f\xa0\xaa\xa5\xe2\xae\xa2: \xae\xe2\xaf\xe0\xa0\xa2\xab\xa5\xad\xae = 1, "
     "\xaf\xae\xab\xe3\xe7\xa5\xad\xae = 0, \xaf\xae\xe2\xa5\xe0\xef\xad\xae = 1\r\n"
     "    (100% \xaf\xae\xe2\xa5\xe0\xec)\r\n"},
    {"cp932-reply",
     "\r\n"
     "10.0.0.1 \x82\xc9 ping \x82\xf0\x91\x97\x90M\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7 32 "
     "\x83o\x83"
     "C\x83g\x82\xcc\x83"
     "f\x81[\x83^:\r\n"
     "10.0.0.1 \x82\xa9\x82\xe7\x82\xcc\x89\x9e\x93\x9a: \x83o\x83"
     "C\x83g\x90\x94 =32 \x8e\x9e\x8a\xd4 =7ms TTL=55\r\n"
     "\r\n"
     "10.0.0.1 \x82\xcc ping \x93\x9d\x8cv:\r\n"
     "    \x83p\x83P\x83"
     "b\x83g\x90\x94: \x91\x97\x90M = 1\x81"
     "A\x8e\xf3\x90M = 1\x81"
     "A\x91\xb9\x8e\xb8 = 0 (0% \x82\xcc\x91\xb9\x8e\xb8)\x81"
     "A\r\n"
     "\x83\x89\x83"
     "E\x83\x93\x83h \x83g\x83\x8a\x83"
     "b\x83v\x82\xcc\x8aT\x8eZ\x8e\x9e\x8a\xd4 (\x83~\x83\x8a\x95"
     "b):\r\n"
     "    \x8d\xc5\x8f\xac = 7ms\x81"
     "A\x8d\xc5\x91\xe5 = 7ms\x81"
     "A\x95\xbd\x8b\xcf = 7ms\r\n"},
    {"cp932-unreachable",
     "\r\n"
     "10.0.0.9 \x82\xc9 ping \x82\xf0\x91\x97\x90M\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7 32 "
     "\x83o\x83"
     "C\x83g\x82\xcc\x83"
     "f\x81[\x83^:\r\n"
     "10.0.0.1 \x82\xa9\x82\xe7\x82\xcc\x89\x9e\x93\x9a: "
     "\x88\xb6\x90\xe6\x83z\x83X\x83g\x82\xc9\x93\x9e\x92"
     "B\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
     "B\r\n"
     "\r\n"
     "10.0.0.9 \x82\xcc ping \x93\x9d\x8cv:\r\n"
     "    \x83p\x83P\x83"
     "b\x83g\x90\x94: \x91\x97\x90M = 1\x81"
     "A\x8e\xf3\x90M = 1\x81"
     "A\x91\xb9\x8e\xb8 = 0 (0% \x82\xcc\x91\xb9\x8e\xb8)\x81"
     "A\r\n"},
    {"cp949-reply",
     "\r\n"
     "Ping 10.0.0.1 32\xb9\xd9\xc0\xcc\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd \xbb\xe7\xbf\xeb:\r\n"
     "10.0.0.1\xc0\xc7 \xc0\xc0\xb4\xe4: \xb9\xd9\xc0\xcc\xc6\xae=32 \xbd\xc3\xb0\xa3<1ms "
     "TTL=128\r\n"
     "\r\n"
     "10.0.0.1\xbf\xa1 \xb4\xeb\xc7\xd1 Ping \xc5\xeb\xb0\xe8:\r\n"
     "    \xc6\xd0\xc5\xb6: \xba\xb8\xb3\xbf = 1, \xb9\xde\xc0\xbd = 1, \xbc\xd5\xbd\xc7 = 0 (0% "
     "\xbc\xd5\xbd\xc7),\r\n"
     "\xbf\xd5\xba\xb9 \xbd\xc3\xb0\xa3(\xb9\xd0\xb8\xae\xc3\xca):\r\n"
     "    \xc3\xd6\xbc\xd2 = 0ms, \xc3\xd6\xb4\xeb = 0ms, \xc6\xf2\xb1\xd5 = 0ms\r\n"},
    {"cp949-failure",
     "\r\n"
     "Ping 10.0.0.1 32\xb9\xd9\xc0\xcc\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd \xbb\xe7\xbf\xeb:\r\n"
     "PING: \xc0\xfc\xbc\xdb\xc7\xcf\xc1\xf6 \xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9. "
     "\xc0\xcf\xb9\xdd \xbf\xc0\xb7\xf9\xc0\xd4\xb4\xcf\xb4\xd9.\r\n"
     "\r\n"
     "10.0.0.1\xbf\xa1 \xb4\xeb\xc7\xd1 Ping \xc5\xeb\xb0\xe8:\r\n"
     "    \xc6\xd0\xc5\xb6: \xba\xb8\xb3\xbf = 1, \xb9\xde\xc0\xbd = 0, \xbc\xd5\xbd\xc7 = 1 (100% "
     "\xbc\xd5\xbd\xc7),\r\n"},
};

const char* code_page_output(const char* address) {
    for (const CodePageOutput& output : CODE_PAGE_OUTPUTS)
        if (!std::strcmp(address, output.address)) return output.bytes;
    return nullptr;
}

// Three bytes at a time, each write flushed and followed by a pause: a double-byte character
// (or a Cyrillic word) reaches the reader in pieces.
void write_in_pieces(const char* text) {
    for (size_t at = 0, size = std::strlen(text); at < size; at += 3) {
        std::fwrite(text + at, 1, std::min<size_t>(3, size - at), stdout);
        std::fflush(stdout);
        Sleep(2);
    }
}

const char* output_for(const char* address) {
    if (!std::strcmp(address, "es-reply"))
        return "\r\nHaciendo ping a 192.168.1.1 con 32 bytes de datos:\r\n"
               "Respuesta desde 192.168.1.1: bytes=32 tiempo<1m TTL=64\r\n\r\n"
               "Estad\xa1sticas de ping para 192.168.1.1:\r\n"
               "    Paquetes: enviados = 1, recibidos = 1, perdidos = 0\r\n"
               "    (0% perdidos),\r\n";
    if (!std::strcmp(address, "es-timeout"))
        return "\r\nHaciendo ping a 192.168.1.9 con 32 bytes de datos:\r\n"
               "Tiempo de espera agotado para esta solicitud.\r\n";
    if (!std::strcmp(address, "es-error"))
        return "\r\nHaciendo ping a 192.168.1.1 con 32 bytes de datos:\r\n"
               "PING: error en la transmisi\xa2n. Error general.\r\n";
    if (!std::strcmp(address, "es-oem"))
        return "\r\nHaciendo ping a \x90QUIPO [192.168.1.1] con 32 bytes de datos:\r\n"
               "Respuesta desde 192.168.1.1: bytes=32 tiempo<1m TTL=64\r\n";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* address = argc > 1 ? argv[argc - 1] : "";
    char log[MAX_PATH];
    if (GetEnvironmentVariableA("FAKE_PING_LOG", log, sizeof log) > 0) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s console-window=%s\n", address, GetConsoleWindow() ? "yes" : "no");
            std::fclose(f);
        }
    }
    if (!std::strcmp(address, "hang")) Sleep(INFINITE);
    if (const char* bytes = code_page_output(address)) {
        write_in_pieces(bytes);
        return 0;
    }
    const char* text = output_for(address);
    if (!text) return 1;
    std::fwrite(text, 1, std::strlen(text), stdout);
    return 0;
}

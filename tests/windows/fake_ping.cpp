// A stand-in for Windows' ping.exe, cross-built and put first on PATH: prints what a Spanish
// Windows prints, in its console code page (850), for the address it is given, and notes in
// %FAKE_PING_LOG% (if set) each run's address and whether it had a console window.
//   es-reply    a reply below one millisecond        es-timeout  no reply
//   es-error    a local transmit failure             es-oem      a reply after a header with
//   hang        never ends                                       a byte only CP850 reads (É)
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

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
    const char* text = output_for(address);
    if (!text) return 1;
    std::fwrite(text, 1, std::strlen(text), stdout);
    return 0;
}

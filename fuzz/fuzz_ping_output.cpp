// Fuzzes the reading of ping's output: any text is a reply time, "Sin respuesta" or "Error".
#include "probe/ping.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

using namespace velmaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString out =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ProbeResult result = parse_ping_output(out);
    static const QRegularExpression reply(QStringLiteral("^[0-9]+(\\.[0-9]+)? ms$"));
    const bool sane = result.ok ? reply.match(result.msg).hasMatch()
                                : (result.msg == NO_REPLY || result.msg == PROBE_ERROR);
    if (!sane) __builtin_trap();
    return 0;
}

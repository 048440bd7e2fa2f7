// Fuzzes the configuration rules: any bytes give a sane record and at most the two warnings.
#include "config/config.h"

#include <cstddef>
#include <cstdint>

using namespace velmaris;

namespace {
// Traps instead of using assert, so a broken rule stops the fuzzer even in a build with NDEBUG
// set.
void require(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The constructor copies the bytes and ends the copy with a null, which the fuzzer's own
    // buffer need not have.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ConfigOutcome outcome = parse_config(bytes);
    const Config& config = outcome.config;
    require(!config.titulo.isEmpty());
    require(config.intervalo >= 1 && config.intervalo <= MAX_INTERVAL);
    require(config.hosts.size() <= MAX_HOSTS);
    for (const HostEntry& host : config.hosts) {
        require(!host.name.isEmpty());
        require(!json_text(host.ip).isEmpty());
    }
    // Two are possible at once: the host limit is reported first, then a bad interval aborts the
    // reading.
    require(outcome.warnings.size() <= 2);
    for (const Warning& warning : outcome.warnings) {
        require(!warning.title.isEmpty() && !warning.text.isEmpty());
        // The description sits between two line breaks, and the defaults must have replaced
        // whatever was already read.
        if (warning.title == QStringLiteral("config.json inválido")) {
            require(warning.text.count(u'\n') >= 2);
            require(config.titulo == DEFAULT_CONFIG.titulo && config.hosts.isEmpty() &&
                    config.intervalo == DEFAULT_CONFIG.intervalo);
        }
    }
    return 0;
}

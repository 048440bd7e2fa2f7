/*
 * Turns a JSON configuration file into a Config plus the warnings to show the user.
 * read_config_file screens the path and bounds the size, then passes the content to parse_config,
 * which runs parse_object, collect_hosts and interval_from in that order. These helpers throw
 * ConfigError for what they cannot accept; parse_config catches it and falls back to
 * DEFAULT_CONFIG as a whole, never to a mix of read and default values. Empty settings and
 * out-of-range intervals are replaced or clamped without a warning.
 */
#include "config/config.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace velmaris {
namespace {

// Thrown inside the guarded reading of the file; `description` becomes the warning's middle line.
struct ConfigError {
    QString description;
};

// Absent, null, false, 0, "", [] and {} all count as "not given".
bool is_empty(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Undefined:
        case QJsonValue::Null: return true;
        case QJsonValue::Bool: return !v.toBool();
        // A numeric 0 is "not given", so an interval of 0 becomes DEFAULT_INTERVAL, whereas the
        // text "0" is not empty and is clamped to 1.
        case QJsonValue::Double: return v.toDouble() == 0.0;
        case QJsonValue::String: return v.toString().isEmpty();
        case QJsonValue::Array: return v.toArray().isEmpty();
        case QJsonValue::Object: return v.toObject().isEmpty();
    }
    return true;
}

// The phrases carry their own article because the callers place them straight after "no" in a
// message.
QString kind_of(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Null: return QStringLiteral("null");
        case QJsonValue::Bool: return QStringLiteral("un valor lógico");
        case QJsonValue::Double: return QStringLiteral("un número");
        case QJsonValue::String: return QStringLiteral("un texto");
        case QJsonValue::Array: return QStringLiteral("una lista");
        case QJsonValue::Object: return QStringLiteral("un objeto");
        case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nada");
}

// "línea L, columna C" of a byte offset, counting characters, not bytes, within the line.
QString position_text(const QByteArray& content, qsizetype offset) {
    // Keeps the view below inside the buffer whatever offset the caller passes.
    offset = std::clamp<qsizetype>(offset, 0, content.size());
    const QByteArrayView before(content.constData(), offset);
    // With no line break before the offset, lastIndexOf gives -1 and the line starts at 0.
    const qsizetype line_start = before.lastIndexOf('\n') + 1;
    const auto line = before.count('\n') + 1;
    // Decoding only the part of the line before the offset makes a two-byte letter count once: if
    // a second line starts with "é" in quotes and a space, the byte after them is at column 5, not
    // 6.
    const auto column = QString::fromUtf8(before.sliced(line_start)).size() + 1;
    return QStringLiteral("línea %1, columna %2").arg(line).arg(column);
}

// Gives the index of the byte at which decoding fails, or nullopt for valid content; empty content
// is valid.
std::optional<qsizetype> first_invalid_utf8(const QByteArray& content) {
    // Stateless makes a sequence left unfinished at the end count as an error instead of being
    // held for a next call.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = whole(content);
    if (!whole.hasError()) return std::nullopt;
    // Only on failure: feed byte by byte to find where it breaks.
    QStringDecoder step(QStringDecoder::Utf8);
    // This decoder keeps its state between calls, so a valid multi-byte character fed in pieces
    // raises no error.
    for (qsizetype i = 0; i < content.size(); ++i) {
        [[maybe_unused]] const QString part = step(QByteArrayView(content).sliced(i, 1));
        if (step.hasError()) return i;
    }
    return content.size() - 1;  // a sequence cut short by the end of the file
}

// Gives only the reason; parse_object adds the position, as in "falta una «,» entre valores (línea
// 3, columna 5)". A code without a phrase of its own gets the general one at the end.
QString parse_error_text(QJsonParseError::ParseError error) {
    switch (error) {
        case QJsonParseError::UnterminatedObject:
            return QStringLiteral("falta cerrar un objeto con }");
        case QJsonParseError::MissingNameSeparator:
            return QStringLiteral("falta «:» tras un nombre");
        case QJsonParseError::UnterminatedArray:
            return QStringLiteral("falta cerrar una lista con ]");
        case QJsonParseError::MissingValueSeparator:
            return QStringLiteral("falta una «,» entre valores");
        case QJsonParseError::IllegalValue: return QStringLiteral("valor no válido");
        case QJsonParseError::TerminationByNumber:
            return QStringLiteral("el archivo acaba dentro de un número");
        case QJsonParseError::IllegalNumber: return QStringLiteral("número no válido");
        case QJsonParseError::IllegalEscapeSequence:
            return QStringLiteral("secuencia de escape no válida");
        case QJsonParseError::IllegalUTF8String: return QStringLiteral("texto con UTF-8 no válido");
        case QJsonParseError::UnterminatedString:
            return QStringLiteral("falta cerrar un texto con comillas");
        case QJsonParseError::MissingObject: return QStringLiteral("se esperaba un objeto");
        case QJsonParseError::DeepNesting: return QStringLiteral("demasiados niveles anidados");
        case QJsonParseError::DocumentTooLarge:
            return QStringLiteral("el documento es demasiado grande");
        case QJsonParseError::GarbageAtEnd: return QStringLiteral("sobra contenido tras el final");
        case QJsonParseError::NoError: break;
    }
    return QStringLiteral("error de sintaxis JSON");
}

// The checks run in a fixed order: the byte-order mark first, since decoders may skip it silently,
// then the encoding, so that a syntax error's position is counted over valid UTF-8.
QJsonObject parse_object(const QByteArray& content) {
    // Qt's reader skips a byte-order mark; the file must be plain UTF-8 without one.
    if (content.startsWith("\xEF\xBB\xBF"))
        throw ConfigError{
            QStringLiteral("el archivo empieza con una marca BOM (línea 1, columna 1); guárdelo "
                           "como UTF-8 sin BOM")};
    if (const auto bad = first_invalid_utf8(content))
        throw ConfigError{QStringLiteral("el archivo no está en UTF-8 válido (%1)")
                              .arg(position_text(content, *bad))};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        throw ConfigError{QStringLiteral("%1 (%2)").arg(parse_error_text(error.error),
                                                        position_text(content, error.offset))};
    // Well-formed JSON can still have a list at its root, which holds no named settings.
    if (!doc.isObject())
        throw ConfigError{
            QStringLiteral("el contenido debe ser un objeto JSON entre llaves { }, no %1")
                .arg(doc.isArray() ? QStringLiteral("una lista")
                                   : QStringLiteral("un valor suelto"))};
    return doc.object();
}

// Keeps the file's order and any duplicates, and leaves the limit to parse_config, so skipped
// elements do not count towards MAX_HOSTS.
QList<HostEntry> collect_hosts(const QJsonValue& hosts) {
    switch (hosts.type()) {
        case QJsonValue::Undefined:
        case QJsonValue::String:
        case QJsonValue::Object: return {};  // nothing in them is a host object
        case QJsonValue::Array: break;
        // Null, logical values and numbers end here: an explicit null is refused, although an
        // absent "hosts" just gives an empty list.
        default:
            throw ConfigError{
                QStringLiteral("«hosts» debe ser una lista de hosts, no %1").arg(kind_of(hosts))};
    }
    QList<HostEntry> entries;
    for (const QJsonValue& element : hosts.toArray()) {
        if (!element.isObject()) continue;
        const QJsonObject host = element.toObject();
        const QJsonValue ip = host.value(QLatin1String("ip"));
        // An element without a usable address is dropped silently, and the rest of the list is
        // still read.
        if (is_empty(ip)) continue;
        const QJsonValue name = host.value(QLatin1String("name"));
        // The address stands in for a missing name. It is stored as the raw JSON value, so a
        // number stays a number, while the name is always text.
        entries.append({is_empty(name) ? json_text(ip) : json_text(name), ip});
    }
    return entries;
}

// Compares as double before converting, because casting a double outside int's range is undefined.
// NaN would pass both comparisons, so callers must rule it out.
int clamp_interval(double seconds) {
    if (seconds >= MAX_INTERVAL) return MAX_INTERVAL;
    return seconds < 1 ? 1 : static_cast<int>(seconds);
}

const QString INTERVAL_RULE =
    QStringLiteral("«intervalo_ping» debe ser un número entero de segundos, no %1");

// Accepts an optional sign and digits with blanks around them: " +15 " gives 15, while "1.5" or a
// text of blanks alone throws.
int interval_from_string(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        throw ConfigError{INTERVAL_RULE.arg(QStringLiteral("«%1»").arg(text))};
    bool fits = false;
    const qlonglong value = trimmed.toLongLong(&fits);
    // The pattern has already matched, so a failed conversion can only mean too many digits: the
    // sign tells which end of the range to take.
    if (!fits) return trimmed.startsWith(u'-') ? 1 : MAX_INTERVAL;
    return clamp_interval(static_cast<double>(value));
}

int interval_from(const QJsonValue& v) {
    if (is_empty(v)) return DEFAULT_INTERVAL;
    switch (v.type()) {
        // Only true gets this far, since is_empty has already sent false to the default.
        case QJsonValue::Bool: return 1;
        case QJsonValue::Double:
            if (!std::isfinite(v.toDouble())) throw ConfigError{INTERVAL_RULE.arg(kind_of(v))};
            // Drops the fraction before clamping: 2.9 gives 2, and 0.5 gives 0, which is then
            // raised to 1.
            return clamp_interval(std::trunc(v.toDouble()));
        case QJsonValue::String: return interval_from_string(v.toString());
        default: throw ConfigError{INTERVAL_RULE.arg(kind_of(v))};
    }
}

Warning host_limit_warning() {
    return {QStringLiteral("Límite de hosts"),
            QStringLiteral("Solo se permiten hasta %1 hosts. Se tomarán los primeros %1.")
                .arg(MAX_HOSTS)};
}

// Used for syntax, encoding, value and file access problems alike. The fuzzer relies on this exact
// title and on the two line breaks around the description.
Warning invalid_file_warning(const QString& description) {
    return {QStringLiteral("config.json inválido"),
            QStringLiteral("No se pudo leer config.json:\n%1\nSe usará configuración por defecto.")
                .arg(description)};
}

}  // namespace

QString json_text(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    // Wrapped in a list because a QJsonDocument holds only a list or an object at its root: the
    // number 5 becomes "[5]", and removing the first and last byte leaves "5".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.sliced(1, wrapped.size() - 2));  // without the [ ]
}

// Does not let a ConfigError out: each one becomes a warning together with the default
// configuration.
ConfigOutcome parse_config(const QByteArray& content) {
    ConfigOutcome outcome;
    try {
        const QJsonObject root = parse_object(content);
        Config config;
        config.hosts = collect_hosts(root.value(QLatin1String("hosts")));
        if (config.hosts.size() > MAX_HOSTS) {
            // Added before the title and interval are read, so this warning stays even if a bad
            // interval then discards the hosts.
            outcome.warnings.append(host_limit_warning());
            config.hosts.resize(MAX_HOSTS);
        }
        const QJsonValue title = root.value(QLatin1String("titulo"));
        config.titulo = is_empty(title) ? DEFAULT_CONFIG.titulo : json_text(title);
        config.intervalo = interval_from(root.value(QLatin1String("intervalo_ping")));
        // Assigned only after every setting has been read, so a throw part-way leaves nothing
        // half-filled in the outcome.
        outcome.config = config;
    } catch (const ConfigError& error) {
        outcome.warnings.append(invalid_file_warning(error.description));
        outcome.config = DEFAULT_CONFIG;
    }
    return outcome;
}

ConfigOutcome read_config_file(const QString& path) {
    const QFileInfo info(path);
    // A missing file is a normal case: defaults, with no warning.
    if (!info.exists()) return {DEFAULT_CONFIG, {}};
    auto unreadable = [](const QString& why) {
        return ConfigOutcome{
            DEFAULT_CONFIG,
            {invalid_file_warning(QStringLiteral("no se puede abrir el archivo: %1").arg(why))}};
    };
    // Unlike unreadable, gives the reason without the "no se puede abrir" prefix, for files turned
    // down by rule.
    auto refused = [](const QString& why) {
        return ConfigOutcome{DEFAULT_CONFIG, {invalid_file_warning(why)}};
    };
    // Comes before the isFile test, which a folder would also fail, so that the user gets the more
    // precise reason.
    if (info.isDir()) return unreadable(QStringLiteral("es una carpeta"));
    // Checked before opening: opening a named pipe waits for a writer, and a device such as
    // /dev/zero never ends.
    if (!info.isFile()) return refused(QStringLiteral("no es un archivo normal"));
    const auto too_large = [&](qint64 size) {
        return refused(
            QStringLiteral("el archivo es demasiado grande (%1)")
                .arg(QLocale::c().formattedDataSize(size, 0, QLocale::DataSizeSIFormat)));
    };
    // Turns down an oversized file before any of it is read into memory.
    if (info.size() > MAX_CONFIG_BYTES) return too_large(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(file.errorString());
    // Bounded even if the file grew since it was looked at.
    const QByteArray content = file.read(MAX_CONFIG_BYTES + 1);
    // The one extra byte requested tells a file of exactly MAX_CONFIG_BYTES, which is accepted,
    // from a longer one, which would otherwise be cut off and parsed as if complete.
    if (content.size() > MAX_CONFIG_BYTES) return too_large(file.size());
    return parse_config(content);
}

}  // namespace velmaris

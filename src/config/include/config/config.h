// The configuration file "config.json": its rules, the record the program runs on, and the
// warnings a user must see when the file is not what it should be. Nothing here shows anything.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace velmaris {

inline constexpr int MAX_HOSTS = 20;
inline constexpr int DEFAULT_INTERVAL = 5;
// Longest pause after a pass, in seconds (24.8 days); a larger intervalo_ping is taken as this.
// In milliseconds it still fits in 32 bits, so no timer that waits it can overflow.
inline constexpr int MAX_INTERVAL = 2'147'483;
inline constexpr char CONFIG_FILE[] = "config.json";
// A configuration of 20 hosts is a few KiB; a file beyond this is refused unread.
inline constexpr qint64 MAX_CONFIG_BYTES = 16 * 1024 * 1024;

struct HostEntry {
    QString name;   // never empty
    QJsonValue ip;  // as written in the file: never empty, normally a string
};

struct Config {
    QString titulo;
    int intervalo = DEFAULT_INTERVAL;  // seconds, 1 to MAX_INTERVAL
    QList<HostEntry> hosts;            // at most MAX_HOSTS, in file order
};

inline const Config DEFAULT_CONFIG{
    QStringLiteral("Monitor de Red - VELMARIS"), DEFAULT_INTERVAL, {}};

struct Warning {
    QString title;
    QString text;
};

struct ConfigOutcome {
    Config config;
    QList<Warning> warnings;  // in the order they must be shown
};

// The rules applied to the file's whole content.
ConfigOutcome parse_config(const QByteArray& content);

// Reads `path`; a missing file (or a link to nothing) is the fallback record without a word.
// Only a regular file of at most MAX_CONFIG_BYTES is read.
ConfigOutcome read_config_file(const QString& path);

// A JSON value as a user reads it: a string as itself, anything else as compact JSON.
QString json_text(const QJsonValue& value);

}  // namespace velmaris

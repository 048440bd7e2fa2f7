// The words ping prints, in every display language Windows offers (and in the C locale of Linux
// and the other Unixes): what a reply line calls its time, and what its failures say. Data only:
// the classifier builds its pattern and its keyword rules from this table once.
#pragma once

#include <QStringView>

#include <initializer_list>
#include <span>

namespace velmaris {

// A reply line: "Reply from 10.0.0.1: bytes=32 time=14ms TTL=64", "時間 =7ms", "время=37мс".
struct TimeWord {
    QStringView word;
    QStringView unit;
};

// What a line without a reply time says, in the order the classifier tries them: the first
// three are the host's silence ("Sin respuesta"), the last a failure of the probe itself
// ("Error").
enum class Failure { Unreachable, TimedOut, UnknownHost, Local };
inline constexpr Failure FAILURES[] = {Failure::Unreachable, Failure::TimedOut,
                                       Failure::UnknownHost, Failure::Local};

// One language's words, all in one record, so that a language cannot be added in part: its
// reply line's time words (at least one; the table does not build without) and the texts of its
// failures, each found anywhere in the output, case aside. The lists are the braces of the
// constant table, which keeps them for as long as the program runs.
struct PingLanguage {
    const char* name;
    std::initializer_list<TimeWord> time_words = {};
    std::initializer_list<QStringView> unreachable = {};
    std::initializer_list<QStringView> timed_out = {};
    std::initializer_list<QStringView> unknown_host = {};
    std::initializer_list<QStringView> local = {};

    constexpr std::initializer_list<QStringView> texts(Failure failure) const {
        switch (failure) {
            case Failure::Unreachable: return unreachable;
            case Failure::TimedOut: return timed_out;
            case Failure::UnknownHost: return unknown_host;
            case Failure::Local: return local;
        }
        return {};
    }
};

std::span<const PingLanguage> ping_languages();

}  // namespace velmaris

// The words ping prints, in every display language Windows offers (and the English of Linux'
// iputils): what a reply line calls its time, and what its failures say. Data only: the
// classifier builds its pattern and its keyword rules from these tables once.
#pragma once

#include <QStringView>

#include <span>

namespace velmaris {

// A reply line: "Reply from 10.0.0.1: bytes=32 time=14ms TTL=64", "時間 =7ms", "время=37мс".
struct ReplyWord {
    const char* language;
    QStringView time_word;
    QStringView unit;
};

// What a line without a reply time says, in the order the classifier tries them: the first
// three are the host's silence ("Sin respuesta"), the last a failure of the probe itself
// ("Error").
enum class Failure { Unreachable, TimedOut, UnknownHost, Local };

struct FailureWord {
    Failure failure;
    const char* language;
    QStringView text;  // found anywhere in the output, case aside
};

std::span<const ReplyWord> reply_words();
std::span<const FailureWord> failure_words();

}  // namespace velmaris

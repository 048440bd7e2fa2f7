// What every helper of the tests stands on: running a tool to its end, waiting for a condition,
// writing a script, and failing loudly.
#pragma once

#include "timing.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace testkit {

// Helpers fail loudly: a tool or program that does not start, does not end in time or ends
// otherwise than expected is reported as a failure saying so, and the test run stops there
// (the helper throws, and QtTest ends the run on an exception).

// Records the failure with its reason (QtTest itself would only say "Caught unhandled
// exception") and the caller's place, then throws. Not std::source_location: clang 14 (Debian
// 12's, which the checked builds use) cannot compile it against GCC's standard library; both
// compilers give the caller's place through these builtins.
[[noreturn]] void fail(const QString& what, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE());

// Runs a tool to its end (10 s at most); returns its standard output. Its exit status is the
// caller's to judge (xdotool search, for one, fails when it finds nothing).
QString run(const QString& program, const QStringList& args);
// The same for a tool that must succeed.
QString run_ok(const QString& program, const QStringList& args);

// Processes events until `done` holds or `timeout` passes; returns `done()`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Writes an executable shell script `name` into `dir`. A stand-in ping is stand_in_ping.h's.
void write_script(const QString& dir, const QString& name, const QString& body);

}  // namespace testkit

// The registry behind StartedProgram and end_started_programs, the same on every system; each
// system's source file says only how it names a child and how it ends one.
#pragma once

#include <cstdint>

namespace velmaris::platform::started {

using Child = std::intptr_t;  // the pid on Unix, a process handle of our own on Windows

// Per system: ends the child at once, without waiting for it (SIGKILL, TerminateProcess).
void end(Child child);
// Per system: lets go of what names the child (nothing on Unix, its handle on Windows).
void release(Child child);

// Adds the child, or, once the program's end has begun, ends and releases it at once and says
// so (false): a program published after the end would otherwise outlive it.
bool add(Child child);

}  // namespace velmaris::platform::started

#pragma once

namespace velmaris {

// The whole life of the program: configuration, window, polling, then the UI loop. Never
// returns: the process ends from here with the loop's status, leaving background work behind.
[[noreturn]] void run(int argc, char** argv);

}  // namespace velmaris

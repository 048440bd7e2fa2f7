// A ping stand-in that answers at once, as iputils does for a host that replies; with
// FAKE_PING_ALTERNATE set it fails every other run (by the parity of its process id). With
// FAKE_PING_LOG set it appends its start (CLOCK_MONOTONIC, microseconds) to that file, one line
// a run: the benchmark counts a running program's probes and times its passes from it.
#include "stand_in_lines.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main() {
    if (const char* log = std::getenv("FAKE_PING_LOG")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        const int length =
            std::snprintf(line, sizeof line, "%lld\n",
                          static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || length <= 0 || write(fd, line, static_cast<size_t>(length)) != length)
            return 1;
        close(fd);
    }
    char text[128];
    const int length = std::getenv("FAKE_PING_ALTERNATE") && getpid() % 2
                           ? std::snprintf(text, sizeof text, "%s\n", testkit::NO_REPLY_LINE)
                           : std::snprintf(text, sizeof text, "%s0.050%s\n",
                                           testkit::REPLY_BEFORE_TIME, testkit::REPLY_AFTER_TIME);
    return length > 0 && write(STDOUT_FILENO, text, static_cast<size_t>(length)) == length ? 0 : 1;
}

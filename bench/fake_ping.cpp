// A ping stand-in that answers at once, as iputils does for a host that replies; with
// FAKE_PING_ALTERNATE set it fails every other run (by the parity of its process id). With
// FAKE_PING_LOG set it appends its start (CLOCK_MONOTONIC, microseconds) to that file, one line
// a run: the benchmark counts a running program's probes and times its passes from it.
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const char* reply = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.050 ms\n";
    const char* none = "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n";
    const char* text = std::getenv("FAKE_PING_ALTERNATE") && getpid() % 2 ? none : reply;
    return write(STDOUT_FILENO, text, std::strlen(text)) > 0 ? 0 : 1;
}

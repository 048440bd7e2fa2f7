// The floor for a pass of probes: the same stand-in spawned, read and reaped in a tight loop
// with posix_spawn, nothing else. spawn_floor PROGRAM PROBES_PER_PASS PASSES
// Prints pass_us (each pass's duration), then own_cpu_us: the loop's own CPU time, user and
// system, without its children's (the floor for what watching costs the monitor per probe).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

static void probe_once(const char* program) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char arg0[] = "ping", c[] = "-c", one[] = "1", w[] = "-W", host[] = "127.0.0.1";
    char* argv[] = {arg0, c, one, w, one, host, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int probes = std::atoi(argv[2]), passes = std::atoi(argv[3]);
    for (int p = 0; p < passes; ++p) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < probes; ++i) probe_once(argv[1]);
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("pass_us %lld\n", static_cast<long long>(us.count()));
    }
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    const auto us = [](const timeval& t) {
        return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
    };
    std::printf("own_cpu_us %lld\n", us(own.ru_utime) + us(own.ru_stime));
    return 0;
}

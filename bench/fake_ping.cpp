// A ping stand-in that answers at once, as iputils does for a host that replies; with
// FAKE_PING_ALTERNATE set it fails every other run (by the parity of its process id).
#include <unistd.h>
#include <cstdlib>
#include <cstring>

int main() {
    const char* reply = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.050 ms\n";
    const char* none = "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n";
    const char* text = std::getenv("FAKE_PING_ALTERNATE") && getpid() % 2 ? none : reply;
    return write(STDOUT_FILENO, text, std::strlen(text)) > 0 ? 0 : 1;
}

// What the stand-in pings print, said once: the tests' shell stand-ins (stand_in_ping.h) and the
// benchmark's compiled one (bench/fake_ping.cpp). Plain C++, no Qt: that one starts as fast as
// it can.
#pragma once

namespace testkit {

// Linux' ping's line for a reply, around its time in milliseconds (the window shows "0.5 ms").
inline constexpr char REPLY_BEFORE_TIME[] = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=";
inline constexpr char REPLY_AFTER_TIME[] = " ms";
// Its summary for a probe that got no reply (the window shows "Sin respuesta").
inline constexpr char NO_REPLY_LINE[] =
    "1 packets transmitted, 0 received, 100% packet loss, time 0ms";

}  // namespace testkit

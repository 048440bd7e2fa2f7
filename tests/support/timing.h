// Wall-clock bounds, and bounds on memory, are asserted only in plain builds: sanitizers slow
// everything several-fold and hold freed memory back.
// Lower bounds (a pause at least this long) hold in every build and are always checked.
#pragma once

namespace testkit {

#ifdef VELMARIS_SANITIZED
inline constexpr bool TIMING_CHECKED = false;
inline constexpr bool SANITIZED = true;  // memory too is not what a plain build's is
#else
inline constexpr bool TIMING_CHECKED = true;
inline constexpr bool SANITIZED = false;
#endif

}  // namespace testkit

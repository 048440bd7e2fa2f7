// Wall-clock bounds are asserted only in plain builds: sanitizers slow everything several-fold.
// Lower bounds (a pause at least this long) hold in every build and are always checked.
#pragma once

namespace testkit {

#ifdef VELMARIS_SANITIZED
inline constexpr bool TIMING_CHECKED = false;
#else
inline constexpr bool TIMING_CHECKED = true;
#endif

}  // namespace testkit

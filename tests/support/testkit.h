// The whole kit at once, for the suites that still include it: each of them is to include the
// headers of what it uses instead (run.h, x11.h, trays.h, compositors.h, netns.h, program.h,
// stand_in_ping.h, colors.h), and then this header goes.
#pragma once

#include "colors.h"
#include "compositors.h"
#include "netns.h"
#include "program.h"
#include "run.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

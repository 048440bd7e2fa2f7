// What the compositor offers, asked by display_platform() off Windows: through its Wayland
// registry in a build with LayerShellQt (compositor_wayland.cpp), and nothing, without a look,
// in a build without it (compositor_none.cpp), which has no layer surface to take.
#pragma once

#include "display/display_platform.h"

namespace velmaris::display {

// What the compositor of WAYLAND_DISPLAY offers, by its registry's globals; nothing when there
// is no compositor to ask.
CompositorOffers compositor_offers();

}  // namespace velmaris::display

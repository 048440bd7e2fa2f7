// A build without LayerShellQt: the compositor is never asked, and offers nothing.
#include "compositor.h"

namespace velmaris::display {

CompositorOffers compositor_offers() {
    return {};
}

}  // namespace velmaris::display

// A look at the compositor's globals before Qt connects: one connection of its own and one round
// trip, closed again at once.
#include "compositor.h"

#include <wayland-client.h>

#include <cstring>

namespace velmaris::display {
namespace {

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto& offers = *static_cast<CompositorOffers*>(data);
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) offers.layer_shell = true;
    // KDE's output configuration, which only KWin offers (5.27 and 6 alike), to every client.
    if (std::strcmp(interface, "kde_output_device_v2") == 0) offers.kwin = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener{on_global, on_global_remove};

}  // namespace

CompositorOffers compositor_offers() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};  // Qt says why, if it is to connect
    CompositorOffers offers;
    if (wl_registry* registry = wl_display_get_registry(display)) {
        wl_registry_add_listener(registry, &registry_listener, &offers);
        if (wl_display_roundtrip(display) < 0) offers = {};
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offers;
}

}  // namespace velmaris::display

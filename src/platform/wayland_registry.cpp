// A look at the compositor's globals before Qt connects: one connection of its own and one round
// trip, closed again at once.
#include "platform/platform.h"

#include <wayland-client.h>

#include <cstring>

namespace velmaris::platform {
namespace {

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener{on_global, on_global_remove};

}  // namespace

bool compositor_offers_layer_shell() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;  // Qt says why, if it is to connect
    bool offered = false;
    if (wl_registry* registry = wl_display_get_registry(display)) {
        wl_registry_add_listener(registry, &registry_listener, &offered);
        if (wl_display_roundtrip(display) < 0) offered = false;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offered;
}

}  // namespace velmaris::platform

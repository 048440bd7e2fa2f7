// A pointer for compositors whose headless seat has none: a zwlr_virtual_pointer_v1 (sway and
// the other wlroots compositors) or KWin's org_kde_kwin_fake_input, which moves to places on the
// screen and presses.
//   wl-pointer WIDTH HEIGHT
// with the screen's size in pixels. The pointer is there from the start to the end of standard
// input, so that clients see their seat with a pointer before they are pointed at; each line
// of standard input holds steps, each one of
//   move X Y     to the point (X, Y) of the screen
//   glide X Y N  from where the last move left it, to (X, Y) in N even steps, none waited for
//   down | up    the left button
//   key CODE     a key pressed and released (a Linux key code: Tab 15, Space 57); KWin only
// Each step ends its pointer frame and is sent at once; once the compositor has read a line's
// steps, the tool answers "ok" (or the line's fault, and ends with status 2).
#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define LEFT_BUTTON 0x110  // BTN_LEFT of linux/input-event-codes.h

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct org_kde_kwin_fake_input* fake_input;
static struct wl_seat* seat;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int fail(const char* why) {
    fprintf(stderr, "wl-pointer: %s\n", why);
    return 2;
}

static int number(const char* text, long* value) {
    char* end;
    *value = strtol(text, &end, 10);
    return *text && !*end;
}

int main(int argc, char** argv) {
    long width, height;
    if (argc < 3 || !number(argv[1], &width) || !number(argv[2], &height) || width <= 0 ||
        height <= 0)
        return fail("usage: wl-pointer WIDTH HEIGHT, steps on standard input");
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) return fail("no Wayland display (WAYLAND_DISPLAY)");
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager && !fake_input)
        return fail(
            "the compositor offers neither zwlr_virtual_pointer_manager_v1 nor "
            "org_kde_kwin_fake_input 4");
    struct zwlr_virtual_pointer_v1* pointer = NULL;
    if (manager)
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    else
        org_kde_kwin_fake_input_authenticate(fake_input, "wl-pointer", "the program's tests");

    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    long x = 0, y = 0;
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char* words[256];
        int count = 0;
        for (char* word = strtok(line, " \t\n"); word && count < 256; word = strtok(NULL, " \t\n"))
            words[count++] = word;
        for (int i = 0; i < count; ++i) {
            const char* step = words[i];
            long a, b, n = 1;
            if (strcmp(step, "move") == 0 || strcmp(step, "glide") == 0) {
                const int glide = strcmp(step, "glide") == 0;
                if (i + 2 + glide >= count || !number(words[i + 1], &a) ||
                    !number(words[i + 2], &b) || (glide && (!number(words[i + 3], &n) || n < 1)) ||
                    a < 0 || b < 0 || a >= width || b >= height)
                    return fail("move and glide take a point on the screen (and glide its steps)");
                i += 2 + glide;
                const long from_x = glide ? x : a, from_y = glide ? y : b;
                for (long k = 1; k <= n; ++k) {
                    x = from_x + (a - from_x) * k / n;
                    y = from_y + (b - from_y) * k / n;
                    if (pointer) {
                        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x,
                                                                (uint32_t)y, (uint32_t)width,
                                                                (uint32_t)height);
                        zwlr_virtual_pointer_v1_frame(pointer);
                    } else {
                        org_kde_kwin_fake_input_pointer_motion_absolute(
                            fake_input, wl_fixed_from_int((int)x), wl_fixed_from_int((int)y));
                    }
                    wl_display_flush(display);
                }
            } else if (strcmp(step, "down") == 0 || strcmp(step, "up") == 0) {
                const uint32_t state = strcmp(step, "down") == 0 ? WL_POINTER_BUTTON_STATE_PRESSED
                                                                 : WL_POINTER_BUTTON_STATE_RELEASED;
                if (pointer) {
                    zwlr_virtual_pointer_v1_button(pointer, now_ms(), LEFT_BUTTON, state);
                    zwlr_virtual_pointer_v1_frame(pointer);
                } else {
                    org_kde_kwin_fake_input_button(fake_input, LEFT_BUTTON, state);
                }
                wl_display_flush(display);
            } else if (strcmp(step, "key") == 0) {
                if (!fake_input || i + 1 >= count || !number(words[i + 1], &a) || a <= 0)
                    return fail("key takes a key code, and KWin's fake input");
                ++i;
                org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a,
                                                     WL_KEYBOARD_KEY_STATE_PRESSED);
                org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a,
                                                     WL_KEYBOARD_KEY_STATE_RELEASED);
                wl_display_flush(display);
            } else {
                fprintf(stderr, "wl-pointer: unknown step \"%s\"\n", step);
                return 2;
            }
        }
        if (wl_display_roundtrip(display) < 0) return fail("the compositor went away");
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_roundtrip(display);
    if (pointer) zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

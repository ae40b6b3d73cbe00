// bottom_panel HEIGHT READY_FILE: a panel along the foot of the X server's first screen, as
// a desktop's task bar is: a dock window that reserves HEIGHT pixels of the screen
// (_NET_WM_STRUT_PARTIAL). Creates READY_FILE once the window manager has taken the strip
// out of its work area (_NET_WORKAREA), then stays until it is ended.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the window manager's work area for the first desktop is the screen less the strip.
bool stripReserved(xcb_connection_t* c, xcb_window_t root, xcb_atom_t workArea, uint32_t width,
                   uint32_t height) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, workArea, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) return false;
    const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return area[0] == 0 && area[1] == 0 && area[2] == width && area[3] == height;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HEIGHT READY_FILE\n", argv[0]);
        return 2;
    }
    const uint32_t strip = static_cast<uint32_t>(std::atoi(argv[1]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bottom_panel: no X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t width = screen->width_in_pixels;
    const uint32_t height = screen->height_in_pixels;
    if (strip == 0 || strip >= height) {
        std::fprintf(stderr, "bottom_panel: no room for a %s-pixel panel\n", argv[1]);
        return 2;
    }

    // Told of every change to the work area, so that none between a look and a wait is missed.
    const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootEvents);

    const xcb_window_t panel = xcb_generate_id(c);
    const uint32_t background = screen->black_pixel;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, 0, static_cast<int16_t>(height - strip),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(strip), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    // left, right, top, bottom, then each edge's first and last pixel along it.
    const uint32_t strut[12] = {0, 0, 0, strip, 0, 0, 0, 0, 0, 0, 0, width - 1};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    const uint32_t everyDesktop = 0xFFFFFFFF; // a panel stays when the operator changes desktops
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everyDesktop);
    xcb_map_window(c, panel);
    xcb_flush(c);

    const xcb_atom_t workArea = atom(c, "_NET_WORKAREA");
    while (!stripReserved(c, screen->root, workArea, width, height - strip)) {
        const Reply<xcb_generic_event_t> event(xcb_wait_for_event(c));
        if (!event) {
            std::fprintf(stderr, "bottom_panel: the X server went away\n");
            return 1;
        }
    }
    if (std::FILE* f = std::fopen(argv[2], "w")) {
        std::fclose(f);
    } else {
        std::perror(argv[2]);
        return 1;
    }
    // The strip is reserved while the window lives: until this program is ended.
    while (const Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
    }
    xcb_disconnect(c);
    return 0;
}

// X11's headers come in through SDL's window-system header, with macros that would spoil any
// source compiled after this one in a batch: it is compiled alone.
#include "Support/ShownWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace GAME {

namespace {

// Searches each depth of each screen, since an image reply names its visual only by id. The result
// points into the connection's setup data, so it must not be used after xcb_disconnect.
const xcb_visualtype_t* FindShownWindowVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth))
            for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == id)
                    return visual.data;
    return nullptr;
}

int ShownWindowChannel(uint32_t pixel, uint32_t mask)
{
    // An empty mask has no set bit, and the loop below would never find one to stop at.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // For pixel 0x00336699 and mask 0x0000FF00 the shift is 8 and the result 0x66, or 102.
    return static_cast<int>((pixel & mask) >> shift);
}

} // namespace

XwdScreen ReadShownWindow(void* sdlWindow)
{
    XwdScreen shown;
    SDL_SysWMinfo info;
    // SDL checks this version to learn the layout of the structure, so it must be filled in before
    // the query.
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return shown;
    const auto window = static_cast<xcb_window_t>(info.info.x11.window);
    // A window id has meaning only on its own X server, so the new connection goes to the display
    // named in the environment.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        return shown;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        // A failed xcb_connect normally still returns a connection object, which has to be
        // released as well.
        if (connection != nullptr)
            xcb_disconnect(connection);
        return shown;
    }
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry != nullptr) {
        const int width = geometry->width;
        const int height = geometry->height;
        // The reply is null when the server refuses, for example for a window that is not
        // viewable. The visual then stays null and the size 0, so the test below fails.
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u),
            nullptr);
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_visualtype_t* visual =
            image != nullptr ? FindShownWindowVisual(setup, image->visual) : nullptr;
        const size_t bytes = image != nullptr ? static_cast<size_t>(xcb_get_image_data_length(image)) : 0;
        // 24 and 32 bits are held in 32 per pixel, in the server's byte order. OpenGL may take
        // a DirectColor visual, whose colour map is left at its identity ramp.
        const bool trueColour = visual != nullptr && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                                      visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
        // The exact size rules out row padding and keeps the four-byte steps in bounds: 640 by 480
        // needs 1228800 bytes. Nothing is stored in the result before this passes, so the caller
        // gets a full picture or an untouched one.
        if (trueColour &&
            (image->depth == 24 || image->depth == 32) && bytes == static_cast<size_t>(width) * height * 4) {
            const uint8_t* data = xcb_get_image_data(image);
            const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
            shown.width = width;
            shown.height = height;
            shown.rgb.reserve(static_cast<size_t>(width) * height * 3);
            for (size_t at = 0; at < bytes; at += 4) {
                // Bytes 99 66 33 00 from a server with the low byte first give 0x00336699, as do
                // 00 33 66 99 from the other kind. Widening before the shift keeps the top byte
                // out of an int's sign bit.
                const uint32_t pixel =
                    lsbFirst ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                   uint32_t(data[at + 3]) << 24
                             : uint32_t(data[at + 3]) | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 1]) << 16 |
                                   uint32_t(data[at]) << 24;
                shown.rgb.push_back(static_cast<uint8_t>(ShownWindowChannel(pixel, visual->red_mask)));
                shown.rgb.push_back(static_cast<uint8_t>(ShownWindowChannel(pixel, visual->green_mask)));
                shown.rgb.push_back(static_cast<uint8_t>(ShownWindowChannel(pixel, visual->blue_mask)));
            }
        }
        // XCB replies are allocated for the caller to free, and a null image is fine here. The
        // setup and visual belong to the connection and go with it.
        free(image);
        free(geometry);
    }
    xcb_disconnect(connection);
    return shown;
}

} // namespace GAME

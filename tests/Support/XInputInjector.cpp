/*
 * Drives a program through its X server by sending XTEST FakeInput requests laid out by hand. The
 * constructor connects, looks for the extension and copies the keyboard map once, so later changes
 * of layout go unnoticed. Key methods turn a symbol into a key code with that copy, and both
 * pointer and key methods send through Fake, which drops events when the extension is not usable.
 * The pauses sleep on the calling thread, so a test waits while input is played.
 */
#include "Support/XInputInjector.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace GAME {

namespace {

// The FakeInput request's event types and its minor opcode.
constexpr uint8_t kInjectKeyPress = 2;
constexpr uint8_t kInjectKeyRelease = 3;
constexpr uint8_t kInjectButtonPress = 4;
constexpr uint8_t kInjectButtonRelease = 5;
constexpr uint8_t kInjectMotionNotify = 6;
constexpr uint8_t kInjectFakeInput = 2;
// The X key symbol of the left Shift key, which Tap looks up like any other.
constexpr uint32_t kInjectShiftLeft = 0xffe1;

// Sent byte for byte, so the order and sizes of the fields are the protocol's and must not change.
struct InjectFakeInputRequest
{
    // xcb fills in this opcode, which the server assigns to the extension, and the length in
    // 4-byte units: 36 / 4 = 9.
    uint8_t majorOpcode = 0;
    uint8_t minorOpcode = kInjectFakeInput;
    uint16_t length = 0;
    uint8_t type = 0;
    uint8_t detail = 0;
    uint8_t pad0[2] = {};
    // A delay of 0 has the server act at once; the waiting is done by InjectPause.
    uint32_t time = 0;
    uint32_t root = 0;
    uint8_t pad1[8] = {};
    int16_t rootX = 0;
    int16_t rootY = 0;
    uint8_t pad2[7] = {};
    uint8_t deviceId = 0;
};
static_assert(sizeof(InjectFakeInputRequest) == 36, "the request's wire size");

// Not const, because xcb writes its own id for the extension over the 0 at first use.
xcb_extension_t injectTestExtension = {"XTEST", 0};

void InjectPause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

XInputInjector::XInputInjector(const std::string& display)
{
    int screenNumber = 0;
    connection = xcb_connect(display.c_str(), &screenNumber);
    // xcb_connect returns an object even on failure, and the destructor releases it. Returning
    // here leaves `usable` false and the key map empty, so nothing is sent and no key is found.
    if (xcb_connection_has_error(connection) != 0)
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    root = xcb_setup_roots_iterator(setup).data->root;
    // This reply belongs to xcb's cache and must not be freed, unlike the keyboard mapping below.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &injectTestExtension);
    usable = extension != nullptr && extension->present != 0;

    firstCode = setup->min_keycode;
    // Both ends count: codes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, firstCode, static_cast<uint8_t>(count)), nullptr);
    if (mapping != nullptr) {
        symbolsPerCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        // The symbols lie inside the reply, so they are copied before it is freed.
        keySymbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping));
        std::free(mapping);
    }
}

XInputInjector::~XInputInjector()
{
    if (connection != nullptr)
        xcb_disconnect(connection);
}

void XInputInjector::MoveTo(int x, int y)
{
    // Detail 0 makes the position absolute rather than relative.
    Fake(kInjectMotionNotify, 0, x, y);
    lastX = x;
    lastY = y;
}

void XInputInjector::Click(int x, int y)
{
    MoveTo(x, y);
    // Gives the program time to notice the pointer before the button goes down.
    InjectPause(150);
    Fake(kInjectButtonPress, 1, x, y);
    InjectPause(120);
    Fake(kInjectButtonRelease, 1, x, y);
}

void XInputInjector::Press(int x, int y)
{
    MoveTo(x, y);
    InjectPause(150);
    Fake(kInjectButtonPress, 1, x, y);
}

void XInputInjector::Release()
{
    // Uses the position from the latest MoveTo, so Press, some moves and Release make a drag.
    Fake(kInjectButtonRelease, 1, lastX, lastY);
}

// Searches only the first two symbols of each key, plain and shifted. `shifted` is left alone when
// nothing matches.
uint8_t XInputInjector::KeyCodeFor(uint32_t keySymbol, bool& shifted) const
{
    if (symbolsPerCode == 0)
        return 0;
    // The map holds one row per key code. With firstCode 8 and 7 symbols per code, index 211 is
    // row 30, column 1: code 38 with Shift.
    const std::size_t codes = keySymbols.size() / symbolsPerCode;
    // The unshifted symbol of any key first, so that 'a' is never typed as Shift+'A'.
    for (int column : {0, 1})
        for (std::size_t code = 0; code < codes && column < symbolsPerCode; ++code)
            if (keySymbols[code * symbolsPerCode + column] == keySymbol) {
                shifted = column == 1;
                return static_cast<uint8_t>(firstCode + code);
            }
    // 0 can mean "none", since X key codes start at 8.
    return 0;
}

// True says that a key was found, not that the server received it. Shift goes down before the key
// and up after it, so that it covers the whole stroke.
bool XInputInjector::Tap(uint32_t keySymbol)
{
    bool shifted = false;
    const uint8_t code = KeyCodeFor(keySymbol, shifted);
    if (code == 0)
        return false;
    bool unused = false;
    const uint8_t shift = shifted ? KeyCodeFor(kInjectShiftLeft, unused) : 0;
    if (shift != 0)
        Fake(kInjectKeyPress, shift, lastX, lastY);
    Fake(kInjectKeyPress, code, lastX, lastY);
    InjectPause(40);
    Fake(kInjectKeyRelease, code, lastX, lastY);
    if (shift != 0)
        Fake(kInjectKeyRelease, shift, lastX, lastY);
    InjectPause(40);
    return true;
}

// Presses the key alone, even when the symbol needs Shift.
bool XInputInjector::KeyDown(uint32_t keySymbol)
{
    bool shifted = false;
    const uint8_t code = KeyCodeFor(keySymbol, shifted);
    if (code == 0)
        return false;
    Fake(kInjectKeyPress, code, lastX, lastY);
    InjectPause(40);
    return true;
}

bool XInputInjector::KeyUp(uint32_t keySymbol)
{
    bool shifted = false;
    const uint8_t code = KeyCodeFor(keySymbol, shifted);
    if (code == 0)
        return false;
    Fake(kInjectKeyRelease, code, lastX, lastY);
    InjectPause(40);
    return true;
}

// Characters before the failing one have already been typed by then. Bytes above 0x7e are refused
// whether char is signed or not, and empty text succeeds.
bool XInputInjector::Type(const std::string& text)
{
    // Printable ASCII characters are their own key symbols.
    for (char c : text)
        if (c < 0x20 || c > 0x7e || !Tap(static_cast<uint8_t>(c)))
            return false;
    return true;
}

void XInputInjector::Fake(uint8_t type, uint8_t detail, int x, int y)
{
    if (!usable)
        return;
    InjectFakeInputRequest request;
    request.type = type;
    request.detail = detail;
    request.root = root;
    // The protocol carries coordinates as 16-bit values.
    request.rootX = static_cast<int16_t>(x);
    request.rootY = static_cast<int16_t>(y);
    // The 2 counts the request and the empty part after it; the final 1 marks a request without a
    // reply.
    static const xcb_protocol_request_t kind = {2, &injectTestExtension, kInjectFakeInput, 1};
    // xcb_send_request wants two spare parts before the request's own.
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    xcb_send_request(connection, 0, parts + 2, &kind);
    // Without the flush the request could sit in xcb's buffer during the pauses, and the timing
    // would be lost.
    xcb_flush(connection);
}

} // namespace GAME

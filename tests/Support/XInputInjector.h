#pragma once

// The X server's test input (the XTEST extension): pointer moves, button presses and key
// presses that the server handles as its own devices', so a program on that display receives
// them as any mouse's and keyboard's. Spoken through xcb's request interface, as the
// extension's own library would speak it.

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace GAME {

class XInputInjector
{
public:
    explicit XInputInjector(const std::string& display);
    ~XInputInjector();
    XInputInjector(const XInputInjector&) = delete;
    XInputInjector& operator=(const XInputInjector&) = delete;

    // False when the display cannot be reached or lacks the extension: nothing is sent then.
    bool IsUsable() const { return usable; }

    // Screen points.
    void MoveTo(int x, int y);
    // A left click at the screen point: there, pressed, held a moment, released.
    void Click(int x, int y);
    // The left button pressed at the screen point and held there (the pointer may move on) until
    // Release.
    void Press(int x, int y);
    void Release();
    // A key pressed and released, by its X key symbol (0x61 'a', 0xff0d Return ...); with Shift
    // held when the symbol is only the key's shifted one. False when no key gives the symbol.
    bool Tap(uint32_t keySymbol);
    // A key held down until its KeyUp, by its X key symbol; false when no key gives the symbol.
    bool KeyDown(uint32_t keySymbol);
    bool KeyUp(uint32_t keySymbol);
    // Printable ASCII typed key by key; false at the first character no key gives.
    bool Type(const std::string& text);

    static constexpr uint32_t kReturn = 0xff0d;
    static constexpr uint32_t kEscape = 0xff1b;
    static constexpr uint32_t kBackSpace = 0xff08;
    static constexpr uint32_t kAltLeft = 0xffe9;

private:
    void Fake(uint8_t type, uint8_t detail, int x, int y);
    // The key code giving the symbol and whether Shift is needed; code 0 when none does.
    uint8_t KeyCodeFor(uint32_t keySymbol, bool& shifted) const;

    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    bool usable = false;
    int lastX = 0;
    int lastY = 0;
    // The server's keyboard map: symbolsPerCode symbols for each code from firstCode on.
    uint8_t firstCode = 0;
    uint8_t symbolsPerCode = 0;
    std::vector<uint32_t> keySymbols;
};

} // namespace GAME

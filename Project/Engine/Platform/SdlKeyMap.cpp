#include "Engine/Platform/SdlKeyMap.h"

#include <SDL.h>

#include <array>

namespace GAME {

namespace {

struct KeyPair
{
    SDL_Scancode scancode;
    uint32_t key;
};

// Where two scancodes share a key, the first listed is the way back.
constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 84},
    {SDL_SCANCODE_F11, 85},
    {SDL_SCANCODE_F12, 86},
    {SDL_SCANCODE_F13, 87},
    {SDL_SCANCODE_F14, 88},
    {SDL_SCANCODE_F15, 89},
    {SDL_SCANCODE_INTERNATIONAL2, 90}, // Katakana/Hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 91}, // Ro, Brazilian /?
    {SDL_SCANCODE_INTERNATIONAL4, 92}, // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, 93}, // Muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 94}, // Yen
    {SDL_SCANCODE_KP_COMMA, 95},       // Brazilian keypad period
    {SDL_SCANCODE_KP_EQUALS, 96},
    {SDL_SCANCODE_AUDIOPREV, 97},
    {SDL_SCANCODE_LANG2, 101}, // Hanja/Kanji
    {SDL_SCANCODE_STOP, 102},
    {SDL_SCANCODE_AUDIONEXT, 105},
    {SDL_SCANCODE_KP_ENTER, 106},
    {SDL_SCANCODE_RCTRL, 107},
    {SDL_SCANCODE_MUTE, 108},
    {SDL_SCANCODE_AUDIOMUTE, 108},
    {SDL_SCANCODE_CALCULATOR, 109},
    {SDL_SCANCODE_AUDIOPLAY, 110},
    {SDL_SCANCODE_AUDIOSTOP, 111},
    {SDL_SCANCODE_VOLUMEDOWN, 112},
    {SDL_SCANCODE_VOLUMEUP, 113},
    {SDL_SCANCODE_AC_HOME, 114},
    {SDL_SCANCODE_KP_DIVIDE, 116},
    {SDL_SCANCODE_PRINTSCREEN, 117},
    {SDL_SCANCODE_SYSREQ, 117},
    {SDL_SCANCODE_RALT, 118},
    {SDL_SCANCODE_PAUSE, 119},
    {SDL_SCANCODE_HOME, 120},
    {SDL_SCANCODE_UP, 121},
    {SDL_SCANCODE_PAGEUP, 122},
    {SDL_SCANCODE_LEFT, 123},
    {SDL_SCANCODE_RIGHT, 124},
    {SDL_SCANCODE_END, 125},
    {SDL_SCANCODE_DOWN, 126},
    {SDL_SCANCODE_PAGEDOWN, 127},
    {SDL_SCANCODE_INSERT, 128},
    {SDL_SCANCODE_DELETE, 129},
    {SDL_SCANCODE_LGUI, 130},
    {SDL_SCANCODE_RGUI, 131},
    {SDL_SCANCODE_APPLICATION, 132},
    {SDL_SCANCODE_POWER, 133},
    {SDL_SCANCODE_SLEEP, 134},
    {SDL_SCANCODE_AC_SEARCH, 136},
    {SDL_SCANCODE_AC_BOOKMARKS, 137},
    {SDL_SCANCODE_AC_REFRESH, 138},
    {SDL_SCANCODE_AC_STOP, 139},
    {SDL_SCANCODE_AC_FORWARD, 140},
    {SDL_SCANCODE_AC_BACK, 141},
    {SDL_SCANCODE_COMPUTER, 142},
    {SDL_SCANCODE_MAIL, 143},
    {SDL_SCANCODE_MEDIASELECT, 144},
};

constexpr uint32_t kKeyCodeCount = 148;

struct KeyTables
{
    std::array<uint8_t, SDL_NUM_SCANCODES> keyByScancode{};
    std::array<uint16_t, kKeyCodeCount> scancodeByKey{};

    KeyTables()
    {
        for (const KeyPair& pair : kKeyPairs) {
            keyByScancode[pair.scancode] = static_cast<uint8_t>(pair.key);
            if (scancodeByKey[pair.key] == 0)
                scancodeByKey[pair.key] = static_cast<uint16_t>(pair.scancode);
        }
    }
};

const KeyTables& GetKeyTables()
{
    static const KeyTables tables;
    return tables;
}

} // namespace

uint32_t SdlScancodeToKeyCode(int scancode)
{
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return GetKeyTables().keyByScancode[scancode];
}

int KeyCodeToSdlScancode(uint32_t key)
{
    if (key >= kKeyCodeCount)
        return SDL_SCANCODE_UNKNOWN;
    return GetKeyTables().scancodeByKey[key];
}

} // namespace GAME

/*
 * Translates between keyboard scan codes and engine key codes, fills in the event types' text and
 * button conversions, and creates and destroys input devices. Codes up to 83 map to themselves;
 * the rest go through one table, from which the reverse lookup is built, so the two directions
 * cannot disagree. Create wraps a back end, SdlInput by default, in a PlatformInputDevice.
 */
#include "Engine/Display/InputDevice.h"

#include <array>

#include "Engine/Display/PlatformInputDevice.h"
#include "Engine/Display/SdlInput.h"

namespace GAME {

namespace {

// Scan codes of engine keys 84 to 144, in key-code order.
constexpr std::array<uint8_t, kKeyLastKeyboard - kKeyLastClassic> kExtraScanCodes = {
    0x56, 0x57, 0x58, 0x64, 0x65, 0x66, 0x70, 0x73, 0x79, 0x7B, // 84 - 93
    0x7D, 0x7E, 0x8D, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, // 94 - 103
    0x97, 0x99, 0x9C, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xAE, 0xB0, // 104 - 113
    0xB2, 0xB3, 0xB5, 0xB7, 0xB8, 0xC5, 0xC7, 0xC8, 0xC9, 0xCB, // 114 - 123
    0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC, 0xDD, 0xDE, // 124 - 133
    0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, // 134 - 143
    0xED,                                                       // 144
};

std::array<uint8_t, 256> MakeKeyCodesByScanCode()
{
    // Starts as all zeros, so a scan code that no key claims yields kKeyNone.
    std::array<uint8_t, 256> keys{};
    for (uint32_t key = 1; key <= kKeyLastClassic; ++key)
        keys[key] = static_cast<uint8_t>(key);
    for (uint32_t i = 0; i < kExtraScanCodes.size(); ++i)
        keys[kExtraScanCodes[i]] = static_cast<uint8_t>(kKeyLastClassic + 1 + i);
    return keys;
}

// Filled at start-up, so initialisers of globals in other source files must not rely on
// ScanCodeToKeyCode.
const std::array<uint8_t, 256> kKeyCodesByScanCode = MakeKeyCodesByScanCode();

} // namespace

uint32_t KeyCodeToScanCode(uint32_t key)
{
    if (key == kKeyNone || key > kKeyLastKeyboard)
        return 0;
    if (key <= kKeyLastClassic)
        return key;
    return kExtraScanCodes[key - kKeyLastClassic - 1];
}

uint32_t ScanCodeToKeyCode(uint32_t scanCode)
{
    return scanCode < kKeyCodesByScanCode.size() ? kKeyCodesByScanCode[scanCode] : 0;
}

std::u16string InputDevice::ButtonEvent::GetText() const
{
    int length = 0;
    // The length limit matters: a text of exactly ten units has no terminating zero.
    while (length < kTextLength && text[length] != 0)
        ++length;
    return std::u16string(text, text + length);
}

void InputDevice::ButtonEvent::SetText(const std::u16string& newText)
{
    // Writes all ten units, so nothing of a longer earlier text remains.
    for (int i = 0; i < kTextLength; ++i)
        text[i] = i < static_cast<int>(newText.size()) ? newText[i] : u'\0';
}

void InputDevice::MouseEvent::ConvertToButtonEvent(ButtonEvent& out) const
{
    out.caps = caps;
    out.shift = shift;
    out.alt = alt;
    out.ctrl = ctrl;
    switch (type) {
    case TypeMiddleDown:
        out.key = kKeyMiddleMouse;
        out.released = 0;
        break;
    case TypeMiddleUp:
        out.key = kKeyMiddleMouse;
        out.released = 1;
        break;
    // Wheel steps have no matching release: each gives a press only.
    case TypeWheelUp:
        out.key = kKeyWheelUp;
        out.released = 0;
        break;
    case TypeWheelDown:
        out.key = kKeyWheelDown;
        out.released = 0;
        break;
    default:
        break;
    }
}

InputDevice* InputDevice::Create()
{
    return Create(std::make_unique<SdlInput>());
}

InputDevice* InputDevice::Create(std::unique_ptr<InputBackend> backend)
{
    if (!backend)
        return nullptr;
    // The caller owns the returned device and ends it with Destroy, which also nulls the caller's
    // pointer.
    return new PlatformInputDevice(std::move(backend));
}

void InputDevice::Destroy(InputDevice*& device)
{
    delete device;
    device = nullptr;
}

} // namespace GAME

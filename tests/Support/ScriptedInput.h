#pragma once

#include <map>
#include <utility>

#include "Engine/Platform/InputBackend.h"

namespace GAME {

// An input back end that replays what a test sets up: the state fields are
// read as they stand at each read, the queued records are handed out once.
// Counts the calls that change the devices.
class ScriptedInput : public InputBackend
{
public:
    bool Open(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize) override;
    void Close() override;
    bool Acquire() override;
    void Unacquire() override;
    bool ReadKeyState(InputKeyState& state) override;
    uint8_t GetLockKeyState(uint32_t key) override;
    bool ReadKeyRecords(std::vector<InputKeyRecord>& records) override;
    bool ReadMouseState(InputMouseState& state) override;
    bool ReadMouseRecords(std::vector<InputMouseRecord>& records, bool& overflowed) override;
    InputWindowState GetWindowState() override { return windowState; }
    bool GetCursorPosition(float& x, float& y) override;
    bool AreMouseButtonsSwapped() override { return buttonsSwapped; }
    std::u16string ComposeDeadKey(uint32_t deadKey, const std::u16string& text) override;
    bool GetKeyName(uint32_t key, std::u16string& name) override;
    AccessibilityKeys GetAccessibilityKeys() override { return accessibilityKeys; }
    void SetAccessibilityKeys(const AccessibilityKeys& keys) override { accessibilityKeys = keys; }

    // Queueing helpers.
    void PressKey(uint32_t key, const std::u16string& text = std::u16string());
    void ReleaseKey(uint32_t key, const std::u16string& text = std::u16string());
    void PressDeadKey(uint32_t key);
    void PressButton(int button);
    void ReleaseButton(int button);
    void TurnWheel(int amount);

    // Set by the test.
    bool openSucceeds = true;
    bool acquireSucceeds = true;
    bool keyStateReadSucceeds = true;
    InputKeyState keyState{};
    // Caps, Num and Scroll Lock as the system keeps them.
    std::map<uint32_t, uint8_t> lockKeyStates;
    std::vector<InputKeyRecord> keyRecords;
    InputMouseState mouseState;
    std::vector<InputMouseRecord> mouseRecords;
    bool mouseOverflowed = false;
    InputWindowState windowState{true, true, false};
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    bool buttonsSwapped = false;
    // (dead key, text) -> composed text; anything else stays as typed.
    std::map<std::pair<uint32_t, std::u16string>, std::u16string> compositions;
    std::map<uint32_t, std::u16string> keyNames;
    AccessibilityKeys accessibilityKeys;

    // Observed.
    bool isOpen = false;
    bool acquired = false;
    int acquireCalls = 0;
    int closeCalls = 0;
};

} // namespace GAME

#pragma once

#include <array>
#include <mutex>

#include "Engine/Platform/InputBackend.h"

struct SDL_Window;
union SDL_Event;

namespace GAME {

// Keyboard and mouse through SDL. SDL keeps one event queue, which the
// window's message pump empties; this back end watches the events as they
// enter the queue and buffers the keyboard and mouse changes addressed to
// its window, so pumping in either place loses nothing.
//
// Text comes from SDL's text events, composed by the system (dead keys
// included); Enter, Backspace, Tab and Escape type their control
// characters. Wheel steps count 120 per notch. Auto-repeat is not a change
// of the key and is not buffered.
class SdlInput : public InputBackend
{
public:
    SdlInput() = default;
    ~SdlInput() override;

    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    bool Open(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize) override;
    void Close() override;
    bool Acquire() override;
    void Unacquire() override;
    bool ReadKeyState(InputKeyState& state) override;
    uint8_t GetLockKeyState(uint32_t key) override;
    bool ReadKeyRecords(std::vector<InputKeyRecord>& records) override;
    bool ReadMouseState(InputMouseState& state) override;
    bool ReadMouseRecords(std::vector<InputMouseRecord>& records, bool& overflowed) override;
    InputWindowState GetWindowState() override;
    bool GetCursorPosition(float& x, float& y) override;
    bool AreMouseButtonsSwapped() override;
    std::u16string ComposeDeadKey(uint32_t deadKey, const std::u16string& text) override;
    bool GetKeyName(uint32_t key, std::u16string& name) override;
    AccessibilityKeys GetAccessibilityKeys() override;
    void SetAccessibilityKeys(const AccessibilityKeys& keys) override;

    // Called for every event entering SDL's queue, from the thread that
    // queues it.
    void OnEvent(const SDL_Event& event);

private:
    bool IsForMyWindow(uint32_t eventWindowId) const;
    // Null when there is none or it is gone.
    SDL_Window* GetWindow() const;
    void OnKey(const SDL_Event& event);
    void OnText(const SDL_Event& event);
    void AddMouseRecord(const InputMouseRecord& record);

    bool hasWindow = false;
    uint32_t windowId = 0;
    bool open = false;
    bool watching = false;
    unsigned keyboardBufferSize = 0;
    unsigned mouseBufferSize = 0;

    std::mutex lock;
    bool acquired = false;
    std::vector<InputKeyRecord> keyRecords;
    bool lastKeyRecordTakesText = false;
    std::vector<InputMouseRecord> mouseRecords;
    bool mouseOverflowed = false;
    int wheelMovement = 0;
    // What each key typed when last pressed, for its release.
    std::array<std::u16string, 256> pressedText;
    AccessibilityKeys accessibilityKeys;
};

} // namespace GAME

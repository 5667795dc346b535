#pragma once

#include <memory>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Platform/InputBackend.h"

namespace GAME {

// The input device over a platform back end: builds the frame's key and
// mouse events from the back end's state and buffered changes.
class PlatformInputDevice : public InputDevice
{
public:
    // Reads the user's accessibility settings from the back end.
    explicit PlatformInputDevice(std::unique_ptr<InputBackend> backend);
    // Releases the devices and puts the user's accessibility settings back.
    ~PlatformInputDevice() override;

    PlatformInputDevice(const PlatformInputDevice&) = delete;
    PlatformInputDevice& operator=(const PlatformInputDevice&) = delete;

    bool Initialize(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize) override;
    void Update() override;
    bool IsKeyDown(uint32_t key) const override;
    int GetNumButtonEvents() const override;
    ButtonEvent GetButtonEvent(int index) const override;
    int GetNumMouseEvents() const override;
    MouseEvent GetMouseEvent(int index) const override;
    bool GetKeyName(uint32_t key, std::u16string& name) const override;
    void SetSystemKeyHandling(bool enable) override;
    void SetMouseScale(float x, float y) override;
    void Activate() override;
    void Deactivate() override;

    float GetMouseScaleX() const { return mouseScaleX; }
    float GetMouseScaleY() const { return mouseScaleY; }
    bool IsActive() const { return !inactive; }

    // The process-wide keyboard filter that keeps the Windows keys from the
    // system (so that they do not open its menus over the game): in place
    // while an active device exists, and effective while the system-key flag
    // is set (the initial state). The engine's own key state and events
    // still see the keys.
    static bool IsKeyboardFilterInstalled();
    static bool IsSystemKeyBlockSet();
    // Whether the filter keeps this key from the system now.
    static bool IsKeptFromSystem(uint32_t key);

private:
    void ReadKeyboard(std::vector<InputKeyRecord>& records);
    void ReadMouse(std::vector<InputMouseRecord>& records);
    void UpdateModifiers();
    void BuildMouseEvents(const std::vector<InputMouseRecord>& records);
    void BuildButtonEvents(const std::vector<InputKeyRecord>& records);
    MouseEvent MakeMouseEvent(int type) const;

    std::unique_ptr<InputBackend> backend;
    bool opened = false;
    // Set once Initialize has succeeded; a device that failed stays silent.
    bool initialized = false;
    // Whether this device counts among the initialised devices.
    bool counted = false;

    InputKeyState keyState{};
    // Physical mouse buttons 0 to 2 held, as the buffered changes tell.
    bool held[3] = {};
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    int wheelTotal = 0;
    bool left = false;
    bool right = false;
    bool middle = false;
    bool caps = false;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool buttonsSwapped = false;
    float mouseScaleX = 1.0f;
    float mouseScaleY = 1.0f;
    bool inactive = true;

    std::vector<ButtonEvent> buttonEvents;
    std::vector<MouseEvent> mouseEvents;
    // Dead keys waiting for the key they change.
    std::vector<uint32_t> deadKeys;
    AccessibilityKeys userAccessibilityKeys;
};

} // namespace GAME

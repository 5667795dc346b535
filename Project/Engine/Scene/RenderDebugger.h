#pragma once

#include <string>

#include "Engine/Core/Timer.h"
#include "Engine/Display/DisplayWidget.h"

namespace GAME {

class InputDevice;

// The engine's overlay for examining a frame: frame rate, faces, free video
// memory, what the device drew last and its own debug lines; the frame can
// be cut off after any number of draw calls (slider, bracket keys) and the
// device's debug modes switched by key. Everything reaches the device
// through its debug operations; each render first puts them back to
// normal, so a hidden overlay leaves the frame untouched.
class RenderDebugger : public DisplayWidget
{
public:
    // A horizontal bar with a 15-pixel knob for a value from 0 to maximum.
    struct Slider
    {
        static constexpr float kKnobWidth = 15.0f;

        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        unsigned value = 0;
        unsigned maximum = 0;
        bool dragging = false;

        float GetKnobPosition() const;
        void Draw(GraphicsCanvas& canvas) const;
        // A press on the knob starts a drag, a release ends it, moves while
        // dragging set the value; true when the event was used.
        bool HandleMouseEvent(const InputDevice::MouseEvent& event);
    };

    // Key codes.
    static constexpr uint32_t kStepDownKey = 26;
    static constexpr uint32_t kStepUpKey = 27;
    static constexpr uint32_t kLimitZeroKey = 120;
    static constexpr uint32_t kLimitAllKey = 125;
    static constexpr uint32_t kFastRepeatKey = 42;
    static constexpr uint32_t kAlphaKey = 30;
    static constexpr uint32_t kPixelShadersKey = 25;
    static constexpr uint32_t kTexturesKey = 20;
    static constexpr uint32_t kCullPixelsKey = 46;
    static constexpr uint32_t kCullPrimitivesKey = 22;
    // No limit: every draw call.
    static constexpr unsigned kAllDrawCalls = ~0u;

    // Text in the engine's utility font style.
    RenderDebugger();
    explicit RenderDebugger(const std::string& styleName);
    ~RenderDebugger() override;

    void Update() override;
    void Render(GraphicsCanvas& canvas) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown; }
    // The keys held for stepping are read from this device (null: the
    // engine's).
    void SetInputDevice(InputDevice* device) { input = device; }

    unsigned GetDrawCallLimit() const { return limit; }
    float GetFramesPerSecond() const { return framesPerSecond; }
    float GetFacesPerSecond() const { return facesPerSecond; }
    const Slider& GetSlider() const { return slider; }

private:
    InputDevice* GetInput() const;

    bool shown = false;
    unsigned drawCallCount = 0;
    unsigned limit = kAllDrawCalls;
    std::string styleName;
    SystemTimer frameRateTimer;
    SystemTimer repeatTimer;
    unsigned frames = 0;
    float framesPerSecond = 0.0f;
    float facesPerSecond = 0.0f;
    long long facesAccumulated = 0;
    bool alpha = false;
    bool pixelShaders = false;
    bool textures = false;
    bool cullPixels = false;
    bool cullPrimitives = false;
    Slider slider;
    InputDevice* input = nullptr;
};

} // namespace GAME

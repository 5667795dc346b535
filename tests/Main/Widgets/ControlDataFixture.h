#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"

namespace GAME {

class GraphicsCanvas;
class MenuControl;
class ScriptedInput;

// An engine on the headless device over a data folder holding the pieces the
// front-end controls load, each a solid texture of a known size, the menu
// font (the tests' fixed-width font) and "DropBoxSkin.uis". System time runs
// on the test's clock; keys reach the controls through the engine's input
// device over a scripted back end.
class ControlDataFixture : public EngineFixture
{
protected:
    // Sizes of the pieces written.
    static constexpr int kScrollButtonSize = 16; // up and down buttons, square
    static constexpr int kThumbWidth = 12;
    static constexpr int kThumbHeight = 20;
    static constexpr int kFrameEdge = 4; // every drop-box area is 4 × 4
    static constexpr int kGemSize = 10;
    static constexpr int kSliderEndWidth = 4;
    static constexpr int kSliderHeight = 8;
    static constexpr int kArrowSize = 8;

    void SetUp() override;
    void TearDown() override;

    // A solid texture of that size in the data folder.
    void WriteTexture(const std::string& name, int width, int height, uint8_t red = 200, uint8_t green = 200,
                      uint8_t blue = 200);
    // The eight drop-box areas over one texture, all kFrameEdge square; the
    // names listed are left out.
    void WriteFrameSkin(const std::string& name, const std::vector<std::string>& leaveOut = {});

    // Moves the system clock on (one frame's time).
    void Tick(int milliseconds);
    GraphicsCanvas* Canvas();
    // What reached the device since the last ClearCalls.
    std::vector<NullDeviceCall> Shapes() const;
    // The texts fonts drew (measuring left out).
    std::vector<NullDeviceCall> TextDraws() const;
    void ClearCalls() const { control->ClearCalls(); }

    static InputDevice::MouseEvent Mouse(int type, float x, float y);
    // Presses (and, unless told otherwise, releases) a key through the input
    // device with the modifiers held, handing each event to the control;
    // whether the control took the press.
    bool Key(MenuControl& target, uint32_t key, const std::u16string& text = std::u16string(), bool shift = false,
             bool control = false, bool release = true);
    // Hands the key's release alone.
    void Release(MenuControl& target, uint32_t key);

    NullDeviceControl* control = nullptr;
    std::unique_ptr<FakeClock> clock;
    ScriptedInput* input = nullptr;
    InputDevice* device = nullptr;

private:
    std::vector<bool> Deliver(MenuControl& target);
};

} // namespace GAME

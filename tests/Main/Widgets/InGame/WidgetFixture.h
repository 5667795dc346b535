#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Vec2.h"
#include "TextTestFixture.h"

namespace GAME {

class ScriptedInput;
class UIWidget;

// The text fixture's engine with a scripted mouse, plain-colour textures and
// button sounds. Mouse actions go through the engine's input layer; the
// events of one input update are handed to the widgets as they come.
class WidgetFixture : public TextTestFixture
{
public:
    enum Button
    {
        NoButton,
        LeftDown,
        LeftUp,
        LeftClick,
    };

protected:
    static constexpr const char* kClickPak = "Records/Sounds/UI/Click.dbr";
    static constexpr const char* kReleasePak = "Records/Sounds/UI/Release.dbr";

    void SetUp() override;

    // The interface's text table: the number and text formats and these
    // "tag=text" lines; before Start.
    void Tags(const std::string& lines);

    // A texture file of one colour.
    void Texture(const std::string& name, int width, int height, uint8_t red = 200, uint8_t green = 200,
                 uint8_t blue = 200);
    // The mouse moved to (x, y), then the button action; the events of that
    // input update, the move first.
    std::vector<InputDevice::MouseEvent> Pointer(float x, float y, Button button = NoButton);
    // Every event of Pointer given to the widget at the offset.
    void PointerTo(UIWidget& widget, float x, float y, Button button = NoButton, const Vec2& offset = Vec2());
    int SoundsPlayed() const;
    // The triangle fans drawn since the last Clear.
    std::vector<std::vector<Vec2>> Fans() const;

    ScriptedInput* input = nullptr;
};

} // namespace GAME

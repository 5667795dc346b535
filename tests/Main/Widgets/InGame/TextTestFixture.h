#pragma once

#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullDevice.h"
#include "Support/TestFont.h"

namespace GAME {

// One text run a font drew: its top-left corner, the text and the colour.
struct DrawnText
{
    int x = 0;
    int y = 0;
    std::u16string text;
    unsigned color = 0;
};

// An engine on the headless device over a data folder holding the test font,
// with the text styles "Records/Test/Text16.dbr" (white, size 16),
// "Records/Test/Text8.dbr" (size 8) and "Records/Test/Red16.dbr" (red), and
// whatever records a test adds before Start.
class TextTestFixture : public EngineFixture
{
protected:
    static constexpr const char* kStyle16 = "Records/Test/Text16.dbr";
    static constexpr const char* kStyle8 = "Records/Test/Text8.dbr";
    static constexpr const char* kRedStyle = "Records/Test/Red16.dbr";
    // Size 20: every glyph 10 pixels wide.
    static constexpr const char* kStyle20 = "Records/Test/Text20.dbr";

    void SetUp() override;
    void TearDown() override;

    // Mounts the records and brings the engine up at the screen size.
    void Start(int width = 1024, int height = 768);

    GraphicsCanvas& Canvas();
    const GraphicsFont* TestFont();
    // What was drawn since the last Clear.
    std::vector<DrawnText> Texts() const;
    std::vector<NullDeviceCall> Shapes() const;
    void Clear() const;

    // A solid texture of that size in the data folder.
    void WriteTexture(const std::string& name, int width, int height, uint8_t red = 200, uint8_t green = 200,
                      uint8_t blue = 200);
    // The mouse events the engine's input layer makes of a move of the cursor
    // to (x, y) and, when asked, a press and release of the left button there.
    std::vector<InputDevice::MouseEvent> MouseAt(float x, float y, bool click = false);

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
};

} // namespace GAME

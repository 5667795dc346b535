/*
 * Brings up an engine on the null device for text tests and turns the device's recorded calls into
 * text runs and shapes. SetUp writes the font and the style records, and Start later mounts them,
 * so a test can add records of its own in between. Canvas, Texts, Shapes and Clear need a
 * successful Start, since they go through the engine or the device control it obtains. MouseAt
 * stands apart and makes its events with an input device of its own.
 */
#include "TextTestFixture.h"

#include <memory>

#include "Engine/Display/PlatformInputDevice.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/StyleManager.h"
#include "Support/NullCanvas.h"
#include "Support/ScriptedInput.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

void TextTestFixture::SetUp()
{
    // A fatal failure inside the base SetUp returns from that function alone; the macro makes this
    // one stop as well.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    WriteData(kTestFontFile, WriteTestFont());
    records.Record(kStyle16, TestFontStyle(16));
    records.Record(kStyle8, TestFontStyle(8));
    records.Record(kRedStyle, TestFontStyle(16, 1.0f, 0.0f, 0.0f));
    records.Record(kStyle20, TestFontStyle(20));
}

void TextTestFixture::TearDown()
{
    EngineFixture::TearDown();
}

void TextTestFixture::Start(int width, int height)
{
    // The data folder is added before the engine starts, as Initialize is handed this file system.
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    graphics.width = width;
    graphics.height = height;
    ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    // After the engine, which brings up its own record database.
    ASSERT_TRUE(records.Mount());
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // A missing style or font stops the test here, where the cause is plain, and not later as an
    // empty list of drawn texts.
    ASSERT_NE(StyleManager::Get()->FindStyle(kStyle16), nullptr) << "no style";
    ASSERT_NE(TestFont(), nullptr);
    // Drops the calls recorded during start-up, so that a test sees just its own drawing.
    Clear();
}

GraphicsCanvas& TextTestFixture::Canvas() { return *engine->GetGraphicsEngine()->GetCanvas(); }

const GraphicsFont* TextTestFixture::TestFont()
{
    const FontStyle* style = StyleManager::Get()->FindStyle(kStyle16);
    // Gives null when the style is not found, which Start checks for.
    return style != nullptr ? style->font : nullptr;
}

std::vector<DrawnText> TextTestFixture::Texts() const
{
    std::vector<DrawnText> texts;
    for (const NullDeviceCall& call : control->GetCalls())
    {
        const bool text = call.name == "Font::DrawText" || call.name == "Font::DrawTextW";
        // The size is tested before the values are read, because a shorter call has no format at 4
        // or colour at 5. Font calls with a format other than the drawing one are left out, so
        // they do not count as runs.
        if (!text || call.values.size() < 6 || static_cast<unsigned>(call.values[4]) != RenderFontFormatDraw)
            continue;
        texts.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1]), call.text,
                         static_cast<unsigned>(call.values[5])});
    }
    return texts;
}

std::vector<NullDeviceCall> TextTestFixture::Shapes() const { return ShapesOf(control); }

void TextTestFixture::Clear() const { control->ClearCalls(); }

void TextTestFixture::WriteTexture(const std::string& name, int width, int height, uint8_t red, uint8_t green,
                                   uint8_t blue)
{
    WriteData(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                    WriteSolidDds(width, height, red, green, blue, 255, false)}));
}

std::vector<InputDevice::MouseEvent> TextTestFixture::MouseAt(float x, float y, bool click)
{
    auto backend = std::make_unique<ScriptedInput>();
    // The device takes over the backend in the move, so a plain pointer is kept to script it. It
    // stays usable while the device lives, up to the end of this function.
    ScriptedInput* input = backend.get();
    PlatformInputDevice device(std::move(backend));
    device.Initialize(nullptr, 256, 256);
    input->cursorX = x;
    input->cursorY = y;
    if (click)
    {
        input->PressButton(0);
        input->ReleaseButton(0);
    }
    // The cursor and the buttons are set before this one Update, which gathers the move, the press
    // and the release together.
    device.Update();
    std::vector<InputDevice::MouseEvent> events;
    for (int i = 0; i < device.GetNumMouseEvents(); ++i)
        events.push_back(device.GetMouseEvent(i));
    return events;
}

} // namespace GAME

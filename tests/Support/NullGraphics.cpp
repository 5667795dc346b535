/*
 * Runs a whole graphics engine on the headless device so that tests can check the text it draws. A
 * test makes a font, ties it to a named style and draws through the engine's canvas; Texts and
 * TextDraws then read the result back from the device control's record. The fonts belong to this
 * object, while styles only point at them.
 */
#include "Support/NullGraphics.h"

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/StyleManager.h"
#include "Writers/FntWriter.h"

namespace GAME {

NullGraphics::NullGraphics(int width, int height)
{
    control = GetNullDevice();
    if (control == nullptr)
        return;
    control->Reset();
    GraphicsEngineSettings settings;
    settings.deviceName = "Null";
    settings.width = width;
    settings.height = height;
    EXPECT_TRUE(graphics.CreateDevice(nullptr, settings));
    EXPECT_TRUE(graphics.Initialize(nullptr, settings, nullptr));
    control->ClearCalls();
}

NullGraphics::~NullGraphics()
{
    // The styles point at fonts that go now.
    StyleManager::Destroy();
    fonts.clear();
    if (control != nullptr)
        control->Reset();
}

const GraphicsFont* NullGraphics::MakeFont(const std::u16string& codes, int advance, int lineHeight)
{
    const std::vector<uint8_t> bytes = WriteSolidFontFile(codes, static_cast<uint16_t>(advance),
                                                          static_cast<uint16_t>(lineHeight),
                                                          static_cast<uint16_t>(advance));
    auto font = std::make_unique<GraphicsFont>(nullptr, "Fonts/Test.fnt", &graphics);
    if (font->Initialize(bytes.data(), static_cast<int>(bytes.size())) != Resource::InitResultSuccess)
        return nullptr;
    fonts.push_back(std::move(font));
    // Drops the calls that loading the font made. Everything recorded earlier goes as well, so
    // make the fonts before the drawing a test wants to examine.
    if (control != nullptr)
        control->ClearCalls();
    return fonts.back().get();
}

FontStyle* NullGraphics::MakeStyle(const std::string& name, const GraphicsFont* font, int size)
{
    FontStyle* style = StyleManager::Get()->GetStyle(name);
    // The style keeps a plain pointer, so the font must live as long as the style is used; one
    // from MakeFont lasts until the destructor, which destroys the styles first.
    style->font = font;
    style->size = size;
    return style;
}

std::vector<NullDeviceCall> NullGraphics::TextDraws() const
{
    std::vector<NullDeviceCall> draws;
    if (control == nullptr)
        return draws;
    for (const NullDeviceCall& call : control->GetCalls())
    {
        const bool text = call.name == "Font::DrawText" || call.name == "Font::DrawTextW";
        // The fifth value holds the format. It must equal the draw format exactly, which leaves
        // out measuring calls, and the size check comes first so that a shorter record is passed
        // over.
        if (text && call.values.size() > 4 && static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
            draws.push_back(call);
    }
    return draws;
}

std::vector<std::u16string> NullGraphics::Texts() const
{
    std::vector<std::u16string> texts;
    for (const NullDeviceCall& call : TextDraws())
        texts.push_back(call.text);
    return texts;
}

} // namespace GAME

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Support/NullDevice.h"

namespace GAME {

struct FontStyle;

// A headless graphics engine of the given screen size with its canvas, for
// drawing text: fonts are made on its device straight from font files, and
// styles are given such a font. The device's record is emptied once all
// exists.
class NullGraphics
{
public:
    explicit NullGraphics(int width = 1024, int height = 768);
    ~NullGraphics();

    NullGraphics(const NullGraphics&) = delete;
    NullGraphics& operator=(const NullGraphics&) = delete;

    GraphicsEngine& GetEngine() { return graphics; }
    GraphicsCanvas& GetCanvas() { return *graphics.GetCanvas(); }
    NullDeviceControl* Control() const { return control; }

    // A font of solid glyphs (the codes, each `advance` pixels wide and
    // `lineHeight` high), alive as long as this object; null when the device
    // refused it.
    const GraphicsFont* MakeFont(const std::u16string& codes, int advance, int lineHeight);
    // The style of that record name, drawn with the font at the size.
    FontStyle* MakeStyle(const std::string& name, const GraphicsFont* font, int size);

    // The texts fonts drew (measuring left out), oldest first.
    std::vector<std::u16string> Texts() const;
    // The font calls that drew, narrow and wide, oldest first.
    std::vector<NullDeviceCall> TextDraws() const;

private:
    NullDeviceControl* control = nullptr;
    GraphicsEngine graphics;
    std::vector<std::unique_ptr<GraphicsFont>> fonts;
};

} // namespace GAME

#pragma once

#include <string>
#include <string_view>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

class GraphicsEngine;
class RenderDevice;
class RenderFont;

// A font file as a shared resource of the graphics engine: a device font made
// from the file's bytes. Text is split into runs at its inline colour ("^r")
// and style ("&b") codes; each run goes to the device font in one call, with
// an optional drop shadow drawn first.
class GraphicsFont : public Resource
{
public:
    // What ProcessCharacter says about a character.
    enum CharacterFlags : unsigned
    {
        // Draw the character.
        CharacterDraw = 1,
        // The character and the one after it are used up.
        CharacterTakesNext = 2,
        // The run ends before what follows (the colour or style changed).
        CharacterEndsRun = 4,
    };

    // Runs longer than this are cut: the device takes at most 511 characters.
    static constexpr size_t kMaxRunLength = 510;
    // The shadow's alpha against the text's.
    static constexpr float kShadowAlpha = 0.66f;
    // Bytes the font object itself counts for.
    static constexpr unsigned kObjectMemory = 96;

    // The font's device comes from the graphics engine; without one, that of
    // the engine's graphics engine when it loads.
    GraphicsFont(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics = nullptr);
    ~GraphicsFont() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override;

    // Draws the text at the position's top-left corner, or with format
    // RenderFontFormatMeasure only measures it; returns the advance in pixels
    // (0 without a device font).
    int RenderString(std::string_view text, const Rect& position, unsigned format, int size, const Color& color,
                     bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const;
    int RenderString(std::u16string_view text, const Rect& position, unsigned format, int size, const Color& color,
                     bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const;

    // Zero-terminated text; null is empty text.
    int RenderString(const char* text, const Rect& position, unsigned format, int size, const Color& color,
                     bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const;
    int RenderString(const char16_t* text, const Rect& position, unsigned format, int size, const Color& color,
                     bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const;

    // The advance of the text; draws nothing.
    int GetTextWidth(std::string_view text, int size, RenderFontStyle style) const;
    int GetTextWidth(std::u16string_view text, int size, RenderFontStyle style) const;
    int GetTextWidth(const char* text, int size, RenderFontStyle style) const;
    int GetTextWidth(const char16_t* text, int size, RenderFontStyle style) const;

    // The width of the widest line of a text. A line ends after '\n', after
    // "^n" or "^N" (both belong to it) and after a '^' followed by '0' (the
    // '0' starts the next line); each line is measured on its first 255
    // characters. 0 for empty text or a null font.
    static constexpr size_t kMaxMeasuredLineLength = 255;
    static int GetStringWidth(const GraphicsFont* font, std::u16string_view text, int size);
    static int GetStringWidth(const GraphicsFont* font, std::string_view text, int size);

    // Reads one character c (followed by `next`, 0 at the end) as text or as
    // the start of an inline code; a code changes the style or the colour's
    // red, green and blue. With the engine's character processing off every
    // character is drawn. Returns CharacterFlags.
    unsigned ProcessCharacter(char16_t c, char16_t next, RenderFontStyle& style, Color& color) const;

    // The colour of a code letter (either case); false for letters without
    // one.
    static bool GetCodeColor(char16_t letter, Color& color);

    // Null until loaded, and when the device refused the file.
    RenderFont* GetRenderFont() const { return renderFont; }

private:
    template <typename Char>
    static int MeasureLines(const GraphicsFont* font, std::basic_string_view<Char> text, int size);
    template <typename Char>
    int RenderRuns(std::basic_string_view<Char> text, const Rect& position, unsigned format, int size,
                   const Color& color, bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const;

    GraphicsEngine* graphics;
    // The device the font was made on, kept to destroy it there.
    RenderDevice* device = nullptr;
    RenderFont* renderFont = nullptr;
};

} // namespace GAME

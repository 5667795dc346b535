#pragma once

#include <string>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;

// The front-end's text label: a wide text in a font, size, colour and
// alignment (centre, centre at first), over an optional background texture
// whose size is the label's. A wrapped label draws each line at its own
// anchor point, 1.5 × the font size below the one before.
class MenuRichText : public MenuControl
{
public:
    // The text is the tag's localized text (none for a null tag); the font
    // is loaded for a non-empty name. wrapWidth -1 keeps the text one run.
    MenuRichText(MenuControl* parent, const char* textTag, const char* backgroundTextureName, const char* fontName,
                 float fontSize, const Color& colour, float x, float y, bool dropShadow, int wrapWidth,
                 int wrapHeightLimit);
    ~MenuRichText() override;

    void Render(GraphicsCanvas* canvas) override;

    void SetText(const std::u16string& value) { text = value; }
    const std::u16string& GetText() const { return text; }
    void SetTextAlignment(GraphicsCanvas::XAlignment x, GraphicsCanvas::YAlignment y);
    GraphicsCanvas::XAlignment GetXAlignment() const { return xAlignment; }
    GraphicsCanvas::YAlignment GetYAlignment() const { return yAlignment; }
    void SetMargin(int value) { margin = value; }
    // Unloads the background and loads the named one (none for null); the
    // label keeps its size.
    void SetBackgroundTexture(const char* name);
    // The text's width in the label's font and size; 0 without a font.
    float GetTextWidth() const;
    // The text's height at the label's size, lines one pixel apart; 0
    // without a font.
    float GetTextHeight() const;
    int GetWrapWidth() const { return wrapWidth; }
    int GetWrapHeightLimit() const { return wrapHeightLimit; }

private:
    const GraphicsTexture* backgroundTexture = nullptr;
    bool dropShadow;
    std::u16string text;
    int wrapWidth;
    int wrapHeightLimit;
    int margin = 0;
    GraphicsCanvas::XAlignment xAlignment = GraphicsCanvas::XAlignCenter;
    GraphicsCanvas::YAlignment yAlignment = GraphicsCanvas::YAlignCenter;
};

} // namespace GAME

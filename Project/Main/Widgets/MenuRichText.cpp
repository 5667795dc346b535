/*
 * Shows a text label over an optional background texture, either as one run or wrapped into lines.
 * The constructor fixes the screen rectangle from the parent's position and the texture's size,
 * looks up the tag and loads the font. Rendering draws the background first and then takes one of
 * two paths, which place the text differently: wrapped lines hang from the label's position, while
 * unwrapped text is aligned inside the rectangle.
 */
#include "Main/Widgets/MenuRichText.h"

#include <cmath>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Widgets/InGame/TextLayout.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

MenuRichText::MenuRichText(MenuControl* parent, const char* textTag, const char* backgroundTextureName,
                           const char* fontName, float fontSize_, const Color& colour_, float x, float y,
                           bool dropShadow, int wrapWidth, int wrapHeightLimit)
    : MenuControl(parent), dropShadow(dropShadow), wrapWidth(wrapWidth), wrapHeightLimit(wrapHeightLimit)
{
    colour = colour_;
    fontSize = fontSize_;
    if (backgroundTextureName != nullptr && backgroundTextureName[0] != '\0' && MenuGraphics() != nullptr)
        backgroundTexture = MenuGraphics()->LoadTexture(backgroundTextureName);
    float width = 0.0f;
    float height = 0.0f;
    if (backgroundTexture != nullptr) {
        width = static_cast<float>(backgroundTexture->GetWidth());
        height = static_cast<float>(backgroundTexture->GetHeight());
    }
    // With a parent at (320, 375), an offset of (280, 60) gives (600, 435). Without a background
    // the size is 0 by 0, so centring leaves the text at that point.
    rect = Rect(x + (parent != nullptr ? parent->GetPosition().x : 0.0f),
                y + (parent != nullptr ? parent->GetPosition().y : 0.0f), width, height);
    if (textTag != nullptr) {
        LocalizationManager* localization = LocalizationManager::Instance();
        // A null result leaves the text empty, and nothing but the background is drawn.
        const char16_t* localized = localization != nullptr ? localization->Localize(textTag) : nullptr;
        if (localized != nullptr)
            text = localized;
    }
    LoadFont(fontName);
}

MenuRichText::~MenuRichText()
{
    if (backgroundTexture != nullptr && MenuGraphics() != nullptr)
        MenuGraphics()->UnloadTexture(backgroundTexture);
}

void MenuRichText::SetTextAlignment(GraphicsCanvas::XAlignment x, GraphicsCanvas::YAlignment y)
{
    xAlignment = x;
    yAlignment = y;
}

void MenuRichText::SetBackgroundTexture(const char* name)
{
    GraphicsEngine* graphics = MenuGraphics();
    if (graphics == nullptr)
        return;
    // The old texture is released before its pointer is overwritten, or it could no longer be
    // unloaded. The rectangle keeps its size, so a new texture is stretched to the old one's area.
    // A null or empty name just removes the background.
    if (backgroundTexture != nullptr)
        graphics->UnloadTexture(backgroundTexture);
    backgroundTexture = nullptr;
    if (name != nullptr && name[0] != '\0')
        backgroundTexture = graphics->LoadTexture(name);
}

float MenuRichText::GetTextWidth() const
{
    if (font == nullptr)
        return 0.0f;
    // Measures the text without regard to the wrap width, with the size cut to a whole number as
    // in rendering.
    return static_cast<float>(font->GetTextWidth(text, static_cast<int>(fontSize), RenderFontStyleNormal));
}

float MenuRichText::GetTextHeight() const
{
    return font != nullptr ? MeasureTextHeight(text, fontSize, 1.0f) : 0.0f;
}

void MenuRichText::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    if (backgroundTexture != nullptr)
        canvas->RenderRect(rect,
                           Rect(0.0f, 0.0f, static_cast<float>(backgroundTexture->GetWidth()),
                                static_cast<float>(backgroundTexture->GetHeight())),
                           backgroundTexture, Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (text.empty() || font == nullptr)
        return;
    const int size = static_cast<int>(fontSize);
    const RenderFontStyle style = static_cast<RenderFontStyle>(fontStyle);
    // A wrap width of -1 selects the unwrapped path below.
    if (wrapWidth != -1) {
        // The label's position is the anchor of every line.
        std::vector<std::u16string> lines;
        WrapText(text, lines, font, size, RenderFontStyleNormal, wrapWidth, wrapHeightLimit, true);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines are one and a half font sizes apart: at size 20 and y 435 they sit at 435, 465
            // and 495. The block grows downward from the first line, so vertical centring applies
            // to each line and not to the block.
            const float y = rect.y + static_cast<float>(i) * fontSize * 1.5f;
            canvas->RenderText(static_cast<int>(std::floor(rect.x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)),
                               colour, lines[i].c_str(), font, size, xAlignment, yAlignment, dropShadow, 2, style,
                               false);
        }
        return;
    }
    // For a rectangle at x 100, 200 wide, with a margin of 5, the anchor is 105 for left, 200 for
    // centre and 295 for right. Vertically only centring moves it; otherwise it stays at the top
    // edge.
    float x = rect.x;
    float y = rect.y;
    if (xAlignment == GraphicsCanvas::XAlignCenter)
        x += rect.width * 0.5f;
    else if (xAlignment == GraphicsCanvas::XAlignRight)
        x += rect.width - static_cast<float>(margin);
    else
        x += static_cast<float>(margin);
    if (yAlignment == GraphicsCanvas::YAlignCenter)
        y += rect.height * 0.5f;
    // Adding 0.5 before the floor rounds to the nearest pixel on both sides of 0, where a bare
    // cast would cut toward 0: 10.7 becomes 11 and -2.7 becomes -3.
    canvas->RenderText(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)), colour,
                       text.c_str(), font, size, xAlignment, yAlignment, dropShadow, 2, style, false);
}

} // namespace GAME

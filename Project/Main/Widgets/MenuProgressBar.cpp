/*
 * Draws a horizontal bar from left, centre and right textures, with the filled part's width
 * following a stored fraction. The constructor loads nine textures and takes the control's height
 * from one of them; the destructor gives them back. Setting the fraction only clamps and stores
 * it, and the next render turns it into a width. Glass and fill share one helper, so both are cut
 * into three pieces in the same way.
 */
#include "Main/Widgets/MenuProgressBar.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

namespace {

const GraphicsTexture* Load(const char* name)
{
    return MenuGraphics() != nullptr ? MenuGraphics()->LoadTexture(name) : nullptr;
}

// A missing texture counts as 0 wide, so the centre piece then reaches the area's edge on that
// side.
float Width(const GraphicsTexture* texture)
{
    return texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
}

Rect WholeTexture(const GraphicsTexture* texture)
{
    return Rect(0.0f, 0.0f, Width(texture), texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f);
}

// The ends at their own width, the centre laid 1:1 from its top-left corner
// between them.
void RenderThreeParts(GraphicsCanvas* canvas, const Rect& area, const GraphicsTexture* left,
                      const GraphicsTexture* centre, const GraphicsTexture* right)
{
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const float leftWidth = Width(left);
    const float rightWidth = Width(right);
    if (left != nullptr)
        canvas->RenderRect(Rect(area.x, area.y, leftWidth, area.height), WholeTexture(left), left, white);
    if (right != nullptr)
        canvas->RenderRect(Rect(area.x + area.width - rightWidth, area.y, rightWidth, area.height),
                           WholeTexture(right), right, white);
    // For an area at x 100, 210 wide, with ends of 10 each, this is 300 - 110 = 190. When the ends
    // meet or overlap it is 0 or less and the centre is left out.
    const float middle = (area.x + area.width - rightWidth) - (area.x + leftWidth);
    if (centre != nullptr && middle > 0.0f)
        canvas->RenderRect(Rect(area.x + leftWidth, area.y, middle, area.height),
                           Rect(0.0f, 0.0f, middle, area.height), centre, white);
}

} // namespace

MenuProgressBar::MenuProgressBar(MenuControl* parent, const Rect& area) : MenuControl(parent)
{
    backdropLeft = Load("Menu/Lobby/ProgressBarBackdropLC01.tex");
    backdropCentre = Load("Menu/Lobby/ProgressBarBackdropCC01.tex");
    backdropRight = Load("Menu/Lobby/ProgressBarBackdropRC01.tex");
    barLeft = Load("Menu/Lobby/ProgressBarLC01.tex");
    barCentre = Load("Menu/Lobby/ProgressBar01.tex");
    barRight = Load("Menu/Lobby/ProgressBarRC01.tex");
    glassLeft = Load("Menu/Lobby/ProgressBarGlassLC01.tex");
    glassCentre = Load("Menu/Lobby/ProgressBarGlassCC01.tex");
    glassRight = Load("Menu/Lobby/ProgressBarGlassRC01.tex");
    colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    rect.width = area.width;
    // The height comes from the texture, not from the given rectangle; without the texture it is
    // 0.
    rect.height = backdropLeft != nullptr ? static_cast<float>(backdropLeft->GetHeight()) : 0.0f;
    SetPosition(area.x, area.y);
}

MenuProgressBar::~MenuProgressBar()
{
    // Textures are returned through the graphics engine, so nothing can be unloaded once that is
    // gone.
    if (MenuGraphics() == nullptr)
        return;
    for (const GraphicsTexture* texture : {backdropLeft, backdropCentre, backdropRight, barLeft, barCentre, barRight,
                                           glassLeft, glassCentre, glassRight})
        if (texture != nullptr)
            MenuGraphics()->UnloadTexture(texture);
}

void MenuProgressBar::SetFraction(float value)
{
    // The negated tests matter: a comparison with a value that is not a number is false, so it
    // lands here and becomes 0. Callers may pass a raw quotient, as 3 / 2 = 1.5 is stored as 1.
    if (!(value > 0.0f))
        fraction = 0.0f;
    else if (!(value < 1.0f))
        fraction = 1.0f;
    else
        fraction = value;
}

float MenuProgressBar::GetEndsWidth() const
{
    return Width(backdropLeft) + Width(backdropRight);
}

void MenuProgressBar::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    RenderThreeParts(canvas, rect, glassLeft, glassCentre, glassRight);
    // At 0 no fill is drawn, not even its ends. With a width of 400 and ends of 20, a fraction of
    // 0.5 gives 20 + 380 × 0.5 = 210.
    if (fraction > 0.0f) {
        const float ends = GetEndsWidth();
        RenderThreeParts(canvas, Rect(rect.x, rect.y, ends + (rect.width - ends) * fraction, rect.height), barLeft,
                         barCentre, barRight);
    }
    MenuControl::Render(canvas);
}

} // namespace GAME

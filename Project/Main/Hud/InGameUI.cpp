#include "Main/Hud/InGameUI.h"

namespace GAME {

void InGameUI::StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn)
{
    lastScreenFade = ScreenFade{fadeMilliseconds, blackoutMilliseconds, color, fadeIn};
    ++screenFadeCount;
}

void InGameUI::ResetKeyModifiers()
{
    ++keyModifierResets;
}

void InGameUI::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME

#include "Main/Hud/InGameUI.h"

#include "Main/App/UICursorSet.h"

namespace GAME {

namespace {

// The ordinary pointer.
constexpr int kDefaultCursorKind = 1;

} // namespace

void InGameUI::StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn)
{
    lastScreenFade = ScreenFade{fadeMilliseconds, blackoutMilliseconds, color, fadeIn};
    ++screenFadeCount;
}

void InGameUI::SetDefaultCursor()
{
    if (cursorSet != nullptr)
        cursorSet->SetCursor(kDefaultCursorKind);
}

void InGameUI::ResetKeyModifiers()
{
    ++keyModifierResets;
}

void InGameUI::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME

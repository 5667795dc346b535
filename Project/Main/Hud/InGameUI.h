#pragma once

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Math/Color.h"
#include "Main/Hud/PlayerHud.h"

namespace GAME {

class UICursorSet;

// The root of the in-game interface: it draws the world and holds the
// player's HUD. So far it keeps the HUD's state and the requests made of it.
class InGameUI : public DisplayWidget
{
public:
    explicit InGameUI(UICursorSet* cursorSet) : cursorSet(cursorSet) {}

    PlayerHud* GetPlayerHud() { return &playerHud; }
    UICursorSet* GetCursorSet() const { return cursorSet; }

    void SetShowHud(bool show) { hudShown = show; }
    bool IsHudShown() const { return hudShown; }
    void ClearTransparencyFrustum() {}
    // A fade to the colour over fadeMilliseconds, held for
    // blackoutMilliseconds.
    void StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn);
    // The pointer back to its plain arrow.
    void SetDefaultCursor() {}
    // Shift, Alt and Control as the keyboard holds them now, after a time
    // without focus in which their releases went elsewhere.
    void ResetKeyModifiers();
    int GetKeyModifierResetCount() const { return keyModifierResets; }

    void Render(GraphicsCanvas& canvas) override;

private:
    UICursorSet* cursorSet;
    PlayerHud playerHud;
    bool hudShown = true;
    int keyModifierResets = 0;
};

} // namespace GAME

#pragma once

#include <cstdint>

#include "Engine/Core/EventManager.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

class NpcDialogPak;

// The closing of the game once the final boss falls: the ending music at
// once, the closing story in the dialog window after the timer record's delay,
// and the end when that window is closed or the player takes a portal out.
class EndGameActivity : public GameActivity, public EventHandlerInterface
{
public:
    static constexpr const char* kDelayRecord =
        "Records/InGameUI/InGameUI/EndGameDialogWindow/EndGameInitialDelayTimer.dbr";
    static constexpr const char* kMusicRecord = "Records/Sounds/Musicpak/OlympusEvent/OlympusEventEndingTheme.dbr";
    static constexpr const char* kDialogRecord = "Records/Dialog/Story/ZeusQ15_A.dbr";
    static constexpr int kDefaultDelayMs = 4000;

    EndGameActivity();
    ~EndGameActivity() override;

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas&) override {}
    bool IsFinished() const override { return finished; }
    void Finish() { finished = true; }

    // A fixed item used: a teleport taken ends the closing.
    void HandleEvent(const GameEvent* event) override;
    const char* GetHandlerTypeName() const override { return "EndGameActivity"; }

    int GetDialogDelayMs() const { return dialogDelayMs; }
    int GetClockMs() const { return clockMs; }
    bool IsMusicStarted() const { return musicStarted; }
    bool IsDialogShown() const { return dialogShown; }
    // The story pack while it is shown; null before and after.
    const NpcDialogPak* GetDialogPack() const { return dialogPack; }

private:
    void CloseDialog();

    int32_t clockMs = 0;
    int32_t dialogDelayMs = kDefaultDelayMs;
    int32_t musicDelayMs = 0;
    bool musicStarted = false;
    bool dialogShown = false;
    bool finished = false;
    NpcDialogPak* dialogPack = nullptr;
};

} // namespace GAME

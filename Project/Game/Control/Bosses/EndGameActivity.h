#pragma once

#include "Game/Characters/GameActivity.h"

namespace GAME {

// The wait between the final boss's death and the end-game dialog: the
// "time" of the initial-delay timer record (4000 ms without it). Once it
// has run out the dialog is due, and the activity is finished.
class EndGameActivity : public GameActivity
{
public:
    static constexpr const char* kDelayRecord =
        "Records/InGameUI/InGameUI/EndGameDialogWindow/EndGameInitialDelayTimer.dbr";
    static constexpr int kDefaultDelayMs = 4000;

    EndGameActivity();

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas&) override {}
    bool IsFinished() const override { return dialogDue; }

    int GetRemainingMs() const { return remainingMs; }
    bool IsDialogDue() const { return dialogDue; }

private:
    int remainingMs = kDefaultDelayMs;
    bool dialogDue = false;
};

} // namespace GAME

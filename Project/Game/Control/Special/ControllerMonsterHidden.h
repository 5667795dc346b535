#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// An ambush monster: it waits hidden in its long-idle pose until a foe comes
// within the appear distance, then rises with its spawn animation, fades in
// and attacks that foe; from then on it is an ordinary monster.
class ControllerMonsterHidden : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerMonsterHidden)

public:
    ControllerMonsterHidden() = default;
    ~ControllerMonsterHidden() override;

    // The monster controller's keys, then "appearDistance".
    void Load(const LoadTable& table) override;

    float GetAppearDistance() const { return appearDistance; }

protected:
    // The common set with "Startup" replaced by the hidden state.
    void RegisterStates() override;

private:
    float appearDistance = 5.0f;
};

} // namespace GAME

#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// A pet driven exactly as a monster: a controller record selects it by its
// own name.
class ControllerPet : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerPet)

public:
    ControllerPet() = default;
    ~ControllerPet() override;

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
};

} // namespace GAME

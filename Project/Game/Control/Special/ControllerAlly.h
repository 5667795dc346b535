#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// An ally driven exactly as a monster: a controller record selects it by its
// own name.
class ControllerAlly : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerAlly)

public:
    ControllerAlly() = default;
    ~ControllerAlly() override;

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
};

} // namespace GAME

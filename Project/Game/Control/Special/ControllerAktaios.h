#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// A monster controller that never reads its record: it always runs with the
// tuning a monster controller is constructed with (a view distance of 20,
// pursuit within 20 of home, inner-sight anger 50 ...).
class ControllerAktaios : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerAktaios)

public:
    ControllerAktaios() = default;

    void Load(const LoadTable& table) override;
};

} // namespace GAME

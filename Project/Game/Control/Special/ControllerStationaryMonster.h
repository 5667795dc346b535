#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// A monster that never leaves its place: it attacks enemies within reach of
// its skills and otherwise idles. Its state set has no roaming, trapping,
// sleeping, scaring, panicking, dodging or quest moving; flight, return,
// following and move orders all end in "Idle".
class ControllerStationaryMonster : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerStationaryMonster)

public:
    ControllerStationaryMonster() = default;
    ~ControllerStationaryMonster() override;

    bool CanMove() override { return false; }

    // The names the states are registered under, in that order.
    static const std::vector<std::string>& GetStateNames();

protected:
    void RegisterStates() override;
};

} // namespace GAME

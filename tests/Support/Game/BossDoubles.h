#pragma once

#include <string>
#include <vector>

#include "Game/Creatures/Monster.h"

namespace GAME {

// A monster that notes each time it is told to lose its sickle.
class SickleMonster : public Monster
{
    GAME_DECLARE_CLASS(SickleMonster)

public:
    // The record class that makes one (defined beside the registration, so
    // a test naming it links the registration in).
    static std::string RecordClass();

    void UnequipAndExplodeSickle(bool explode) override { explosions.push_back(explode); }

    std::vector<bool> explosions;
};

} // namespace GAME

#pragma once

#include <string>

#include "Engine/Core/Object.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class RandomUniform;

// The base of the loot tables made from records. Each table is created for
// one roll and destroyed after it; the base rolls nothing.
class LootBase : public Object
{
    GAME_DECLARE_CLASS(LootBase)

public:
    LootBase() = default;
    ~LootBase() override = default;

    // The level range the table rolls for.
    virtual void SetLevel(unsigned /*parentLevel*/, unsigned /*averagePlayerLevel*/) {}
    // The weights of the affix outcomes and whether broken items are left out.
    virtual void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& /*modifiers*/) {}
    virtual void SetNoBrokenItems() {}
    // Rolls one item: its base, prefix and suffix records. An empty base
    // means nothing was rolled.
    virtual void OverrideTest(std::string& /*item*/, std::string& /*prefix*/, std::string& /*suffix*/,
                              RandomUniform& /*random*/)
    {
    }
};

} // namespace GAME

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

    // Rolls one item: its base, prefix and suffix records (empty outputs are
    // passed in; an empty base means nothing drops). `depth` is the number of
    // tables a chain of master tables may still go down, shared by the whole
    // chain.
    virtual void GetLootName(std::string& /*item*/, std::string& /*prefix*/, std::string& /*suffix*/,
                             RandomUniform& /*random*/, int& /*depth*/)
    {
    }
    // The level range the table rolls for.
    virtual void SetLevel(unsigned /*parentLevel*/, unsigned /*averagePlayerLevel*/) {}
    // The test mode of the item tables: the entries in turn, each with a
    // prefix and a suffix where the affix tables allow.
    virtual void OverrideTest(std::string& /*item*/, std::string& /*prefix*/, std::string& /*suffix*/,
                              RandomUniform& /*random*/)
    {
    }
    virtual void SetNoBrokenItems(bool value) { noBrokenItems = value; }
    // The weights of the affix outcomes by the dropper's classification.
    virtual void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& value) { modifiers = value; }

    bool GetNoBrokenItems() const { return noBrokenItems; }
    const RandomizerWeightModifiers& GetRandomizerWeightModifiers() const { return modifiers; }

protected:
    bool noBrokenItems = false;
    RandomizerWeightModifiers modifiers;
};

} // namespace GAME

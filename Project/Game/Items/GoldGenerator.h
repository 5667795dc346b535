#pragma once

#include <string>
#include <vector>

#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// How much gold a dying creature drops, as item descriptions of gold piles
// for the caller to create. So far it reads the record's value range and
// gold actors and drops one pile of a value drawn from that range when the
// chance allows; the designer equations and the splitting into several
// piles come with the loot.
class GoldGenerator
{
public:
    // A record that cannot be read reads as empty: the generator drops nothing.
    bool LoadFromDatabase(const std::string& record);
    // Percent; 100 unless set.
    void SetChance(float percent) { chance = percent; }
    void SetGeneratorLevel(float level) { generatorLevel = static_cast<unsigned>(level); }
    void SetMonsterExperience(float experience) { monsterExperience = static_cast<unsigned>(experience); }
    void SetPlayerLevel(float level) { currentPlayerLevel = static_cast<unsigned>(level); }
    // Appends one description per pile: a gold actor's record, the pile's
    // amount as its second value. Draws on the game's generator.
    void RunGenerator(std::vector<ItemReplicaInfo>& piles);

    float GetChance() const { return chance; }
    unsigned GetGeneratorLevel() const { return generatorLevel; }
    unsigned GetMonsterExperience() const { return monsterExperience; }
    unsigned GetPlayerLevel() const { return currentPlayerLevel; }

private:
    float chance = 100.0f;
    unsigned generatorLevel = 0;
    unsigned monsterExperience = 0;
    unsigned currentPlayerLevel = 0;
    int goldValueMin = 0;
    int goldValueMax = 0;
    std::vector<std::string> goldActors;
};

} // namespace GAME

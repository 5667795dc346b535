#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

// How much gold a dying creature or an opened container drops, and in how
// many piles: designer equations over the players' levels bound the amount,
// the record's range clamps it, and the amount is split into piles, each an
// item description of a gold actor carrying its amount as its second value.
// The caller creates the piles. All draws use the game engine's generator.
class GoldGenerator : public EquationInterface<float>
{
public:
    GoldGenerator();
    ~GoldGenerator() override;

    // A record that cannot be read reads as empty: the generator drops nothing.
    bool LoadFromDatabase(const std::string& record);
    // Percent; 100 unless set.
    void SetChance(float percent) { chance = percent; }
    void SetGeneratorLevel(float level) { generatorLevel = static_cast<unsigned>(level); }
    void SetMonsterExperience(float experience) { monsterExperience = static_cast<unsigned>(experience); }
    void SetPlayerLevel(float level) { currentPlayerLevel = static_cast<unsigned>(level); }
    // Appends one description per pile.
    void RunGenerator(std::vector<ItemReplicaInfo>& piles);
    // Appends the piles an amount splits into: one below two piles drawn,
    // otherwise up to the number drawn, each at least "goldSplitSizeMin"
    // while the rest allows it.
    void SplitGold(int amount, std::vector<int>& piles);
    // One of the gold actors at random; empty when there are none.
    std::string GetGoldActor();

    bool GetDesignerVariable(const char* name, float& value) override;

    float GetChance() const { return chance; }
    unsigned GetGeneratorLevel() const { return generatorLevel; }
    unsigned GetMonsterExperience() const { return monsterExperience; }
    unsigned GetPlayerLevel() const { return currentPlayerLevel; }

private:
    float chance = 100.0f;
    unsigned averagePlayerLevel = 0;
    unsigned minPlayerLevel = 0;
    unsigned maxPlayerLevel = 0;
    unsigned numberOfPlayers = 0;
    unsigned gameDifficulty = 0;
    unsigned currentPlayerLevel = 0;
    unsigned generatorLevel = 0;
    unsigned monsterExperience = 0;
    std::unique_ptr<DesignerEquation_Algebra> amountEquation;
    std::unique_ptr<DesignerEquation_Algebra> amountEquation2;
    int goldValueMin = 0;
    int goldValueMax = 0;
    int goldSplitMin = 0;
    int goldSplitMax = 0;
    int goldSplitSizeMin = 0;
    std::vector<std::string> goldActors;
};

} // namespace GAME

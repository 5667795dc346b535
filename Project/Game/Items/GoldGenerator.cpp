#include "Game/Items/GoldGenerator.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

bool GoldGenerator::LoadFromDatabase(const std::string& record)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return false;
    goldValueMin = table->GetInt("goldValueMin", 0);
    goldValueMax = table->GetInt("goldValueMax", 0);
    std::vector<std::string> actors;
    table->GetArrayValue("goldActors", actors);
    goldActors.clear();
    for (std::string& actor : actors)
        if (!actor.empty())
            goldActors.push_back(std::move(actor));
    return true;
}

void GoldGenerator::RunGenerator(std::vector<ItemReplicaInfo>& piles)
{
    if (gGameEngine == nullptr)
        return;
    RandomUniform& random = gGameEngine->GetRandomGen();
    if (chance > 0.0f && random.FGenerate(0.0f, 100.0f) > chance)
        return;
    const int amount = random.IGenerate(std::min(goldValueMin, goldValueMax), std::max(goldValueMin, goldValueMax));
    if (amount <= 0 || goldActors.empty())
        return;
    ItemReplicaInfo pile;
    pile.baseName = goldActors.front();
    pile.var1 = static_cast<uint32_t>(amount);
    piles.push_back(pile);
}

} // namespace GAME

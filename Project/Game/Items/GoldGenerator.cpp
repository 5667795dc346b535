/*
 * Turns a gold record into item descriptions for piles of gold. RunGenerator rolls the chance,
 * copies the players' figures into members, evaluates the equations, which read those members
 * through GetDesignerVariable, and draws an amount between their clamped results. SplitGold then
 * divides the amount, and GetGoldActor picks an item name for each pile. LoadFromDatabase and the
 * level setters have to come before RunGenerator.
 */
#include "Game/Items/GoldGenerator.h"

#include <algorithm>
#include <cstring>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// A parsed equation, or none when the text is empty or does not parse.
std::unique_ptr<DesignerEquation_Algebra> ParseGoldEquation(const char* text, EquationInterface<float>* source)
{
    if (text == nullptr || *text == '\0')
        return nullptr;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->ParseEquation(text, source))
        return nullptr; // "-=- GoldGenerator Equation load failure"
    return equation;
}

} // namespace

GoldGenerator::GoldGenerator() = default;
GoldGenerator::~GoldGenerator() = default;

bool GoldGenerator::LoadFromDatabase(const std::string& record)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    // Returning before any member is written leaves a new generator with a range of 0 to 0, which
    // yields no piles.
    if (table == nullptr)
        return false;
    amountEquation = ParseGoldEquation(table->GetValue("goldAmountEquation", ""), this);
    amountEquation2 = ParseGoldEquation(table->GetValue("goldAmountEquation2", ""), this);
    goldValueMin = table->GetInt("goldValueMin", 0);
    goldValueMax = table->GetInt("goldValueMax", 0);
    goldSplitMin = table->GetInt("goldSplitMin", 0);
    goldSplitMax = table->GetInt("goldSplitMax", 0);
    goldSplitSizeMin = table->GetInt("goldSplitSizeMin", 0);
    goldActors.clear();
    table->GetArrayValue("goldActors", goldActors);
    return true;
}

bool GoldGenerator::GetDesignerVariable(const char* name, float& value)
{
    const std::pair<const char*, unsigned> variables[] = {
            {"averagePlayerLevel", averagePlayerLevel}, {"minPlayerLevel", minPlayerLevel},
            {"maxPlayerLevel", maxPlayerLevel},         {"numberOfPlayers", numberOfPlayers},
            {"gameDifficulty", gameDifficulty},         {"currentPlayerLevel", currentPlayerLevel},
            {"generatorLevel", generatorLevel}};
    for (const auto& [variable, number] : variables)
        if (std::strcmp(name, variable) == 0) {
            value = static_cast<float>(number);
            return true;
        }
    return false;
}

void GoldGenerator::RunGenerator(std::vector<ItemReplicaInfo>& piles)
{
    if (gGameEngine == nullptr)
        return;
    RandomUniform& random = gGameEngine->GetRandomGen();
    // A chance of 25 lets a roll of 10 through and stops one of 40. At 0 or below no roll is made
    // and the generator goes on.
    if (chance > 0.0f && random.FGenerate(0.0f, 100.0f) > chance)
        return;
    PlayerInfo info;
    gGameEngine->GetPlayerInfo(info);
    averagePlayerLevel = info.averagePlayerLevel;
    minPlayerLevel = info.minPlayerLevel;
    maxPlayerLevel = info.maxPlayerLevel;
    numberOfPlayers = info.numberOfPlayers;
    gameDifficulty = info.difficulty;

    const int first = amountEquation != nullptr ? static_cast<int>((*amountEquation)() + 0.5f) : 0;
    // Adding a half before the cast rounds a positive result: 12.6 gives 13. Without a second
    // equation both bounds are the same.
    const int second = amountEquation2 != nullptr ? static_cast<int>((*amountEquation2)() + 0.5f) : first;
    // The record's range may be given upside down; clamp without asserting its order.
    const auto clampToRange = [this](int value) { return std::max(goldValueMin, std::min(value, goldValueMax)); };
    // With a minimum of 50 and a maximum of 20, the inner min gives at most 20 and the outer max
    // lifts it to 50, so both bounds are 50.
    const int low = clampToRange(first);
    const int high = clampToRange(second);
    const int amount = random.IGenerate(std::min(low, high), std::max(low, high));

    std::vector<int> amounts;
    SplitGold(amount, amounts);
    for (int pileAmount : amounts) {
        std::string actor = GetGoldActor();
        if (actor.empty())
            continue; // "GoldGenerator:  Unable to resolve gold actor name"
        ItemReplicaInfo pile;
        pile.baseName = std::move(actor);
        pile.var1 = static_cast<uint32_t>(pileAmount);
        piles.push_back(std::move(pile));
    }
}

void GoldGenerator::SplitGold(int amount, std::vector<int>& piles)
{
    if (gGameEngine == nullptr)
        return;
    RandomUniform& random = gGameEngine->GetRandomGen();
    const int count = random.IGenerate(goldSplitMin, goldSplitMax);
    int remainder = amount;
    if (count >= 2) {
        for (int n = 0; n < count - 1; ++n) {
            if (remainder < 1)
                break;
            // Above twice the minimum size, both this pile and the rest can reach it. With 100
            // left and a size of 10 the draw runs from 10 to 90; with 15 left the pile takes it
            // all and the next pass breaks.
            const int pile = remainder > 2 * goldSplitSizeMin
                                     ? random.IGenerate(goldSplitSizeMin, remainder - goldSplitSizeMin)
                                     : remainder;
            piles.push_back(pile);
            remainder -= pile;
        }
    }
    // The loop draws at most one pile fewer than count, and what is left becomes the last pile; a
    // count below 2 comes straight here.
    if (remainder > 0)
        piles.push_back(remainder);
}

std::string GoldGenerator::GetGoldActor()
{
    if (goldActors.empty() || gGameEngine == nullptr)
        return std::string();
    // Empty lists have already returned, so last is at least 0 and the clamp has a valid range.
    const int last = static_cast<int>(goldActors.size()) - 1;
    const int index = std::clamp(gGameEngine->GetRandomGen().IGenerate(0, last), 0, last);
    return goldActors[static_cast<size_t>(index)];
}

} // namespace GAME

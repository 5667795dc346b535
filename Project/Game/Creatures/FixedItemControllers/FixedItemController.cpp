/*
 * Turns touches and elapsed time into commands queued on one fixed item, and rolls the items and
 * gold it drops. LoadDropLoot drives the roll: it refreshes the player information, works out the
 * chest level from an equation, picks a loot record by that level, then draws a count and that
 * many items. The equations read their variables back through GetDesignerVariable, so playerInfo
 * has to be filled before one is evaluated. The toucher stored by HasBeenTouchedByActor is shared
 * by the skill, the gold's player level and the party copies.
 */
#include "Game/Creatures/FixedItemControllers/FixedItemController.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

constexpr unsigned kFixedItemLootGroups = 6;
constexpr unsigned kFixedItemLootTables = 6;

void LogFixedItemEquationFailure(const char* which)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "-=- Fixed Item Controller Equation load failure : %s", which);
}

// A value of designer data, never below 0, rounded half up.
uint32_t RoundedFixedItemValue(float value)
{
    // The clamp comes before the cast because converting a float of -1 or less to an unsigned type
    // is undefined. For example 2.5 becomes 3.0 and gives 3, 2.4 becomes 2.9 and gives 2, and -3
    // gives 0.
    return static_cast<uint32_t>(std::max(value, 0.0f) + 0.5f);
}

} // namespace

// The table is built anew on each call, so a formula sees the current playerInfo and parent level.
// An unknown name returns false and leaves value untouched.
bool FixedItemController::GetDesignerVariable(const char* name, float& value)
{
    const struct
    {
        const char* name;
        unsigned value;
    } variables[] = {
        {"averagePlayerLevel", playerInfo.averagePlayerLevel},
        {"minPlayerLevel", playerInfo.minPlayerLevel},
        {"maxPlayerLevel", playerInfo.maxPlayerLevel},
        {"numberOfPlayers", playerInfo.numberOfPlayers},
        {"gameDifficulty", playerInfo.difficulty},
        {"proxyLevel", GetProxyLevel()},
    };
    for (const auto& variable : variables)
        if (std::strcmp(name, variable.name) == 0) {
            value = static_cast<float>(variable.value);
            return true;
        }
    return false;
}

void FixedItemController::HasBeenTouchedByActor(uint32_t actor)
{
    // Stored before the call below, because the kinds read toucher while they handle the touch.
    toucher = actor;
    TouchedByActor();
}

unsigned FixedItemController::GetProxyLevel() const
{
    return parent != nullptr ? parent->GetProxyLevel() : 0;
}

void FixedItemController::RunSkill()
{
    // Calling this again while the countdown runs restarts it from the full delay.
    if (parent != nullptr && parent->HasSkill())
        skillCountdown = static_cast<int32_t>(parent->GetSkillDelay());
}

void FixedItemController::Update(int elapsedMs)
{
    if (skillCountdown < 1)
        return;
    // With a delay of 500 and ticks of 200 the countdown goes 300, 100, -100, so the skill fires
    // on the third tick.
    skillCountdown -= elapsedMs;
    if (skillCountdown > 0 || parent == nullptr)
        return;
    // The countdown stays at or below 0: the skill fires once per RunSkill.
    std::vector<uint32_t> targets;
    // Targets are gathered when the delay has run out, not at the touch, and for whoever touched
    // the item last.
    parent->GetSkillTargets(toucher, targets);
    parent->Enqueue(new FixedItemSkillTargetConfigCmd(parent->GetObjectId(), toucher, targets));
}

// Only queues the change: itemState keeps its old value until SetFixedItemState is called.
void FixedItemController::QueueStateChange(FixedItem_State state, uint32_t target)
{
    if (parent != nullptr)
        parent->Enqueue(new FixedItemStateChangeConfigCmd(parent->GetObjectId(), state, target, true));
}

bool FixedItemController::EvaluateRounded(const char* formula, uint32_t& value)
{
    value = 0;
    DesignerEquation_Algebra equation;
    // The controller passes itself as the source of the variables, which is why this method cannot
    // be static.
    if (!equation.ParseEquation(formula, this))
        return false;
    value = RoundedFixedItemValue(equation());
    return true;
}

void FixedItemController::CalculateFixedItemLevel(const LoadTable& record)
{
    // Reset first, so each early return and a formula that does not parse leave level 0, which
    // selects the first loot table.
    levelIndex = 0;
    const std::string file = record.GetValue("levelEquationFile", "");
    if (file.empty())
        return;
    const LoadTable* equationRecord = ObjectManager::Get()->LoadTableFile(file);
    if (equationRecord == nullptr)
        return;
    const std::string formula = equationRecord->GetValue("levelEquation", "");
    if (formula.empty())
        return;
    if (!EvaluateRounded(formula.c_str(), levelIndex))
        LogFixedItemEquationFailure("levelEquation");
}

std::string FixedItemController::PickLootRecord(const LoadTable& record) const
{
    std::vector<std::string> tables;
    record.GetArrayValue("tables", tables);
    if (tables.empty())
        return std::string();
    // Levels past the end use the last table: with three tables, level 7 becomes min(7, 2) = 2.
    // The empty check above keeps size() - 1 from wrapping round.
    return tables[std::min<std::size_t>(levelIndex, tables.size() - 1)];
}

int FixedItemController::SelectLootNumber(const LoadTable& lootRecord)
{
    const std::string minFormula = lootRecord.GetValue("numSpawnMinEquation", "");
    const std::string maxFormula = lootRecord.GetValue("numSpawnMaxEquation", "");
    RandomUniform& random = gGameEngine->GetRandomGen();
    // Without either formula the count is a weighted draw in which the index of a weight is the
    // number of items.
    if (minFormula.empty() && maxFormula.empty()) {
        std::vector<int> weights;
        lootRecord.GetArrayInt("numberWeights", weights);
        int sum = 0;
        for (int weight : weights)
            sum += weight;
        const int roll = random.IGenerate(0, sum);
        int running = 0;
        for (std::size_t index = 0; index < weights.size(); ++index) {
            running += weights[index];
            // Weights 2, 3, 5 give running sums 2, 5, 10; a roll of 4 passes over 2 and stops at
            // 5, so one item drops.
            if (running >= roll)
                return static_cast<int>(index);
        }
        return 0;
    }
    // A bound whose formula is missing or does not parse stays 0, so a maximum of 4 alone gives
    // the range 0 to 4.
    uint32_t low = 0;
    uint32_t high = 0;
    if (!minFormula.empty() && !EvaluateRounded(minFormula.c_str(), low))
        LogFixedItemEquationFailure("minEquation");
    if (!maxFormula.empty() && !EvaluateRounded(maxFormula.c_str(), high))
        LogFixedItemEquationFailure("maxEquation");
    // The bounds are put in order here, since two separate formulas may cross: 5 and 2 still give
    // the range 2 to 5.
    return random.IGenerate(static_cast<int>(std::min(low, high)), static_cast<int>(std::max(low, high)));
}

void FixedItemController::SelectLoot(const LoadTable& lootRecord, std::string& base, std::string& prefix,
                                     std::string& suffix, unsigned level, ChestClassification classification)
{
    LootLoader loader;
    RandomizerWeightModifiers modifiers;
    gGameEngine->GetChestLootWeightModifiers(classification, modifiers);
    loader.SetRandomizerWeightModifiers(modifiers);
    loader.SetNoBrokenItems();
    loader.SetLevel(level, playerInfo.averagePlayerLevel);

    // Running totals of the group chances. The chances need not add up to 100, because the roll is
    // scaled to their total.
    float running[kFixedItemLootGroups] = {};
    float total = 0.0f;
    for (unsigned group = 0; group < kFixedItemLootGroups; ++group) {
        const std::string key = "loot" + std::to_string(group + 1) + "Chance";
        total += lootRecord.GetFloat(key.c_str(), 0.0f);
        running[group] = total;
    }
    RandomUniform& random = gGameEngine->GetRandomGen();
    const float roll = random.FGenerate(0.0f, total);
    for (unsigned group = 0; group < kFixedItemLootGroups; ++group) {
        // Chances 50, 30, 20 give totals 50, 80, 100; a roll of 65 skips the first group and takes
        // the second, whose keys start with "loot2" because the keys count from 1.
        if (running[group] < roll)
            continue;
        const std::string nameKey = "loot" + std::to_string(group + 1) + "Name";
        const std::string weightKey = "loot" + std::to_string(group + 1) + "Weight";
        loader.Load(lootRecord, nameKey.c_str(), weightKey.c_str(), kFixedItemLootTables, playerInfo.difficulty);
        loader.GetLootName(base, prefix, suffix, random);
        return;
    }
}

void FixedItemController::RunGoldGenerator(float chance, unsigned level, const std::string& record)
{
    // Written as a negated comparison so that a NaN chance is turned away along with zero and
    // negative ones.
    if (record.empty() || !(chance > 0.0f) || parent == nullptr)
        return;
    GoldGenerator gold;
    if (!gold.LoadFromDatabase(record))
        return;
    gold.SetChance(chance);
    gold.SetGeneratorLevel(static_cast<float>(level));
    const Character* character = ObjectManager::Get()->GetObject<Character>(toucher);
    // A toucher that is not a character, or no longer exists, counts as player level 0.
    gold.SetPlayerLevel(character != nullptr ? static_cast<float>(character->GetCharLevel()) : 0.0f);
    std::vector<ItemReplicaInfo> piles;
    gold.RunGenerator(piles);
    const WorldCoords coords = parent->GetLootDropCoords();
    for (ItemReplicaInfo& pile : piles) {
        pile.objectId = 0;
        gGameEngine->CreateItem(coords, pile);
    }
}

void FixedItemController::LoadDropLoot()
{
    if (gGameEngine == nullptr || parent == nullptr)
        return;
    // Must come before the level and the count are worked out, as their formulas read playerInfo.
    gGameEngine->GetPlayerInfo(playerInfo);
    const LoadTable* record = ObjectManager::Get()->LoadTableFile(recordPath);
    if (record == nullptr)
        return;
    const ChestClassification classification =
        GameEngine::ResolveChestClassificationEnum(record->GetValue("lootClassification", ""));
    // Sets levelIndex, which PickLootRecord uses below.
    CalculateFixedItemLevel(*record);

    // Without a loot record its keys read as their defaults: nothing counted.
    const std::string lootPath = PickLootRecord(*record);
    const LoadTable* lootRecord = lootPath.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(lootPath);
    LoadTable empty;
    const LoadTable& loot = lootRecord != nullptr ? *lootRecord : empty;
    // Clamped before the cast, since -1 would turn into a huge unsigned level.
    const auto itemLevel = static_cast<unsigned>(std::max(loot.GetInt("goldGeneratorLevel", 0), 0));

    const WorldCoords coords = parent->GetLootDropCoords();
    const int count = SelectLootNumber(loot);
    for (int index = 0; index < count; ++index) {
        ItemReplicaInfo info;
        SelectLoot(loot, info.baseName, info.prefixName, info.suffixName, itemLevel, classification);
        // A draw without a base name creates nothing but still uses up one of the counted items.
        if (info.baseName.empty())
            continue;
        info.objectId = 0;
        info.seed = gGameEngine->GetRandomSeed();
        gGameEngine->CreateItem(coords, info);
    }

    // The chance and generator come from the item's own record, the level from the loot record.
    // Gold can therefore drop even when the item count is 0.
    RunGoldGenerator(record->GetFloat("goldGeneratorChance", 0.0f), itemLevel, record->GetValue("goldGenerator", ""));

    // Every member of the toucher's party gets an own copy.
    const ItemReplicaInfo& perMember = parent->GetDropPerPartyMemberItem();
    if (perMember.baseName.empty())
        return;
    const PartyManager* party = gGameEngine->GetPartyManager();
    const int copies = party != nullptr ? party->GetNumInPlayersParty(toucher) : 1;
    for (int copy = 0; copy < copies; ++copy) {
        // Works on a copy because perMember refers to the parent's own item; each copy gets a
        // fresh seed.
        ItemReplicaInfo info = perMember;
        info.objectId = 0;
        info.seed = gGameEngine->GetRandomSeed();
        gGameEngine->CreateItem(coords, info);
    }
}

} // namespace GAME

/*
 * Picks an item by weights worked out from item levels. Load reads the item names, their levels
 * and three level equations, which get their variables back from the table through
 * GetDesignerVariable. The first roll runs Process, which evaluates the equations, marks the
 * entries inside the level range and scales their weights by distance from the target level.
 * GetLootName then draws among the marked entries and rolls affixes for the one chosen. SetLevel
 * has to come before that first roll, because Process does its work only once.
 */
#include "Game/Items/Loot/LootItemTable_DynWeight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Loot/LootItemTable_FixedWeight.h"
#include "Game/Items/Loot/LootPicks.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(LootItemTable_DynWeight, LootBase)

namespace {

// A parsed equation, or none when the text is empty or does not parse.
std::unique_ptr<DesignerEquation_Algebra> ParseDynWeightEquation(const char* text, EquationInterface<float>* source)
{
    if (text == nullptr || *text == '\0')
        return nullptr;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->ParseEquation(text, source))
        return nullptr; // "-=- LootItemTable_DynWeight:: Equation  load failure"
    return equation;
}

} // namespace

LootItemTable_DynWeight::LootItemTable_DynWeight() = default;
LootItemTable_DynWeight::~LootItemTable_DynWeight() = default;

void LootItemTable_DynWeight::Load(const LoadTable& table)
{
    LootBase::Load(table);
    std::vector<std::string> names;
    table.GetArrayValue("itemNames", names);
    // Read as a float and cut to a whole number, so 12.9 becomes 12.
    defaultWeight = static_cast<uint32_t>(table.GetFloat("defaultWeight", 0.0f));
    table.GetArrayReal("bellSlope", bellSlope);
    // The table passes itself as the source of variables, so the equations are tied to this object
    // and its current fields.
    minEquation = ParseDynWeightEquation(table.GetValue("minItemLevelEquation", ""), this);
    maxEquation = ParseDynWeightEquation(table.GetValue("maxItemLevelEquation", ""), this);
    targetEquation = ParseDynWeightEquation(table.GetValue("targetLevelEquation", ""), this);
    entries.clear();
    for (std::string& name : names) {
        if (name.empty())
            continue;
        const LoadTable* itemRecord = ObjectManager::Get()->LoadTableFile(name);
        // An item whose record cannot be read stays in the list with level 0, which also pulls the
        // least level down to 0.
        const int level = itemRecord != nullptr ? itemRecord->GetInt("itemLevel", 0) : 0;
        // These bounds are what EvaluateLevel clamps to, so they must cover every entry before
        // Process runs.
        leastItemLevel = std::min(leastItemLevel, level);
        greatestItemLevel = std::max(greatestItemLevel, level);
        // The name is moved away here, so it must not be used after this line.
        entries.push_back({std::move(name), level, defaultWeight, false});
    }
}

// Only stores the levels; the equations see them when Process evaluates them, and a call after
// that changes no range or weight.
void LootItemTable_DynWeight::SetLevel(unsigned parent, unsigned averagePlayer)
{
    parentLevel = parent;
    averagePlayerLevel = averagePlayer;
}

bool LootItemTable_DynWeight::GetDesignerVariable(const char* name, float& value)
{
    // The player range and count are fixed at 1 here. An unknown name returns false and leaves the
    // value untouched.
    if (std::strcmp(name, "minPlayerLevel") == 0 || std::strcmp(name, "maxPlayerLevel") == 0 ||
        std::strcmp(name, "numberOfPlayers") == 0)
        value = 1.0f;
    else if (std::strcmp(name, "gameDifficulty") == 0)
        value = static_cast<float>(gameDifficulty);
    else if (std::strcmp(name, "parentLevel") == 0)
        value = static_cast<float>(parentLevel);
    else if (std::strcmp(name, "averagePlayerLevel") == 0)
        value = static_cast<float>(averagePlayerLevel);
    else
        return false;
    return true;
}

int LootItemTable_DynWeight::EvaluateLevel(DesignerEquation_Algebra* equation) const
{
    // Adding 0.5 before the cut rounds positive values to the nearest whole: 12.6 gives 13. With
    // entries from level 5 to 40, a result of 60 becomes 40, and a missing equation counts as 0
    // and becomes 5.
    const int value = equation != nullptr ? static_cast<int>((*equation)() + 0.5f) : 0;
    // With no entries the least level is above the greatest: keep the value.
    if (leastItemLevel > greatestItemLevel)
        return value;
    return std::clamp(value, leastItemLevel, greatestItemLevel);
}

void LootItemTable_DynWeight::Process()
{
    // Weights are scaled in place and totalWeight is added to, so a second pass would apply the
    // slope twice.
    if (processed)
        return;
    processed = true;
    // Must be set before the equations run, since they can ask for gameDifficulty.
    gameDifficulty = gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0u;
    minLevel = EvaluateLevel(minEquation.get());
    maxLevel = EvaluateLevel(maxEquation.get());
    targetLevel = EvaluateLevel(targetEquation.get());

    // Makes sure a table with entries has at least one valid one. For a range of 20 to 25 and
    // levels 5, 12 and 30, the entry of level 12 is used.
    bool anyValid = false;
    for (Entry& entry : entries) {
        entry.valid = minLevel <= entry.level && entry.level <= maxLevel;
        anyValid = anyValid || entry.valid;
    }
    if (!anyValid && !entries.empty()) {
        // The nearest level below the range stands in; the first entry when
        // none lies below (a level of 0 never counts as below).
        Entry* nearest = nullptr;
        // The strict comparison keeps the first of several entries with the same level.
        for (Entry& entry : entries)
            if (entry.level > 0 && entry.level < minLevel && (nearest == nullptr || entry.level > nearest->level))
                nearest = &entry;
        (nearest != nullptr ? nearest : &entries.front())->valid = true;
    }

    if (bellSlope.empty())
        return;
    for (Entry& entry : entries) {
        if (!entry.valid)
            continue;
        // The distance counts both ways from the target and indexes the slope. With a target of 20
        // and slopes 100 and 50, an entry of level 21 and weight 200 keeps 50 * 200 / 100 = 100.
        const unsigned distance = static_cast<unsigned>(std::abs(entry.level - targetLevel));
        if (distance < bellSlope.size())
            entry.weight = static_cast<uint32_t>(bellSlope[distance]) * entry.weight / 100u;
        // Only valid entries are summed, matching the running sums GetLootName builds.
        totalWeight += entry.weight;
    }
}

void LootItemTable_DynWeight::GetLootName(std::string& item, std::string& prefix, std::string& suffix,
                                          RandomUniform& random, int& /*depth*/)
{
    Process();
    std::vector<LootEntry> valid;
    uint32_t running = 0;
    for (const Entry& entry : entries) {
        if (!entry.valid)
            continue;
        // Each copy stores the sum so far, not its own weight. Weights 100, 50 and 25 become 100,
        // 150 and 175, and a draw of 120 takes the second, the first sum above it. An entry of
        // weight 0 adds nothing to the sum and is never taken.
        running += entry.weight;
        valid.push_back({running, entry.record});
    }
    // The draw runs to the total of the weights, 0 without a bell slope:
    // then the first valid entry with a weight is taken.
    const int draw = random.IGenerate(0, static_cast<int>(totalWeight) - 1);
    const LootEntry* chosen = nullptr;
    for (const LootEntry& entry : valid)
        if (static_cast<int64_t>(entry.weight) > draw) {
            chosen = &entry;
            break;
        }
    // With no entry chosen the three names stay as passed in and no affixes are rolled.
    if (chosen == nullptr)
        return;
    item = chosen->record;
    RollItemTableAffixes(*this, false, prefix, suffix, random);
}

void LootItemTable_DynWeight::OverrideTest(std::string& item, std::string& prefix, std::string& suffix,
                                           RandomUniform& random)
{
    // The cursor is a member, so the helper can carry its position in the entries from one call to
    // the next.
    OverrideItemTableTest(*this, entries, testCursor, item, prefix, suffix, random);
}

} // namespace GAME

/*
 * Chooses and creates the objects of one proxy pool, spending a difficulty budget on champions
 * first and on ordinary entries after that. LoadFromFile builds both entry lists, and RunPool
 * works out the counts and then picks in three steps: must-spawn entries, weighted picks, and the
 * cheapest entries to reach the minimum. A pick takes one from the entry's limit, and
 * CreateAddToSpawnList turns it into an object whose id joins the shared list. Ids still in that
 * list when the pool goes are destroyed with it, so a taker has to clear them out. The parent
 * should be set before loading, because it rates each entry's difficulty.
 */
#include "Game/Creatures/Proxies/ProxyPool.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

std::vector<ProxyPool::ProxySelectionNameSet> ProxyPoolNameRows(const char* infix)
{
    std::vector<ProxyPool::ProxySelectionNameSet> rows;
    for (int i = 1; i <= ProxyPool::kRows; ++i) {
        // The infix sits between key and row number: row 1 reads name1 in the plain set and
        // nameChampion1 in the champion set.
        const std::string tail = std::string(infix) + std::to_string(i);
        rows.push_back({"name" + tail, "weight" + tail, "difficulty" + tail, "difficultyCutoff" + tail,
                        "limit" + tail, "alwaysSpawn" + tail});
    }
    return rows;
}

// Looks up the value for the current game difficulty; the fallback of 0 leaves a count in RunCount
// as it was.
float ProxyPoolEngineValue(const char* key)
{
    if (gGameEngine == nullptr)
        return 0.0f;
    return gGameEngine->GetDatabase().GetArrayReal(key, static_cast<unsigned>(gGameEngine->GetGameDifficulty()),
                                                    0.0f);
}

} // namespace

ProxyPool::~ProxyPool()
{
    if (objects.empty() || !Singleton<ObjectManager>::HasInstantiated())
        return;
    ObjectManager* manager = ObjectManager::Get();
    for (uint32_t id : objects) {
        Object* object = manager->GetObject(id);
        // The object may have been destroyed elsewhere, since the pool keeps only its id.
        if (object == nullptr)
            continue;
        // A hero or boss that never reached the world may come from another pool.
        if (gGameEngine != nullptr)
            gGameEngine->UnregisterProxyHeroBoss(object->GetObjectName());
        manager->DestroyObjectEx(object, __FILE__, __LINE__);
    }
}

const std::vector<ProxyPool::ProxySelectionNameSet>& ProxyPool::GetNameSets()
{
    static const std::vector<ProxySelectionNameSet> rows = ProxyPoolNameRows("");
    return rows;
}

const std::vector<ProxyPool::ProxySelectionNameSet>& ProxyPool::GetChampionNameSets()
{
    static const std::vector<ProxySelectionNameSet> rows = ProxyPoolNameRows("Champion");
    return rows;
}

void ProxyPool::LoadFromFile(const std::string& path)
{
    fileName = path;
    if (path.empty())
        return;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
    if (table == nullptr)
        return;
    spawnMin = table->GetInt("spawnMin", 0);
    spawnMax = table->GetInt("spawnMax", 0);
    championMin = table->GetInt("championMin", 0);
    championMax = table->GetInt("championMax", 0);
    championChance = table->GetFloat("championChance", 0.0f);
    // A negative count as the default limit would allow no choice at all.
    const uint32_t spawnLimit = spawnMax > 0 ? static_cast<uint32_t>(spawnMax) : 0u;
    // The defaults come from the record's own maximums, before RunPool adjusts them: with a
    // spawnMax of 5, an entry without a limit may be picked up to five times.
    const uint32_t championLimit = championMax > 0 ? static_cast<uint32_t>(championMax) : 0u;
    for (const ProxySelectionNameSet& keys : GetNameSets())
        LoadSelection(*table, keys, spawnLimit, entries);
    for (const ProxySelectionNameSet& keys : GetChampionNameSets())
        LoadSelection(*table, keys, championLimit, championEntries);
    const std::string equations = table->GetValue("proxyPoolEquation", "");
    if (equations.empty())
        return;
    if (const LoadTable* counts = ObjectManager::Get()->LoadTableFile(equations)) {
        spawnMinEquation = counts->GetValue("spawnMinEquation", "");
        spawnMaxEquation = counts->GetValue("spawnMaxEquation", "");
        championMinEquation = counts->GetValue("championMinEquation", "");
        championMaxEquation = counts->GetValue("championMaxEquation", "");
    }
}

void ProxyPool::LoadSelection(const LoadTable& table, const ProxySelectionNameSet& keys, uint32_t defaultLimit,
                              std::vector<ProxyPoolEntry>& into)
{
    ProxyPoolEntry entry;
    entry.name = table.GetValue(keys.name, "");
    if (entry.name.empty())
        return;
    entry.weight = table.GetInt(keys.weight, 0);
    const int difficulty = table.GetInt(keys.difficulty, 0);
    entry.difficultyCutoff = table.GetInt(keys.difficultyCutoff, 0);
    entry.alwaysSpawn = table.GetBool(keys.alwaysSpawn, false);
    // A negative limit reads as 0 (so the default): as an unsigned count it
    // would let a must-spawn entry create objects without end.
    const int limit = table.GetInt(keys.limit, 0);
    entry.limit = limit > 0 ? static_cast<uint32_t>(limit) : defaultLimit;
    const LoadTable* monster = ObjectManager::Get()->LoadTableFile(entry.name);
    // A blank record stands in when the monster's file can't be loaded, so the lookups below give
    // their defaults and the entry stays in the list.
    static const LoadTable kNoRecord;
    const LoadTable& record = monster != nullptr ? *monster : kNoRecord;
    entry.difficulty = parent != nullptr ? parent->CalculateCharacterDifficulty(record, static_cast<unsigned>(difficulty))
                                         : difficulty;
    const MonsterClassification kind =
        GameEngine::ResolveMonsterClassificationEnum(record.GetValue("monsterClassification", ""));
    if (kind == MonsterClassificationHero || kind == MonsterClassificationBoss) {
        // A hero or boss already in the game gets a limit of 0 after the default was applied,
        // which bars it from all three ways of picking.
        if (gGameEngine != nullptr && gGameEngine->IsProxyHeroBossInGame(entry.name))
            entry.limit = 0;
        else
            entry.heroOrBoss = true;
    }
    into.push_back(entry);
}

// Adds the base value for the game difficulty, scales by the modifier as a percentage and last
// lets the parent's equation change the result. A value of 4 with a base of 2 and a modifier of
// 150 gives 6 and then 9. A modifier of 0 or less means no scaling, and fractions are cut off.
int ProxyPool::RunCount(int value, const char* baseKey, const char* modifierKey, const std::string& equation)
{
    int count = static_cast<int>(static_cast<float>(value) + ProxyPoolEngineValue(baseKey));
    const float modifier = ProxyPoolEngineValue(modifierKey);
    if (modifier > 0.0f)
        count = static_cast<int>(modifier * 0.01f * static_cast<float>(count));
    if (!equation.empty() && parent != nullptr)
        count = parent->RunEquation(equation, count);
    return count;
}

bool ProxyPool::IsAvailable(const ProxyPoolEntry& entry, int budget)
{
    // The budget must cover the difficulty without passing the cutoff: difficulty 5 with cutoff 20
    // is open for budgets from 5 to 20. A cutoff of 0 sets no upper bound.
    return entry.limit != 0 && entry.difficulty <= budget &&
           (entry.difficultyCutoff == 0 || entry.difficultyCutoff >= budget);
}

// Takes the first must-spawn entry that has some limit left, so one entry is used up before the
// next begins. The lowered limit is what ends the caller's loop. The budget is charged but not
// checked, so it can fall below zero.
ProxyPool::ProxyPoolEntry* ProxyPool::PickMustSpawn(std::vector<ProxyPoolEntry>& list, int& budget)
{
    for (ProxyPoolEntry& entry : list) {
        if (entry.limit == 0 || !entry.alwaysSpawn)
            continue;
        --entry.limit;
        budget -= entry.difficulty;
        return &entry;
    }
    return nullptr;
}

ProxyPool::ProxyPoolEntry* ProxyPool::PickWeighted(std::vector<ProxyPoolEntry>& list, int& budget)
{
    int total = 0;
    bool any = false;
    for (const ProxyPoolEntry& entry : list)
        if (IsAvailable(entry, budget)) {
            total += entry.weight;
            any = true;
        }
    if (!any)
        return nullptr;
    // Weights 10 and 30 give a total of 40; a roll of 25 passes the first running sum of 10 and
    // stops at the second, 40. Without a game engine the roll is 0 and the first available entry
    // wins.
    const int r = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(0, total) : 0;
    unsigned running = 0;
    for (ProxyPoolEntry& entry : list) {
        if (!IsAvailable(entry, budget))
            continue;
        running += static_cast<unsigned>(entry.weight);
        if (running >= static_cast<unsigned>(r)) {
            // Limit and budget are charged at the pick, so the next pick sees what is left.
            --entry.limit;
            budget -= entry.difficulty;
            return &entry;
        }
    }
    return nullptr;
}

// Fills up a minimum whatever the budget or cutoff, so only the limit counts here. Ties go to the
// earlier entry, and the unsigned comparison ranks a negative difficulty as the dearest.
ProxyPool::ProxyPoolEntry* ProxyPool::PickCheapest(std::vector<ProxyPoolEntry>& list)
{
    ProxyPoolEntry* cheapest = nullptr;
    for (ProxyPoolEntry& entry : list) {
        if (entry.limit == 0)
            continue;
        if (cheapest == nullptr ||
            static_cast<unsigned>(entry.difficulty) < static_cast<unsigned>(cheapest->difficulty))
            cheapest = &entry;
    }
    if (cheapest != nullptr)
        --cheapest->limit;
    return cheapest;
}

void ProxyPool::RunPool(int budget)
{
    spawnMin = RunCount(spawnMin, "spawnMin", "spawnMinModifier", spawnMinEquation);
    spawnMax = RunCount(spawnMax, "spawnMax", "spawnMaxModifier", spawnMaxEquation);
    championMin = RunCount(championMin, "championMin", "championMinModifier", championMinEquation);
    championMax = RunCount(championMax, "championMax", "championMaxModifier", championMaxEquation);

    // A chance of 0 or less needs no roll and lets champions in. A positive chance needs the game
    // engine for its roll, and without one there are none.
    const bool champions = championChance <= 0.0f ||
                           (gGameEngine != nullptr && gGameEngine->GetRandomGen().FGenerate(0.0f, 100.0f) <= championChance);
    if (champions) {
        int championBudget = parent != nullptr ? parent->CalculateChampionDifficulty(static_cast<unsigned>(budget)) : budget;
        // The champions' share leaves the main budget at once. From 100 with a share of 30, 70
        // remain for the ordinary entries.
        budget -= championBudget;
        while (const ProxyPoolEntry* entry = PickMustSpawn(championEntries, championBudget))
            CreateAddToSpawnList(entry);
        // These are attempts, not a promised count: one that finds no available entry is spent.
        const int attempts = std::max(championMin, championMax);
        for (int i = 0; i < attempts; ++i)
            CreateAddToSpawnList(PickWeighted(championEntries, championBudget));
        const int held = static_cast<int>(objects.size());
        if (championMin != 0 && held < championMin) {
            // The counter moves on even when nothing is created, so the loop ends when the entries
            // run out.
            for (int i = held; i < championMin; ++i)
                CreateAddToSpawnList(PickCheapest(championEntries));
        } else {
            // What the champions left unspent goes back, so 10 left of a share of 30 turns 70 into
            // 80. When the minimum had to be filled up, the rest is not returned.
            budget += championBudget;
        }
    }

    while (const ProxyPoolEntry* entry = PickMustSpawn(entries, budget))
        CreateAddToSpawnList(entry);
    // Objects made so far, champions included, count toward the total: a larger bound of 6 with
    // two objects listed leaves four attempts.
    const int attempts = std::max(spawnMin, spawnMax) - static_cast<int>(objects.size());
    for (int i = 0; i < attempts; ++i)
        CreateAddToSpawnList(PickWeighted(entries, budget));
    for (int i = static_cast<int>(objects.size()); i < spawnMin; ++i)
        CreateAddToSpawnList(PickCheapest(entries));
}

void ProxyPool::CreateAddToSpawnList(const ProxyPoolEntry* entry)
{
    // The weighted and cheapest picks give null when no entry fits, so callers can pass their
    // result straight in.
    if (entry == nullptr || entry->name.empty())
        return;
    Entity* object = ObjectManager::Get()->CreateObjectFromFile<Entity>(entry->name);
    if (object == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Proxy Pool (%s) could not create object (%s)", fileName.c_str(),
                         entry->name.c_str());
        return;
    }
    objects.push_back(object->GetObjectId());
    // Registered only once the object exists, so a failed creation doesn't mark the hero or boss
    // as present. Pools loaded later see the mark in LoadSelection, and the destructor takes it
    // back for objects still listed.
    if (entry->heroOrBoss && gGameEngine != nullptr)
        gGameEngine->RegisterProxyHeroBoss(entry->name);
}

void ProxyPool::PreLoad(int elapsedMs, bool force)
{
    ObjectManager* manager = ObjectManager::Get();
    // Ids whose entity no longer exists are passed over.
    for (uint32_t id : objects)
        if (Entity* entity = manager->GetObject<Entity>(id))
            entity->PreLoad(elapsedMs, force);
}

} // namespace GAME

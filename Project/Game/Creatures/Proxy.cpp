/*
 * Builds a monster pool and an accessory pool when the record loads, then places what they made
 * around itself when it runs. Load takes a snapshot of the players, and from it come the clamped
 * level, the budget and the pool choice, in that order. Formulas read these values by name through
 * GetDesignerVariable, so a member must be set before a formula that uses it runs. RunProxy,
 * reached from InitialUpdate or DelayedRun, sends an event, rolls the chance and moves object ids
 * from the pools to placedObjects. In the editor and on a network client Load makes no pools.
 */
#include "Game/Creatures/Proxy.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxies/ProxyAccessoryPool.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"
#include "Game/Creatures/Proxies/ProxyPool.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(Proxy, Actor)

namespace {

constexpr int kProxyEditorFilterType = 3;

// True in the editor and on a network client, where Load stops before it reads the proxy's own
// keys. Without an engine it is false and loading goes on.
bool ProxyNoRules()
{
    return gEngine != nullptr && (gEngine->IsEditorMode() || gEngine->IsNetworkClient());
}

// Gives 0 without a game engine. Callers apply a modifier only when it is above 0, so 0 leaves
// their value unscaled.
float ProxyEngineArrayValue(const char* key, unsigned difficulty)
{
    return gGameEngine != nullptr ? gGameEngine->GetDatabase().GetArrayReal(key, difficulty, 0.0f) : 0.0f;
}

// Null means there is no formula to run, and callers then use a default. An empty text gives null
// silently; a text that does not parse gives null and a warning.
std::unique_ptr<DesignerEquation_Algebra> ProxyParse(const std::string& text, EquationInterface_Algebra* source,
                                                     const char* failure)
{
    if (text.empty())
        return nullptr;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (equation->ParseEquation(text.c_str(), source))
        return equation;
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "%s", failure);
    return nullptr;
}

} // namespace

// Defined here because the header only declares ProxyPool and ProxyAccessoryPool, and unique_ptr
// needs the full types to destroy them.
Proxy::Proxy() = default;

Proxy::~Proxy()
{
    // Set only when InitialUpdate added the proxy in the editor, so one that was never listed is
    // not taken out.
    if (inEditorFilter)
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void Proxy::Load(const LoadTable& table)
{
    CriticalSectionLock guard(lock);
    Actor::Load(table);
    if (ProxyNoRules())
        return;
    // The snapshot comes first: the level limits, the budget and the pool choice below read its
    // levels or its difficulty.
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerInfo(playerInfo);
    placementExtents = table.GetFloat("placementExtents", 2.5f);
    chanceToRun = table.GetFloat("chanceToRun", 0.0f);
    delayedRun = table.GetBool("delayedRun", false);
    LoadEquations(table.GetValue("difficultyEquationFile", ""));
    difficultyLimitsFile = table.GetValue("difficultyLimitsFile", "");
    // Must come before InitializePools, whose budget formula gets averagePlayerLevel from the
    // effectiveLevel set here.
    SetDesignerLimits();
    InitializePools(table);
}

void Proxy::LoadEquations(const std::string& path)
{
    // An empty table stands in for a missing file: each lookup then gives an empty text and each
    // equation becomes null, replacing one from an earlier load.
    static const LoadTable kNoEquations;
    const LoadTable* found = path.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(path);
    const LoadTable& equations = found != nullptr ? *found : kNoEquations;
    difficultyEquation = ProxyParse(equations.GetValue("difficultyEquation", ""), this,
                                    "-=- Proxy Equation load failure : difficultyEquation ");
    characterDifficultyEquation = ProxyParse(equations.GetValue("characterDifficultyEquation", ""), this,
                                             "-=- Proxy Equation load failure : characterDifficultyEquation ");
    championDifficultyEquation = ProxyParse(equations.GetValue("championDifficultyEquation", ""), this,
                                            "-=- Proxy Equation load failure : championDifficultyEquation ");
}

// Clamps the players' average level between the two limits for the game difficulty. With limits 10
// and 40, an average of 5 becomes 10 and 55 becomes 40. A limit of 0 means no limit, and that is
// what a missing or unparsable formula leaves. The two tests are chained, so a level raised to the
// minimum is not compared with the maximum.
void Proxy::SetDesignerLimits()
{
    unsigned limits[2] = {0, 0};
    if (difficultyLimitsFile.empty()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Proxy: No Limits equation file specified (%s)", GetObjectName());
    } else {
        static const char* const kKeys[3][2] = {
            {"minPlayerLevelEquationNormal", "maxPlayerLevelEquationNormal"},
            {"minPlayerLevelEquationEpic", "maxPlayerLevelEquationEpic"},
            {"minPlayerLevelEquationLegendary", "maxPlayerLevelEquationLegendary"}};
        static const char* const kNames[2] = {"minPlayerLevel", "maxPlayerLevel"};
        // A difficulty other than 1 or 2 reads the Normal row.
        const unsigned row = playerInfo.difficulty == 2 ? 2 : playerInfo.difficulty == 1 ? 1 : 0;
        static const LoadTable kNoLimits;
        const LoadTable* found = ObjectManager::Get()->LoadTableFile(difficultyLimitsFile);
        const LoadTable& table = found != nullptr ? *found : kNoLimits;
        for (int i = 0; i < 2; ++i) {
            const std::string text = table.GetValue(kKeys[row][i], "");
            if (text.empty()) {
                if (gEngine != nullptr)
                    gEngine->Log(LogPriorityError, "-=- Proxy Warning: missing equation for %s (%s) ", kNames[i],
                                 GetObjectName());
                continue;
            }
            DesignerEquation_Algebra equation;
            if (!equation.ParseEquation(text.c_str(), this)) {
                if (gEngine != nullptr)
                    gEngine->Log(LogPriorityWarning, "-=- Proxy Limit Equation load failure : %s (%s) ", kNames[i],
                                 text.c_str());
                continue;
            }
            // The fraction is cut off: 12.9 limits at 12, and 0.9 becomes 0, which means no limit.
            limits[i] = static_cast<unsigned>(static_cast<int>(equation()));
        }
    }
    effectiveLevel = playerInfo.averagePlayerLevel;
    if (limits[0] != 0 && effectiveLevel < limits[0])
        effectiveLevel = limits[0];
    else if (limits[1] != 0 && effectiveLevel > limits[1])
        effectiveLevel = limits[1];
}

// The pools run here, at load, so their objects exist before the proxy itself runs; RunProxy only
// finds them places.
void Proxy::InitializePools(const LoadTable& table)
{
    const GameEngine::ProxyType type = gGameEngine != nullptr ? gGameEngine->GetProxyType(this) : GameEngine::ProxyTypeNone;
    // A unique proxy that was not selected makes no pools here, so it has nothing to place when it
    // runs.
    if (type == GameEngine::ProxyTypeUnique && !gGameEngine->IsUniqueProxySelected(this))
        return;
    const unsigned difficulty = playerInfo.difficulty;
    std::vector<ProxySelection> candidates;
    auto readCandidates = [&](const char* poolKey, const char* weightKey) {
        // Empty slots are skipped, so an index into the candidates is not the slot number: with
        // only slots 2 and 5 filled, slot 5 has index 1.
        for (int i = 1; i <= 6; ++i) {
            const std::string index = std::to_string(i);
            ProxySelection selection;
            selection.name = table.GetValue(poolKey + index, "");
            if (selection.name.empty())
                continue;
            selection.weight = table.GetInt(weightKey + index, 0);
            candidates.push_back(selection);
        }
    };
    // A lower set of keys is read only when the higher ones named no pool. Difficulty 2 tries
    // Legendary, Epic and then the plain keys, and a single Legendary pool is enough to keep the
    // others out.
    if (difficulty == 2)
        readCandidates("poolLegendary", "weightLegendary");
    if (candidates.empty() && (difficulty == 1 || difficulty == 2))
        readCandidates("poolEpic", "weightEpic");
    if (candidates.empty())
        readCandidates("pool", "weight");

    std::string accessoryPath;
    // The accessory falls back the same way but separately, so a Legendary pool can go with an
    // Epic accessory.
    if (difficulty == 2)
        accessoryPath = table.GetValue("accessoryLegendary1", "");
    if (accessoryPath.empty() && (difficulty == 1 || difficulty == 2))
        accessoryPath = table.GetValue("accessoryEpic1", "");
    if (accessoryPath.empty())
        accessoryPath = table.GetValue("accessory1", "");

    // The modifier is a percentage, and adding 0.5 before the cut rounds the result: 42.4 with a
    // modifier of 150 gives 63.6 and a budget of 64. Without a formula the budget stays 0.
    budget = 0;
    if (difficultyEquation != nullptr) {
        float x = (*difficultyEquation)();
        const float modifier = ProxyEngineArrayValue("difficultyModifier", difficulty);
        if (modifier > 0.0f)
            x = modifier * 0.01f * x;
        budget = static_cast<int>(x + 0.5f);
    }

    size_t index = 0;
    unsigned stored = 0;
    // A unified proxy takes the index the game engine already holds for it, or rolls one and hands
    // it over. The index counts the candidates gathered above, so it has meaning only for the same
    // list.
    if (type == GameEngine::ProxyTypeUnified && gGameEngine->GetUnifiedProxyPool(this, stored)) {
        index = stored;
    } else {
        index = SelectPool(candidates);
        if (type == GameEngine::ProxyTypeUnified)
            gGameEngine->SetUnifiedProxyPool(this, static_cast<unsigned>(index));
    }
    // An index past the end, whether rolled or stored, gives an empty path and so no monster pool.
    const std::string poolPath = index < candidates.size() ? candidates[index].name : std::string();

    if (!accessoryPath.empty()) {
        accessoryPool = std::make_unique<ProxyAccessoryPool>();
        accessoryPool->SetParent(this);
        accessoryPool->LoadFromFile(accessoryPath);
        accessoryPool->RunPool(budget);
    }
    if (!poolPath.empty()) {
        // A pool from an earlier load goes first and destroys the objects it still lists.
        pool.reset();
        pool = std::make_unique<ProxyPool>();
        pool->SetParent(this);
        pool->LoadFromFile(poolPath);
        pool->RunPool(budget);
    }
}

// Walks the running sum of the weights until it reaches the roll. Weights 10, 30 and 60 add up to
// 100; a roll of 35 passes 10 and stops at 40, which is index 1. A roll of 0, also used without a
// game engine, takes the first candidate even if its weight is 0.
size_t Proxy::SelectPool(const std::vector<ProxySelection>& candidates)
{
    if (candidates.empty())
        return 0;
    int total = 0;
    for (const ProxySelection& candidate : candidates)
        total += candidate.weight;
    const int r = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(0, total) : 0;
    unsigned running = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += static_cast<unsigned>(candidates[i].weight);
        if (running >= static_cast<unsigned>(r))
            return i;
    }
    return candidates.size();
}

int Proxy::RunEquation(const std::string& formula, int value)
{
    // Kept in a member because the formula reads it by the name poolValue. It stays set after the
    // call.
    poolValue = value;
    DesignerEquation_Algebra equation;
    if (!equation.ParseEquation(formula.c_str(), this)) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "-=- Proxy RunEquation load failure : poolValue (%s) ", formula.c_str());
        return value;
    }
    return static_cast<int>(equation());
}

// The formula can raise an entry's difficulty but not lower it: for an entry of 10, a result of
// 7.6 rounds to 8 and 10 is returned, while 12.6 gives 13.
int Proxy::CalculateCharacterDifficulty(const LoadTable& monster, unsigned difficulty)
{
    // Both inputs are stored before the formula runs, since it can reach them only by name through
    // GetDesignerVariable.
    characterLevel = static_cast<unsigned>(monster.GetArrayInt("charLevel", playerInfo.difficulty, 0));
    entryDifficulty = difficulty;
    if (characterDifficultyEquation == nullptr)
        return static_cast<int>(difficulty);
    const int c = static_cast<int>((*characterDifficultyEquation)() + 0.5f);
    return std::max(static_cast<int>(difficulty), c);
}

// The result stays between 0 and what is available. With 20 available, a formula value of 30 gives
// 15 at a modifier of 50; at a modifier of 0 it is not scaled and is cut to 20. Without a formula
// the whole amount is returned.
int Proxy::CalculateChampionDifficulty(unsigned available)
{
    availableChampionDifficulty = available;
    if (championDifficultyEquation == nullptr)
        return static_cast<int>(available);
    float v = (*championDifficultyEquation)();
    const float modifier = ProxyEngineArrayValue("championDifficultyModifier", playerInfo.difficulty);
    if (modifier > 0.0f)
        v = modifier * 0.01f * v;
    const int result = static_cast<int>(v + 0.5f);
    // The inner max keeps the upper bound from falling below 0, because std::clamp needs its
    // bounds in order.
    return std::clamp(result, 0, std::max(0, static_cast<int>(available)));
}

// Names must match exactly, case included. averagePlayerLevel gives the clamped effectiveLevel,
// not the raw average, while minPlayerLevel and maxPlayerLevel come from the players and not from
// the designer limits. An unknown or null name gives 0 and false.
bool Proxy::GetDesignerVariable(const char* name, float& value)
{
    struct Variable
    {
        const char* name;
        float value;
    };
    const Variable variables[] = {
        {"averagePlayerLevel", static_cast<float>(effectiveLevel)},
        {"minPlayerLevel", static_cast<float>(playerInfo.minPlayerLevel)},
        {"maxPlayerLevel", static_cast<float>(playerInfo.maxPlayerLevel)},
        {"numberOfPlayers", static_cast<float>(playerInfo.numberOfPlayers)},
        {"gameDifficulty", static_cast<float>(playerInfo.difficulty)},
        {"characterLevel", static_cast<float>(characterLevel)},
        {"entryDifficulty", static_cast<float>(entryDifficulty)},
        {"poolValue", static_cast<float>(poolValue)},
        {"availableChampionDifficulty", static_cast<float>(availableChampionDifficulty)},
    };
    for (const Variable& variable : variables)
        if (name != nullptr && std::strcmp(name, variable.name) == 0) {
            value = variable.value;
            return true;
        }
    value = 0.0f;
    return false;
}

bool Proxy::PreLoad(int elapsedMs, bool force)
{
    // The pools wait until the actor itself is loaded, and the result speaks for the actor alone,
    // not for the pools.
    const bool loaded = Actor::PreLoad(elapsedMs, force);
    if (loaded) {
        if (pool != nullptr)
            pool->PreLoad(elapsedMs, force);
        if (accessoryPool != nullptr)
            accessoryPool->PreLoad(elapsedMs, force);
    }
    return loaded;
}

// In the editor the marker is shown, listed in the filter and not run. Elsewhere it is hidden, and
// it runs unless this machine is a network client.
void Proxy::InitialUpdate()
{
    Actor::InitialUpdate();
    {
        CriticalSectionLock guard(lock);
        if (gEngine != nullptr && gEngine->IsEditorMode()) {
            SetVisibility(true);
            EditorFilter::Get()->AddFilterObject(GetObjectId(), kProxyEditorFilterType);
            inEditorFilter = true;
            return;
        }
        SetVisibility(false);
        DisableCreateAttachements();
    }
    // Outside the lock, as a delayed run is: placing the pools forces the
    // levels around loaded, and a level's load takes this lock under its
    // region's lock.
    if (gEngine == nullptr || !gEngine->IsNetworkClient())
        RunProxy();
}

void Proxy::DelayedRun()
{
    if (!delayedRun)
        return;
    // Cleared before the run, because RunProxy stops while it is set. If the chance roll then
    // fails, another DelayedRun does nothing.
    delayedRun = false;
    RunProxy();
}

void Proxy::RunProxy()
{
    if (disabled)
        return;
    // Handlers read the pools' lists now, while they still hold every object.
    GameEvent_GenericEntityInitialUpdate event;
    event.objectName = GetObjectName();
    event.objectId = GetObjectId();
    EventManager::Get()->Send(&event, kGenericEntityInitialUpdateEventId);

    // Tested again because an event handler may have disabled the proxy. A delayed proxy also
    // stops here, after the event, so the event is sent once more when it is started.
    if (disabled || delayedRun)
        return;
    // A chance of 0 skips the roll and the proxy runs. At 25, a roll of 60 stops it and a roll of
    // 10 lets it go on. A stopped proxy is not marked disabled, and its pools keep their objects.
    if (chanceToRun > 0.0f &&
        (gGameEngine == nullptr || gGameEngine->GetRandomGen().FGenerate(0.0f, 100.0f) > chanceToRun))
        return;
    // Set before anything is placed, so a later call stops at the top and does not place a second
    // time.
    disabled = true;

    PathFinder* finder = Singleton<PathFinder>::HasInstantiated() ? PathFinder::Get() : nullptr;
    if (finder != nullptr) {
        // The accessory's places stay reserved while the monsters' are sought.
        if (accessoryPool != nullptr)
            accessoryLocations = FindLocations(accessoryPool->GetObjects().size());
        if (pool != nullptr)
            poolLocations = FindLocations(pool->GetObjects().size());
        finder->ClearFillData();
    }
    if (accessoryPool != nullptr)
        AccessoryComplete(accessoryPool.get(), accessoryLocations);
    accessoryLocations.clear();
    if (pool != nullptr)
        PoolComplete(pool.get(), poolLocations);
    poolLocations.clear();
}

// All or nothing: when fewer points are found than asked for, the list is empty and the objects
// stay with their pool. Each location joins a found point with the proxy's own axes, so what is
// placed is turned the way the proxy is.
std::vector<WorldCoords> Proxy::FindLocations(size_t count)
{
    std::vector<WorldCoords> locations;
    if (count == 0)
        return locations;
    const WorldCoords own = GetCoords();
    std::vector<WorldVec3> points;
    const std::vector<float> distances(count, placementExtents);
    if (!PathFinder::Get()->FillPointSet(own.GetOrigin(), distances, points, false) || points.size() < count)
        return locations;
    for (const WorldVec3& point : points)
        locations.emplace_back(point, own.GetXAxis(), own.GetYAxis(), own.GetZAxis());
    return locations;
}

void Proxy::PoolComplete(ProxyPool* completed, const std::vector<WorldCoords>& locations)
{
    if (completed == nullptr || completed->GetObjects().empty())
        return;
    ObjectManager* manager = ObjectManager::Get();
    // Counted before PlaceObjects takes ids off the list, so each monster of a pool of 5 is told
    // 5, itself included.
    const unsigned siblings = static_cast<unsigned>(completed->GetObjects().size());
    for (uint32_t id : completed->GetObjects())
        if (Monster* monster = manager->GetObject<Monster>(id)) {
            monster->SetProxyParent(GetObjectName());
            monster->SetProxyNumSiblings(siblings);
        }
    PlaceObjects(completed->GetObjects(), locations);
}

void Proxy::AccessoryComplete(ProxyAccessoryPool* completed, const std::vector<WorldCoords>& locations)
{
    if (completed != nullptr && !completed->GetObjects().empty())
        PlaceObjects(completed->GetObjects(), locations);
}

// Moves each placed id from the pool's list to placedObjects, so the pool no longer destroys that
// object when it goes. Erasing brings the next id to the cursor, which therefore advances only
// past ids that cannot be placed. With ids 7, 8 and 9, three locations and no object for 8, 7 and
// 9 are placed, the second location goes unused and 8 stays listed.
void Proxy::PlaceObjects(std::vector<uint32_t>& ids, const std::vector<WorldCoords>& locations)
{
    if (ids.empty())
        return;
    ObjectManager* manager = ObjectManager::Get();
    World* world = World::GetCurrent();
    size_t cursor = 0;
    for (const WorldCoords& location : locations) {
        if (cursor >= ids.size())
            break;
        Entity* entity = manager->GetObject<Entity>(ids[cursor]);
        if (entity == nullptr || world == nullptr) {
            ++cursor;
            continue;
        }
        // Done before the entity enters the world, so its controller already has the proxy's id by
        // then.
        AddUniqueIdToEntity(entity);
        world->AddEntity(entity, location, true);
        placedObjects.push_back(ids[cursor]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(cursor));
    }
}

void Proxy::AddUniqueIdToEntity(Entity* entity)
{
    Character* character = DynamicCast<Character>(entity);
    if (character == nullptr)
        return;
    ControllerMonster* controller = DynamicCast<ControllerMonster>(character->GetBaseController());
    // A monster attaches its record's controller only at its first update,
    // after it is placed: that controller takes the id now.
    if (controller == nullptr)
        if (const Monster* monster = DynamicCast<Monster>(character); monster != nullptr)
            if (const uint32_t id = monster->GetControllerIdOfType(Monster::ControllerTypeBase); id != 0)
                controller = ObjectManager::Get()->GetObject<ControllerMonster>(id);
    if (controller != nullptr)
        controller->SetProxyId(GetUniqueID());
}

void Proxy::GetPrimaryObjects(std::vector<uint32_t>& out) const
{
    if (pool != nullptr)
        out = pool->GetObjects();
}

void Proxy::GetAccessoryObjects(std::vector<uint32_t>& out) const
{
    if (accessoryPool != nullptr)
        out = accessoryPool->GetObjects();
}

// An existing pool wins even when its list is empty, and that list shrinks as objects are placed.
// primaryObjects serves only a proxy without a pool.
const std::vector<uint32_t>& Proxy::GetPrimaryObjects() const
{
    return pool != nullptr ? pool->GetObjects() : primaryObjects;
}

// Two flags follow the actor's data; the pools and the placed ids are not written here.
// RestoreState has to read in this same order.
void Proxy::SaveState(BinaryWriter& writer) const
{
    Actor::SaveState(writer);
    ProxyLevelState{disabled, delayedRun}.Write(writer);
}

void Proxy::RestoreState(BinaryReader& reader)
{
    Actor::RestoreState(reader);
    ProxyLevelState state;
    // A failed read leaves both flags as they were.
    if (!state.Read(reader))
        return;
    disabled = state.disabled;
    delayedRun = state.delayedRun;
}

} // namespace GAME

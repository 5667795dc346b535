#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Models/Actor.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class ProxyAccessoryPool;
class ProxyPool;

// An invisible marker a level designer places where monsters (and perhaps
// one fixed item) are to appear. On the machine that owns the rules it picks
// a monster pool and an accessory pool for the game difficulty at load, and
// when it runs, places what they made on free ground around itself.
class Proxy : public Actor, public EquationInterface_Algebra
{
    GAME_DECLARE_CLASS(Proxy)

public:
    // One candidate pool record and its weight.
    struct ProxySelection
    {
        std::string name;
        int32_t weight = 0;
    };

    Proxy();
    ~Proxy() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    bool ShouldSaveState() const override { return true; }
    bool ShouldServerSpawn() const override { return false; }
    bool CanCollide(const Entity* /*other*/) const override { return false; }
    bool OccludesPathing() const override { return false; }
    bool GetDesignerVariable(const char* name, float& value) override;

    virtual void PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& locations);
    virtual void AccessoryComplete(ProxyAccessoryPool* pool, const std::vector<WorldCoords>& locations);

    // Runs a proxy that waits to be started; nothing otherwise.
    void DelayedRun();
    // The proxy will not run any more; what it placed stays.
    void Disable() { disabled = true; }
    bool IsDisabled() const { return disabled; }
    bool IsDelayedRun() const { return delayedRun; }

    // The monster pool's objects not yet placed (the vector untouched without
    // a pool); the accessory pool's the same; every object placed.
    void GetPrimaryObjects(std::vector<uint32_t>& out) const;
    void GetAccessoryObjects(std::vector<uint32_t>& out) const;
    void GetPlacedObjects(std::vector<uint32_t>& out) const { out = placedObjects; }
    // The creatures quests bind to by the proxy's name: the monster pool's
    // list, or the ones handed in by SetPrimaryObjects for a proxy without one.
    const std::vector<uint32_t>& GetPrimaryObjects() const;
    void SetPrimaryObjects(const std::vector<uint32_t>& ids) { primaryObjects = ids; }
    const std::vector<uint32_t>& GetPlacedObjects() const { return placedObjects; }

    // The formula's value over this proxy's variables, truncated; `value`
    // when it does not parse.
    int RunEquation(const std::string& formula, int value);
    int CalculateCharacterDifficulty(const LoadTable& monster, unsigned difficulty);
    int CalculateChampionDifficulty(unsigned budget);
    // A weighted index into the candidates (0 for none).
    static size_t SelectPool(const std::vector<ProxySelection>& candidates);

    ProxyPool* GetPool() const { return pool.get(); }
    ProxyAccessoryPool* GetAccessoryPool() const { return accessoryPool.get(); }
    const PlayerInfo& GetPlayerInfoSnapshot() const { return playerInfo; }
    unsigned GetEffectiveLevel() const { return effectiveLevel; }
    float GetPlacementExtents() const { return placementExtents; }
    float GetChanceToRun() const { return chanceToRun; }
    int GetBudget() const { return budget; }
    // Held through Load and InitialUpdate.
    CriticalSection& GetProxyLock() { return lock; }

protected:
    void RunProxy();
    void PlaceObjects(std::vector<uint32_t>& ids, const std::vector<WorldCoords>& locations);
    void AddUniqueIdToEntity(Entity* entity);

private:
    void LoadEquations(const std::string& path);
    void SetDesignerLimits();
    void InitializePools(const LoadTable& table);
    std::vector<WorldCoords> FindLocations(size_t count);

    bool disabled = false;
    float chanceToRun = 0.0f;
    bool delayedRun = false;
    std::string difficultyLimitsFile;
    std::unique_ptr<DesignerEquation_Algebra> difficultyEquation;
    PlayerInfo playerInfo;
    unsigned effectiveLevel = 0;
    std::unique_ptr<DesignerEquation_Algebra> characterDifficultyEquation;
    unsigned characterLevel = 0;
    unsigned entryDifficulty = 0;
    std::unique_ptr<DesignerEquation_Algebra> championDifficultyEquation;
    unsigned availableChampionDifficulty = 0;
    int32_t poolValue = 0;
    float placementExtents = 2.5f;
    int budget = 0;
    std::unique_ptr<ProxyPool> pool;
    std::unique_ptr<ProxyAccessoryPool> accessoryPool;
    std::vector<WorldCoords> poolLocations;
    std::vector<WorldCoords> accessoryLocations;
    std::vector<uint32_t> placedObjects;
    std::vector<uint32_t> primaryObjects;
    bool inEditorFilter = false;
    CriticalSection lock;
};

} // namespace GAME

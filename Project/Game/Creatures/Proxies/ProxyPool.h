#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class Proxy;

// One monster pool record: weighted ordinary and champion entries and the
// spawn counts. Running it creates the monsters (not yet in the world); the
// ones still listed when the pool goes are destroyed with it.
class ProxyPool
{
public:
    static constexpr int kRows = 30;

    struct ProxyPoolEntry
    {
        std::string name;
        int32_t weight = 0;
        int32_t difficulty = 0;
        int32_t difficultyCutoff = 0;
        uint32_t limit = 0;
        bool alwaysSpawn = false;
        bool heroOrBoss = false;
    };

    // The record keys of one entry row.
    struct ProxySelectionNameSet
    {
        std::string name;
        std::string weight;
        std::string difficulty;
        std::string difficultyCutoff;
        std::string limit;
        std::string alwaysSpawn;
    };

    ProxyPool() = default;
    // A copy would destroy the same objects twice.
    ProxyPool(const ProxyPool&) = delete;
    ProxyPool& operator=(const ProxyPool&) = delete;
    virtual ~ProxyPool();

    void SetParent(Proxy* proxy) { parent = proxy; }
    void LoadFromFile(const std::string& path);
    void RunPool(int budget);
    std::vector<uint32_t>& GetObjects() { return objects; }
    const std::vector<uint32_t>& GetObjects() const { return objects; }
    void PreLoad(int elapsedMs, bool force);

    const std::string& GetFileName() const { return fileName; }
    const std::vector<ProxyPoolEntry>& GetEntries() const { return entries; }
    const std::vector<ProxyPoolEntry>& GetChampionEntries() const { return championEntries; }
    int GetSpawnMin() const { return spawnMin; }
    int GetSpawnMax() const { return spawnMax; }
    int GetChampionMin() const { return championMin; }
    int GetChampionMax() const { return championMax; }

    // Rows 1 to 30 of the ordinary and the champion keys.
    static const std::vector<ProxySelectionNameSet>& GetNameSets();
    static const std::vector<ProxySelectionNameSet>& GetChampionNameSets();

    // The choice primitives over one entry list and budget; null when
    // nothing is chosen.
    static ProxyPoolEntry* PickMustSpawn(std::vector<ProxyPoolEntry>& list, int& budget);
    static ProxyPoolEntry* PickWeighted(std::vector<ProxyPoolEntry>& list, int& budget);
    static ProxyPoolEntry* PickCheapest(std::vector<ProxyPoolEntry>& list);
    static bool IsAvailable(const ProxyPoolEntry& entry, int budget);

private:
    void LoadSelection(const LoadTable& table, const ProxySelectionNameSet& keys, uint32_t defaultLimit,
                       std::vector<ProxyPoolEntry>& into);
    int RunCount(int value, const char* baseKey, const char* modifierKey, const std::string& equation);
    void CreateAddToSpawnList(const ProxyPoolEntry* entry);

    Proxy* parent = nullptr;
    std::string fileName;
    int32_t spawnMin = 0;
    int32_t spawnMax = 0;
    int32_t championMin = 0;
    int32_t championMax = 0;
    float championChance = 0.0f;
    std::string spawnMinEquation;
    std::string spawnMaxEquation;
    std::string championMinEquation;
    std::string championMaxEquation;
    std::vector<ProxyPoolEntry> entries;
    std::vector<ProxyPoolEntry> championEntries;
    std::vector<uint32_t> objects;
};

} // namespace GAME

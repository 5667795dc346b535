#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class LoadTable;
class RandomUniform;

// Collects the weighted loot records of one equipment location (or of any
// numbered keys) from a dropper's record and rolls one item from them: a
// plain item record is the item; a loot table made from its record
// (`LootBase`) rolls the item and its affixes; a `LootTable` record is
// followed through at most six tables.
class LootLoader
{
public:
    LootLoader() = default;
    virtual ~LootLoader() = default;

    // The equipment locations a record names its loot for, in key order.
    enum Location : int
    {
        Head = 0,
        Neck = 1,
        Torso = 2,
        LowerBody = 3,
        Forearm = 4,
        LeftHand = 5,
        RightHand = 6,
        Finger1 = 7,
        Finger2 = 8,
        Misc1 = 9,
        Misc2 = 10,
        Misc3 = 11,
    };
    static constexpr unsigned kMaxEntries = 6;
    // The depth a roll starts with: master tables below it, LootTable records
    // followed after the first.
    static constexpr int kMaxDepth = 5;

    // The location's name in the record keys; empty outside the locations.
    static const char* GetLocationName(Location location);

    // The dropper's level and the players' average level, handed to every table.
    void SetLevel(unsigned parentLevel, unsigned averagePlayerLevel);
    virtual void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& modifiers) { weightModifiers = modifiers; }
    void SetNoBrokenItems() { noBrokenItems = true; }

    // Replaces the candidates by entries 1 to count of the location:
    // "chanceToEquip<Location>Item<n>" is the weight, "loot<Location>Item<n>"
    // (its index-th element, the difficulty) the record. A count above six
    // collects nothing.
    virtual void Load(const LoadTable& table, Location location, unsigned count, unsigned index);
    // The same over the keys "<nameKey><n>" and "<weightKey><n>".
    virtual void Load(const LoadTable& table, const char* nameKey, const char* weightKey, unsigned count,
                      unsigned index);

    // One roll into the (empty) names: a reaching pick over the candidates,
    // then the chosen table's roll. The names are left alone when there is
    // no candidate; an empty base means nothing drops.
    virtual void GetLootName(std::string& base, std::string& prefix, std::string& suffix, RandomUniform& random);

    // While `item` names a LootTable record, replaces the three names by its
    // roll, at most depth + 1 tables deep; the last table's choice is kept.
    virtual void ValidateSelectLootRecursive(std::string& item, std::string& prefix, std::string& suffix, int depth,
                                             RandomUniform& random);

    struct Candidate
    {
        std::string record;
        int weight = 0;
    };
    const std::vector<Candidate>& GetCandidates() const { return candidates; }
    uint32_t GetTotalWeight() const { return totalWeight; }

private:
    uint32_t totalWeight = 0;
    std::vector<Candidate> candidates;
    unsigned parentLevel = 0;
    unsigned averagePlayerLevel = 0;
    bool noBrokenItems = false;
    RandomizerWeightModifiers weightModifiers;
};

} // namespace GAME

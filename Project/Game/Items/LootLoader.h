#pragma once

#include <string>
#include <vector>

#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class LoadTable;
class RandomUniform;

// Collects the weighted loot records of one equipment location from a
// character's record and rolls one item from them: a plain item record is
// the item; a loot table rolls the item and its affixes itself.
class LootLoader
{
public:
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

    // The location's name in the record keys; empty outside the locations.
    static const char* GetLocationName(Location location);

    // The character's level and the level that bounds the items.
    void SetLevel(unsigned characterLevel, unsigned lootLevel);
    void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& modifiers) { weightModifiers = modifiers; }
    void SetNoBrokenItems() { noBrokenItems = true; }

    // Entries 1 to count of the location: "chanceToEquip<Location>Item<n>"
    // is the weight, "loot<Location>Item<n>" (the difficulty's element) the
    // record. A count above six collects nothing.
    void Load(const LoadTable& table, Location location, unsigned count, unsigned difficulty);

    // Draws 0 to the total weight and takes the first entry whose running
    // sum reaches it. The names are left alone when there is no entry.
    void GetLootName(std::string& base, std::string& prefix, std::string& suffix, RandomUniform& random) const;

    struct Candidate
    {
        std::string record;
        int weight = 0;
    };
    const std::vector<Candidate>& GetCandidates() const { return candidates; }

private:
    unsigned characterLevel = 0;
    unsigned lootLevel = 0;
    RandomizerWeightModifiers weightModifiers;
    bool noBrokenItems = false;
    std::vector<Candidate> candidates;
};

} // namespace GAME

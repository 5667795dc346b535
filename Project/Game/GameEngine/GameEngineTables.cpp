/*
 * Holds the lookup tables of the game engine: record names to classification values, monster races
 * to text tags, mastery pairs to class tags, skill points to mastery levels, and item sets by
 * record. The classification tables are constant and need no setup. The race and class getters
 * read members that InitializeMonsterRaceMap and FillClassArray store, so those have to run first.
 * Lookups that miss answer with a fallback value and do not fail.
 */
#include <algorithm>

#include "Game/Items/ItemSet.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Compares the name exactly, case included, against the rows from first to last. A name without a
// row, the empty one among them, gives the enum value 0, so callers cannot tell a misspelt name
// from that value.
template <class Enum, size_t Count>
Enum Resolve(const std::string& name, const std::pair<const char*, Enum> (&rows)[Count])
{
    for (const auto& [text, value] : rows)
        if (name == text)
            return value;
    return static_cast<Enum>(0);
}

const std::string kUnknownRaceTag = "noTagUnknownRace";

} // namespace

ItemClassification GameEngine::ResolveItemClassificationEnum(const std::string& name)
{
    // Scroll and the unclassified value have no name: records never name them.
    static constexpr std::pair<const char*, ItemClassification> kRows[] = {
        {"Common", ItemClassificationCommon},
        {"Magical", ItemClassificationMagical},
        {"Rare", ItemClassificationRare},
        {"Epic", ItemClassificationEpic},
        {"Legendary", ItemClassificationLegendary},
        {"Broken", ItemClassificationBroken},
        {"Potion", ItemClassificationPotion},
        {"Relic", ItemClassificationRelic},
        {"Quest", ItemClassificationQuest},
        {"ArtifactFormula", ItemClassificationArtifactFormula},
        {"Artifact", ItemClassificationArtifact},
    };
    return Resolve(name, kRows);
}

MonsterClassification GameEngine::ResolveMonsterClassificationEnum(const std::string& name)
{
    static constexpr std::pair<const char*, MonsterClassification> kRows[] = {
        {"Common", MonsterClassificationCommon}, {"Champion", MonsterClassificationChampion},
        {"Hero", MonsterClassificationHero},     {"Boss", MonsterClassificationBoss},
        {"Quest", MonsterClassificationQuest},
    };
    return Resolve(name, kRows);
}

// Knows fewer names than the monster table: "Boss" is a row there but gives 0 here.
ChestClassification GameEngine::ResolveChestClassificationEnum(const std::string& name)
{
    static constexpr std::pair<const char*, ChestClassification> kRows[] = {
        {"Common", ChestClassificationCommon},
        {"Champion", ChestClassificationChampion},
        {"Hero", ChestClassificationHero},
    };
    return Resolve(name, kRows);
}

void GameEngine::InitializeMonsterRaceMap()
{
    // Each row holds the race name, its singular tag and its plural tag; "Undead" leads to
    // tagRace06 and tagRace06P.
    static constexpr const char* kRaces[][3] = {
        {"Plant", "tagRace01", "tagRace01P"},        {"Animal", "tagRace02", "tagRace02P"},
        {"Beast", "tagRace03", "tagRace03P"},        {"Beastman", "tagRace04", "tagRace04P"},
        {"Insectoid", "tagRace05", "tagRace05P"},    {"Undead", "tagRace06", "tagRace06P"},
        {"Demon", "tagRace07", "tagRace07P"},        {"Titan", "tagRace08", "tagRace08P"},
        {"Telkine", "tagRace09", "tagRace09P"},      {"Construct", "tagRace10", "tagRace10P"},
        {"Magical", "tagRace11", "tagRace11P"},      {"Device", "tagRace12", "tagRace12P"},
        {"Olympian", "xtagRace01", "xtagRace01P"},
    };
    // Clearing first lets a repeated call rebuild the map without keeping old entries.
    monsterRaces.clear();
    for (const auto& race : kRaces)
        monsterRaces[race[0]] = {race[1], race[2]};
}

std::string GameEngine::GetMonsterRaceTagSingular(const std::string& race) const
{
    // Uses find because operator[] would insert an empty entry for an unknown race and cannot be
    // called on a const map.
    auto found = monsterRaces.find(race);
    return found != monsterRaces.end() ? found->second.first : kUnknownRaceTag;
}

std::string GameEngine::GetMonsterRaceTagPlural(const std::string& race) const
{
    auto found = monsterRaces.find(race);
    return found != monsterRaces.end() ? found->second.second : kUnknownRaceTag;
}

// Stores the tag under both orders of the pair, so GetClassTag need not sort its arguments. There
// is no range check: both indices must be below kNumMasteries.
void GameEngine::SetClassEntry(unsigned first, unsigned second, const char* tag)
{
    classTags[first][second] = tag;
    classTags[second][first] = tag;
}

void GameEngine::FillClassArray()
{
    // The upper half, row by row; the diagonal names a single mastery.
    static constexpr const char* kRows[kNumMasteries][kNumMasteries] = {
        {"tagCClass01", "tagCClass36", "tagCClass34", "tagCClass31", "tagCClass27", "tagCClass22", "tagCClass16",
         "tagCClass09", "xtagCharacterClass09"},
        {"", "tagCClass02", "tagCClass35", "tagCClass32", "tagCClass28", "tagCClass23", "tagCClass17", "tagCClass10",
         "xtagCharacterClass08"},
        {"", "", "tagCClass03", "tagCClass33", "tagCClass29", "tagCClass24", "tagCClass18", "tagCClass11",
         "xtagCharacterClass07"},
        {"", "", "", "tagCClass04", "tagCClass30", "tagCClass25", "tagCClass19", "tagCClass12",
         "xtagCharacterClass06"},
        {"", "", "", "", "tagCClass05", "tagCClass26", "tagCClass20", "tagCClass13", "xtagCharacterClass05"},
        {"", "", "", "", "", "tagCClass06", "tagCClass21", "tagCClass14", "xtagCharacterClass04"},
        {"", "", "", "", "", "", "tagCClass07", "tagCClass15", "xtagCharacterClass03"},
        {"", "", "", "", "", "", "", "tagCClass08", "xtagCharacterClass02"},
        {"", "", "", "", "", "", "", "", "xtagCharacterClass01"},
    };
    // Starting j at i skips the empty strings below the diagonal. Starting at 0 would, for i = 1
    // and j = 0, overwrite both places of tagCClass36 with an empty tag. Raising kNumMasteries
    // without adding to the table would leave null pointers in it.
    for (unsigned i = 0; i < kNumMasteries; ++i)
        for (unsigned j = i; j < kNumMasteries; ++j)
            SetClassEntry(i, j, kRows[i][j]);
}

const std::string& GameEngine::GetClassTag(unsigned first, unsigned second) const
{
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string kNone;
    if (first >= kNumMasteries || second >= kNumMasteries)
        return kNone;
    return classTags[first][second];
}

unsigned GameEngine::GetSkillMasteryLevel(unsigned points) const
{
    // Both tests guard the unsigned subtractions below. With 0 points, points - 1 would wrap to
    // the largest value and be clamped to the last tier.
    if (points == 0 || skillMasteryTierLevels.empty())
        return 0;
    // The first point reads entry 0, and points beyond the table stay on its last entry: with 3
    // tiers, 1 point reads index 0, 3 points read index 2, and so do 7.
    const size_t index = std::min<size_t>(points - 1, skillMasteryTierLevels.size() - 1);
    return static_cast<unsigned>(skillMasteryTierLevels[index]);
}

void GameEngine::LoadItemSet(const std::string& record)
{
    // A record already stored is not loaded again, so pointers given out by GetItemSet are not
    // replaced by a second call.
    if (itemSets.count(record) != 0)
        return;
    auto set = std::make_unique<ItemSet>();
    set->LoadFromDatabase(record);
    itemSets.emplace(record, std::move(set));
}

const ItemSet* GameEngine::GetItemSet(const std::string& record) const
{
    // Only looks up and never loads: a record that LoadItemSet has not stored gives null. The
    // engine keeps ownership of the set.
    auto found = itemSets.find(record);
    return found != itemSets.end() ? found->second.get() : nullptr;
}

} // namespace GAME

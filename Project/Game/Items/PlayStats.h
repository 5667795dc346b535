#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class IOStream;
class LoadTable;
class OneShot;

// Where healed life came from.
enum PlayStatsLifeType : int32_t
{
    PlayStatsLifeType_Unknown = 0,
    PlayStatsLifeType_Potion = 1,
    PlayStatsLifeType_Skill = 2,
    PlayStatsLifeType_Regeneration = 3,
    PlayStatsLifeType_Shrine = 4,
};

// What a damage reduction came from.
enum PlayStatsDamageReductionType : int32_t
{
    PlayStatsDamageReductionType_Unknown = 0,
    PlayStatsDamageReductionType_AbsorbtionProtection = 1,
    PlayStatsDamageReductionType_Absorbtion = 2,
    PlayStatsDamageReductionType_Protection = 3,
    PlayStatsDamageReductionType_ArmorRating = 4,
    PlayStatsDamageReductionType_Blocked = 5,
    PlayStatsDamageReductionType_ArmorAbsorbed = 6,
    PlayStatsDamageReductionType_Resisted = 7,
};

// A tally's kind (1 ordinary combat damage by its damage type, 2
// retaliation, 3 reflection, 4 racial bonus, 5 to 7 buffs), ordered by kind
// and then type.
struct PlayStatsDamageType
{
    int32_t kind = 1;
    CombatAttributeType type = CombatAttributeType_Unknown;

    bool operator<(const PlayStatsDamageType& other) const
    {
        return kind != other.kind ? kind < other.kind : type < other.type;
    }
    // "<kind name>::<detail>", as the reports list it.
    std::string GetText() const;
};

// What a character has done in play: counted events, tallies of damage,
// reductions, life, mana and experience, the greatest monster killed in
// each difficulty, a designer score and two text reports.
class PlayStats : public EquationInterface<float>
{
public:
    static constexpr const char* kScoreRecord = "Records/Game/PlayerScore.dbr";

    PlayStats();
    ~PlayStats() override;
    PlayStats(const PlayStats&) = delete;
    PlayStats& operator=(const PlayStats&) = delete;

    // Rebuilds the reports when stale and shows the real-time lines.
    virtual void Display();
    // Rebuilds the reports when stale and logs both.
    virtual void Dump();

    // The statistics' own clock, in frame milliseconds; whole seconds add up
    // to the play time.
    void Update(int milliseconds);
    // The score formula from the record's "scoreEquation"; an empty text
    // keeps the current one, one that does not parse drops it.
    void Load(const LoadTable& table);
    // Game event 6: the score record is read when it exists.
    void OnPreRun();

    // The statistics block of the character file; a missing key keeps the
    // value held.
    void StreamProperties(IOStream* stream);

    // ---- Counted events ----
    void IncrementDeaths() { ++deaths; }
    void IncrementKills(uint32_t experience, uint32_t victimHits);
    void IncrementLevel() { ++maxLevel; }
    void ReceiveHit() { ++hitsReceived; }
    void IMissed() { ++misses; }
    void IWasMissed() { ++missedBy; }
    void InflictCriticalHit() { ++criticalHitsInflicted; }
    void ReceiveCriticalHit() { ++criticalHitsReceived; }
    // Health and mana potions only.
    void IncrementPotion(const OneShot* potion);
    // One use of the skill of that record. A skill is mostly used again and
    // again, so the last record counted is tried before the search; a known
    // record is found without making a string.
    void SkillUsed(std::string_view recordName)
    {
        if (lastSkillUse == nullptr || recordName != lastSkillUse->first) {
            auto found = skillUses.find(recordName);
            if (found == skillUses.end())
                found = skillUses.emplace(recordName, 0).first;
            lastSkillUse = &*found;
        }
        ++lastSkillUse->second;
    }
    void SetShieldBlockChance(float chance);
    void DisableShieldBlockChance() { shieldSet = false; }

    // ---- Tallies ----
    // Also kept for the damage per second of the last 5 seconds; kind 1 may
    // raise the greatest damage inflicted.
    void TallyDamageInflicted(float amount, const PlayStatsDamageType& type);
    void TallyDamageReceived(float amount, const PlayStatsDamageType& type) { received[type] += amount; }
    void TallyDamageReduction(float amount, PlayStatsDamageReductionType type) { reductions[type] += amount; }
    void UseMana(float amount) { manaUsed += amount; }
    void GainLife(float amount, PlayStatsLifeType type) { lifeByType[type] += amount; }
    void GainExperience(uint32_t amount) { experienceGained += amount; }
    // Kept as minus the total lost.
    void LoseExperience(int amount) { experienceLost -= amount; }

    // ---- The greatest monster killed, in the game's current difficulty ----
    const std::string& GetGreatestMonsterKilledName() const;
    void SetGreatestMonsterKilledName(const std::string& name);
    uint32_t GetGreatestMonsterKilledLevel() const;
    void SetGreatestMonsterKilledLevel(uint32_t level);
    float GetGreatestMonsterKilledLifeAndMana() const;
    void SetGreatestMonsterKilledLifeAndMana(float value);

    // ---- Score and reports ----
    // The score formula's value truncated; 0 without a formula.
    int GetScore();
    bool GetDesignerVariable(const char* name, float& value) override;
    // Formats (at most 1024 characters) and appends a report line.
    void AddRealTimeString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddLogString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::vector<std::string>& GetRealTimeStrings() const { return realTimeStrings; }
    const std::vector<std::string>& GetLogStrings() const { return logStrings; }

    // ---- Counters ----
    uint32_t GetPlayTimeInSeconds() const { return playTime; }
    uint32_t GetPlayTimeInMinutes() const { return playTime / 60; }
    int GetHitsReceived() const { return static_cast<int>(hitsReceived); }
    uint32_t GetHitsInflicted() const { return hitsInflicted; }
    int GetMisses() const { return static_cast<int>(misses); }
    int GetMissedBy() const { return static_cast<int>(missedBy); }
    int GetCriticalHitsInflicted() const { return static_cast<int>(criticalHitsInflicted); }
    int GetCriticalHitsReceived() const { return static_cast<int>(criticalHitsReceived); }
    uint32_t GetMaxLevel() const { return maxLevel; }
    // The levels gained since the start (the maximum level counts from 1).
    int GetLevels() const { return static_cast<int>(maxLevel) - 1; }
    int GetDeaths() const { return static_cast<int>(deaths); }
    uint32_t GetKills() const { return kills; }
    uint32_t GetExperienceFromKills() const { return experienceFromKills; }
    uint32_t GetHealthPotionsUsed() const { return healthPotionsUsed; }
    uint32_t GetManaPotionsUsed() const { return manaPotionsUsed; }
    int GetPotions() const { return static_cast<int>(healthPotionsUsed + manaPotionsUsed); }
    float GetGreatestDamageInflicted() const { return greatestDamageInflicted; }
    // The uses of the skill of that record; 0 for none.
    int GetSkillUses(const std::string& recordName) const
    {
        const auto found = skillUses.find(recordName);
        return found != skillUses.end() ? found->second : 0;
    }
    float GetDamageInflicted(const PlayStatsDamageType& type) const { return Find(inflicted, type); }
    float GetDamageReceived(const PlayStatsDamageType& type) const { return Find(received, type); }
    float GetDamageReduction(PlayStatsDamageReductionType type) const { return Find(reductions, type); }
    float GetLifeGained(PlayStatsLifeType type) const { return Find(lifeByType, type); }
    // Totals over every kind.
    float GetDamageInflicted() const { return Sum(inflicted); }
    float GetDamageReceived() const { return Sum(received); }
    float GetLifeGained() const { return Sum(lifeByType); }
    float GetManaUsed() const { return manaUsed; }
    unsigned long long GetExperience() const { return experienceGained; }
    int GetExperienceLost() const { return experienceLost; }

private:
    class PreRunHandler : public EventHandlerInterface
    {
    public:
        explicit PreRunHandler(PlayStats& owner);
        ~PreRunHandler() override;
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "PlayStats"; }

    private:
        PlayStats& owner;
    };

    struct RecentDamage
    {
        uint32_t time;
        PlayStatsDamageType type;
        float amount;
    };

    template <class Map, class Key>
    static float Find(const Map& map, const Key& key)
    {
        const auto found = map.find(key);
        return found != map.end() ? found->second : 0.0f;
    }
    template <class Map>
    static float Sum(const Map& map)
    {
        float total = 0.0f;
        for (const auto& [key, value] : map)
            total += value;
        return total;
    }
    static unsigned DifficultyIndex();
    void UpdateStrings();
    // `value` per second of play; 0 before the first second, never inf or nan.
    float PerSecond(float value) const;

    std::vector<std::string> realTimeStrings;
    std::vector<std::string> logStrings;
    int millisecondAccumulator = 0;
    int millisecondRemainder = 0;
    uint32_t playTime = 0;
    uint32_t deaths = 0;
    uint32_t kills = 0;
    uint32_t experienceFromKills = 0;
    uint32_t healthPotionsUsed = 0;
    uint32_t manaPotionsUsed = 0;
    uint32_t maxLevel = 1;
    uint32_t hitsReceived = 0;
    uint32_t hitsInflicted = 0;
    float greatestDamageInflicted = 0.0f;
    uint32_t criticalHitsInflicted = 0;
    uint32_t criticalHitsReceived = 0;
    std::string greatestMonsterNames[3];
    uint32_t greatestMonsterLevels[3] = {};
    float greatestMonsterLifeAndMana[3] = {};
    std::map<PlayStatsDamageType, float> inflicted;
    std::list<RecentDamage> recentDamage;
    std::map<PlayStatsDamageType, float> received;
    std::map<PlayStatsDamageReductionType, float> reductions;
    uint32_t experienceGained = 0;
    int experienceLost = 0;
    std::map<PlayStatsLifeType, float> lifeByType;
    float manaUsed = 0.0f;
    uint32_t misses = 0;
    uint32_t missedBy = 0;
    bool shieldSet = false;
    float shieldBlockChance = 0.0f;
    std::unique_ptr<DesignerEquation_Algebra> scoreEquation;
    std::map<std::string, int, std::less<>> skillUses;
    // The entry SkillUsed counted last; entries are never removed, so it stays valid.
    std::pair<const std::string, int>* lastSkillUse = nullptr;
    PreRunHandler preRunHandler;
    bool stale = true;
};

} // namespace GAME

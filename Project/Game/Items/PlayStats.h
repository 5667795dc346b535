#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Game/Combat/CombatAttributeType.h"

namespace GAME {

class OneShot;

enum PlayStatsLifeType : int32_t;

// What a damage reduction came from: 0 armour, 5 a shield block among them.
enum PlayStatsDamageReductionType : int32_t;

// A tally's kind (1 ordinary combat damage, 2 retaliation, 3 reflection,
// 4 racial bonus damage) and damage type.
struct PlayStatsDamageType
{
    int32_t kind = 1;
    CombatAttributeType type = CombatAttributeType_Unknown;
};

// What a character has done in play: counted events and tallies of damage,
// reductions, mana, life and experience. Every character holds one; the
// score and the two text reports come with the play statistics themselves.
class PlayStats
{
public:
    PlayStats() = default;
    virtual ~PlayStats() = default;

    // The short real-time report on screen.
    virtual void Display() { ++displayCount; }
    // The long report into the log.
    virtual void Dump() { ++dumpCount; }

    // The statistics' own clock, in frame milliseconds.
    void Update(int milliseconds) { playedMilliseconds += milliseconds > 0 ? milliseconds : 0; }

    // ---- Counted events ----
    void ReceiveHit() { ++hitsReceived; }
    void IMissed() { ++misses; }
    void IWasMissed() { ++missedBy; }
    void InflictCriticalHit() { ++criticalHitsInflicted; }
    void ReceiveCriticalHit() { ++criticalHitsReceived; }
    void IncrementLevel() { ++levels; }
    void IncrementDeaths() { ++deaths; }
    void IncrementPotion(const OneShot* /*potion*/) { ++potions; }
    // One use of the skill of that record.
    // Counted on every use: a known record is found without making a string.
    void SkillUsed(std::string_view recordName)
    {
        if (const auto found = skillUses.find(recordName); found != skillUses.end())
            ++found->second;
        else
            skillUses.emplace(recordName, 1);
    }

    // ---- Tallies ----
    void TallyDamageInflicted(float amount, const PlayStatsDamageType& type);
    void TallyDamageReceived(float amount, const PlayStatsDamageType& type);
    void TallyDamageReduction(float amount, PlayStatsDamageReductionType type) { reductions[type] += amount; }
    void UseMana(float amount) { manaUsed += amount; }
    void GainLife(float amount, PlayStatsLifeType type);
    void GainExperience(unsigned amount) { experience += amount; }

    int GetHitsReceived() const { return hitsReceived; }
    int GetMisses() const { return misses; }
    int GetMissedBy() const { return missedBy; }
    int GetCriticalHitsInflicted() const { return criticalHitsInflicted; }
    int GetCriticalHitsReceived() const { return criticalHitsReceived; }
    int GetLevels() const { return levels; }
    int GetDeaths() const { return deaths; }
    int GetPotions() const { return potions; }
    // The uses of the skill of that record; 0 for none.
    int GetSkillUses(const std::string& recordName) const
    {
        const auto found = skillUses.find(recordName);
        return found != skillUses.end() ? found->second : 0;
    }
    long long GetPlayedMilliseconds() const { return playedMilliseconds; }
    // The tally of one kind and type; 0 for none.
    float GetDamageInflicted(const PlayStatsDamageType& type) const { return Find(inflicted, type); }
    float GetDamageReceived(const PlayStatsDamageType& type) const { return Find(received, type); }
    float GetDamageReduction(PlayStatsDamageReductionType type) const;
    float GetLifeGained(PlayStatsLifeType type) const;
    // Totals over every kind and type.
    float GetDamageInflicted() const { return damageInflicted; }
    float GetDamageReceived() const { return damageReceived; }
    float GetLifeGained() const { return lifeGained; }
    float GetManaUsed() const { return manaUsed; }
    unsigned long long GetExperience() const { return experience; }

    int GetDisplayCount() const { return displayCount; }
    int GetDumpCount() const { return dumpCount; }

private:
    using Tally = std::map<std::pair<int32_t, int32_t>, float>;
    static float Find(const Tally& tally, const PlayStatsDamageType& type);

    int displayCount = 0;
    int dumpCount = 0;
    int hitsReceived = 0;
    int misses = 0;
    int missedBy = 0;
    int criticalHitsInflicted = 0;
    int criticalHitsReceived = 0;
    int levels = 0;
    int deaths = 0;
    int potions = 0;
    std::map<std::string, int, std::less<>> skillUses;
    long long playedMilliseconds = 0;
    Tally inflicted;
    Tally received;
    std::map<int32_t, float> reductions;
    std::map<int32_t, float> lifeByType;
    float damageInflicted = 0.0f;
    float damageReceived = 0.0f;
    float lifeGained = 0.0f;
    float manaUsed = 0.0f;
    unsigned long long experience = 0;
};

} // namespace GAME

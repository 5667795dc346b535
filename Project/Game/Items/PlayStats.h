#pragma once

#include <cstdint>

#include "Game/Combat/CombatAttributeType.h"

namespace GAME {

enum PlayStatsLifeType : int32_t;

// A tally's kind (1 ordinary combat damage, 2 retaliation, 3 reflection,
// 4 racial bonus damage) and damage type.
struct PlayStatsDamageType
{
    int32_t kind = 1;
    CombatAttributeType type = CombatAttributeType_Unknown;
};

// What a character has done in play. Every character holds one; the
// counters, the score and the two text reports come with the play
// statistics themselves. Until then the program's calls are counted so that
// the main loop and the shut-down can be checked.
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
    void IncrementDeaths() { ++deaths; }
    int GetDeaths() const { return deaths; }
    long long GetPlayedMilliseconds() const { return playedMilliseconds; }

    void GainLife(float amount, PlayStatsLifeType /*type*/) { lifeGained += amount; }
    void TallyDamageReceived(float amount, const PlayStatsDamageType& /*type*/) { damageReceived += amount; }
    float GetLifeGained() const { return lifeGained; }
    float GetDamageReceived() const { return damageReceived; }

    // Interim counters until the statistics land.
    void ReceiveHit() { ++hitsReceived; }
    void IMissed() { ++misses; }
    void IWasMissed() { ++missedBy; }
    void InflictCriticalHit() { ++criticalsInflicted; }
    void ReceiveCriticalHit() { ++criticalsReceived; }
    void UseMana(float amount) { manaUsed += amount; }
    void TallyDamageInflicted(float amount, const PlayStatsDamageType&) { damageInflicted += amount; }
    void TallyDamageReduction(float amount, int) { damageReduced += amount; }
    int hitsReceived = 0, misses = 0, missedBy = 0, criticalsInflicted = 0, criticalsReceived = 0;
    float manaUsed = 0, damageInflicted = 0, damageReduced = 0;

    int GetDisplayCount() const { return displayCount; }
    int GetDumpCount() const { return dumpCount; }

private:
    int displayCount = 0;
    int dumpCount = 0;
    int deaths = 0;
    long long playedMilliseconds = 0;
    float lifeGained = 0.0f;
    float damageReceived = 0.0f;
};

} // namespace GAME

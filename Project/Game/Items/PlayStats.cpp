#include "Game/Items/PlayStats.h"

namespace GAME {

void PlayStats::TallyDamageInflicted(float amount, const PlayStatsDamageType& type)
{
    inflicted[{type.kind, type.type}] += amount;
    damageInflicted += amount;
}

void PlayStats::TallyDamageReceived(float amount, const PlayStatsDamageType& type)
{
    received[{type.kind, type.type}] += amount;
    damageReceived += amount;
}

void PlayStats::GainLife(float amount, PlayStatsLifeType type)
{
    lifeByType[type] += amount;
    lifeGained += amount;
}

float PlayStats::Find(const Tally& tally, const PlayStatsDamageType& type)
{
    const auto it = tally.find({type.kind, type.type});
    return it != tally.end() ? it->second : 0.0f;
}

float PlayStats::GetDamageReduction(PlayStatsDamageReductionType type) const
{
    const auto it = reductions.find(type);
    return it != reductions.end() ? it->second : 0.0f;
}

float PlayStats::GetLifeGained(PlayStatsLifeType type) const
{
    const auto it = lifeByType.find(type);
    return it != lifeByType.end() ? it->second : 0.0f;
}

} // namespace GAME

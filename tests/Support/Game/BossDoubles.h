#pragma once

#include <string>
#include <vector>

#include "Game/Creatures/Monster.h"

namespace GAME {

// A monster that notes each time it is told to lose its sickle.
class SickleMonster : public Monster
{
    GAME_DECLARE_CLASS(SickleMonster)

public:
    // The record class that makes one (defined beside the registration, so
    // a test naming it links the registration in).
    static std::string RecordClass();

    void UnequipAndExplodeSickle(bool explode) override { explosions.push_back(explode); }

    std::vector<bool> explosions;
};

} // namespace GAME

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// An activated skill that notes the target of every start and starts at once.
class StartNotingSkill : public SkillActivated
{
    GAME_DECLARE_CLASS(StartNotingSkill)

public:
    static std::string RecordClass();

    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;

    std::vector<uint32_t> starts;
};

} // namespace GAME

#include "Support/Game/CommandLog.h"
#include "Game/Creatures/RirodaChained.h"

namespace GAME {

// A chained Riroda that keeps the configuration commands enqueued on it.
class CommandLogRirodaChained : public CommandLog<RirodaChained>
{
    GAME_DECLARE_CLASS(CommandLogRirodaChained)

public:
    static std::string RecordClass();
};

} // namespace GAME

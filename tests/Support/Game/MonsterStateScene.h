#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Creatures/Monster.h"
#include "Support/Game/CommandLog.h"
#include "Support/Game/FightWorld.h"

namespace GAME {

class ControllerMonster;
class Name;

// A monster that keeps the configuration commands enqueued on it.
class CommandLogMonster : public CommandLog<Monster>
{
    GAME_DECLARE_CLASS(CommandLogMonster)
};

// Monsters driven by their own monster controllers in the fight world: each
// monster (one that logs its commands) gets a record of its own naming a controller record with the
// fields the test gives, a plain weapon attack as its default skill, and
// run, walk and attack-idle animations (more on request). Heroes are players
// of the player team, foes of the monsters' team.
class MonsterStateSceneTest : public FightWorldTest
{
protected:
    using Fields = std::vector<GameRecordWriter::Field>;

    void SetUp() override;

    // The monster at the position after its first controller frame, or null.
    CommandLogMonster* SpawnMonster(const Vec3& at, const Fields& controllerFields = {}, const Fields& monsterFields = {},
                          float motion = 6.0f);
    Character* SpawnHero(const Vec3& at, float motion = 6.0f);
    // Gives the character an animation of the type.
    void AddAnimation(Character& character, AnimationSet_Type type);
    static ControllerMonster* ControllerOf(const Monster& monster);
    // Where the character's path ends, running or walking; no region
    // without a path.
    static WorldVec3 Goal(const Character& character);
    static std::string StateOf(const Monster& monster);
    // The end of the animation the character plays, as its controller hears it.
    static void EndAnimation(const Monster& monster);
    // Enters the named state with the data.
    static void Enter(const Monster& monster, const std::string& name, uint32_t enemy = 0, uint32_t ally = 0,
                      uint32_t skill = 0, const WorldVec3& point = WorldVec3());
    // Frames of `ms` until the predicate holds or `limit` frames ran; the
    // frames run.
    template <typename Predicate>
    int StepUntil(Predicate done, int limit, int ms = 50)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (done())
                return frame;
            StepFrames(1, ms);
        }
        return limit;
    }

    int monsters = 0;
};

} // namespace GAME

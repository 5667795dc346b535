#pragma once

#include <string>
#include <vector>

#include "Game/Creatures/Npc.h"
#include "Support/Game/CommandLog.h"
#include "Support/Game/FightWorld.h"

namespace GAME {

class ControllerNpc2;
class InstanceGroup;
class NpcWanderPoint;

// An NPC that keeps the configuration commands enqueued on it.
class CommandLogNpc : public CommandLog<Npc>
{
    GAME_DECLARE_CLASS(CommandLogNpc)
};

// NPCs driven by their NPC controllers in the fight world, with wander
// points grouped as a level designer groups them.
class NpcSceneTest : public FightWorldTest
{
protected:
    using Fields = std::vector<GameRecordWriter::Field>;

    // An NPC of a record of its own with the fields, not yet driven.
    CommandLogNpc* SpawnNpc(const Vec3& at, const Fields& npcFields = {});
    // Attaches a controller made from a record of the class with the
    // fields, then runs its first frame; null when none drives it.
    ControllerNpc2* Drive(Npc& npc, const Fields& controllerFields = {},
                          const std::string& className = "ControllerNpc2");
    NpcWanderPoint* PlaceWanderPoint(const Vec3& at, float radius = 0.0f);
    // An "Npc Wanderers" group of the NPCs with one "Wander Points" child
    // group of the points, in order.
    void GroupWanderers(const std::vector<Npc*>& npcs, const std::vector<NpcWanderPoint*>& points);
    static std::string StateOf(const Npc& npc);
    static ControllerNpc2* ControllerOf(const Npc& npc);
    static void SendEvent(const Npc& npc, const char* event);

    int npcs = 0;
    int controllers = 0;
};

} // namespace GAME

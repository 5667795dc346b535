/*
 * Spawns NPCs, attaches controllers to them and groups them with wander points. Spawning and
 * driving are separate steps: SpawnNpc gives an NPC that Drive then joins to a controller made
 * from its own record and runs for one frame. StateOf and SendEvent reach that controller through
 * the id the NPC holds. Wander points are placed on their own and tied to NPCs only by
 * GroupWanderers.
 */
#include "Support/Game/NpcScene.h"

#include "Engine/Core/Name.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Npc/ControllerNpc2.h"
#include "Game/Creatures/NpcWanderPoint.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogNpc, Npc)

CommandLogNpc* NpcSceneTest::SpawnNpc(const Vec3& at, const Fields& npcFields)
{
    const std::string path = "Records/Creatures/SceneNpc" + std::to_string(++npcs) + ".dbr";
    Fields fields{Text("Class", "CommandLogNpc"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f}};
    fields.insert(fields.end(), npcFields.begin(), npcFields.end());
    records.Record(path, fields);
    Mount();
    // Null when the spawn fails or the object is not a CommandLogNpc. The motion is 3, half the
    // default of Spawn.
    return DynamicCast<CommandLogNpc>(Spawn(path, at, 3.0f));
}

ControllerNpc2* NpcSceneTest::Drive(Npc& npc, const Fields& controllerFields, const std::string& className)
{
    const std::string path = "Records/Controllers/Npc/SceneNpcController" + std::to_string(++controllers) + ".dbr";
    controllerRecords.Controller(path, className, controllerFields);
    if (Attach(npc, path) == nullptr)
        return nullptr;
    // One frame of 50 ms runs before the lookup, so the test gets a controller that has already
    // been updated.
    StepFrames(1, 50);
    return ControllerOf(npc);
}

NpcWanderPoint* NpcSceneTest::PlaceWanderPoint(const Vec3& at, float radius)
{
    // The path carries the radius in hundredths, cut to a whole number: 2.5 gives WanderPoint250
    // and the default 0 gives WanderPoint0. Points of equal radius therefore share one record.
    const std::string path = "Records/Npc/WanderPoint" + std::to_string(static_cast<int>(radius * 100)) + ".dbr";
    records.Record(path, {Text("Class", "NpcWanderPoint"), {"radius", radius}});
    Mount();
    auto* point = ObjectManager::Get()->CreateObjectFromFile<NpcWanderPoint>(path);
    // A point that could not be made skips the insertion and is returned as null; one the world
    // refuses is reported as null too.
    if (point != nullptr && !world.AddEntity(point, WorldCoords(region, Coords::FromOrigin(at)), true))
        return nullptr;
    return point;
}

// The first member of each list serves as a probe: if the filter accepts it, the group type is
// already known and is not added again, so a later call can reuse it. Both types are settled
// before SetType names them.
void NpcSceneTest::GroupWanderers(const std::vector<Npc*>& wanderers, const std::vector<NpcWanderPoint*>& points)
{
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // The two group types of the game engine's table, made here without
    // the rest of its start.
    if (!groups->FilterEntity("Npc Wanderers", wanderers.empty() ? nullptr : wanderers.front()))
        groups->AddGroupAffiliation("Npc Wanderers", &Npc::GetStaticClassInfo());
    if (!groups->FilterEntity("Wander Points", points.empty() ? nullptr : points.front()))
        groups->AddGroupAffiliation("Wander Points", &NpcWanderPoint::GetStaticClassInfo());
    InstanceGroup* npcGroup = groups->CreateNewGroup();
    npcGroup->SetType("Npc Wanderers");
    for (Npc* npc : wanderers)
        npcGroup->AddEntity(npc);
    InstanceGroup* pointGroup = groups->CreateNewGroup();
    pointGroup->SetType("Wander Points");
    for (NpcWanderPoint* point : points)
        pointGroup->AddEntity(point);
    // The points hang under the NPC group, not the other way round, and are linked once both
    // groups are filled.
    npcGroup->AddChild(*pointGroup);
}

ControllerNpc2* NpcSceneTest::ControllerOf(const Npc& npc)
{
    return ObjectManager::Get()->GetObject<ControllerNpc2>(npc.GetControllerId());
}

std::string NpcSceneTest::StateOf(const Npc& npc)
{
    // Looked up as ControllerAI, not ControllerNpc2, because the executing state's name needs no
    // more than that base, and Drive accepts other controller classes.
    const auto* controller = ObjectManager::Get()->GetObject<ControllerAI>(npc.GetControllerId());
    const char* name = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
    return name != nullptr ? name : "";
}

void NpcSceneTest::SendEvent(const Npc& npc, const char* event)
{
    // An NPC with no such controller ignores the event without any sign to the test.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerAI>(npc.GetControllerId()); controller != nullptr)
        controller->HandleEvent(Name::Create(event));
}

} // namespace GAME

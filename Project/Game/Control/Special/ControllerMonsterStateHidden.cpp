/*
 * Runs the ambush in three steps. OnBegin takes up the resting pose, OnUpdate looks for a foe and
 * starts the rise, and HandleEvent turns the end of that animation into a pursuit. The id of the
 * foe found links the last two steps and also marks the ambush as sprung.
 */
#include "Game/Control/Special/ControllerMonsterStateHidden.h"

#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/EquipManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

void ControllerMonsterStateHidden::OnBegin()
{
    const Monster* monster = GetCharacter();
    if (monster != nullptr && monster->GetPoppedOut()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    // Cleared on each entry, or an id from an earlier stay would stop the search in OnUpdate.
    revealedTargetId = 0;
    LongIdle();
}

void ControllerMonsterStateHidden::OnUpdate(int /*ms*/)
{
    // Once a foe is chosen the search stops; otherwise each update would restart the spawn
    // animation.
    if (revealedTargetId != 0)
        return;
    Monster* monster = GetCharacter();
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    Region* region = monster != nullptr ? monster->GetRegion() : nullptr;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr || teams == nullptr)
        return;
    // Around the spawn point, however far the monster has wandered from it.
    const Sphere around(region->GetRelativePosition(monster->GetSpawnPoint().GetOrigin()), GetViewDistance());
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, region, around, false, EntityListAll);
    std::vector<Character*> foes;
    for (Entity* entity : entities) {
        auto* character = DynamicCast<Character>(entity);
        // A corpse wakes nobody.
        if (character != nullptr && character != monster && character->IsAlive() &&
            teams->IsFoe(monster->GetTeam(), character->GetTeam()))
            foes.push_back(character);
    }
    const Character* closest = GetController()->FindClosest(foes);
    if (closest == nullptr)
        return;
    const float distance = (closest->GetCoords().GetOrigin() - monster->GetCoords().GetOrigin()).Length();
    // Measured from where the monster stands, not from its spawn point. With the default of 5, a
    // foe at 4.9 springs the ambush and one at exactly 5 does not.
    if (!(distance < GetController()->GetAppearDistance()))
        return;
    revealedTargetId = closest->GetObjectId();
    PlayAnimation(AnimationSet_TypeSpawn, Name(), 1.0f, false, 0);
    monster->SetPoppedOut(true);
    // The record's time is in milliseconds and the mesh wants seconds: 1500 becomes 1.5. Zero
    // means no fade at all.
    if (const int dissolveMs = monster->GetAmbushDissolveTime(); dissolveMs != 0)
        UnDissolve(*monster, static_cast<float>(dissolveMs) * 0.001f);
}

void ControllerMonsterStateHidden::UnDissolve(const Monster& monster, float seconds)
{
    const std::string& texture = monster.GetAmbushDissolveTexture();
    if (GraphicsMeshInstance* mesh = monster.GetMeshInstance(); mesh != nullptr)
        mesh->BeginUnDissolve(0, 0, 0, seconds, texture);
    // Worn items are actors with meshes of their own, so each needs its own fade. Empty slots have
    // id 0 and are skipped, as are items whose actor or mesh is gone.
    for (const EquipManagerContainer& worn : monster.GetAttachedItems()) {
        const Actor* actor = worn.itemId != 0 ? ObjectManager::Get()->GetObject<Actor>(worn.itemId) : nullptr;
        if (actor == nullptr)
            continue;
        if (GraphicsMeshInstance* mesh = actor->GetMeshInstance(); mesh != nullptr)
            mesh->BeginUnDissolve(0, 0, 0, seconds, texture);
    }
}

void ControllerMonsterStateHidden::HandleEvent(const Name& event)
{
    static const Name end = Name::Create("End");
    // Other animations may end too; without a chosen foe an "End" must not start a pursuit.
    if (!(event == end) || revealedTargetId == 0)
        return;
    ControllerMonsterHidden* controller = GetController();
    const uint32_t target = revealedTargetId;
    // The anger comes first, so the foe already counts as hated when the pursuit begins.
    controller->TauntMe(100.0f, target);
    SetState("Pursue", ControllerAIStateData(target, 0, controller->ChooseBestSkill(target, false), WorldVec3()));
}

} // namespace GAME

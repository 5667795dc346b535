/*
 * When the owner dies, one object is put on the floor where it stood, in two steps.
 * ActivateOnDeathNow chooses the place, the object id and the seed and passes them to the skill
 * services; SkillSpawnObject takes such a set and builds each object through SpawnActor. The id
 * travels with the request, so SpawnActor creates the object under an id it was given and never
 * draws one itself.
 */
#include "Game/Skills/Summons/Skill_OnDeathSpawnActor.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_OnDeathSpawnActor, SkillOnDeath)

Skill_OnDeathSpawnActor::Skill_OnDeathSpawnActor()
{
    kindLabel = "^bSpawn Actor on Death";
    primary = false;
    secondary = false;
    repeatable = false;
}

void Skill_OnDeathSpawnActor::ActivateOnDeathNow(Character& owner)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    // All checks come before an id is drawn, so a skill at level 0 asks for none.
    if (GetCurrentLevel() == 0 || services == nullptr || objects == nullptr || gGameEngine == nullptr)
        return;
    const WorldCoords& coords = owner.GetCoords();
    WorldVec3 spot = coords.GetOrigin();
    spot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
    // Copying the owner's coordinates keeps its orientation; only the origin moves to the floor.
    WorldCoords place = coords;
    place.SetOrigin(spot);
    services->SendSpawnObject(this, coords, 0, {place}, {objects->CreateObjectID()}, gGameEngine->GetRandomSeed());
}

void Skill_OnDeathSpawnActor::SkillSpawnObject(Character& character, const WorldCoords& origin,
                                               unsigned /*targetId*/, const std::vector<WorldCoords>& places,
                                               const std::vector<uint32_t>& ids, unsigned seed)
{
    if (!ids.empty())
        PlayHitSound(origin.GetOrigin());
    // Stops at the shorter list: two ids with one place give one object.
    for (std::size_t i = 0; i < ids.size() && i < places.size(); ++i)
        SpawnActor(character, places[i], ids[i], seed);
}

void Skill_OnDeathSpawnActor::SpawnActor(Character& /*owner*/, const WorldCoords& coords, unsigned objectId,
                                         unsigned /*seed*/)
{
    const std::string& record = GetSkillProfile()->GetSpawnObject(GetCurrentLevel());
    ObjectManager* objects = ObjectManager::Get();
    // A level without a record skips the object manager and ends in the warning below.
    Actor* actor = objects != nullptr && !record.empty() ? objects->CreateObjectFromFile<Actor>(record, objectId)
                                                         : nullptr;
    if (actor == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Failed to spawn object (%s)", record.c_str());
        return;
    }
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(actor, coords, false);
}

} // namespace GAME

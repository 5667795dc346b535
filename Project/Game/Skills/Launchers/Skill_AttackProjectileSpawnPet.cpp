/*
 * Turns a projectile's report of what it reached into pets standing around that spot.
 * TargetInformation looks for free room, reserves an object id for each place found and sends both
 * lists; SkillSpawnObject receives them and calls SpawnPet for each id. The caster's pet pen is
 * the shared state: it takes in the new pets, is trimmed to the limit, and tells SetAvailability
 * whether a monster may cast again.
 */
#include "Game/Skills/Launchers/Skill_AttackProjectileSpawnPet.h"

#include <algorithm>

#include "Engine/Core/Singleton.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Summons/PetSpawning.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileSpawnPet, Skill_AttackProjectile)

Skill_AttackProjectileSpawnPet::Skill_AttackProjectileSpawnPet()
{
    kindLabel = "^bProjectile Attack Spawn Pet";
}

// The caster is looked up again from the info, since it may be gone by the time the projectile
// reports. Without it or any of the needed services nothing is sent and no pet appears.
void Skill_AttackProjectileSpawnPet::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                                       std::vector<uint32_t> /*targets*/)
{
    Character* caster = ResolveValidateTarget(info.casterId);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    PathFinder* paths = Singleton<PathFinder>::HasInstantiated() ? PathFinder::Get() : nullptr;
    if (caster == nullptr || services == nullptr || objects == nullptr || paths == nullptr || gGameEngine == nullptr)
        return;
    const WorldVec3 centre = coords.GetOrigin();
    // A profile value of 0 or less still gives one pet. All pets of a burst ask for the same room,
    // so a burst of 3 makes three equal radii.
    const int burst = std::max(1, GetSkillProfile()->GetPetBurstSpawn(GetCurrentLevel()));
    const std::vector<float> radii(static_cast<std::size_t>(burst), GetPetExtents());
    std::vector<WorldVec3> points;
    // The struck character's own room is filled first, so the pets stand
    // around it rather than on it.
    if (const Character* target = ResolveValidateTarget(info.targetId); target != nullptr) {
        std::vector<WorldVec3> held;
        // The list of held points is dropped; what counts is that this call comes before the one
        // that places the pets.
        paths->FillPointSet(centre, {target->GetExtents()}, held, false);
    }
    if (!paths->FillPointSet(centre, radii, points, true))
        return;
    const WorldCoords casterCoords = caster->GetCoords();
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    // Each point is copied because it is moved to the floor before use. The pets take the caster's
    // axes, so they face as the caster does and not toward the struck character.
    for (WorldVec3 point : points) {
        point.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
        places.emplace_back(point, casterCoords.GetXAxis(), casterCoords.GetYAxis(), casterCoords.GetZAxis());
        ids.push_back(objects->CreateObjectID());
    }
    if (!ids.empty())
        services->SendSpawnObject(this, casterCoords, 0, places, ids, gGameEngine->GetRandomSeed());
}

void Skill_AttackProjectileSpawnPet::SkillSpawnObject(Character& character, const WorldCoords& origin,
                                                      unsigned /*targetId*/, const std::vector<WorldCoords>& places,
                                                      const std::vector<uint32_t>& ids, unsigned seed)
{
    if (!ids.empty())
        PlayHitSound(origin.GetOrigin());
    // Places and ids are matched by index; an id without a place falls back to the origin.
    for (std::size_t i = 0; i < ids.size(); ++i)
        SpawnPet(character, i < places.size() ? places[i] : origin, ids[i], seed);
    // The secondary skills get the new pets' ids as their targets, so this has to follow the
    // spawning.
    ActivateSecondarySkills(character, 0, ids, origin.GetOrigin());
}

void Skill_AttackProjectileSpawnPet::SpawnPet(Character& character, const WorldCoords& coords, unsigned objectId,
                                              unsigned /*seed*/)
{
    CreateTargetFx(coords);
    PetPen& pen = character.GetPetPen();
    SpawnSkillPet(*this, character, &pen, GetSkillProfile()->GetSpawnObject(GetCurrentLevel()), coords, objectId,
                  PetSpawnOptions{});
    // Trimmed after the new pet was spawned with the pen, so that it counts toward the limit. As
    // this runs for each pet, a large burst is cut back step by step.
    ReleaseBeyondPetLimit(*this, pen, PetPen_ReleaseTypeKill);
}

void Skill_AttackProjectileSpawnPet::Update(Character& character, int ms)
{
    Skill_AttackProjectile::Update(character, ms);
}

bool Skill_AttackProjectileSpawnPet::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    // A monster waits until its pets from this skill are gone; the update's
    // availability check clears the enabled flag meanwhile.
    if (DynamicCast<Monster>(&character) != nullptr && character.GetPetPen().GetNumPetsFromSkill(GetObjectId()) > 0) {
        // Called for its side effects alone; its answer is dropped because the living pets already
        // decide the matter.
        Skill_AttackProjectile::SetAvailability(character, ignoreMana, ignoreCooldown);
        return false;
    }
    return Skill_AttackProjectile::SetAvailability(character, ignoreMana, ignoreCooldown);
}

void Skill_AttackProjectileSpawnPet::StopSkill(Character& character)
{
    // Pets are picked by this skill's object id, so those the caster has from other skills stay.
    character.GetPetPen().ReleasePetsFromSkill(GetObjectId(), PetPen_ReleaseTypeKill);
}

void Skill_AttackProjectileSpawnPet::PreLoadResources()
{
    Skill_AttackProjectile::PreLoadResources();
    PreLoadPet();
}

} // namespace GAME

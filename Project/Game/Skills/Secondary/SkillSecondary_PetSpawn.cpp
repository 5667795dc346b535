/*
 * Brings pets to the caster when the primary starts. PrimaryActivateNow looks for places, draws an
 * object id for each and sends both lists; SkillSpawnObject takes them and has SpawnPet create one
 * pet per id. Since the ids are chosen before sending, each pet is created under an id already
 * known, and the same ids serve as the target list for the secondaries behind this one.
 */
#include "Game/Skills/Secondary/SkillSecondary_PetSpawn.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_PetSpawn, SkillSecondary)

void SkillSecondary_PetSpawn::PrimaryActivateNow(Character& character, uint32_t targetId,
                                                 const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    SkillSecondary::PrimaryActivateNow(character, targetId, targets, position);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    PathFinder* paths = Singleton<PathFinder>::HasInstantiated() ? PathFinder::Get() : nullptr;
    if (!IsSkillEnabled() || services == nullptr || objects == nullptr || paths == nullptr || gGameEngine == nullptr)
        return;
    const int limit = GetSkillProfile()->GetPetLimit(GetCurrentLevel());
    // A limit of 0 or less still asks for one pet.
    const int count = limit > 0 ? limit : 1;
    std::vector<float> radii{character.GetExtents() + 1.5f};
    // One radius for the caster, then one per pet: a limit of 3 gives 4 radii.
    radii.insert(radii.end(), static_cast<std::size_t>(count), GetPetExtents());
    const WorldCoords casterCoords = character.GetCoords();
    std::vector<WorldVec3> points;
    if (!paths->FillPointSet(casterCoords.GetOrigin(), radii, points, true))
        return;
    // The first spot is the caster's own room, kept free as the pet skills
    // do: a start brings exactly "petLimit" pets.
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    // Walks from the last point down to index 1: 4 points give places from 3, 2 and 1. A single
    // point gives none, and nothing is sent.
    for (std::size_t i = points.size(); i > 1; --i) {
        WorldVec3 point = points[i - 1];
        point.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
        // The pet takes the caster's axes, so it starts out turned the same way.
        places.emplace_back(point, casterCoords.GetXAxis(), casterCoords.GetYAxis(), casterCoords.GetZAxis());
        // Grows in step with places, so one index means the same pet in both lists.
        ids.push_back(objects->CreateObjectID());
    }
    if (!ids.empty())
        services->SendSpawnObject(this, casterCoords, 0, places, ids, gGameEngine->GetRandomSeed());
}

void SkillSecondary_PetSpawn::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned /*targetId*/,
                                               const std::vector<WorldCoords>& places,
                                               const std::vector<uint32_t>& ids, unsigned seed)
{
    if (!ids.empty())
        PlayHitSound(origin.GetOrigin());
    // An id without a place of its own is spawned at the origin.
    for (std::size_t i = 0; i < ids.size(); ++i)
        SpawnPet(character, i < places.size() ? places[i] : origin, ids[i], seed);
    // Must follow the loop: a secondary such as SkillSecondary_PetModifier looks the pets up by
    // these ids and would find none before they are created. An id whose pet failed is still in
    // the list.
    ActivateSecondarySkills(character, 0, ids, origin.GetOrigin());
}

void SkillSecondary_PetSpawn::SpawnPet(Character& character, const WorldCoords& coords, uint32_t id,
                                       unsigned /*seed*/)
{
    CreateTargetFx(coords);
    const SkillProfile& profile = *GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    const std::string& record = profile.GetSpawnObject(level);
    ObjectManager* objects = ObjectManager::Get();
    Monster* pet = objects != nullptr ? objects->CreateObjectFromFile<Monster>(record, id) : nullptr;
    // A failure costs this pet only; it is logged and the caller goes on with the next id.
    if (pet == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(static_cast<LogPriority>(1), "Failed to spawn pet object (%s)", record.c_str());
        return;
    }
    pet->JoinMe(character.GetObjectId(), -1, false, false);
    // Only a caster that is itself a Monster has anger to hand over.
    if (Monster* master = DynamicCast<Monster>(&character); master != nullptr)
        master->TransferAnger(*pet);
    // Without a positive time to live no lifetime is set.
    if (const int lifetime = profile.GetSpawnObjectTimeToLive(level); lifetime > 0)
        pet->SetLifetime(lifetime);
    pet->SetOwnedByClient(true);
    // Entered last, when master, lifetime and ownership are already set on the pet.
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(pet, coords, false);
}

void SkillSecondary_PetSpawn::PreLoadResources()
{
    SkillSecondary::PreLoadResources();
    PreLoadPet();
}

} // namespace GAME

/*
 * Creates a skill's pet under an id the caller has already chosen, and trims a skill's pets in a
 * pen. The two work on the same key, the skill's object id, under which the pet is entered and
 * later counted. Spawning doesn't look at the limit, so a caller that wants it kept has to ask for
 * the release as well.
 */
#include "Game/Skills/Summons/PetSpawning.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

Monster* SpawnSkillPet(Skill& skill, Character& caster, PetPen* pen, const std::string& record,
                       const WorldCoords& coords, unsigned objectId, const PetSpawnOptions& options)
{
    ObjectManager* objects = ObjectManager::Get();
    Monster* pet = objects != nullptr && !record.empty() ? objects->CreateObjectFromFile<Monster>(record, objectId)
                                                         : nullptr;
    if (pet == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Failed to spawn pet object (%s)", record.c_str());
        return nullptr;
    }
    if (options.joinCaster)
        pet->JoinMe(caster.GetObjectId(), -1, false, options.questPet);
    if (Monster* master = DynamicCast<Monster>(&caster); master != nullptr)
        master->TransferAnger(*pet);
    // A time to live of 0 or below sets no lifetime.
    if (const int lifetime = skill.GetSkillProfile()->GetSpawnObjectTimeToLive(skill.GetCurrentLevel()); lifetime > 0)
        pet->SetLifetime(lifetime);
    pet->SetOwnedByClient(true);
    if (options.questPet)
        pet->SetQuestPet(true);
    // The pet enters the world only after its setup above is done.
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(pet, coords, false);
    if (pen != nullptr)
        pen->AddPet(pet->GetObjectId(), skill.GetObjectId());
    return pet;
}

void ReleaseBeyondPetLimit(Skill& skill, PetPen& pen, PetPen_ReleaseType type)
{
    const int limit = skill.GetSkillProfile()->GetPetLimit(skill.GetCurrentLevel());
    // With a limit of 3 and 5 pets, one call releases one and leaves 4.
    if (limit > 0 && pen.GetNumPetsFromSkill(skill.GetObjectId()) > limit)
        pen.ReleaseOldestPetFromSkill(skill.GetObjectId(), type);
}

} // namespace GAME

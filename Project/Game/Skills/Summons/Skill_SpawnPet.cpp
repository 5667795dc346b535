/*
 * A cast runs in two halves. ActivateNow asks the path finder for free spots around the caster,
 * draws one object id per pet and sends both through the skill services; SkillSpawnObject then
 * charges the cast and calls SpawnPet for each id. Derived skills change the outcome through
 * virtual methods that choose the pen, the count, the record, the release type and the caster's
 * new place. Pets are found again by this skill's object id in the pen, which is how stopping or
 * destroying the skill releases its own pets.
 */
#include "Game/Skills/Summons/Skill_SpawnPet.h"

#include <algorithm>

#include "Engine/Core/Singleton.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Summons/PetSpawning.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_SpawnPet, SkillActivatedSpell)

Skill_SpawnPet::Skill_SpawnPet()
{
    kindLabel = "^bSpawn Pet";
    primary = false;
    secondary = true;
    repeatable = false;
    skillType = static_cast<Skill_Type>(1);
}

void Skill_SpawnPet::LoadResources(const LoadTable& table)
{
    SkillActivatedSpell::LoadResources(table);
    // Without this flag the type set in the constructor stands.
    if (table.GetBool("instantCast", false))
        skillType = static_cast<Skill_Type>(2);
}

void Skill_SpawnPet::OnDestroy()
{
    // The caster is going: its pets are released as a dismissal releases
    // them, so none keeps following a leader that no longer exists.
    if (Character* caster = GetManager()->GetParent(); caster != nullptr)
        GetPetPen(*caster).ReleasePetsFromSkill(GetObjectId(), SpawnQuestPets() ? PetPen_ReleaseTypeUnJoin
                                                                                : PetPen_ReleaseTypeKill);
    SkillActivatedSpell::OnDestroy();
}

bool Skill_SpawnPet::GetValidTarget(const Character& /*character*/, uint32_t& targetId, const WorldVec3& /*position*/,
                                    bool /*ownPosition*/, float /*radius*/)
{
    // A summon needs no target, so any request is accepted and the id is cleared.
    targetId = 0;
    return true;
}

void Skill_SpawnPet::PreLoadResources()
{
    SkillActivatedSpell::PreLoadResources();
    PreLoadPet();
}

PetPen& Skill_SpawnPet::GetPetPen(Character& character)
{
    return character.GetPetPen();
}

unsigned Skill_SpawnPet::GetNumPets(Character& /*character*/)
{
    // The clamp works on the signed value, before the cast: a profile value of 0 or -1 gives one
    // pet, where casting -1 first would give a huge count.
    return static_cast<unsigned>(std::max(1, GetSkillProfile()->GetPetBurstSpawn(GetCurrentLevel())));
}

std::string Skill_SpawnPet::GetSpawnObject(unsigned level) const
{
    return GetSkillProfile()->GetSpawnObject(level);
}

void Skill_SpawnPet::PostPetSpawned(Character& caster, Monster* pet)
{
    caster.PostPetSpawn(GetObjectId(), pet);
}

int Skill_SpawnPet::GetNumLivingPets(Character& character)
{
    return GetPetPen(character).GetNumPetsFromSkill(GetObjectId());
}

WorldCoords Skill_SpawnPet::GetNewCasterCoords(Character& caster, std::vector<WorldVec3>& points)
{
    // The first point was sized for the caster, not for a pet. Left in, it would become a place
    // for one pet too many.
    if (!points.empty())
        points.erase(points.begin());
    return caster.GetCoords();
}

void Skill_SpawnPet::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                 const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    if (services == nullptr || objects == nullptr || gGameEngine == nullptr ||
        !Singleton<PathFinder>::HasInstantiated())
        return;
    // An override of GetNumPets may answer 0; a cast that gets this far still asks for one pet.
    const unsigned count = std::max(1u, GetNumPets(character));
    const float multiplier = GetExtentsMultiplier();
    // With caster extents 1, pet extents 1 and the multiplier 1.5, the caster needs (1 + 2) * 1.5
    // = 4.5 and a pet 1.5. When the two may trade places, both use the larger radius, 4.5, so that
    // each fits the other's spot.
    float casterRadius = (character.GetExtents() + 2.0f) * multiplier;
    float petRadius = multiplier * GetPetExtents();
    if (SwapCasterWithPet())
        casterRadius = petRadius = std::max(casterRadius, petRadius);
    // Slot 0 is the caster and the rest are pets: a burst of three asks for four radii.
    std::vector<float> radii(count + 1, petRadius);
    radii[0] = casterRadius;
    std::vector<WorldVec3> points;
    if (!PathFinder::Get()->FillPointSet(character.GetCoords().GetOrigin(), radii, points, true))
        return;
    // Has to run before the loop below, because it removes the caster's own point from the list.
    WorldCoords casterCoords = GetNewCasterCoords(character, points);
    WorldVec3 casterSpot = casterCoords.GetOrigin();
    casterSpot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
    casterCoords.SetOrigin(casterSpot);
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    for (const WorldVec3& point : points) {
        // Quest pets all go to the target position; for them the points only set how many are
        // sent.
        WorldVec3 spot = SpawnQuestPets() ? targetPosition : point;
        spot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
        WorldCoords place = casterCoords;
        place.SetOrigin(spot);
        places.push_back(place);
        ids.push_back(objects->CreateObjectID());
    }
    if (!ids.empty())
        services->SendSpawnObject(this, casterCoords, 0, places, ids, gGameEngine->GetRandomSeed());
}

void Skill_SpawnPet::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned /*targetId*/,
                                      const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                      unsigned seed)
{
    SetCasterCoords(character, origin);
    // Mana and cooldown are charged once per cast, not per pet, and only here, so a cast that
    // found no room in ActivateNow is not charged by it.
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(origin.GetOrigin());
    }
    // An id without a place of its own still gets its pet, at the origin: with three ids and two
    // places the third appears there.
    for (std::size_t i = 0; i < ids.size(); ++i)
        SpawnPet(character, i < places.size() ? places[i] : origin, ids[i], seed);
    ActivateSecondarySkills(character, 0, ids, origin.GetOrigin());
}

void Skill_SpawnPet::SpawnPet(Character& caster, const WorldCoords& coords, unsigned objectId, unsigned /*seed*/)
{
    CreateTargetFx(coords);
    PetPen& pen = GetPetPen(caster);
    PetSpawnOptions options;
    options.joinCaster = ShouldJoinWithParent();
    options.questPet = SpawnQuestPets();
    if (Monster* pet = SpawnSkillPet(*this, caster, &pen, GetSpawnObject(GetCurrentLevel()), coords, objectId, options);
        pet != nullptr)
        PostPetSpawned(caster, pet);
    // Runs after each attempt, even one that gave no pet.
    ReleaseBeyondPetLimit(*this, pen, GetPetReleaseType());
}

void Skill_SpawnPet::StopSkill(Character& character)
{
    // Quest pets are killed only if the caster is dead; otherwise the derived skill's release type
    // decides.
    const PetPen_ReleaseType type =
            SpawnQuestPets() && !character.IsAlive() ? PetPen_ReleaseTypeKill : GetPetReleaseType();
    GetPetPen(character).ReleasePetsFromSkill(GetObjectId(), type);
}

} // namespace GAME

/*
 * Moves the caster to a random one of the spots found for its pets and makes those nearby lose it.
 * GetNewCasterCoords picks the spot and takes it off the list, SetCasterCoords puts the caster
 * there, and PostPetSpawned points a pet's description at the caster. SkillSpawnObject lets the
 * base do the spawning first, then clears targets and anger around the caster.
 */
#include "Game/Skills/Summons/Skill_AktaiosMirage.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AktaiosMirage, Skill_SpawnPet)

Skill_AktaiosMirage::Skill_AktaiosMirage()
{
    kindLabel = "^bAktaios Mirage";
}

void Skill_AktaiosMirage::Load(const LoadTable& table)
{
    Skill_SpawnPet::Load(table);
    casterHintEffect = table.GetValue("casterHintEffect", "");
}

bool Skill_AktaiosMirage::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    const bool usable = Skill_SpawnPet::SetAvailability(character, ignoreMana, ignoreCooldown);
    return usable && GetNumLivingPets(character) == 0;
}

WorldCoords Skill_AktaiosMirage::GetNewCasterCoords(Character& caster, std::vector<WorldVec3>& points)
{
    WorldCoords coords = caster.GetCoords();
    // With fewer than two points the caster stays, since taking the only one would leave none for
    // a decoy.
    if (points.size() < 2 || gGameEngine == nullptr)
        return coords;
    const int index = gGameEngine->GetRandomGen().IGenerate(0, static_cast<int>(points.size()));
    // With 5 points the draw is asked for between 0 and 5; should it come out as 5, it names no
    // point and the caster stays, the list untouched.
    if (index < 0 || index >= static_cast<int>(points.size()))
        return coords;
    WorldVec3 spot = points[static_cast<std::size_t>(index)];
    spot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
    coords.SetOrigin(spot);
    // Removed from the caller's list, so no decoy is placed on the caster's own spot.
    points.erase(points.begin() + index);
    return coords;
}

void Skill_AktaiosMirage::SetCasterCoords(Character& caster, const WorldCoords& coords)
{
    caster.TeleportToLocation(coords);
    StartNormalAnimation(caster, AnimationSet_TypeSpawn, Name(), 1.0f, false, 0);
    if (!casterHintEffect.empty())
        GetManager()->CreateFxPak(casterHintEffect, coords);
}

void Skill_AktaiosMirage::PostPetSpawned(Character& caster, Monster* pet)
{
    if (pet != nullptr)
        pet->SetUIActorDescriptionRedirectId(caster.GetObjectId());
}

void Skill_AktaiosMirage::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                                           const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                           unsigned seed)
{
    Skill_SpawnPet::SkillSpawnObject(character, origin, targetId, places, ids, seed);
    if (gGameEngine == nullptr)
        return;
    // Read after the base call, so the radius is measured from where the caster stands by then.
    const WorldVec3 centre = character.GetCoords().GetOrigin();
    std::vector<uint32_t> foes;
    gGameEngine->GetTargetsInRadius(character, centre, kConfuseRadius, foes, character.GetObjectId(), false, true);
    std::vector<uint32_t> near;
    gGameEngine->GetAllTargetsInRadius(character.GetTeam(), centre, kConfuseRadius, near, character.GetObjectId(),
                                       true);
    // The wider list drives the loop and the foes only filter it: a living player in it loses its
    // target, foe or not, while a monster must also be among the foes.
    for (const uint32_t id : near) {
        if (Player* player = FindObject<Player>(id); player != nullptr && player->IsAlive()) {
            player->ClearTarget();
            continue;
        }
        Monster* monster = FindObject<Monster>(id);
        if (monster == nullptr || !monster->IsAlive() || std::find(foes.begin(), foes.end(), id) == foes.end())
            continue;
        monster->ClearAnger();
        monster->GoIdle();
    }
}

} // namespace GAME

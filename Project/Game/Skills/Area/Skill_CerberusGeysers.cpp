/*
 * Casts by waking geyser markers already placed in the level instead of creating projectiles.
 * ActivateNow groups the nearby markers by marker id, picks groups at random and enqueues one
 * command per marker on the character. CreateProjectile takes a marker's object id, looks the
 * marker up again and passes it to ActivateMarker, which refills it and sets it off.
 */
#include "Game/Skills/Area/Skill_CerberusGeysers.h"

#include <map>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/CerberusGeyserMarker.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_CerberusGeysers, SkillActivated)

Skill_CerberusGeysers::Skill_CerberusGeysers()
{
    kindLabel = "^bCerberus Death Geysers";
}

void Skill_CerberusGeysers::LoadResources(const LoadTable& table)
{
    Skill_AttackProjectileAreaEffect::LoadResources(table);
    // A record without this entry gives 0, which makes AreaPick choose no group; a negative value
    // chooses all.
    numToFire = table.GetInt("numGeysersToFire", 0);
    findClosest = table.GetBool("findClosest", false);
}

void Skill_CerberusGeysers::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                        const WorldVec3& /*targetPosition*/)
{
    if (Services() != nullptr) {
        std::vector<int> ids;
        std::map<int, std::vector<CerberusGeyserMarker*>> groups;
        for (CerberusGeyserMarker* marker :
             AreaEntitiesNear<CerberusGeyserMarker>(character.GetPathPosition(), kMarkerReach)) {
            // An id is listed when its group is still empty, so each appears once: markers with
            // ids 4, 7, 4 give ids {4, 7} and groups of two and one.
            std::vector<CerberusGeyserMarker*>& group = groups[marker->GetMarkerId()];
            if (group.empty())
                ids.push_back(marker->GetMarkerId());
            group.push_back(marker);
        }
        const uint32_t reference = character.GetSkillReferenceNumber(GetObjectId());
        bool firstGroup = true;
        bool firstCommand = true;
        // The count applies to groups, not markers. The empty distance list is fine because
        // AreaPick reads it only when picking the closest.
        for (size_t index : AreaPick(ids.size(), numToFire, false, {})) {
            // Runs once per group, so markers that fire together share one hit iteration.
            if (!firstGroup)
                ClearHitIteration();
            firstGroup = false;
            for (CerberusGeyserMarker* marker : groups[ids[index]]) {
                character.Enqueue(new CreateProjectileConfigCmd(
                    character.GetObjectId(), reference, marker->GetObjectId(), marker->GetCoords(), targetId,
                    marker->GetCoords().GetOrigin(), 0, firstCommand ? 1 : 0, 0));
                firstCommand = false;
            }
        }
    }
    // Outside the services test, so the cost and cooldown apply even when no marker was found.
    SubtractManaCost();
    StartCooldown();
}

void Skill_CerberusGeysers::CreateProjectile(Character& character, const WorldCoords& /*origin*/, unsigned targetId,
                                             const WorldVec3& /*point*/, unsigned weaponId, unsigned /*projectileId*/,
                                             unsigned seed)
{
    // An id that no longer finds a marker activates nothing, yet the sound below can still play.
    if (auto* marker = ObjectManager::Get()->GetObject<CerberusGeyserMarker>(weaponId); marker != nullptr)
        ActivateMarker(marker, character, targetId);
    // The seed decides only the sound here; ActivateMarker draws its own with NewSeed.
    if (seed != 0)
        PlayHitSound(character.GetCoords().GetOrigin());
}

void Skill_CerberusGeysers::ActivateMarker(CerberusGeyserMarker* marker, Character& character, unsigned targetId)
{
    if (marker == nullptr)
        return;
    ProjectileInfo info;
    FillAreaInfo(info, character, marker->GetCoords(), targetId, marker->GetCoords().GetOrigin());
    // The same marker object serves cast after cast, so its tracking is cleared before it is
    // filled and started again.
    marker->ClearProjectileTracking();
    marker->LoadInfo(info, NewSeed());
    AddProjectileModifier(marker);
    marker->PlaySwipeSound(marker->GetCoords().GetOrigin());
    marker->ProjectileGo();
}

} // namespace GAME

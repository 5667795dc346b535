/*
 * Casts by searching for light markers around the caster's path position and sending one
 * projectile for each, launched from and aimed at the marker itself. The event, target and aimed
 * point of the cast play no part.
 */
#include "Game/Skills/Area/Skill_AktaiosLightOfRa.h"

#include "Game/Characters/Character.h"
#include "Game/Skills/Area/AreaMarkers.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AktaiosLightOfRa, SkillActivated)

Skill_AktaiosLightOfRa::Skill_AktaiosLightOfRa()
{
    kindLabel = "^bAktaios Light Of Ra";
}

void Skill_AktaiosLightOfRa::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                         const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = Services();
    if (services == nullptr)
        return;
    bool first = true;
    for (LightOfRaMarker* marker : AreaEntitiesNear<LightOfRaMarker>(character.GetPathPosition(), kMarkerReach)) {
        // Runs between projectiles, so the first continues with the hit iteration the cast began
        // with.
        if (!first)
            ClearHitIteration();
        first = false;
        // The last argument stays 0 even for the first projectile, unlike in the base class.
        services->SendCreateProjectile(this, marker->GetCoords(), 0, marker->GetCoords().GetOrigin(), NewSeed(), 0);
    }
}

} // namespace GAME

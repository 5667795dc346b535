#pragma once

#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

namespace GAME {

class CerberusGeyserMarker;

// Switches on groups of the death-geyser markers placed near the caster:
// markers sharing a marker id always fire together. The markers are area
// effects of their own, activated again on every cast.
class Skill_CerberusGeysers : public Skill_AttackProjectileAreaEffect
{
    GAME_DECLARE_CLASS(Skill_CerberusGeysers)

public:
    static constexpr float kMarkerReach = 40.0f;

    Skill_CerberusGeysers();
    void LoadResources(const LoadTable& table) override;
    // Groups are picked at random; "findClosest" is read but, as for this
    // kind always, not consulted. Mana and cooldown are charged on every
    // machine that runs it.
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    // The weapon-id slot names the marker to switch on.
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;
    void ActivateMarker(CerberusGeyserMarker* marker, Character& character, unsigned targetId);

private:
    int numToFire = -1;
    bool findClosest = false;
};

} // namespace GAME

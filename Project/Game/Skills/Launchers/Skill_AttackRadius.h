#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Effects/ExpandingRing.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A ring of force spreading from the caster one unit per "expansionTime":
// every foe inside the final radius when it was cast is struck when the ring
// reaches it (decided on the caster's machine, struck on every machine).
class Skill_AttackRadius : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackRadius)

public:
    Skill_AttackRadius();

    void Update(Character& character, int ms) override;
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    virtual void CreateVisualEffect(const WorldCoords& coords, float radius, int time);

    const std::vector<uint32_t>& GetPending() const { return ring.GetPending(); }

private:
    ExpandingRing ring;
};

} // namespace GAME

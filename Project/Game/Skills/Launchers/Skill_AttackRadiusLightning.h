#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// One bolt falls on the target point; when it lands (or 5 s have passed)
// the target and every foe within "skillTargetRadius" of the point are
// struck, each once.
class Skill_AttackRadiusLightning : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackRadiusLightning)

public:
    // How long the strike waits for a bolt that does not land.
    static constexpr int kBoltTimeoutMs = 5000;

    Skill_AttackRadiusLightning();
    ~Skill_AttackRadiusLightning() override;

    void Update(Character& character, int ms) override;
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    virtual void CreateVisualEffect(const WorldCoords& coords);

    uint32_t GetBoltId() const { return boltId; }
    const std::vector<uint32_t>& GetPending() const { return pending; }

private:
    void OnLightningComplete(Character& character);
    void ReleaseBolt();

    int expansionTime = 1;
    WorldVec3 targetPoint;
    std::vector<uint32_t> pending;
    uint32_t mainTarget = 0;
    uint32_t boltId = 0;
    WorldCoords impact;
    unsigned storedSeed = 0;
    int boltTimeout = 0;
};

} // namespace GAME

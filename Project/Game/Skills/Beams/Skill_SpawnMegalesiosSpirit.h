#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Spells/Skill_E3FauxAttack.h"

namespace GAME {

// Bursts of light that fly from the caster to the spirit hosts around it and
// wake each host they reach. The caster's machine lists the hosts; every
// machine flies the bursts.
class Skill_SpawnMegalesiosSpirit : public Skill_E3FauxAttack
{
    GAME_DECLARE_CLASS(Skill_SpawnMegalesiosSpirit)

public:
    // How near the caster a host must stand.
    static constexpr float kHostSearchRadius = 80.0f;
    // The controller class whose characters are hosts.
    static constexpr const char* kHostControllerClass = "ControllerSpiritHost";

    struct Burst
    {
        uint32_t targetId = 0;
        uint32_t effectId = 0;
        WorldVec3 position;
    };

    Skill_SpawnMegalesiosSpirit();
    ~Skill_SpawnMegalesiosSpirit() override;

    // "burstVelocity" and "burstName".
    void Load(const LoadTable& table) override;
    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    const std::vector<Burst>& GetBursts() const { return bursts; }

private:
    static void DestroyBurstEffect(uint32_t effectId);

    std::vector<Burst> bursts;
    float burstVelocity = 1.0f;
    std::string burstName;
};

} // namespace GAME

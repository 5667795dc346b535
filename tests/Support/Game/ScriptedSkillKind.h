#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/SkillActivatedWeapon.h"

namespace GAME {

// The one registered skill kind the tests use until the real kinds come:
// a weapon attack whose hit runs the Execute its record names in
// "scriptedExecute" ("Melee", "Ranged", "Radius" or "Inherent") and whose
// replicated result applies the matching damage on every machine.
class ScriptedSkillKind : public SkillActivatedWeapon
{
    GAME_DECLARE_CLASS(ScriptedSkillKind)

public:
    enum class Execute
    {
        None,
        Melee,
        Ranged,
        Radius,
        Inherent,
    };

    // The record class that makes one (defined beside the registration, so
    // a test naming it links the registration in).
    static std::string RecordClass();

    void LoadResources(const LoadTable& table) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    // A shot without a weapon flies the skill's own projectile.
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;

    Execute GetExecute() const { return execute; }
    // How often each ran here.
    int activations = 0;
    int results = 0;
    // The ids of the projectiles it made here.
    std::vector<uint32_t> launched;

private:
    Execute execute = Execute::None;
};

} // namespace GAME

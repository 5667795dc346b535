#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class ChainLaserBeam;

// Three lasers that reach from the chains of a chained Riroda to the caster
// and draw back; when all three have run their course a caster that carries
// a sickle loses it in an explosion. The caster's machine picks the chains;
// every machine draws the beams.
class Skill_OrmenosChainLaser : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_OrmenosChainLaser)

public:
    static constexpr int kBeamCount = 3;
    // How near the caster the chained Riroda must stand.
    static constexpr float kChainSearchRadius = 20.0f;

    Skill_OrmenosChainLaser();
    ~Skill_OrmenosChainLaser() override;

    // "chainLaserBeam" (three beams made from it at once) and "beamVelocity".
    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;
    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    bool ShouldMonsterSkillBeInterruptedWhilePursuing() const override { return false; }
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    ChainLaserBeam* GetBeam(int index) const;
    float GetProgress(int index) const { return progress[static_cast<std::size_t>(index)]; }
    bool IsBeamDone(int index) const { return done[static_cast<std::size_t>(index)]; }
    bool IsActive() const { return active; }
    uint32_t GetCurrentTarget() const { return currentTarget; }
    float GetBeamVelocity() const { return beamVelocity; }

private:
    float beamVelocity = 1.0f;
    // Held by id: the object manager owns the beams.
    std::array<uint32_t, kBeamCount> beams{0, 0, 0};
    std::array<float, kBeamCount> progress{0.0f, 0.0f, 0.0f};
    std::array<bool, kBeamCount> done{true, true, true};
    bool beamsInWorld = false;
    uint32_t currentTarget = 0;
    bool active = false;
};

} // namespace GAME

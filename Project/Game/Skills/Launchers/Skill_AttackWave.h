#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Game/Rules/Team.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// A band that widens as it sweeps along the ground from the caster towards
// the aimed point, striking each foe it passes over once and dying out at the
// end of its travel (or, underground, at the first wall or door). Every
// machine moves the waves; the caster's machine finds whom they strike.
class Skill_AttackWave : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackWave)

public:
    struct WaveInfo
    {
        int elapsed = 0;
        int targetingCountdown = 0;
        float previousDistance = 0.0f;
        float currentDistance = 0.0f;
        WorldCoords start;
        float startWidth = 0.0f;
        float endWidth = 0.0f;
        float travelDistance = 0.0f;
        Team team;
        std::vector<uint32_t> struck;
        uint32_t trail = 0;
        uint32_t line = 0;
        // The wave's own loop sound pack, by object id; destroyed with the wave.
        uint32_t loopSound = 0;
    };

    static constexpr int kTargetingInterval = 100;
    static constexpr float kHeightOffset = 1.0f;
    static constexpr float kBandHeight = 4.0f;
    static constexpr float kGreatestWidth = 25.0f;
    static constexpr float kGreatestDepth = 25.0f;
    static constexpr int kGreatestTime = 25000;
    static constexpr float kGreatestDistance = 25.0f;

    Skill_AttackWave();
    ~Skill_AttackWave() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;
    void Update(Character& character, int ms) override;
    // An empty list starts a wave; a list strikes its foes.
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void StopSkill(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    virtual void CreateVisualEffect(const WorldCoords& /*coords*/, float /*radius*/, int /*time*/) {}

    const std::vector<WaveInfo>& GetWaves() const { return waves; }
    int GetWaveTime() const { return waveTime; }
    float GetWaveDepth() const { return waveDepth; }

private:
    void RunTargeting(WaveInfo& wave, std::vector<uint32_t>& hits) const;
    // The band's width at a distance along its travel.
    static float WidthAt(const WaveInfo& wave, float distance);
    // Whether an underground wave has met a wall or a door within its travel so far.
    bool IsBlocked(const Character& character, const WaveInfo& wave) const;
    // Its sound faded and gone, its trail let go, its line effect left to fade;
    // `destroyTrail` takes the trail out of the world at once.
    static void EndWave(WaveInfo& wave, bool destroyTrail);

    int waveTime = 1;
    float waveDepth = 0.01f;
    std::string trailName;
    std::string lineName;
    uint32_t preloadedTrail = 0;
    uint32_t preloadedLine = 0;
    uint32_t startSound = 0;
    std::string loopSoundName;
    uint32_t preloadedLoopSound = 0;
    std::vector<WaveInfo> waves;
};

} // namespace GAME

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"

namespace GAME {

// A sister of the Graeae, who share one eye: the holder fights with the
// stronger skills and the eye's chances, and every so often (or as she
// falls) passes the eye to a random living sister. Every sister's
// controller is on one class-wide list; whenever no sister holds the eye,
// the next living sister to update takes it.
class ControllerGraeae : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerGraeae)

public:
    // The pause a sister makes while the eye switches, in ms.
    static constexpr int kToggleEyeMs = 2000;

    ControllerGraeae();
    ~ControllerGraeae() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void Update(int ms) override;

    void GetEye();
    void LoseEye(bool forced);
    // Hands the eye to a random living sister; nothing when there is none.
    void GiveEye(bool forced);
    ControllerGraeae* GetNextGraeae() const;
    void ToggleEyeSkill(bool on, bool forced);
    // The sister died: her eye skill leaves her.
    void Dead();

    bool HasEye() const { return hasEye; }
    float GetEyeTime() const { return eyeTime; }
    const SpecialAttackSkill& GetSavedSpecialAttack(int index) const
    {
        return savedSpecialAttacks[static_cast<size_t>(index)];
    }
    static const std::vector<ControllerGraeae*>& GetGraeaes() { return s_vGraeaes; }
    static bool IsFirstFirePending() { return s_bFirstFire; }

protected:
    void RegisterStates() override;

private:
    static void AddToList(ControllerGraeae* sister);
    static void RemoveFromList(ControllerGraeae* sister);
    // Uses the skill on the sister's own position: a command for an
    // instant cast, an attack action otherwise.
    void UseSkillOnSelf(uint32_t skillId);
    void ApplyChances(int flee, int dodge, float lead, int reposition);

    static std::vector<ControllerGraeae*> s_vGraeaes;
    static bool s_bFirstFire;

    uint32_t ownNormalAttack = 0;
    std::array<SpecialAttackSkill, 5> savedSpecialAttacks{};
    bool hasEye = false;
    float eyeTime = 0.0f;
    float eyeTimeMin = 0.0f;
    float eyeTimeMax = 0.0f;
    int savedFleeChance = 0;
    int savedDodgeChance = 0;
    float savedLeadChance = 0.0f;
    int savedRandomRepositionChance = 0;
    int eyeFleeChance = 0;
    int eyeDodgeChance = 0;
    float eyeLeadChance = 0.0f;
    int eyeRandomRepositionChance = 0;
};

// The generic dying, then the eye goes on.
class ControllerGraeaeStateDying : public ControllerMonsterStateDying
{
public:
    explicit ControllerGraeaeStateDying(ControllerMonster* controller) : ControllerMonsterStateDying(controller) {}

    void OnBegin() override;
};

// The generic death, then the eye goes on and the eye skill leaves.
class ControllerGraeaeStateDead : public ControllerMonsterStateDead
{
public:
    explicit ControllerGraeaeStateDead(ControllerMonster* controller) : ControllerMonsterStateDead(controller) {}

    void OnBegin() override;
};

// A two-second pause while the eye switches.
class ControllerGraeaeStateToggleEye : public ControllerMonsterState<ControllerGraeae, Monster>
{
public:
    explicit ControllerGraeaeStateToggleEye(ControllerGraeae* controller) : ControllerMonsterState(controller) {}

    void OnBegin() override { timeLeft = ControllerGraeae::kToggleEyeMs; }
    void OnEnd() override {}
    void OnUpdate(int ms) override;

private:
    int timeLeft = 0;
};

} // namespace GAME

#pragma once

#include <cstdint>
#include <string>

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Spirits/SpiritHost.h"

namespace GAME {

// A spirit: spawned invisible, it claims the nearest statue no living
// spirit has claimed, runs to it, uses its animating skill on it and dies.
class ControllerSpirit : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerSpirit)

public:
    ControllerSpirit() = default;

    // Against a statue, always the fifth special attack; otherwise (and
    // when asked to check the range) no choice of its own.
    uint32_t ChooseBestSkillOverride(uint32_t targetId, bool checkRange) override;
    uint32_t GetAnimateTarget() const { return animateTarget; }
    void SetAnimateTarget(uint32_t id) { animateTarget = id; }

protected:
    void RegisterStates() override;

private:
    uint32_t animateTarget = 0;
};

// A statue until a spirit's skill or the boss's effect reaches it; then it
// rises and fights as an ordinary monster.
class ControllerSpiritHost : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerSpiritHost)

public:
    ControllerSpiritHost() = default;

    void Load(const LoadTable& table) override;
    void Animate();
    bool IsAnimated() const { return animated; }
    void SetAnimatedFlag(bool value) { animated = value; }
    void SetSpirit(uint32_t spiritId) { claimingSpirit = spiritId; }
    uint32_t GetSpirit() const { return claimingSpirit; }
    const std::string& GetSpiritThatCanAnimateMe() const { return spiritThatCanAnimateMe; }
    // Not risen, and claimed by no living spirit.
    bool CanBeAnimated() const;

protected:
    void RegisterStates() override;

private:
    std::string spiritThatCanAnimateMe;
    bool animated = false;
    uint32_t claimingSpirit = 0;
};

// ---- The spirit's states ----

class ControllerSpiritState : public ControllerMonsterState<ControllerSpirit, Monster>
{
public:
    explicit ControllerSpiritState(ControllerSpirit* controller) : ControllerMonsterState(controller) {}
    uint32_t GetAnimateTarget() const { return GetController()->GetAnimateTarget(); }
    void SetAnimateTarget(uint32_t id) { GetController()->SetAnimateTarget(id); }

protected:
    // The nearest statue in sight that can be animated, claimed; 0 for none.
    void FindNewAnimateTarget();
    void GoIdle(const char* why);
    void Pursue(uint32_t target);
};

class ControllerSpiritStateStartup : public ControllerSpiritState
{
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    // Out of every team: nobody fights a spirit.
    virtual void SetMyTeam();
};

class ControllerSpiritStatePursueToAnimate : public ControllerSpiritState
{
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
};

class ControllerSpiritStateAttackToAnimate : public ControllerSpiritState
{
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

// Answers no monster event.
class ControllerSpiritStateIdle : public ControllerSpiritState
{
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// ---- The host's states ----

class ControllerSpiritHostState : public ControllerMonsterState<ControllerSpiritHost, SpiritHost>
{
public:
    explicit ControllerSpiritHostState(ControllerSpiritHost* controller) : ControllerMonsterState(controller) {}
    // The controller's flag and the host's together.
    void SetAnimated(bool value);
};

class ControllerSpiritHostStateStartup : public ControllerSpiritHostState
{
public:
    using ControllerSpiritHostState::ControllerSpiritHostState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // Only a spirit's attack animates the statue.
    void Attacked(uint32_t attackerId) override;
};

class ControllerSpiritHostStateAnimate : public ControllerSpiritHostState
{
public:
    using ControllerSpiritHostState::ControllerSpiritHostState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

} // namespace GAME

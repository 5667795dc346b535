#pragma once

#include <cstdint>
#include <string>

#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/MonsterState.h"

namespace GAME {

class Megalesios;

// Megalesios's controller: invincible until a quest starts the fight, then
// one burst skill (special attack 4) and strikes on its conduit (special
// attack 0) until the conduit is destroyed; from "Idle" on an ordinary
// monster.
class ControllerMegalesios : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerMegalesios)

public:
    ControllerMegalesios() = default;

    // The monster's keys, then "CheckForPlayerRadius".
    void Load(const LoadTable& table) override;
    float GetCheckForPlayerRadius() const { return checkForPlayerRadius; }

protected:
    void RegisterStates() override;

private:
    float checkForPlayerRadius = 20.0f;
};

// The states of Megalesios look at the boss's progress flags.
class MegalesiosState : public MonsterState
{
public:
    explicit MegalesiosState(ControllerMonster* controller) : MonsterState(controller) {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // Quest animations are not this boss's.
    void QuestCommandPlayAnimation(const std::string&, AnimationSet_Type, bool) override {}

protected:
    Megalesios* GetBoss() const;
};

class ControllerMegalesiosStateStartup : public MegalesiosState
{
public:
    explicit ControllerMegalesiosStateStartup(ControllerMonster* controller) : MegalesiosState(controller) {}
    void OnBegin() override;
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId) override;
};

class ControllerMegalesiosStateLaunchBursts : public MegalesiosState
{
public:
    explicit ControllerMegalesiosStateLaunchBursts(ControllerMonster* controller) : MegalesiosState(controller) {}
    void OnBegin() override;
    // A skill that was not ready is tried again each update until it is.
    void OnUpdate(int ms) override;
    void HandleEvent(const Name& event) override;
    void QuestCommandUseSkill(uint32_t, uint32_t, uint32_t) override {}

private:
    bool TryLaunch();

    bool launched = false;
};

class ControllerMegalesiosStateAttackConduit : public MegalesiosState
{
public:
    explicit ControllerMegalesiosStateAttackConduit(ControllerMonster* controller) : MegalesiosState(controller) {}
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override;
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId) override;

    int GetStrikeCountdown() const { return strikeCountdown; }
    uint32_t GetConduit() const { return conduit; }

private:
    int strikeCountdown = 0;
    uint32_t conduit = 0;
};

// The conduit's controller: only the startup, idle and death states.
class ControllerMegalesiosConduit : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerMegalesiosConduit)

public:
    ControllerMegalesiosConduit() = default;

protected:
    void RegisterStates() override;
};

} // namespace GAME

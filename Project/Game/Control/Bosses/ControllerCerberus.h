#pragma once

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"

namespace GAME {

class Cerberus;

// Cerberus fights as a monster that now and then, while attacking, stops to
// use its two roar skills on itself and then repositions for the next
// attack.
class ControllerCerberus : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerCerberus)

public:
    bool IsRoaring() const { return roaring; }
    void StartRoar() { roaring = true; }
    void RoarDone() { roaring = false; }

protected:
    void RegisterStates() override;

private:
    bool roaring = false;
};

// The generic attack, with a roll each update for a roar.
class ControllerCerberusStateAttack : public ControllerMonsterStateAttack
{
public:
    explicit ControllerCerberusStateAttack(ControllerMonster* controller) : ControllerMonsterStateAttack(controller) {}

    void OnUpdate(int ms) override;
};

// Both roars one after the other, each ended by the animation's "End".
class ControllerCerberusStateRoar : public ControllerMonsterState<ControllerCerberus, Cerberus>
{
public:
    explicit ControllerCerberusStateRoar(ControllerCerberus* controller) : ControllerMonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;

private:
    void RoarOnSelf(uint32_t skillId);

    bool secondRoarPending = false;
};

} // namespace GAME

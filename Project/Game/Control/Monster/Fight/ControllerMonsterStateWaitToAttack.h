#pragma once

#include "Game/Control/Monster/Fight/MonsterFightState.h"

namespace GAME {

// No free spot near the enemy yet: idle a while, walk about a centre near
// the enemy, and every third of a second look for a spot again.
class ControllerMonsterStateWaitToAttack : public MonsterFightState
{
public:
    explicit ControllerMonsterStateWaitToAttack(ControllerMonster* controller) : MonsterFightState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EnemyFound(uint32_t enemyId) override { DefaultEnemyFoundResponse(enemyId); }
    void EndOfPathReached() override;
    void HandleEvent(const Name& event) override;
    // Never an order to attack the enemy it already waits for.
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override;

    // The centre and radius of the walks, chosen once a state.
    const WorldVec3& GetRoamCentre() const { return roamCentre; }
    float GetRoamRadius() const { return roamRadius; }

protected:
    bool EmoteOrRoam();
    bool StartRoaming();

private:
    int retryTimer = 0;
    int waitingTimer = 0;
    int roamTimer = 0;
    WorldVec3 roamCentre;
    float roamRadius = 0.0f;
};

} // namespace GAME

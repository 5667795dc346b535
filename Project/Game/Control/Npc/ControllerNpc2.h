#pragma once

#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Game/Control/ControllerAI.h"

namespace GAME {

class Npc;

// The ordinary NPC controller: townsfolk stand idle, wander between the
// wander points of their group, stop to watch an attracting NPC, turn to
// talk to a player talking to them, and carry out quest orders.
class ControllerNpc2 : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerNpc2)

public:
    ControllerNpc2();

    void Load(const LoadTable& table) override;
    void DebugRender() override;

    // Each marks the NPC as commanded by a quest, then goes to the state.
    void QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                          bool allowInterruptions) override;
    void QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions) override;
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                   bool allowInterruptions) override;
    void QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned locationId,
                              bool allowInterruptions) override;
    void QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions) override;

    // "Idle" with empty data: a running quest state ends and reports.
    void Unloading();
    void OnDebugRenderClick();

    const std::vector<UniqueId>& GetWanderPoints() const { return wanderPoints; }
    unsigned GetCurrentWanderPoint() const { return currentWanderPoint; }
    void SetCurrentWanderPoint(unsigned index) { currentWanderPoint = index; }
    int GetIdleTimeMin() const { return idleTimeMin; }
    int GetIdleTimeMax() const { return idleTimeMax; }
    float GetSocialRadius() const { return socialRadius; }
    float GetAlertRadius() const { return alertRadius; }

protected:
    // The members of the "Wander Points" children of every "Npc Wanderers"
    // group that holds the NPC.
    void PostParentAttached() override;
    void RegisterStates() override;
    void RegisterTemporaryStates() override {}
    void InitializeStates() override;

private:
    Npc* GetNpc() const;
    void MarkQuestCommanded() const;

    float socialRadius = 0.0f;
    float alertRadius = 0.0f;
    int idleTimeMin = 0;
    int idleTimeMax = 0;
    std::vector<UniqueId> wanderPoints;
    unsigned currentWanderPoint = 0;
    bool debugRenderOn = false;
};

// min + rand() % n with n = max - min + 1; min when n is not within 1 to
// 32766. The NPC states' draws.
int NpcRandomInt(int lo, int hi);
// min + rand() / 32767 x (max - min).
float NpcRandomFloat(float lo, float hi);

} // namespace GAME

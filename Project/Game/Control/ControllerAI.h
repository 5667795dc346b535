#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Control/ControllerAIStateData.h"
#include "Game/Control/ControllerCombat.h"

namespace GAME {

class Character;
class ControllerAIState;
class ControllerAIStatePreStart;
class Team;
struct TargetLeadingData;

// A controller that runs a state machine of named states (monsters, NPCs,
// pets, bosses, the player): one permanent state, and a queue of temporary
// states that run ahead of it. Quest orders that come before the machine
// runs are held by the pre-start state and replayed by the first Update.
class ControllerAI : public ControllerCombat
{
    GAME_DECLARE_CLASS(ControllerAI)

public:
    // A quest order held until the machine runs.
    struct PreloadQuestAction
    {
        enum Kind { Move = 0, Walk = 1, PlayAnimation = 2, UseSkill = 3, Orient = 4 };

        int kind = Move;
        uint32_t targetId = 0;
        WorldVec3 point;
        bool allowInterruptions = false;
        bool looping = false;
        AnimationSet_Type animationType = AnimationSet_TypeNone;
        uint32_t skillId = 0;
        uint32_t locationId = 0;
        std::string tag;
    };

    ControllerAI();
    ~ControllerAI() override;

    void Load(const LoadTable& table) override;
    // Registers the states, then lets the class choose its first one.
    void InitialUpdate() override;
    // The combat frame, then the machine: finished temporary states leave,
    // the executing state runs, held quest orders are replayed.
    void Update(int ms) override;
    void DebugRender() override;

    // ---- The machine ----
    void SetState(const std::string& name, const ControllerAIStateData& data);
    void AddTemporaryState(const std::string& name, const ControllerAIStateData& data);
    // Empties the queue without a word to any state.
    void ClearTemporaryStates() { temporaryQueue.clear(); }
    virtual void GoToIdleState() { SetState("Idle", ControllerAIStateData()); }
    ControllerAIState* GetState(const std::string& name) const;
    bool IsInState(const std::string& name) const;
    ControllerAIState* GetExecutingState() const;
    // The name the executing state is registered under; null for none.
    const char* GetExecutingStateName() const;
    // The data of the first queued state not yet done, else the permanent data.
    const ControllerAIStateData& GetCurrentStateData() const;
    uint32_t GetCurrentEnemy() const { return GetCurrentStateData().enemyId; }
    uint32_t GetCurrentAlly() const { return GetCurrentStateData().allyId; }
    uint32_t GetCurrentSkillID() const { return GetCurrentStateData().skillId; }
    const WorldVec3& GetCurrentPointOfInterest() const { return GetCurrentStateData().pointOfInterest; }
    size_t GetTemporaryQueueLength() const { return temporaryQueue.size(); }

    // ---- The character ----
    Character* GetAI() const { return GetCharacter(); }
    bool IsMoving() const;
    float GetViewDistance() const { return viewDistance; }

    // ---- Actions, handed to HandleAction ----
    void Idle();
    void LongIdle();
    void PickUp(uint32_t itemId);
    void Use(uint32_t objectId);
    void UseSkill(uint32_t targetId, const WorldVec3& point, uint32_t skillReference, uint32_t seed,
                  const TargetLeadingData& leading);
    void TakeStun();
    void TakeSleep();
    void Chat(uint32_t characterId);
    void LookAt(uint32_t objectId);
    void PlayAnimation(AnimationSet_Type type, const Name& selector, float speed, bool loop, uint32_t repetitions);
    void Immobilize();
    void TakeTrap();
    void MoveTo(const WorldVec3& point, uint32_t targetId, uint32_t skillId, AnimationSet_Type animation);
    void WalkTo(const WorldVec3& point, uint32_t targetId);
    // A die action with the ids the character's death manager reserved.
    virtual void Die();

    // ---- Configuration commands, queued on the character ----
    void RemoveImmobilize();
    void RemoveTrap();
    void SetCausesAnger(bool causesAnger);
    void SetInvincible(bool invincible);
    void SetTeam(const Team& team);

    // ---- Choosing among characters ----
    // The nearest path position to the character's own.
    Character* FindClosest(const std::vector<Character*>& list) const;
    static Character* FindStrongest(const std::vector<Character*>& list);
    // The lowest share of life left among those not at full life.
    static Character* FindWeakest(const std::vector<Character*>& list);
    static Character* FindMostVulnerable(const std::vector<Character*>& list);

    // ---- Forwarded to the executing state ----
    void UnderAttack(uint32_t attackerId) override;
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void CharacterIsDying() override;
    void CharacterIsDead() override;
    void HandleEvent(const Name& event) override;
    void LowHealth() override;
    void StunMe(float duration) override;
    virtual void Panic(uint32_t characterId);
    virtual void WakeUp(uint32_t characterId);
    void EndOfPathReached() override;
    void LostSlot() override;
    bool RequestConversation(uint32_t characterId);
    bool IsAvailableForSidelineConversations();
    void ProjectileNotification(uint32_t projectileId) override;
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) override;
    virtual void RequestAttack(unsigned requesterId, unsigned targetId);
    virtual void RequestMove(unsigned requesterId, const WorldVec3& point);
    void RequestSidelineConversation(const WorldVec3& point);
    void NotifySidelineDialogThread();
    void NotifySidelineConversationEnd();

    // The character's team changed.
    virtual void TeamChanged() {}

    // Quest orders: each keeps its flag, then goes to the executing state.
    virtual void QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                                  bool allowInterruptions);
    virtual void QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions);
    virtual void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                           bool allowInterruptions);
    virtual void QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned locationId,
                                      bool allowInterruptions);
    virtual void QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions);
    bool GetAllowQuestInterruptions() const { return allowQuestInterruptions; }
    void AddPreloadQuestAction(const PreloadQuestAction& action) { questQueue.push_back(action); }
    const std::vector<PreloadQuestAction>& GetPreloadQuestActions() const { return questQueue; }

    // The dying state, ahead of everything queued.
    void BeginDeath() override;

    // ---- Fields the states share ----
    void SetQuestAnimation(AnimationSet_Type type, bool looping)
    {
        questAnimationType = type;
        questAnimationLooping = looping;
    }
    AnimationSet_Type GetQuestAnimationType() const { return questAnimationType; }
    bool GetQuestAnimationLooping() const { return questAnimationLooping; }
    void SetConversationDisinterest(int ms) { conversationDisinterest = ms; }
    int GetConversationDisinterest() const { return conversationDisinterest; }
    void SetStunTime(int ms) { stunTime = static_cast<float>(ms); }
    int GetStunTime() const { return static_cast<int>(stunTime); }
    void SetMovePoint(const WorldVec3& point) { movePoint = point; }
    const WorldVec3& GetMovePoint() const { return movePoint; }
    void SetCurrentQuestMoveTag(const std::string& tag) { currentQuestMoveTag = tag; }
    const std::string& GetCurrentQuestMoveTag() const { return currentQuestMoveTag; }
    void SetNextQuestMoveTag(const std::string& tag) { nextQuestMoveTag = tag; }
    const std::string& GetNextQuestMoveTag() const { return nextQuestMoveTag; }
    void SetQuestAnimationTag(const std::string& tag) { questAnimationTag = tag; }
    const std::string& GetQuestAnimationTag() const { return questAnimationTag; }

protected:
    // Registration, owned from then on; a state of the same name goes.
    void AddState(const std::string& name, ControllerAIState* state);
    void AddTemporaryState(const std::string& name, ControllerAIState* state);

    virtual void RegisterStates() {}
    virtual void RegisterTemporaryStates() {}
    // Sets the first state; a plain ControllerAI sets none.
    virtual void InitializeStates() {}

private:
    struct QueuedState
    {
        ControllerAIState* state = nullptr;
        ControllerAIStateData data;
        // Tells entries apart when states change the queue from inside OnEnd.
        uint64_t serial = 0;
    };

    void ReleaseSlotsOf(uint32_t enemyId, uint32_t allyId, bool defenseToo);
    void ReplayQuestActions();

    std::vector<PreloadQuestAction> questQueue;
    int conversationDisinterest = 0;
    std::map<std::string, std::unique_ptr<ControllerAIState>> states;
    ControllerAIState* currentState = nullptr;
    ControllerAIStateData currentData;
    bool stateChangeMark = false;
    std::map<std::string, std::unique_ptr<ControllerAIState>> temporaryStates;
    std::list<QueuedState> temporaryQueue;
    uint64_t nextSerial = 1;
    float viewDistance = 20.0f;
    float stunTime = 0.0f;
    std::unique_ptr<ControllerAIStatePreStart> preStart;
    WorldVec3 movePoint;
    AnimationSet_Type questAnimationType = AnimationSet_TypeNone;
    bool allowQuestInterruptions = false;
    bool questAnimationLooping = false;
    std::string currentQuestMoveTag;
    std::string nextQuestMoveTag;
    std::string questAnimationTag;
};

} // namespace GAME

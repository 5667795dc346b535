#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/World/CharacterAction.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Control/Controller.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

class Character;
class Name;
struct CollisionData;
struct ProjectileInfo;
class WorldCoords;
class WorldVec3;

// The base of every character controller: it decides whether an action may
// run, keeps at most one pending and one queued action, hands actions to the
// character's handler (sending them to the other machines first in a
// networked game), and idles the character when nothing else is to be done.
class ControllerBaseCharacter : public Controller
{
    GAME_DECLARE_CLASS(ControllerBaseCharacter)

public:
    ControllerBaseCharacter() = default;
    ~ControllerBaseCharacter() override;

    ControllerBaseCharacter(const ControllerBaseCharacter&) = delete;
    ControllerBaseCharacter& operator=(const ControllerBaseCharacter&) = delete;

    // The character, looked up by the parent id; null once it is gone.
    Character* GetCharacter() const;

    virtual void SetTarget(uint32_t id) { target = id; }
    virtual uint32_t GetTarget() const { return target; }
    virtual void EndOfPathReached() {}
    virtual void PickupItem(uint32_t /*itemId*/) {}
    virtual void Teleport(const WorldCoords& /*where*/) {}
    virtual void HandleEvent(const Name& /*event*/) {}
    virtual void LowHealth() {}
    virtual void LostSlot() {}
    virtual void TriggerFired() {}
    virtual void ProjectileNotification(uint32_t /*projectileId*/) {}
    virtual void ProjectileCollisionCallback(const ProjectileInfo& /*info*/, const CollisionData& /*data*/) {}
    virtual WorldVec3 GetClosestMovePoint(const WorldVec3& point);
    // The frame's game milliseconds: the first call runs InitialUpdate.
    virtual void Update(int ms);
    virtual void InitialUpdate() { idleWhenDone = true; }
    // Lines about the character (id, position, action state, health),
    // drawn above it by FlushDebugRender.
    virtual void DebugRender();
    // Draws the lines above the character, then forgets them.
    void FlushDebugRender();
    void PushDebugRenderText(const std::string& text) { debugLines.push_back(text); }
    const std::vector<std::string>& GetDebugRenderText() const { return debugLines; }

    // 0 runs now, 1 queues, 2 refuses.
    virtual CharacterActionPermission CheckAction(CharacterActionType type);
    // Sends the action to the other machines when networked, then runs it here.
    void HandleAction(CharacterAction* action);
    // Takes the action over: runs, queues or destroys it by CheckAction.
    void LocalHandleAction(CharacterAction* action);
    // Runs the pending, else the queued action, else an idle, while the
    // character's handler has nothing active.
    void CharacterHandlerUpdate(int ms);
    // Back to the spawn point.
    void RespawnMe();

    void SetIdleWhenDone(bool value) { idleWhenDone = value; }
    bool GetIdleWhenDone() const { return idleWhenDone; }
    // Store an action, destroying the one stored before.
    void SetPendingAction(CharacterAction* action);
    void SetQueuedAction(CharacterAction* action);
    // Take the stored action out: the caller owns it and the slot is empty.
    std::unique_ptr<CharacterAction> GetPendingAction();
    std::unique_ptr<CharacterAction> GetQueuedAction();
    // The stored actions, left where they are.
    const CharacterAction* PeekPendingAction() const { return pendingAction; }
    const CharacterAction* PeekQueuedAction() const { return queuedAction; }

    // Three lines: the running action as its handler describes it, then the
    // pending and the queued action ("(none)" for an empty slot).
    void GetActionsAsStrings(std::vector<std::string>& lines) const;
    // The existing entity nearest the point; 0 when none of them exists.
    static uint32_t FindClosestActor(const WorldVec3& point, const std::vector<uint32_t>& ids);

private:
    // Runs the action (a pre-action first, the action then waiting as the
    // pending one).
    void ExecuteWithPreAction(Character& character, CharacterAction* action);

    uint32_t target = 0;
    bool initialUpdateDone = false;
    bool idleWhenDone = false;
    CharacterAction* pendingAction = nullptr;
    CharacterAction* queuedAction = nullptr;
    std::vector<std::string> debugLines;
};

} // namespace GAME

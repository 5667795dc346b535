/*
 * Runs a character's actions through its action handler. HandleAction sends a network-capable
 * action to the shim and passes it to LocalHandleAction, where CheckAction decides whether it runs
 * now, waits in the queued slot or is deleted. A second slot, pending, holds an action whose
 * pre-action is running. Update starts what waits once the handler is inactive, pending before
 * queued. The controller owns what sits in the two slots, and it looks the character up by parent
 * id on each use, so the result can be null.
 */
#include "Game/Control/ControllerBaseCharacter.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerBaseCharacter, Controller)

ControllerBaseCharacter::~ControllerBaseCharacter()
{
    delete pendingAction;
    delete queuedAction;
}

Character* ControllerBaseCharacter::GetCharacter() const
{
    return GetParentId() != 0 ? ObjectManager::Get()->GetObject<Character>(GetParentId()) : nullptr;
}

WorldVec3 ControllerBaseCharacter::GetClosestMovePoint(const WorldVec3& point)
{
    return point;
}

void ControllerBaseCharacter::Update(int ms)
{
    // The flag is set first so that an Update reached from inside InitialUpdate would not run it
    // again.
    if (!initialUpdateDone) {
        initialUpdateDone = true;
        InitialUpdate();
    }
    CharacterHandlerUpdate(ms);
    Character* character = GetCharacter();
    if (character != nullptr && gEngine != nullptr && gEngine->IsCharacterDataLogEnabled() &&
        character->DoDebugRender()) {
        DebugRender();
        FlushDebugRender();
    }
}

void ControllerBaseCharacter::DebugRender()
{
    Character* character = GetCharacter();
    PushDebugRenderText("Object Id: " + std::to_string(GetParentId()));
    if (character == nullptr)
        return;
    // The region's place in the world plus the position in the region.
    const WorldVec3 origin = character->GetCoords().GetOrigin();
    // Local x 5.7 in a region offset by 100 prints as 105, as the cast drops the fraction; with no
    // region the local values are printed alone.
    Vec3 position = origin.GetRegionPosition();
    if (const Region* region = origin.GetRegion(); region != nullptr) {
        const IntVec3& offset = region->GetOffsetFromWorld();
        position += Vec3(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
    }
    PushDebugRenderText("Position: " + std::to_string(static_cast<int>(position.x)) + ", " +
                        std::to_string(static_cast<int>(position.y)) + ", " +
                        std::to_string(static_cast<int>(position.z)));
    PushDebugRenderText("Action State: " + character->GetActionStateAsText());
    PushDebugRenderText("Health: " + std::to_string(static_cast<int>(character->GetCurrentLife())));
}

void ControllerBaseCharacter::FlushDebugRender()
{
    if (Character* character = GetCharacter(); character != nullptr) {
        const WorldVec3 origin = character->GetCoords().GetOrigin();
        // Lines start 2.5 above the character's origin and step up by 0.3, so three lines sit at
        // 2.5, 2.8 and 3.1 and the first one pushed has the lowest y.
        Vec3 at = origin.GetRegionPosition() + Vec3(0.0f, 2.5f, 0.0f);
        for (const std::string& line : debugLines) {
            DebugRenderManager::Get()->RenderText(line.c_str(), origin.GetRegion(), at, Color(0.2f, 1.0f, 0.2f, 1.0f));
            at.y += 0.3f;
        }
    }
    // Cleared even without a character, or the lines would pile up from frame to frame.
    debugLines.clear();
}

// A player whose handler is missing or inactive may act at once, as may one without a game engine;
// otherwise the engine weighs the new type against the running one. Other characters are judged by
// life state: while dying, a move is refused and a die action runs, unless one is running already;
// once dead, only a respawn runs. A Queue answer can come only from the engine, for a player.
CharacterActionPermission ControllerBaseCharacter::CheckAction(CharacterActionType type)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return CharacterActionPermissionRefuse;
    CharacterActionHandler* handler = character->GetActionHandler();
    const CharacterActionType running = handler != nullptr ? handler->GetActionType() : CharacterActionTypeNone;
    if (DynamicCast<Player>(character) != nullptr) {
        if (handler == nullptr || !handler->IsActive())
            return CharacterActionPermissionExecute;
        if (gGameEngine == nullptr)
            return CharacterActionPermissionExecute;
        return gGameEngine->CheckPlayerAction(type, running);
    }
    if (type == CharacterActionTypeDie && running == CharacterActionTypeDie)
        return CharacterActionPermissionRefuse;
    switch (character->GetLifeState()) {
    case Character_LifeStateDead:
        return type == CharacterActionTypeRespawn ? CharacterActionPermissionExecute
                                                  : CharacterActionPermissionRefuse;
    case Character_LifeStateDying:
        return type == CharacterActionTypeDie ? CharacterActionPermissionExecute : CharacterActionPermissionRefuse;
    default:
        return CharacterActionPermissionExecute;
    }
}

void ControllerBaseCharacter::HandleAction(CharacterAction* action)
{
    if (action == nullptr)
        return;
    // The action is sent before it is handled locally because LocalHandleAction may delete it.
    if (gEngine != nullptr && gEngine->IsNetworkEnabled() && action->SupportsNetwork())
        if (NetworkShim* shim = gEngine->GetNetworkShim(); shim != nullptr)
            shim->SendCharacterAction(action);
    LocalHandleAction(action);
}

void ControllerBaseCharacter::ExecuteWithPreAction(Character& character, CharacterAction* action)
{
    CharacterActionHandler* handler = character.GetActionHandler();
    if (handler == nullptr) {
        delete action;
        return;
    }
    CharacterAction* preAction = action->GetPreAction();
    int budget = CharacterActionHandler::kDefaultBudget;
    if (preAction != nullptr) {
        delete pendingAction;
        pendingAction = action;
        handler->Execute(preAction, budget);
    } else {
        handler->Execute(action, budget);
    }
}

void ControllerBaseCharacter::LocalHandleAction(CharacterAction* action)
{
    if (action == nullptr)
        return;
    Character* character = GetCharacter();
    if (character == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "ControllerBaseCharacter: Can't execute action because parent does not exist.");
        delete action;
        return;
    }
    // Execute replaces everything that waits, Queue replaces only the queued action and leaves the
    // running one alone, and a refused action is deleted here, so callers must not touch the
    // action afterwards.
    switch (CheckAction(action->GetType())) {
    case CharacterActionPermissionExecute:
        if (pendingAction != nullptr) {
            pendingAction->PendingActionAborted();
            delete pendingAction;
            pendingAction = nullptr;
        }
        delete queuedAction;
        queuedAction = nullptr;
        ExecuteWithPreAction(*character, action);
        break;
    case CharacterActionPermissionQueue:
        delete queuedAction;
        queuedAction = action;
        break;
    default:
        delete action;
        break;
    }
}

void ControllerBaseCharacter::CharacterHandlerUpdate(int /*ms*/)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    CharacterActionHandler* handler = character->GetActionHandler();
    if (handler == nullptr || handler->IsActive())
        return;
    int budget = CharacterActionHandler::kDefaultBudget;
    // A pending action goes straight to Execute because its pre-action was already started;
    // ExecuteWithPreAction would start that again. Each slot is emptied before its action runs, so
    // code reached from Execute cannot find or delete it there.
    if (pendingAction != nullptr) {
        CharacterAction* action = pendingAction;
        pendingAction = nullptr;
        handler->Execute(action, budget);
    } else if (queuedAction != nullptr) {
        CharacterAction* action = queuedAction;
        queuedAction = nullptr;
        ExecuteWithPreAction(*character, action);
    } else if (idleWhenDone) {
        // This idle skips HandleAction, so it is neither judged by CheckAction nor sent to the
        // network shim.
        handler->Execute(new IdleAction(GetParentId()), budget);
    }
}

void ControllerBaseCharacter::SetPendingAction(CharacterAction* action)
{
    delete pendingAction;
    pendingAction = action;
}

void ControllerBaseCharacter::SetQueuedAction(CharacterAction* action)
{
    delete queuedAction;
    queuedAction = action;
}

// Hands the action to the caller and empties the slot, so a second call returns null and Update no
// longer starts the action; it is no way to peek.
std::unique_ptr<CharacterAction> ControllerBaseCharacter::GetPendingAction()
{
    std::unique_ptr<CharacterAction> taken(pendingAction);
    pendingAction = nullptr;
    return taken;
}

std::unique_ptr<CharacterAction> ControllerBaseCharacter::GetQueuedAction()
{
    std::unique_ptr<CharacterAction> taken(queuedAction);
    queuedAction = nullptr;
    return taken;
}

void ControllerBaseCharacter::GetActionsAsStrings(std::vector<std::string>& lines) const
{
    const Character* character = GetCharacter();
    const CharacterActionHandler* handler = character != nullptr ? character->GetActionHandler() : nullptr;
    lines.push_back(handler != nullptr ? handler->GetActionAsString() : std::string());
    lines.push_back("Pending Action: " + (pendingAction != nullptr ? pendingAction->ToString() : std::string("(none)")));
    lines.push_back("Queued Action: " + (queuedAction != nullptr ? queuedAction->ToString() : std::string("(none)")));
}

// Ids of 0 and objects that are not found are skipped, which leaves 0 free to mean nothing found
// yet, and 0 is returned when no id qualifies. With distances 7, 3 and 3 the second id wins, as a
// tie keeps the earlier one.
uint32_t ControllerBaseCharacter::FindClosestActor(const WorldVec3& point, const std::vector<uint32_t>& ids)
{
    uint32_t closest = 0;
    float best = 0.0f;
    for (uint32_t id : ids) {
        const Entity* entity = id != 0 ? ObjectManager::Get()->GetObject<Entity>(id) : nullptr;
        if (entity == nullptr)
            continue;
        const float distance = (entity->GetCoords().GetOrigin() - point).Length();
        if (closest == 0 || distance < best) {
            closest = id;
            best = distance;
        }
    }
    return closest;
}

void ControllerBaseCharacter::RespawnMe()
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    // The state changes first: CheckAction refuses a respawn to a non-player that is still dying,
    // but lets it run in the respawning state.
    character->SetLifeState(Character_LifeStateRespawning);
    HandleAction(new RespawnAction(GetParentId(), character->GetSpawnPoint()));
}

} // namespace GAME

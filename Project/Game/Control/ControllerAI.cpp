/*
 * Runs a character's behaviour as a state machine: one lasting state, with a queue of temporary
 * states that take precedence over it. The front of the queue executes while there is one,
 * otherwise the lasting state does. Update retires finished temporary states, begins what follows
 * and updates whatever then executes; events and quest orders go to that same state. States act
 * back through the action methods, which build actions carrying the parent's id, and through
 * commands queued on the character. InitialUpdate has to register the states before SetState or
 * AddTemporaryState can find them by name.
 */
#include "Game/Control/ControllerAI.h"

#include <algorithm>
#include <array>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerAIStatePreStart.h"
#include "Game/Creatures/DeathManager.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerAI, ControllerCombat)

ControllerAI::ControllerAI() : preStart(std::make_unique<ControllerAIStatePreStart>(this))
{
    // The machine has a state to execute from construction on, so events forwarded before
    // InitialUpdate do not meet a null pointer. This state is owned by preStart and is not in the
    // map of named states.
    currentState = preStart.get();
}

ControllerAI::~ControllerAI() = default;

void ControllerAI::Load(const LoadTable& table)
{
    ControllerCombat::Load(table);
    viewDistance = table.GetFloat("ViewDistance", 15.0f);
}

void ControllerAI::InitialUpdate()
{
    ControllerCombat::InitialUpdate();
    RegisterStates();
    RegisterTemporaryStates();
    // Comes last, so that the names of both kinds of state are registered by then.
    InitializeStates();
}

// ---- Registration ----

void ControllerAI::AddState(const std::string& name, ControllerAIState* state)
{
    std::unique_ptr<ControllerAIState>& slot = states[name];
    // A replaced state that is current hands its place to the new one.
    if (slot != nullptr && currentState == slot.get())
        currentState = state;
    // The slot takes ownership and destroys the state it held, which is why currentState was moved
    // first. The exchange calls neither OnEnd on the old state nor OnBegin on the new one.
    slot.reset(state);
}

void ControllerAI::AddTemporaryState(const std::string& name, ControllerAIState* state)
{
    std::unique_ptr<ControllerAIState>& slot = temporaryStates[name];
    if (slot != nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityInfo, "State %s is being overwritten.", name.c_str());
        // Queued entries of the replaced state would point at nothing.
        ControllerAIState* old = slot.get();
        temporaryQueue.remove_if([old](const QueuedState& entry) { return entry.state == old; });
    }
    slot.reset(state);
}

// ---- The machine ----

void ControllerAI::ReleaseSlotsOf(uint32_t enemyId, uint32_t allyId, bool defenseToo)
{
    // Slots are held under this character's own id; an enemy or ally that no longer resolves is
    // passed over.
    const uint32_t own = GetParentId();
    if (Character* enemy = ObjectManager::Get()->GetObject<Character>(enemyId); enemy != nullptr)
        enemy->ReleaseAttackSlot(own);
    if (!defenseToo)
        return;
    if (Character* ally = ObjectManager::Get()->GetObject<Character>(allyId); ally != nullptr)
        ally->ReleaseDefenseSlot(own);
}

void ControllerAI::SetState(const std::string& name, const ControllerAIStateData& data)
{
    const auto found = states.find(name);
    // An unknown name leaves the state and its data as they were.
    if (found == states.end()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "State %s is trying to be set, but not found.", name.c_str());
        return;
    }
    ControllerAIState* next = found->second.get();
    const bool mark = stateChangeMark;
    // Cleared before OnEnd so that a true value afterwards can only come from a change completed
    // inside it. If the outer call asks for C and OnEnd switches to B, B stays and the request for
    // C is dropped.
    stateChangeMark = false;
    if (!temporaryQueue.empty()) {
        // Begun when the last temporary state leaves the queue.
        currentData = data;
        // The outgoing state gets no OnEnd here, since AddTemporaryState already called it when
        // the first temporary state interrupted. Of several changes made while the queue is busy,
        // the last one stands.
        currentState = next;
        // A deferred change has begun nothing, so it must not count as a completed one for a
        // SetState further up the call stack.
        stateChangeMark = mark;
        return;
    }
    currentState->OnEnd();
    // A change made from inside that OnEnd has already taken effect.
    if (stateChangeMark)
        return;
    // Done while currentData still names the old enemy and ally. A change that keeps the enemy
    // keeps the slots too.
    if (data.enemyId != currentData.enemyId)
        ReleaseSlotsOf(currentData.enemyId, currentData.allyId, true);
    currentData = data;
    currentState = next;
    // State and data are stored first, so OnBegin already sees the new ones.
    currentState->OnBegin();
    stateChangeMark = true;
}

void ControllerAI::AddTemporaryState(const std::string& name, const ControllerAIStateData& data)
{
    const auto found = temporaryStates.find(name);
    if (found == temporaryStates.end()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityInfo, "Temporary State %s is trying to be set, but not found.", name.c_str());
        return;
    }
    ControllerAIState* state = found->second.get();
    if (!temporaryQueue.empty()) {
        // Waits its turn without OnBegin; Update begins it once the entries ahead are gone. The
        // serial tells apart entries that share one state object.
        temporaryQueue.push_back({state, data, nextSerial++});
        return;
    }
    // Only the first temporary state interrupts the lasting one. That state stays in currentState
    // with its data and gets OnBegin again when the queue empties, so its OnBegin must bear being
    // run more than once.
    currentState->OnEnd();
    if (data.enemyId != currentData.enemyId)
        ReleaseSlotsOf(currentData.enemyId, 0, false);
    temporaryQueue.push_back({state, data, nextSerial++});
    // The entry is queued before this call, so during OnBegin the state already counts as
    // executing.
    state->OnBegin();
}

ControllerAIState* ControllerAI::GetState(const std::string& name) const
{
    const auto found = states.find(name);
    return found != states.end() ? found->second.get() : nullptr;
}

// Knows only lasting states: a temporary name gives false even while it executes, and so does the
// current state while a temporary one covers it.
bool ControllerAI::IsInState(const std::string& name) const
{
    const ControllerAIState* state = GetState(name);
    return state != nullptr && state == GetExecutingState();
}

ControllerAIState* ControllerAI::GetExecutingState() const
{
    return temporaryQueue.empty() ? currentState : temporaryQueue.front().state;
}

// Looks the state up by pointer in both maps. The pre-start state is in neither, so it gives null.
const char* ControllerAI::GetExecutingStateName() const
{
    const ControllerAIState* executing = GetExecutingState();
    for (const auto* map : {&states, &temporaryStates})
        for (const auto& [name, state] : *map)
            if (state.get() == executing)
                return name.c_str();
    return nullptr;
}

const ControllerAIStateData& ControllerAI::GetCurrentStateData() const
{
    // Finished entries are skipped, so this can differ from the executing state. With A done at
    // the front and B behind it, the data is B's while A still executes, as happens during A's
    // OnEnd in Update.
    for (const QueuedState& entry : temporaryQueue)
        if (!entry.state->Done())
            return entry.data;
    return currentData;
}

void ControllerAI::Update(int ms)
{
    ControllerCombat::Update(ms);
    // A loop, since the next state may already be done after its OnBegin; several can be retired
    // in one frame.
    while (!temporaryQueue.empty() && temporaryQueue.front().state->Done()) {
        // Copied, because OnEnd may remove the entry and a reference to it would dangle.
        const QueuedState finished = temporaryQueue.front();
        finished.state->OnEnd();
        // The state object is reused by later entries under the same name; left done, the next of
        // them would be retired without an update.
        finished.state->SetDone(false);
        // OnEnd may have changed the queue: the finished entry goes if it
        // is still there, and nothing else does.
        temporaryQueue.remove_if([&](const QueuedState& entry) { return entry.serial == finished.serial; });
        // Begins the next temporary state or, with the queue empty, the lasting one, including one
        // that SetState stored meanwhile.
        GetExecutingState()->OnBegin();
    }
    // Read again after the loop, so only the state that now executes gets the frame's time.
    GetExecutingState()->OnUpdate(ms);
    // May end below zero, which does no harm as readers test for greater than zero.
    if (conversationDisinterest > 0)
        conversationDisinterest -= ms;
    ReplayQuestActions();
}

void ControllerAI::ReplayQuestActions()
{
    if (questQueue.empty())
        return;
    // Only the orders held now: those queued again while they replay wait
    // for the next frame.
    std::vector<PreloadQuestAction> held;
    held.swap(questQueue);
    std::array<int, 5> lastOfKind;
    lastOfKind.fill(-1);
    // Ends up with the index of the newest order of each kind. Kinds outside 0 to 4 are left out
    // here and dropped below.
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i].kind >= 0 && held[i].kind < 5)
            lastOfKind[held[i].kind] = static_cast<int>(i);
    for (size_t i = 0; i < held.size(); ++i) {
        const PreloadQuestAction& order = held[i];
        // Older orders of a kind give way to the newest, and the rest keep their sequence. Held as
        // Move, Orient, Move, the last indexes are 2 for Move and 1 for Orient, so Orient runs
        // first and then the second Move.
        if (order.kind < 0 || order.kind >= 5 || lastOfKind[order.kind] != static_cast<int>(i))
            continue;
        switch (order.kind) {
        case PreloadQuestAction::Move:
            QuestCommandMove(order.tag, order.targetId, order.point, order.allowInterruptions);
            break;
        case PreloadQuestAction::Walk:
            QuestCommandWalk(order.targetId, order.point, order.allowInterruptions);
            break;
        case PreloadQuestAction::PlayAnimation:
            QuestCommandPlayAnimation(order.tag, order.animationType, order.looping, order.allowInterruptions);
            break;
        case PreloadQuestAction::UseSkill:
            QuestCommandUseSkill(order.skillId, order.targetId, order.locationId, order.allowInterruptions);
            break;
        case PreloadQuestAction::Orient:
            QuestCommandOrient(order.targetId, order.point, order.allowInterruptions);
            break;
        default:
            break;
        }
    }
}

void ControllerAI::DebugRender()
{
    ControllerCombat::DebugRender();
    // Nothing is drawn for a state without a name, such as the pre-start state.
    if (const char* name = GetExecutingStateName(); name != nullptr) {
        PushDebugRenderText(name);
        GetExecutingState()->DebugRender();
    }
}

void ControllerAI::BeginDeath()
{
    // The queue goes first, because SetState only stores the new state while temporary entries
    // remain.
    ClearTemporaryStates();
    SetState("Dying", ControllerAIStateData());
}

bool ControllerAI::IsMoving() const
{
    const Character* character = GetCharacter();
    return character != nullptr && character->IsMoving();
}

// ---- Actions ----

void ControllerAI::Idle()
{
    HandleAction(new IdleAction(GetParentId()));
}

void ControllerAI::LongIdle()
{
    HandleAction(new LongIdleAction(GetParentId()));
}

void ControllerAI::PickUp(uint32_t itemId)
{
    HandleAction(new PickUpAction(GetParentId(), itemId));
}

void ControllerAI::Use(uint32_t objectId)
{
    HandleAction(new UseAction(GetParentId(), objectId));
}

void ControllerAI::UseSkill(uint32_t targetId, const WorldVec3& point, uint32_t skillReference, uint32_t seed,
                            const TargetLeadingData& leading)
{
    // Only the low 16 bits of the seed travel with the action: 65537 arrives as 1.
    HandleAction(new AttackAction(GetParentId(), targetId, point, skillReference, static_cast<uint16_t>(seed), leading));
}

void ControllerAI::TakeStun()
{
    HandleAction(new TakeStunAction(GetParentId()));
}

void ControllerAI::TakeSleep()
{
    HandleAction(new TakeSleepAction(GetParentId()));
}

void ControllerAI::Chat(uint32_t characterId)
{
    HandleAction(new ChatAction(GetParentId(), characterId));
}

void ControllerAI::LookAt(uint32_t objectId)
{
    HandleAction(new LookAtAction(GetParentId(), objectId));
}

void ControllerAI::PlayAnimation(AnimationSet_Type type, const Name& selector, float speed, bool loop,
                                 uint32_t repetitions)
{
    HandleAction(new PlayAnimationAction(GetParentId(), type, selector, speed, loop, repetitions));
}

void ControllerAI::Immobilize()
{
    HandleAction(new ImmobilizeAction(GetParentId()));
}

void ControllerAI::TakeTrap()
{
    HandleAction(new TakeTrapAction(GetParentId()));
}

void ControllerAI::MoveTo(const WorldVec3& point, uint32_t targetId, uint32_t skillId, AnimationSet_Type animation)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    // The action carries the character's reference number for the skill, not the id passed in, so
    // the translation needs the character's skill manager.
    const uint32_t reference = character->GetSkillManager().GetSkillReferenceNumber(skillId);
    HandleAction(new MoveToAction(GetParentId(), character->GetPathPosition(), point, targetId, reference, 1.0f,
                                  animation));
}

void ControllerAI::WalkTo(const WorldVec3& point, uint32_t targetId)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    // The walk starts from the present path position, so without a character no action is made.
    HandleAction(new WalkAction(GetParentId(), character->GetPathPosition(), point, targetId));
}

void ControllerAI::Die()
{
    std::vector<uint32_t> ids;
    // The ids are allocated before the action is built and travel inside it. Without a character
    // or death manager the list stays empty and the action is still issued.
    if (Character* character = GetCharacter(); character != nullptr)
        if (DeathManager* deaths = character->GetDeathManager(); deaths != nullptr)
            ids = deaths->AllocateObjectIds();
    HandleAction(new DieAction(GetParentId(), ids));
}

// ---- Configuration commands ----

void ControllerAI::RemoveImmobilize()
{
    // Goes through the character's command queue, as do the other configuration calls below,
    // instead of changing the character directly. Without a character the request is dropped.
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new ReleaseImmobilizeConfigCmd(GetParentId()));
}

void ControllerAI::RemoveTrap()
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new ReleaseTrapConfigCmd(GetParentId()));
}

void ControllerAI::SetCausesAnger(bool causesAnger)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new SetCausesAngerConfigCmd(GetParentId(), causesAnger));
}

void ControllerAI::SetInvincible(bool invincible)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new SetInvincibleConfigCmd(GetParentId(), invincible));
}

void ControllerAI::SetTeam(const Team& team)
{
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new SetTeamConfigCmd(GetParentId(), team));
}

// ---- Choosing among characters ----

Character* ControllerAI::FindClosest(const std::vector<Character*>& list) const
{
    const Character* self = GetCharacter();
    if (self == nullptr)
        return nullptr;
    const WorldVec3& own = self->GetPathPosition();
    Character* best = nullptr;
    float bestDistance = 0.0f;
    for (Character* candidate : list) {
        if (candidate == nullptr)
            continue;
        // Squared lengths order the same as real ones and need no root: an offset of 3 and 4 gives
        // 25, which beats 26. On a tie the earlier candidate stays.
        const float distance = (candidate->GetPathPosition() - own).LengthSquared();
        if (best == nullptr || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

Character* ControllerAI::FindStrongest(const std::vector<Character*>& list)
{
    Character* best = nullptr;
    // Compares absolute life, not the share left: 200 of 1000 beats 150 of 150. An empty list, or
    // one of nulls, gives null.
    for (Character* candidate : list)
        if (candidate != nullptr && (best == nullptr || candidate->GetCurrentLife() > best->GetCurrentLife()))
            best = candidate;
    return best;
}

Character* ControllerAI::FindWeakest(const std::vector<Character*>& list)
{
    Character* best = nullptr;
    // Starting at 1 with a strict comparison means a character at full life is never chosen; if
    // nobody is hurt the result is null.
    float bestRatio = 1.0f;
    for (Character* candidate : list) {
        if (candidate == nullptr)
            continue;
        const float total = candidate->GetTotalCharAttribute(CharAttributeType_Life);
        // Keeps the division below from a zero or negative total.
        if (total <= 0.0f)
            continue;
        // The share of life decides, not the amount: 50 of 200 gives 0.25 and beats 30 of 60 at
        // 0.5.
        const float ratio = candidate->GetCurrentLife() / total;
        if (ratio < bestRatio) {
            bestRatio = ratio;
            best = candidate;
        }
    }
    return best;
}

Character* ControllerAI::FindMostVulnerable(const std::vector<Character*>& /*list*/)
{
    return nullptr;
}

// ---- Forwarded to the executing state ----

void ControllerAI::UnderAttack(uint32_t attackerId)
{
    // While a temporary state runs, it alone hears of this; the lasting state underneath is not
    // told, then or later. The same holds for the other forwarded calls.
    GetExecutingState()->Attacked(attackerId);
}

void ControllerAI::AllyAttacked(uint32_t allyId, uint32_t attackerId)
{
    GetExecutingState()->AllyAttacked(allyId, attackerId);
}

void ControllerAI::CharacterIsDying()
{
    GetExecutingState()->CharacterIsDying();
}

void ControllerAI::CharacterIsDead()
{
    GetExecutingState()->CharacterIsDead();
}

void ControllerAI::HandleEvent(const Name& event)
{
    // The base class handles the event first, so the state is looked up afterwards and a change
    // made there is respected.
    ControllerCombat::HandleEvent(event);
    GetExecutingState()->HandleEvent(event);
}

void ControllerAI::LowHealth()
{
    GetExecutingState()->LowHealth();
}

void ControllerAI::StunMe(float duration)
{
    GetExecutingState()->StunMe(duration);
}

void ControllerAI::Panic(uint32_t characterId)
{
    GetExecutingState()->Panic(characterId);
}

void ControllerAI::WakeUp(uint32_t characterId)
{
    GetExecutingState()->WakeUp(characterId);
}

void ControllerAI::EndOfPathReached()
{
    GetExecutingState()->EndOfPathReached();
}

void ControllerAI::LostSlot()
{
    GetExecutingState()->LostSlot();
}

bool ControllerAI::RequestConversation(uint32_t characterId)
{
    return GetExecutingState()->RequestConversation(characterId);
}

bool ControllerAI::IsAvailableForSidelineConversations()
{
    // While the countdown that Update lowers is above zero the answer is no, and the state is not
    // asked.
    if (conversationDisinterest > 0)
        return false;
    return GetExecutingState()->IsAvailableForSidelineConversations();
}

void ControllerAI::ProjectileNotification(uint32_t projectileId)
{
    GetExecutingState()->ProjectileNotification(projectileId);
}

void ControllerAI::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data)
{
    GetExecutingState()->ProjectileCollisionCallback(info, data);
}

void ControllerAI::RequestAttack(unsigned requesterId, unsigned targetId)
{
    GetExecutingState()->RequestAttack(requesterId, targetId);
}

void ControllerAI::RequestMove(unsigned requesterId, const WorldVec3& point)
{
    GetExecutingState()->RequestMove(requesterId, point);
}

void ControllerAI::RequestSidelineConversation(const WorldVec3& point)
{
    GetExecutingState()->RequestSidelineConversation(point);
}

void ControllerAI::NotifySidelineDialogThread()
{
    GetExecutingState()->NotifySidelineDialogThread();
}

void ControllerAI::NotifySidelineConversationEnd()
{
    GetExecutingState()->NotifySidelineConversationEnd();
}

// ---- Quest orders ----

void ControllerAI::QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                                    bool allowInterruptions)
{
    // Stored before forwarding, so the state can already read it while it takes the order. The
    // other quest orders keep the same sequence.
    allowQuestInterruptions = allowInterruptions;
    GetExecutingState()->QuestCommandMove(tag, targetId, point);
}

void ControllerAI::QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    allowQuestInterruptions = allowInterruptions;
    GetExecutingState()->QuestCommandWalk(targetId, point);
}

void ControllerAI::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                             bool allowInterruptions)
{
    allowQuestInterruptions = allowInterruptions;
    GetExecutingState()->QuestCommandPlayAnimation(tag, type, looping);
}

void ControllerAI::QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned locationId,
                                        bool allowInterruptions)
{
    allowQuestInterruptions = allowInterruptions;
    GetExecutingState()->QuestCommandUseSkill(skillId, targetId, locationId);
}

void ControllerAI::QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    // One flag serves all kinds of order and the latest call sets it: a Move that allows
    // interruptions followed by an Orient that does not leaves them disallowed.
    allowQuestInterruptions = allowInterruptions;
    GetExecutingState()->QuestCommandOrient(targetId, point);
}

} // namespace GAME

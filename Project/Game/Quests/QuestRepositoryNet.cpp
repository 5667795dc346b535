// The quest repository's messages between machines: conditions satisfied
// elsewhere, proxy spawns, and the requests only the deciding machine carries
// out.
#include <cstdlib>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Quests/Triggers/QuestWorldObjectActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

// Gives 0 while there is no game engine, so callers can compare ids without a null check of their
// own.
uint32_t QuestNetLocalPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

// Without a game engine this is false, and the machine is then treated like a client that decides
// nothing.
bool QuestNetServerOrSingle()
{
    return gGameEngine != nullptr && gGameEngine->IsServerOrSingle();
}

// Object ids carry their creating host in the top four bits; the server is
// host 0.
bool QuestNetFromServerHost(uint32_t player)
{
    // For example 0x00000005 shifts down to 0 and is the server's, while 0x10000005 gives 1 and
    // belongs to a client.
    return (player >> 28) == 0;
}

// Party standing of a message's sender: in the game and in a party with me,
// or in the game and not.
bool QuestNetInGame(uint32_t sender)
{
    return gGameEngine != nullptr && gGameEngine->IsPlayerInGame(sender);
}

// Without a party manager nobody counts as a party member, so each sender in the game is then an
// outsider.
bool QuestNetInParty(uint32_t sender)
{
    const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr;
    return QuestNetInGame(sender) && parties != nullptr &&
           parties->AreInPartyTogether(QuestNetLocalPlayer(), sender);
}

// Not the plain opposite of QuestNetInParty: a sender who is not in the game is neither, and
// passes the outsider tests in RecvNetMsg like a party member.
bool QuestNetOutsider(uint32_t sender)
{
    return QuestNetInGame(sender) && !QuestNetInParty(sender);
}

// The class that sends each server request: no other action may be named.
const char* QuestNetRequestClass(uint32_t kind)
{
    switch (kind) {
    case 8:
        return "Action_SpawnEntityAtLocation";
    case 9:
        return "Action_RunDelayedProxy";
    case 10:
        return "Action_CloseDoor";
    default:
        // Null tells AcceptsNetMsg that the kind names no action, so there is no class to compare.
        return nullptr;
    }
}

// The condition class each condition message is about.
bool QuestNetConditionFits(uint32_t kind, TriggerCondition* condition)
{
    // The id in a message can name a condition of any class. This check is what makes the
    // unchecked static_casts in RecvNetMsg valid, so a new kind that casts needs its case here as
    // well.
    switch (kind) {
    case 1:
        return dynamic_cast<Condition_KillCreature*>(condition) != nullptr;
    case 2:
        return dynamic_cast<Condition_KillAllCreaturesFromProxy*>(condition) != nullptr;
    case 3:
        return dynamic_cast<Condition_ConversationStart*>(condition) != nullptr;
    case 4:
        return dynamic_cast<Condition_UseFixedItem*>(condition) != nullptr;
    case 5:
        return dynamic_cast<Condition_KillCreatureHerd*>(condition) != nullptr;
    default:
        return true;
    }
}

bool QuestNetEvaluatesSatisfied(const TriggerCondition& condition)
{
    // The answer comes back through the argument, so it has to start as true: a condition that
    // leaves it alone counts as satisfied.
    bool all = true;
    condition.IsSatisfied(all);
    return all;
}

} // namespace

// Takes the id apart byte by byte from the top: quest, step, trigger, condition. 0x02010003 means
// quest 2, step 1, trigger 0, condition 3. A level that is not found makes the levels below it
// null too, so an unknown id ends as null.
TriggerCondition* QuestRepository::FindConditionById(uint32_t conditionId) const
{
    const Quest* quest = GetQuest(conditionId >> 24);
    const QuestStep* step = quest != nullptr ? quest->GetQuestStepAtIndx(static_cast<int>((conditionId >> 16) & 0xFFu))
                                             : nullptr;
    const Trigger* trigger = step != nullptr ? step->GetTriggerOfIdx(static_cast<int>((conditionId >> 8) & 0xFFu))
                                             : nullptr;
    return trigger != nullptr ? trigger->GetConditionAtIdx(conditionId & 0xFFu) : nullptr;
}

void QuestRepository::SendNetMsg(const QuestNetMsg* message, uint32_t receiver)
{
    if (message == nullptr)
        return;
    // A satisfied condition is also recorded here, even with no engine to send it, so that a later
    // SendConditionSet includes it.
    if (message->kind == 0)
        RegisterConditionSatisfied(ConditionId::FromId(message->id));
    std::vector<uint32_t> words;
    message->Write(words);
    if (gGameEngine != nullptr)
        gGameEngine->SendQuestPacket(words, receiver, false);
}

// Nothing is sent here: the message waits in dialogWindowMessages together with its receiver. The
// queue holds a clone, so the caller's message need not outlive the call.
void QuestRepository::SendDialogWindowNetMsg(const QuestNetMsg* message, uint32_t receiver)
{
    if (message == nullptr || message->kind > QuestNetMsg::kLastKind)
        return;
    dialogWindowMessages.emplace_back(message->Clone(), receiver);
}

bool QuestRepository::AcceptsNetMsg(const QuestNetMsg& message, uint32_t packetSender) const
{
    switch (message.kind) {
    case 1:
    case 2:
    case 5:
    case 6:
        // Only the deciding machine sees kills and places proxies: the server
        // takes these from itself, a client from the server.
        return QuestNetServerOrSingle() ? packetSender == QuestNetLocalPlayer() : QuestNetFromServerHost(packetSender);
    default:
        break;
    }
    // Everything else speaks for the sending machine's own player.
    if (message.sender != packetSender)
        return false;
    // Kinds 0, 3 and 4 get this far; they name a condition, which RecvNetMsg looks up itself.
    if (message.kind <= 5)
        return true;
    const char* requestClass = QuestNetRequestClass(message.kind);
    if (requestClass == nullptr)
        return true;
    // The action must exist on this machine and be of the very class that sends such a request; a
    // door request naming a spawn action is refused.
    const TriggerAction* action = FindActionById(message.a);
    return action != nullptr && std::string(action->GetNameOfClass()) == requestClass;
}

// The way in from the network: decodes the words and checks them against the packet's real sender
// before the other overload acts on them.
void QuestRepository::RecvNetMsg(const std::vector<uint32_t>& words, uint32_t packetSender)
{
    TraceEngineCall("QuestRepository::RecvNetMsg");
    const std::unique_ptr<QuestNetMsg> message = QuestNetMsg::FromWords(words);
    if (message == nullptr || !AcceptsNetMsg(*message, packetSender))
        return;
    RecvNetMsg(message.get());
}

// Carries out a message without asking who delivered it, so whatever comes from the network has to
// pass AcceptsNetMsg first.
void QuestRepository::RecvNetMsg(const QuestNetMsg* message)
{
    if (message == nullptr)
        return;
    const uint32_t me = QuestNetLocalPlayer();
    const bool decides = QuestNetServerOrSingle();
    const uint32_t kind = message->kind;
    const uint32_t sender = message->sender;
    // The deciding machine skips its own messages of these kinds. A client's own kind 0 is not
    // stopped here and goes on to the party test below.
    if ((kind <= 2 || kind == 5 || kind == 6 || kind == 7) && decides && sender == me)
        return;
    // Conversations and item uses are skipped by their sender on every machine, deciding or not.
    if ((kind == 3 || kind == 4) && sender == me)
        return;

    TriggerCondition* condition = nullptr;
    // Only kinds 0 to 5 carry a condition id; the later ones name a record, an action or nothing.
    if (kind <= 5) {
        condition = FindConditionById(message->id);
        if (condition == nullptr || !QuestNetConditionFits(kind, condition))
            return;
    }
    // Never null for kinds 0 to 5, since the condition was just found through this same quest; the
    // cases below use it unchecked.
    Quest* quest = kind <= 5 ? GetQuest(message->id >> 24) : nullptr;

    switch (kind) {
    case 0:
        // Only conditions met outside the party are recorded; one of them may leave a critical
        // condition here impossible to meet.
        if (QuestNetInParty(sender))
            return;
        RegisterConditionSatisfied(ConditionId::FromId(message->id));
        DetectUnsolvableQuests(false);
        return;
    case 1:
    case 2:
    case 5: {
        // The quest-critical flag follows the arguments: kind 2 has one argument and keeps the
        // flag in b, kinds 1 and 5 have two and keep it in c.
        const uint32_t critical = kind == 2 ? message->b : message->c;
        // A kill by someone outside the party never satisfies the condition here. If it was
        // critical, the quest is lost instead.
        if (QuestNetOutsider(sender)) {
            if (critical != 0)
                quest->SetUnsolvable();
            return;
        }
        // Keeps a condition that already holds from being satisfied a second time.
        if (QuestNetEvaluatesSatisfied(*condition))
            return;
        if (kind == 1)
            static_cast<Condition_KillCreature*>(condition)->Satisfy(message->a, message->b, false);
        else if (kind == 5)
            static_cast<Condition_KillCreatureHerd*>(condition)->Satisfy(message->a, message->b, false);
        else
            static_cast<Condition_KillAllCreaturesFromProxy*>(condition)->Satisfy(static_cast<int>(message->a), false);
        return;
    }
    case 3:
        if (QuestNetOutsider(sender)) {
            if (message->b != 0)
                quest->SetUnsolvable();
            return;
        }
        static_cast<Condition_ConversationStart*>(condition)->Satisfy(sender, false, true);
        return;
    // An outsider's use is simply ignored; unlike a conversation, it cannot make the quest
    // unsolvable.
    case 4:
        if (QuestNetOutsider(sender))
            return;
        static_cast<Condition_UseFixedItem*>(condition)->Satisfy(sender, false, true);
        return;
    case 6:
        // The cast is unchecked: a message of kind 6 must be a QuestNetMsg_ProxySpawn.
        OnGenericEntityInitialUpdate_Net(*static_cast<const QuestNetMsg_ProxySpawn*>(message));
        return;
    // Answers RequestClientData, to the asking machine alone: first the satisfied conditions, then
    // the proxies spawned so far.
    case 7:
        if (!decides)
            return;
        SendConditionSet(sender);
        SendProxySpawnList(sender);
        return;
    default:
        break;
    }

    // Kinds 8 to 10: what only the deciding machine does for a client.
    if (!decides)
        return;
    TriggerAction* action = FindActionById(message->a);
    if (action == nullptr)
        return;
    // The casts below test the class again, because this overload can also be called without
    // AcceptsNetMsg.
    if (kind == 8) {
        const auto* spawn = dynamic_cast<const Action_SpawnEntityAtLocation*>(action);
        if (spawn != nullptr)
            SpawnEntity(spawn->GetEntity(), spawn->GetLocation(), message->b != 0);
    } else if (kind == 9) {
        if (dynamic_cast<Action_RunDelayedProxy*>(action) != nullptr)
            action->Fire(0, false);
    } else if (kind == 10) {
        const auto* close = dynamic_cast<const Action_CloseDoor*>(action);
        if (close == nullptr)
            return;
        // A door already on record as closed is left alone, unless the action is set to close it
        // each time.
        if (!close->GetAlwaysClose() && HasDoorClosed(close->GetDoor()))
            return;
        FixedItemDoorBase* door =
            ObjectManager::HasInstantiated() ? ObjectManager::Get()->GetObject<FixedItemDoorBase>(message->b) : nullptr;
        if (door != nullptr)
            door->Enqueue(new FixedItemStateChangeConfigCmd(message->b, FixedItemState_QuestClose, 0, message->c != 0));
        // Reached even when no door object was found, so the closing is on record either way.
        RegisterClosedDoor(close->GetDoor());
    }
}

void QuestRepository::RegisterConditionSatisfied(ConditionId condition)
{
    satisfiedConditions.insert(condition);
}

void QuestRepository::SendConditionSet(uint32_t receiver)
{
    std::vector<uint32_t> words;
    words.reserve(satisfiedConditions.size());
    // One word per condition; an empty set is still sent, as an empty list.
    for (const ConditionId& condition : satisfiedConditions)
        words.push_back(condition.ToId());
    if (gGameEngine != nullptr)
        gGameEngine->SendQuestPacket(words, receiver, true);
}

void QuestRepository::RecvConditionSet(const std::vector<uint32_t>& words, uint32_t packetSender)
{
    TraceEngineCall("QuestRepository::RecvConditionSet");
    // The deciding machine's set only: a client's would speak for the world.
    const bool accepted = QuestNetServerOrSingle() ? packetSender == QuestNetLocalPlayer()
                                                   : QuestNetFromServerHost(packetSender);
    if (!accepted)
        return;
    std::set<ConditionId> conditions;
    for (uint32_t word : words) {
        // Ids that lead to no condition in this machine's quests are dropped one by one; the rest
        // of the set still counts.
        if (FindConditionById(word) != nullptr)
            conditions.insert(ConditionId::FromId(word));
    }
    RecvConditionSet(conditions);
}

void QuestRepository::RecvConditionSet(const std::set<ConditionId>& conditions)
{
    // Merged, not replaced: conditions already recorded here stay.
    satisfiedConditions.insert(conditions.begin(), conditions.end());
    DetectUnsolvableQuests(true);
}

void QuestRepository::CompleteCondition(const char* hexText)
{
    if (hexText == nullptr)
        return;
    // Reads the id as hexadecimal, so "02010003" is quest 2, step 1, trigger 0, condition 3. Text
    // without hex digits reads as 0.
    const uint32_t id = static_cast<uint32_t>(std::strtoul(hexText, nullptr, 16));
    RecvConditionSet(std::set<ConditionId>{ConditionId::FromId(id)});
}

// A recorded condition that is quest critical but not satisfied on this machine was met by others,
// so its quest can no longer be solved here. Ids without a condition or quest are passed over.
void QuestRepository::DetectUnsolvableQuests(bool fromConditionSet)
{
    for (const ConditionId& id : satisfiedConditions) {
        const TriggerCondition* condition = FindConditionById(id.ToId());
        Quest* quest = GetQuest(id.quest);
        if (condition == nullptr || quest == nullptr)
            continue;
        if (!condition->GetQuestCritical() || QuestNetEvaluatesSatisfied(*condition))
            continue;
        // In a received set a resettable condition proves nothing, as it may be met again; a
        // single kind 0 message does count it.
        if (fromConditionSet && condition->GetResettable())
            continue;
        if (!quest->IsUnsolvable())
            quest->SetUnsolvable();
    }
}

void QuestRepository::RequestClientData()
{
    clientDataRequested = true;
    // Kind 7 concerns no condition, hence kNoId. On the deciding machine RecvNetMsg skips its own
    // request.
    const QuestNetMsg request(7, QuestNetMsg::kNoId, QuestNetLocalPlayer());
    SendNetMsg(&request, 0);
}

void QuestRepository::SendProxySpawnList(uint32_t receiver)
{
    // Repeats the stored announcements in the order the proxies spawned.
    for (const auto& message : proxySpawnMessages)
        SendNetMsg(message.get(), receiver);
}

void QuestRepository::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    QuestNetMsg_ProxySpawn named = message;
    // The name is looked up from the index on this machine, in a copy because the message is
    // const. An index without a name ends the matter, as listeners are found by name.
    named.proxyName = NetworkIndexToString(message.recordIndex);
    if (named.proxyName.empty())
        return;
    const auto found = genericEntityInitialUpdates.find(GetNormalizedPath(named.proxyName));
    if (found == genericEntityInitialUpdates.end())
        return;
    // Copied: a listener may sign up more while it is told.
    const std::vector<GenericEntityInitialUpdateListener*> listeners = found->second;
    for (GenericEntityInitialUpdateListener* listener : listeners)
        listener->OnGenericEntityInitialUpdate_Net(named);
}

void QuestRepository::AnnounceProxySpawn(const GameEvent_GenericEntityInitialUpdate& event)
{
    // Clients announce nothing; they learn of proxies from the deciding machine.
    if (!QuestNetServerOrSingle() || !ObjectManager::HasInstantiated())
        return;
    const Proxy* proxy = ObjectManager::Get()->GetObject<Proxy>(event.objectId);
    if (proxy == nullptr)
        return;
    auto message = std::make_unique<QuestNetMsg_ProxySpawn>();
    message->sender = QuestNetLocalPlayer();
    message->recordIndex = StringToNetworkIndex(event.objectName);
    message->proxyId = event.objectId;
    message->proxyName = event.objectName;
    message->primaryObjects = proxy->GetPrimaryObjects();
    proxy->GetAccessoryObjects(message->accessoryObjects);
    // Sent before it is stored, because the move below leaves the pointer empty. The stored copy
    // serves machines that ask later through SendProxySpawnList.
    SendNetMsg(message.get(), 0);
    proxySpawnMessages.push_back(std::move(message));
}

} // namespace GAME

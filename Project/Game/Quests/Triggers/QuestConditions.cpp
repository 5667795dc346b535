/*
 * Decides when the conditions of a quest trigger are met, from volumes, kills, used or carried
 * things, tokens, quests, scripted moves, counters and monster state. Event-driven conditions
 * receive game events through hooks they own or through TriggerRouting registrations made while
 * their properties are streamed; they compare the event with their streamed names, mark themselves
 * satisfied and then notify the parent trigger. Polled conditions, namely owned token, carried
 * item, counter and monster state, set no flag and work out their answer when IsSatisfied is
 * called. In network games the kill, fixed item and conversation conditions also send messages, so
 * that other machines hear of what happened on this one.
 */
#include "Game/Quests/Triggers/QuestConditions.h"

#include <algorithm>

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/TriggerRouting.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

// Every condition class defined below has one entry here, with TriggerCondition as its base.
// TriggerVolumeList and TriggerScriptedCompletion are helpers rather than conditions, so they have
// none.
GAME_REGISTER_CLASS(Condition_EnterVolume, TriggerCondition)
GAME_REGISTER_CLASS(Condition_ExitVolume, TriggerCondition)
GAME_REGISTER_CLASS(Condition_KillCreature, TriggerCondition)
GAME_REGISTER_CLASS(Condition_KillAllCreaturesFromProxy, TriggerCondition)
GAME_REGISTER_CLASS(Condition_KillCreatureHerd, TriggerCondition)
GAME_REGISTER_CLASS(Condition_UseFixedItem, TriggerCondition)
GAME_REGISTER_CLASS(Condition_PickupItem, TriggerCondition)
GAME_REGISTER_CLASS(Condition_ConversationStart, TriggerCondition)
GAME_REGISTER_CLASS(Condition_OwnsTriggerToken, TriggerCondition)
GAME_REGISTER_CLASS(Condition_GotToken, TriggerCondition)
GAME_REGISTER_CLASS(Condition_CharacterHasItem, TriggerCondition)
GAME_REGISTER_CLASS(Condition_OnLevelLoad, TriggerCondition)
GAME_REGISTER_CLASS(Condition_OnQuestComplete, TriggerCondition)
GAME_REGISTER_CLASS(Condition_MoveCompleted, TriggerCondition)
GAME_REGISTER_CLASS(Condition_AnimationCompleted, TriggerCondition)
GAME_REGISTER_CLASS(Condition_CounterState, TriggerCondition)
GAME_REGISTER_CLASS(Condition_MonsterState, TriggerCondition)

namespace {

// The default constructors pass this id, which marks an instance built without an id of its own.
constexpr unsigned kConditionPrototypeId = 0xFFFFFFFFu;

// Id 0 means "no object" and skips the lookup. Callers have to handle null, because an id taken
// from an event or kept in a list may no longer resolve.
Object* QuestConditionsObject(uint32_t id) { return id != 0 ? ObjectManager::Get()->GetObject(id) : nullptr; }

} // namespace

// ---- Volumes ----

void TriggerVolumeList::OnSpawn(const std::string& volumeRecord, const std::string& name, uint32_t id, bool fired)
{
    // An empty volumeRecord collects nothing, so a condition without a volume can't be met by a
    // volume event. Several spawned volumes may share one record, which is why a list of ids is
    // kept rather than a single id.
    if (!fired && !volumeRecord.empty() && TriggerSameRecord(name, volumeRecord))
        ids.push_back(id);
}

void TriggerVolumeList::OnDestroy(const std::string& volumeRecord, const std::string& name, uint32_t id, bool fired)
{
    // The same filter as in OnSpawn: only an id that could have been added is searched for.
    if (fired || volumeRecord.empty() || !TriggerSameRecord(name, volumeRecord))
        return;
    // Erases at most one entry and keeps the order of the rest. An id that was never recorded is
    // ignored.
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

// Linear search; the volume conditions use it to turn an event's volume id into "one of ours"
// without comparing record names again.
bool TriggerVolumeList::Contains(uint32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Delegates to the full constructor, so a default-built instance gets its hooks as well.
Condition_EnterVolume::Condition_EnterVolume() : Condition_EnterVolume(kConditionPrototypeId) {}

// Hooks are made at construction, before volumeRecord is streamed. Until then the record is empty
// and TriggerVolumeList ignores the spawns it is told about.
Condition_EnterVolume::Condition_EnterVolume(unsigned id, Trigger* parent) : TriggerCondition(id, parent) { Hook(); }

// Defaulted here because unique_ptr needs the complete hook type to delete it. Destroying the
// condition destroys its hooks, so they don't outlive the pointer they hold.
Condition_EnterVolume::~Condition_EnterVolume() = default;

// Tracks volumes as they come and go. The entering itself is not hooked here; it arrives through
// HandleEvent after the routing registration.
void Condition_EnterVolume::Hook()
{
    // The hook stores a raw pointer to this condition, so the condition must stay at the same
    // address for as long as the hook exists.
    spawnHook = std::make_unique<TriggerEventHook<Condition_EnterVolume, GameEvent_GenericEntitySpawn>>(
            this, kGenericEntitySpawnEventId, &Condition_EnterVolume::OnGenericEntitySpawn, "Condition_EnterVolume");
    destroyHook = std::make_unique<TriggerEventHook<Condition_EnterVolume, GameEvent_GenericEntityDestroy>>(
            this, kGenericEntityDestroyEventId, &Condition_EnterVolume::OnGenericEntityDestroy,
            "Condition_EnterVolume");
}

// The properties have to be streamed before the two registrations, which use the record names as
// keys. Registering first would file the condition under names it doesn't have yet.
void Condition_EnterVolume::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("volumeRecord", volumeRecord);
    stream->StreamPropertyEx("entityRecord", entityRecord);
    TriggerRouting::AddEnterBoundingVolume(volumeRecord, this);
    TriggerRouting::AddCreatureInitialUpdate(entityRecord, this);
}

void Condition_EnterVolume::HandleEvent(const GameEvent* event)
{
    // The cast is unchecked, so the event id is the only proof of the event's real type. Keep the
    // id and the struct in step when adding another event.
    if (event != nullptr && event->eventId == kEnterBoundingVolumeEventId)
        OnEnterBoundingVolume(*static_cast<const GameEvent_EnterBoundingVolume*>(event));
}

void Condition_EnterVolume::OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event)
{
    volumes.OnSpawn(volumeRecord, event.objectName, event.objectId, TriggerConditionHasFired(*this));
}

void Condition_EnterVolume::OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event)
{
    volumes.OnDestroy(volumeRecord, event.objectName, event.objectId, TriggerConditionHasFired(*this));
}

void Condition_EnterVolume::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event)
{
    // A later creature with the same record replaces the earlier one, so only the latest to be
    // initialised can satisfy the condition.
    if (TriggerSameRecord(event.objectName, entityRecord))
        trackedEntity = event.objectId;
}

// Works in two modes. With an entityRecord, only the tracked creature counts; without one, a
// player in the party counts. In both modes the volume must be in the list and the entering object
// must still exist.
void Condition_EnterVolume::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event)
{
    if (TriggerConditionHasFired(*this))
        return;
    // Compares ids rather than names, so a second creature of the same record walking in is turned
    // away.
    if (!entityRecord.empty() && event.entityId != trackedEntity)
        return;
    if (!volumes.Contains(event.volumeId) || QuestConditionsObject(event.entityId) == nullptr)
        return;
    // This party test belongs to the mode without an entityRecord. A named creature has already
    // been matched by id and need not be in the party.
    if (entityRecord.empty() && !TriggerIsPlayerInParty(event.entityId))
        return;
    TriggerSatisfyCondition(*this, event.entityId);
}

const char* Condition_EnterVolume::GetDescription() const
{
    // The static string outlives the call, which lets a plain pointer be returned. It is shared by
    // all instances of the class, so a caller that needs the text beyond the next description call
    // should copy it. The other GetDescription methods work the same way.
    static std::string buffer;
    return TriggerKeepText(buffer,
                               TriggerConditionTextStart(*this) + "{B" +
                                       (entityRecord.empty() ? std::string("Player") : TriggerShortName(entityRecord)) +
                                       "} Enter Bounding Volume {B" + TriggerShortName(volumeRecord) + "}");
}

Condition_ExitVolume::Condition_ExitVolume() : Condition_ExitVolume(kConditionPrototypeId) {}

Condition_ExitVolume::Condition_ExitVolume(unsigned id, Trigger* parent) : TriggerCondition(id, parent) { Hook(); }

Condition_ExitVolume::~Condition_ExitVolume() = default;

// Unlike the enter condition, this one hooks the volume event directly as well, so it needs no
// TriggerRouting registration when its property is streamed.
void Condition_ExitVolume::Hook()
{
    spawnHook = std::make_unique<TriggerEventHook<Condition_ExitVolume, GameEvent_GenericEntitySpawn>>(
            this, kGenericEntitySpawnEventId, &Condition_ExitVolume::OnGenericEntitySpawn, "Condition_ExitVolume");
    destroyHook = std::make_unique<TriggerEventHook<Condition_ExitVolume, GameEvent_GenericEntityDestroy>>(
            this, kGenericEntityDestroyEventId, &Condition_ExitVolume::OnGenericEntityDestroy, "Condition_ExitVolume");
    exitHook = std::make_unique<TriggerEventHook<Condition_ExitVolume, GameEvent_ExitBoundingVolume>>(
            this, kExitBoundingVolumeEventId, &Condition_ExitVolume::OnExitBoundingVolume, "Condition_ExitVolume");
}

void Condition_ExitVolume::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("volumeRecord", volumeRecord);
}

void Condition_ExitVolume::OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event)
{
    volumes.OnSpawn(volumeRecord, event.objectName, event.objectId, TriggerConditionHasFired(*this));
}

void Condition_ExitVolume::OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event)
{
    volumes.OnDestroy(volumeRecord, event.objectName, event.objectId, TriggerConditionHasFired(*this));
}

void Condition_ExitVolume::OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event)
{
    // The volume test comes before the object lookup, so exits from unrelated volumes end here
    // cheaply.
    if (TriggerConditionHasFired(*this) || !volumes.Contains(event.volumeId))
        return;
    // Only the character this machine's person controls counts, not the party.
    const Player* player = DynamicCast<Player>(QuestConditionsObject(event.entityId));
    if (player == nullptr || !player->IsControllingCharacter())
        return;
    TriggerSatisfyCondition(*this, event.entityId);
}

const char* Condition_ExitVolume::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Exit Bounding Volume");
}

// ---- Kills ----

bool TriggerKillCounts(uint32_t killer, int messageKind, uint32_t conditionId, uint32_t a, uint32_t b, uint32_t c)
{
    // Outside a network game each kill counts, whoever made it, and no message is sent.
    if (!TriggerIsNetworked())
        return true;
    // Sent before the answer is worked out and whatever it turns out to be, so the other machines
    // hear of a kill that doesn't count here. The meaning of a, b and c depends on the message
    // kind and is set by the caller.
    TriggerRouting::SendNetMsg(messageKind, conditionId, killer, a, b, c);
    const uint32_t me = TriggerLocalPlayerId();
    bool counts = killer == me;
    if (DynamicCast<Player>(QuestConditionsObject(killer)) != nullptr && gGameEngine != nullptr &&
        gGameEngine->GetPartyManager() != nullptr)
        counts = counts && gGameEngine->GetPartyManager()->AreInPartyTogether(killer, me);
    return counts;
}

namespace {

// Satisfied by a kill: the killer and the creature become the action targets,
// and the server tells every machine (message kind 0).
void QuestConditionsSatisfyKill(TriggerCondition& condition, unsigned killer, unsigned creature, bool broadcast)
{
    // The order matters. The condition is marked first, then the parent receives its targets, and
    // only then is it told of the change, so whatever it runs in response finds both the flag and
    // the targets in place.
    condition.SetSatisfied(true);
    // With broadcast false, a caller can satisfy the condition without sending the message again.
    // A network client sends nothing here even when broadcast is true.
    if (broadcast && TriggerIsServerOrSingle())
        TriggerRouting::SendNetMsg(0, condition.GetId(), TriggerLocalPlayerId());
    // A condition may have no parent, in which case there is nowhere to store the targets.
    if (condition.GetParent() != nullptr) {
        condition.GetParent()->SetActionTarget(killer);
        condition.GetParent()->SetSecondaryActionTarget(creature);
    }
    condition.ParentStatusChange(false);
}

} // namespace

Condition_KillCreature::Condition_KillCreature() : Condition_KillCreature(kConditionPrototypeId) {}

Condition_KillCreature::Condition_KillCreature(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_KillCreature::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creatureRecord", creatureRecord);
    // A network client doesn't register for deaths, so OnCreatureDeath isn't reached through this
    // route there; the server judges the kill. The registration uses the record just streamed, so
    // it must come after it.
    if (TriggerIsServerOrSingle())
        TriggerRouting::AddCreatureDeath(creatureRecord, this);
}

void Condition_KillCreature::OnCreatureDeath(const GameEvent_CreatureDeath& event)
{
    if (!TriggerSameRecord(event.recordName, creatureRecord))
        return;
    // Called before the fired test on purpose: it also sends the network message, and other
    // machines should get that even if this condition has already fired. Folding the call into the
    // condition below would let short-circuiting drop the message. Kind 1 belongs to this class,
    // kind 2 to the proxy condition and kind 5 to the herd condition.
    const bool counts = TriggerKillCounts(event.attackerId, 1, GetId(), event.attackerId, event.objectId,
                                          GetQuestCritical() ? 1u : 0u);
    if (!TriggerConditionHasFired(*this) && counts)
        Satisfy(event.attackerId, event.objectId, true);
}

// Public step shared by a local death and a caller that already knows the kill counts; it tests
// neither the record nor whether the condition has fired.
void Condition_KillCreature::Satisfy(unsigned killer, unsigned creature, bool broadcast)
{
    QuestConditionsSatisfyKill(*this, killer, creature, broadcast);
}

const char* Condition_KillCreature::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Kill Creature {B" +
                                               TriggerShortNameOrEmpty(creatureRecord) + "}");
}

Condition_KillAllCreaturesFromProxy::Condition_KillAllCreaturesFromProxy()
    : Condition_KillAllCreaturesFromProxy(kConditionPrototypeId)
{}

Condition_KillAllCreaturesFromProxy::Condition_KillAllCreaturesFromProxy(unsigned id, Trigger* parent)
    : TriggerCondition(id, parent)
{}

void Condition_KillAllCreaturesFromProxy::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("proxyRecord", proxyRecord);
    // Registered under the proxy's record, not a creature's, because the deaths wanted are those
    // of whatever the proxy spawned.
    if (TriggerIsServerOrSingle())
        TriggerRouting::AddCreatureDeath(proxyRecord, this);
}

// Clearing the condition also clears its count, so after a reset the whole group has to be killed
// again. Setting it to true leaves the count alone.
void Condition_KillAllCreaturesFromProxy::SetSatisfied(bool value)
{
    TriggerCondition::SetSatisfied(value);
    if (!value)
        killCount = 0;
}

void Condition_KillAllCreaturesFromProxy::OnCreatureDeath(const GameEvent_CreatureDeath& event)
{
    // The event's own record name is no help here. The link to the proxy is held by the monster
    // object, so the dead monster must still resolve when this event arrives; otherwise the kill
    // is not counted.
    const Monster* monster = DynamicCast<Monster>(QuestConditionsObject(event.objectId));
    if (monster == nullptr || !TriggerSameRecord(monster->GetProxyParent(), proxyRecord))
        return;
    // The group size is read from the monster that died and serves as the number of kills needed,
    // so nothing about the size has to be stored in the condition.
    const unsigned siblings = monster->GetProxyNumSiblings();
    const bool counts = TriggerKillCounts(event.attackerId, 2, GetId(), siblings, GetQuestCritical() ? 1u : 0u, 0);
    if (!TriggerConditionHasFired(*this) && counts)
        Satisfy(static_cast<int>(siblings), true);
}

// Counts one kill and satisfies the condition when the count reaches total. With a total of 3, the
// first two calls only raise the count and the third goes on. Unlike the other kill conditions it
// sets no action targets on the parent.
void Condition_KillAllCreaturesFromProxy::Satisfy(int total, bool broadcast)
{
    ++killCount;
    // Tests for equality, not "at least", so a count that has gone past the total doesn't satisfy
    // the condition until a reset returns it to 0.
    if (static_cast<int>(killCount) != total)
        return;
    // Names the base version directly. For true the override would do the same, since it touches
    // the count only for false.
    TriggerCondition::SetSatisfied(true);
    if (broadcast && TriggerIsServerOrSingle())
        TriggerRouting::SendNetMsg(0, GetId(), TriggerLocalPlayerId());
    ParentStatusChange(false);
}

const char* Condition_KillAllCreaturesFromProxy::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Kill All Creatures From Proxy {B" +
                                               TriggerShortNameOrEmpty(proxyRecord) + "}");
}

Condition_KillCreatureHerd::Condition_KillCreatureHerd() : Condition_KillCreatureHerd(kConditionPrototypeId) {}

Condition_KillCreatureHerd::Condition_KillCreatureHerd(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_KillCreatureHerd::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creatureRecord", creatureRecord);
    stream->StreamPropertyEx("creatureCount", creatureCount);
    stream->StreamPropertyEx("questWindowDisplay", questWindowDisplay);
    if (TriggerIsServerOrSingle())
        TriggerRouting::AddCreatureDeath(creatureRecord, this);
}

void Condition_KillCreatureHerd::OnCreatureDeath(const GameEvent_CreatureDeath& event)
{
    if (!TriggerSameRecord(event.recordName, creatureRecord))
        return;
    // As in the single-creature condition, this call must run even if the condition has fired,
    // because it also sends the message. Only kills that count reach Satisfy, so killCount leaves
    // out the others.
    const bool counts = TriggerKillCounts(event.attackerId, 5, GetId(), event.attackerId, event.objectId,
                                          GetQuestCritical() ? 1u : 0u);
    if (!TriggerConditionHasFired(*this) && counts)
        Satisfy(event.attackerId, event.objectId, true);
}

void Condition_KillCreatureHerd::Satisfy(unsigned killer, unsigned creature, bool broadcast)
{
    // The count outlives a ratchet's reset: the next kill satisfies again.
    ++killCount;
    // With a creatureCount of 5, kills 1 to 4 stop here and the fifth goes on. A creatureCount of
    // 0 or 1 is met by the first kill. The killer and creature passed on are those of the kill
    // that completed the count.
    if (killCount < creatureCount)
        return;
    QuestConditionsSatisfyKill(*this, killer, creature, broadcast);
}

void Condition_KillCreatureHerd::GetQuestInformation(std::vector<std::string>& lines) const
{
    // An empty display text keeps the condition out of the quest window. With the text "Wolves", 3
    // kills and a count of 10, the line reads "Wolves 3/10". The first number is not capped, so it
    // can pass the second.
    if (!questWindowDisplay.empty())
        lines.push_back(questWindowDisplay + " " + std::to_string(killCount) + "/" + std::to_string(creatureCount));
}

const char* Condition_KillCreatureHerd::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Player Kills {B" +
                                               std::to_string(creatureCount) + " " +
                                               TriggerShortNameOrEmpty(creatureRecord) + "}");
}

// ---- Things used, picked up and talked to ----

Condition_UseFixedItem::Condition_UseFixedItem() : Condition_UseFixedItem(kConditionPrototypeId) {}

Condition_UseFixedItem::Condition_UseFixedItem(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    // The hook reports fixed items in general, so OnFixedItemUse has to filter by record and user
    // itself.
    useHook = std::make_unique<TriggerEventHook<Condition_UseFixedItem, GameEvent_FixedItemUse>>(
            this, kFixedItemUseEventId, &Condition_UseFixedItem::OnFixedItemUse, "Condition_UseFixedItem");
}

Condition_UseFixedItem::~Condition_UseFixedItem() = default;

void Condition_UseFixedItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("itemRecord", itemRecord);
}

void Condition_UseFixedItem::OnFixedItemUse(const GameEvent_FixedItemUse& event)
{
    if (TriggerConditionHasFired(*this))
        return;
    // The event carries only an id, so the object is looked up to learn its record name. An item
    // that no longer resolves can't be matched and is ignored.
    const Object* item = QuestConditionsObject(event.objectId);
    if (item == nullptr || !TriggerSameRecord(item->GetObjectName(), itemRecord))
        return;
    if (!TriggerIsPlayerInParty(event.userId))
        return;
    // Must run before the trigger is examined below: the status change inside Satisfy is what
    // gives the trigger its chance to fire.
    Satisfy(event.userId, true, false);
    const Trigger* trigger = GetParent();
    // The message goes out only if the trigger has fired or its ratchet is set. If another
    // condition still holds the trigger back, this use stays local.
    if (trigger != nullptr && (trigger->HasFired() || (trigger->IsRatchet() && trigger->GetRatchetState())))
        TriggerRouting::SendNetMsg(4, GetId(), TriggerLocalPlayerId(), event.userId);
}

// The unnamed flag is ignored here. The last one is handed on to the parent's OnStatusChange; the
// local path passes false.
void Condition_UseFixedItem::Satisfy(unsigned user, bool, bool force)
{
    SetSatisfied(true);
    if (GetParent() != nullptr) {
        // The target is set before the status change, so that actions started by the change can
        // act on the user.
        GetParent()->SetActionTarget(user);
        GetParent()->OnStatusChange(force);
    }
}

const char* Condition_UseFixedItem::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Use Item {B" +
                                               TriggerShortNameOrEmpty(itemRecord) + "}");
}

Condition_PickupItem::Condition_PickupItem() : Condition_PickupItem(kConditionPrototypeId) {}

Condition_PickupItem::Condition_PickupItem(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    addHook = std::make_unique<TriggerEventHook<Condition_PickupItem, GameEvent_ItemAdd>>(
            this, kItemAddEventId, &Condition_PickupItem::OnItemAdd, "Condition_PickupItem");
}

Condition_PickupItem::~Condition_PickupItem() = default;

void Condition_PickupItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("itemRecord", itemRecord);
}

void Condition_PickupItem::OnItemAdd(const GameEvent_ItemAdd& event)
{
    // A set flag marks restored or replicated items: nothing was picked up.
    if (event.flag || TriggerConditionHasFired(*this))
        return;
    // The owner has to be both in the party and a Player object; an item added to any other kind
    // of owner is not a pickup.
    if (!TriggerIsPlayerInParty(event.ownerId) || DynamicCast<Player>(QuestConditionsObject(event.ownerId)) == nullptr)
        return;
    const Object* item = QuestConditionsObject(event.itemId);
    if (item == nullptr || !TriggerSameRecord(item->GetObjectName(), itemRecord))
        return;
    TriggerSatisfyCondition(*this, event.ownerId);
}

const char* Condition_PickupItem::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Picks Up Item {B" +
                                               TriggerShortNameOrEmpty(itemRecord) + "}");
}

Condition_ConversationStart::Condition_ConversationStart() : Condition_ConversationStart(kConditionPrototypeId) {}

Condition_ConversationStart::Condition_ConversationStart(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_ConversationStart::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("personRecord", personRecord);
    // Registered on every machine, unlike the creature deaths, because a conversation is judged on
    // the machine of the player who is talking.
    TriggerRouting::AddConversationStart(personRecord, this);
}

void Condition_ConversationStart::HandleEvent(const GameEvent* event)
{
    if (event != nullptr && event->eventId == kConversationBeginEventId)
        OnConversationBegin(*static_cast<const GameEvent_ConversationBegin*>(event));
}

void Condition_ConversationStart::OnConversationBegin(const GameEvent_ConversationBegin& event)
{
    if (TriggerConditionHasFired(*this))
        return;
    // Only the local player's conversation counts here, so each machine answers for its own player
    // and tells the others by message.
    if (!TriggerSameRecord(event.npcName, personRecord) || event.playerId != TriggerLocalPlayerId())
        return;
    Satisfy(event.playerId, true, false);
    const Trigger* trigger = GetParent();
    // Evaluated after Satisfy for the same reason as with fixed items: the trigger's state may
    // have just changed. The critical flag travels with the message as 1 or 0.
    if (trigger != nullptr && (trigger->HasFired() || (trigger->IsRatchet() && trigger->GetRatchetState())))
        TriggerRouting::SendDialogWindowNetMsg(3, GetId(), TriggerLocalPlayerId(), event.playerId,
                                               GetQuestCritical2() ? 1u : 0u);
}

void Condition_ConversationStart::Satisfy(unsigned player, bool, bool force)
{
    SetSatisfied(true);
    // This message depends on the condition alone, not on whether the trigger fires, so a critical
    // conversation is announced even while other conditions are still open. The one sent by
    // OnConversationBegin waits for the trigger.
    if (GetQuestCritical2() && TriggerIsServerOrSingle())
        TriggerRouting::SendNetMsg(0, GetId(), TriggerLocalPlayerId());
    if (GetParent() != nullptr) {
        GetParent()->SetActionTarget(player);
        GetParent()->OnStatusChange(force);
    }
}

const char* Condition_ConversationStart::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "On Conversation with {B" +
                                               TriggerShortNameOrEmpty(personRecord) + "}");
}

// ---- Tokens and items carried ----

Condition_OwnsTriggerToken::Condition_OwnsTriggerToken() : Condition_OwnsTriggerToken(kConditionPrototypeId) {}

Condition_OwnsTriggerToken::Condition_OwnsTriggerToken(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_OwnsTriggerToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

// Reads the local player's tokens at the moment of asking, so gaining or losing a token shows up
// at the next query without any event handling here.
void Condition_OwnsTriggerToken::IsSatisfied(bool& all) const
{
    const Player* player = DynamicCast<Player>(QuestConditionsObject(TriggerLocalPlayerId()));
    const bool has = player != nullptr && player->HasToken(tokenName.c_str());
    // Comparing with GetNot applies the negation: has false and Not set gives true, has true and
    // Not set gives false. The result is only combined into all, so it can turn true into false
    // but can't repair an earlier failure. A missing player counts as not having the token.
    all = all && (has != GetNot());
}

bool Condition_OwnsTriggerToken::ContainsToken(const char* token) const
{
    // The null test has to come first, because comparing a std::string with a null pointer is
    // undefined behaviour.
    return token != nullptr && tokenName == token;
}

void Condition_OwnsTriggerToken::RemoveTokenReferences(const char* token)
{
    // Only the name is cleared. The condition stays in its trigger and its description then shows
    // "[empty]".
    if (ContainsToken(token))
        tokenName.clear();
}

const char* Condition_OwnsTriggerToken::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Owns Token {R" +
                                               (tokenName.empty() ? std::string("[empty]") : tokenName) + "}");
}

Condition_GotToken::Condition_GotToken() : Condition_GotToken(kConditionPrototypeId) {}

Condition_GotToken::Condition_GotToken(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    // Where Condition_OwnsTriggerToken asks about the present state, this class reacts to the
    // moment a token is received, which is why it needs a hook.
    tokenHook = std::make_unique<TriggerEventHook<Condition_GotToken, GameEvent_GotToken>>(
            this, kGotTokenEventId, &Condition_GotToken::OnGotToken, "Condition_GotToken");
}

Condition_GotToken::~Condition_GotToken() = default;

void Condition_GotToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

void Condition_GotToken::OnGotToken(const GameEvent_GotToken& event)
{
    // The event's token is matched through TriggerSameRecord, whereas ContainsToken uses plain
    // string equality. There is no party or local player test, so the receiver named in the event
    // is accepted as it is.
    if (TriggerConditionHasFired(*this) || !TriggerSameRecord(event.tokenName, tokenName))
        return;
    TriggerSatisfyCondition(*this, event.playerId);
}

bool Condition_GotToken::ContainsToken(const char* token) const { return token != nullptr && tokenName == token; }

void Condition_GotToken::RemoveTokenReferences(const char* token)
{
    if (ContainsToken(token))
        tokenName.clear();
}

const char* Condition_GotToken::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Got Token {R" +
                                               (tokenName.empty() ? std::string("[empty]") : tokenName) + "}");
}

Condition_CharacterHasItem::Condition_CharacterHasItem() : Condition_CharacterHasItem(kConditionPrototypeId) {}

Condition_CharacterHasItem::Condition_CharacterHasItem(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_CharacterHasItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("itemName", itemName);
}

void Condition_CharacterHasItem::IsSatisfied(bool& all) const
{
    // Checks whoever the parent currently has as action target, not the local player. Another
    // condition of the same trigger, such as an entered volume or a used item, therefore has to
    // set the target before this one is asked. Without a parent the id is 0 and nobody has the
    // item.
    const uint32_t target = GetParent() != nullptr ? GetParent()->GetActionTarget() : 0;
    const Character* character = DynamicCast<Character>(QuestConditionsObject(target));
    const bool has = character != nullptr && character->HasItem(itemName);
    // A target that is missing or is not a Character counts as not having the item, so with Not
    // set the condition then holds.
    all = all && (has != GetNot());
}

const char* Condition_CharacterHasItem::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Has Item {B" +
                                               TriggerShortNameOrEmpty(itemName) + "}");
}

// ---- Play and quests ----

Condition_OnLevelLoad::Condition_OnLevelLoad() : Condition_OnLevelLoad(kConditionPrototypeId) {}

Condition_OnLevelLoad::Condition_OnLevelLoad(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    // This condition has no properties to compare, so the event itself is enough to meet it.
    preRunHook = std::make_unique<TriggerEventHook<Condition_OnLevelLoad, GameEvent_PreRun>>(
            this, kPreRunEventId, &Condition_OnLevelLoad::OnPreRun, "Condition_OnLevelLoad");
}

Condition_OnLevelLoad::~Condition_OnLevelLoad() = default;

void Condition_OnLevelLoad::OnPreRun(const GameEvent_PreRun&)
{
    if (TriggerConditionHasFired(*this))
        return;
    // Clients see what the server spawns; they must not spawn it again.
    if (TriggerIsNetworkClient() && GetParent() != nullptr)
        GetParent()->SetCanSpawn(false);
    // The spawn setting above must be in place before the parent is notified, since the
    // notification may let the trigger run its actions.
    SetSatisfied(true);
    ParentStatusChange(false);
}

const char* Condition_OnLevelLoad::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "On Game Level Load");
}

Condition_OnQuestComplete::Condition_OnQuestComplete() : Condition_OnQuestComplete(kConditionPrototypeId) {}

Condition_OnQuestComplete::Condition_OnQuestComplete(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    completeHook = std::make_unique<TriggerEventHook<Condition_OnQuestComplete, GameEvent_QuestComplete>>(
            this, kQuestCompleteEventId, &Condition_OnQuestComplete::OnQuestComplete, "Condition_OnQuestComplete");
}

Condition_OnQuestComplete::~Condition_OnQuestComplete() = default;

void Condition_OnQuestComplete::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("questFile", questFile);
}

void Condition_OnQuestComplete::OnQuestComplete(const GameEvent_QuestComplete& event)
{
    if (TriggerConditionHasFired(*this) || (!event.a && !event.b) || questFile.empty())
        return;
    // The path is normalised before it becomes a Name, so a different spelling of the same path in
    // the quest data can still match. The event carries a Name too, which makes this a comparison
    // of names and not of raw text.
    if (Name::Create(GetNormalizedPath(questFile).c_str()) != event.quest)
        return;
    SetSatisfied(true);
    ParentStatusChange(false);
}

const char* Condition_OnQuestComplete::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Quest {B" +
                                               (questFile.empty() ? std::string("[empty]") : questFile) + "} Complete");
}

// ---- Scripted moves and animations ----

void TriggerScriptedCompletion::SerializeKeys(IOStream* stream)
{
    stream->StreamPropertyEx("characterRecord", characterRecord);
    stream->StreamPropertyEx("idTag", idTag);
    TriggerRouting::AddGenericEntityInitialUpdate(characterRecord, this);
}

void TriggerScriptedCompletion::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    if (!TriggerSameRecord(event.objectName, characterRecord))
        return;
    // characterRecord may name a proxy instead of a character. In that case the ids of what it
    // spawned are kept, replacing any earlier list; for other objects the list is left as it was.
    if (const Proxy* proxy = DynamicCast<Proxy>(QuestConditionsObject(event.objectId)))
        tracked = proxy->GetPrimaryObjects();
}

// Network counterpart of the method above: the ids come ready in the message, so no proxy object
// has to exist on this machine. It does no name check and relies on the sender to address the
// right condition.
void TriggerScriptedCompletion::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    tracked = message.primaryObjects;
}

// Accepts an event if its tag fits and its character is either the named record itself or one
// spawned by the named proxy.
bool TriggerScriptedCompletion::Matches(const std::string& tag, const std::string& character) const
{
    // Tags are the designer's own words: exact, case included.
    if (tag != idTag)
        return false;
    // Covers a record that names the character directly. If it names a proxy, the event carries
    // the spawned creature's name instead, and the loop below finds the match.
    if (TriggerSameRecord(character, characterRecord))
        return true;
    // The ids are resolved afresh on each call, so objects that have gone are skipped. The
    // comparison is by record name, so any character sharing a record with a tracked object
    // matches.
    for (uint32_t id : tracked) {
        const Object* object = QuestConditionsObject(id);
        if (object != nullptr && TriggerSameRecord(character, object->GetObjectName()))
            return true;
    }
    return false;
}

Condition_MoveCompleted::Condition_MoveCompleted() : Condition_MoveCompleted(kConditionPrototypeId) {}

Condition_MoveCompleted::Condition_MoveCompleted(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    moveHook = std::make_unique<TriggerEventHook<Condition_MoveCompleted, GameEvent_MoveCompleted>>(
            this, kMoveCompletedEventId, &Condition_MoveCompleted::OnMoveCompleted, "Condition_MoveCompleted");
}

Condition_MoveCompleted::~Condition_MoveCompleted() = default;

void Condition_MoveCompleted::SerializeChildProperties(IOStream* stream) { SerializeKeys(stream); }

void Condition_MoveCompleted::OnMoveCompleted(const GameEvent_MoveCompleted& event)
{
    // The fired test comes first, which spares the lookups in Matches once the condition is done.
    if (TriggerConditionHasFired(*this) || !Matches(event.tag, event.objectName))
        return;
    SetSatisfied(true);
    // Notifies the parent directly and sets no action target, so the trigger keeps whatever target
    // it had.
    if (GetParent() != nullptr)
        GetParent()->OnStatusChange(false);
}

const char* Condition_MoveCompleted::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Move completed");
}

Condition_AnimationCompleted::Condition_AnimationCompleted() : Condition_AnimationCompleted(kConditionPrototypeId) {}

Condition_AnimationCompleted::Condition_AnimationCompleted(unsigned id, Trigger* parent) : TriggerCondition(id, parent)
{
    animationHook = std::make_unique<TriggerEventHook<Condition_AnimationCompleted, GameEvent_AnimationCompleted>>(
            this, kAnimationCompletedEventId, &Condition_AnimationCompleted::OnAnimationCompleted,
            "Condition_AnimationCompleted");
}

Condition_AnimationCompleted::~Condition_AnimationCompleted() = default;

void Condition_AnimationCompleted::SerializeChildProperties(IOStream* stream) { SerializeKeys(stream); }

void Condition_AnimationCompleted::OnAnimationCompleted(const GameEvent_AnimationCompleted& event)
{
    // The same steps as for a completed move; only the hooked event differs, so a change to one
    // handler usually belongs in the other.
    if (TriggerConditionHasFired(*this) || !Matches(event.tag, event.objectName))
        return;
    SetSatisfied(true);
    if (GetParent() != nullptr)
        GetParent()->OnStatusChange(false);
}

const char* Condition_AnimationCompleted::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Animation completed");
}

// ---- Counters and monster state ----

namespace {

const char* QuestConditionsOperator(int mode)
{
    // A counter reads with the value on the left (mode 2 shows " > " and
    // tests value > counter); a percentage reads as tested.
    switch (mode) {
    case 1: return " != ";
    case 2: return " > ";
    case 3: return " >= ";
    case 4: return " < ";
    case 5: return " <= ";
    // Mode 0 reads as equality, and so does any mode outside 1 to 5, so the text always has an
    // operator.
    default: return " == ";
    }
}

} // namespace

Condition_CounterState::Condition_CounterState() : Condition_CounterState(kConditionPrototypeId) {}

Condition_CounterState::Condition_CounterState(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_CounterState::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", counterName);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("value", value);
}

void Condition_CounterState::IsSatisfied(bool& all) const
{
    // The counter is fetched from the repository by name on each query, so a change takes effect
    // without this condition being notified.
    const int counter = QuestRepository::Get()->GetCounter(counterName);
    // The argument order is value first, counter second. With mode 2 and a value of 5, a counter
    // of 3 passes because 5 > 3, and a counter of 7 fails. Swapping the arguments would reverse
    // modes 2 to 5 for existing quest data.
    all = all && (TriggerCompareByMode(mode, value, counter) != GetNot());
}

const char* Condition_CounterState::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, TriggerConditionTextStart(*this) + "Counter {B" + counterName + "}" +
                                               QuestConditionsOperator(mode) + std::to_string(value));
}

Condition_MonsterState::Condition_MonsterState() : Condition_MonsterState(kConditionPrototypeId) {}

Condition_MonsterState::Condition_MonsterState(unsigned id, Trigger* parent) : TriggerCondition(id, parent) {}

void Condition_MonsterState::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", monsterName);
    stream->StreamPropertyEx("type", type);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("value", value);
    // Registered for both events because monsterName may name a creature, which reports its own
    // id, or a proxy, which yields the ids of what it spawned.
    TriggerRouting::AddCreatureInitialUpdate(monsterName, this);
    TriggerRouting::AddGenericEntityInitialUpdate(monsterName, this);
}

// Keeps the value on the same 0 to 100 scale as GetPercent: 150 becomes 100 and -5 becomes 0.
void Condition_MonsterState::SetValue(int newValue) { value = std::clamp(newValue, 0, 100); }

void Condition_MonsterState::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event)
{
    // Appends rather than replaces. The queries read only the front of the list, so the first
    // creature recorded stays the one measured.
    if (TriggerSameRecord(event.objectName, monsterName))
        tracked.push_back(event.objectId);
}

void Condition_MonsterState::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    if (!TriggerSameRecord(event.objectName, monsterName))
        return;
    // Replaces the whole list, so a proxy's objects take over from any creatures recorded earlier.
    if (const Proxy* proxy = DynamicCast<Proxy>(QuestConditionsObject(event.objectId)))
        tracked = proxy->GetPrimaryObjects();
}

void Condition_MonsterState::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    tracked = message.primaryObjects;
}

// Measures the first tracked creature, or the local player if nothing is tracked. Life is used for
// type 0 and mana for type 1; any other type leaves the total at 0 and yields 0.
int Condition_MonsterState::GetPercent() const
{
    // The player stands in only while the list is empty. A tracked id that no longer resolves
    // gives 0 and does not fall back to the player.
    const uint32_t id = tracked.empty() ? TriggerLocalPlayerId() : tracked.front();
    const Character* character = DynamicCast<Character>(QuestConditionsObject(id));
    if (character == nullptr)
        return 0;
    float current = 0.0f;
    float total = 0.0f;
    if (type == 0) {
        current = character->GetCurrentLife();
        total = character->GetTotalCharAttribute(CharAttributeType_Life);
    } else if (type == 1) {
        current = character->GetCurrentMana();
        total = character->GetTotalCharAttribute(CharAttributeType_Mana);
    }
    // A total of 0 has no share of anything: 0 %, not a division by zero.
    if (total == 0.0f)
        return 0;
    // The cast drops the fraction: 2 of 3 life is 66, and 199 of 200 is 99, so a reading of 100
    // needs at least full life.
    return static_cast<int>(current / total * 100.0f);
}

void Condition_MonsterState::IsSatisfied(bool& all) const
{
    // Has to choose the same subject as GetPercent, or the existence test and the percentage would
    // be about different characters.
    const uint32_t id = tracked.empty() ? TriggerLocalPlayerId() : tracked.front();
    // Tested separately because GetPercent returns 0 for a missing character too. Without it, a
    // vanished monster would pass a test such as "below 30 %". With Not set, a missing character
    // makes the condition hold.
    const bool exists = DynamicCast<Character>(QuestConditionsObject(id)) != nullptr;
    // Here the measured percentage is on the left and the value on the right, the reverse of the
    // counter condition. With mode 4, a value of 30 and 25 of 100 life, the test is 25 < 30 and
    // passes.
    const bool test = exists && TriggerCompareByMode(mode, GetPercent(), value);
    all = all && (test != GetNot());
}

const char* Condition_MonsterState::GetDescription() const
{
    static std::string buffer;
    // The "{B" group is left open so that the suffix for life or mana falls inside it; the brace
    // is closed after the suffix has been added.
    std::string text = TriggerConditionTextStart(*this) + "Monster {B" + TriggerShortNameOrEmpty(monsterName);
    if (type == 0)
        text += " Health";
    else if (type == 1)
        text += " Energy ";
    text += "}";
    text += QuestConditionsOperator(mode);
    text += std::to_string(value) + "%";
    return TriggerKeepText(buffer, std::move(text));
}

} // namespace GAME

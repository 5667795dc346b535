/*
 * Carries out trigger actions on doors, locks, chests, grid entrances, spawned entities and
 * proxies. Each constructor binds a record name, and reading the properties signs the action up
 * for entities of that name; the ids gathered for it come back through GetEntityIds. ReadyToApply
 * tells whether enough has arrived, and several ApplyToEntities methods use the object found
 * without another check, so they rely on that answer. Some actions work on the object directly,
 * while others send a quest message carrying their own id.
 */
#include <algorithm>
#include <string>

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/Entity.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Action_OpenDoor, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_CloseDoor, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_LockFixedItem, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_UnlockFixedItem, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_OpenDynGridEntrance, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_DispenseItemFromChest, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_SpawnEntityAtLocation, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_DisableProxy, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_RunDelayedProxy, TriggerEntityAction)

namespace {

// The default constructors delegate with this id, all bits set, so an object made without an id
// still gets the same bindings and hooks as one made with it.
constexpr unsigned kWorldObjectActionsPrototypeId = 0xFFFFFFFFu;

const char* WorldObjectActionsReFire(bool canReFire) { return canReFire ? "Refire" : "Don't Refire"; }

// The latest id found that is still an object of the class.
template <class T>
T* WorldObjectActionsLatest(const std::vector<uint32_t>& ids)
{
    // Runs from the back because newer ids are added last. An id whose object is gone or of
    // another class is passed over: with 4, 7 and 9, where 9 no longer exists, the object of 7 is
    // returned.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (T* object = ObjectManager::Get()->GetObject<T>(*it))
            return object;
    }
    return nullptr;
}

// Door names travel with '/' only, whatever the editor wrote.
void WorldObjectActionsForwardSlashes(std::string& name) { std::replace(name.begin(), name.end(), '\\', '/'); }

uint32_t WorldObjectActionsLocalPlayer() { return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0; }

int WorldObjectActionsDifficulty()
{
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    // The result indexes the three item slots of the chest action, so it has to stay within 0 to
    // 2: a difficulty of 5 would pick slot 2. Without a game it is 0.
    return std::clamp(difficulty, 0, 2);
}

void WorldObjectActionsSend(const QuestNetMsg& message)
{
    QuestRepository::Get()->SendNetMsg(&message, 0);
}

bool WorldObjectActionsDoorReFire(bool refire, bool canReFire)
{
    // A first firing passes regardless of the other conditions. A repeated one passes only when
    // the action may re-fire and this machine is the server or plays alone.
    return !refire || (canReFire && TriggerIsServerOrSingle());
}

} // namespace

// ---- Doors ----

Action_OpenDoor::Action_OpenDoor() : Action_OpenDoor(kWorldObjectActionsPrototypeId) {}

Action_OpenDoor::Action_OpenDoor(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&door, true);
    SetListens(false, false);
    // The address is handed over rather than the value, since canReFire is only filled in later,
    // when the properties are streamed.
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_OpenDoor");
}

void Action_OpenDoor::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("door", door);
    stream->StreamPropertyEx("canReFire", canReFire);
    // The name is put into its final form before the sign-up below, so that the action does not
    // sign up under a spelling with backslashes.
    WorldObjectActionsForwardSlashes(door);
    SignUpForEntities();
}

void Action_OpenDoor::Fire(unsigned target, bool refire)
{
    // Set before the base class fires, because ApplyToEntities reads reFiring. A repeat that is
    // not allowed leaves the old value standing, and the call still goes on to the base class.
    if (WorldObjectActionsDoorReFire(refire, canReFire))
        reFiring = refire;
    TriggerEntityAction::Fire(target, refire);
}

bool Action_OpenDoor::ReadyToApply()
{
    // An id alone is not enough: the door must exist here as an object, because ApplyToEntities
    // uses the pointer without testing it.
    return !door.empty() && WorldObjectActionsLatest<FixedItemDoorBase>(GetEntityIds(0)) != nullptr;
}

void Action_OpenDoor::ApplyToEntities()
{
    FixedItemDoorBase* gate = WorldObjectActionsLatest<FixedItemDoorBase>(GetEntityIds(0));
    // The last argument is true for a first firing and false for a repeated one. The command is
    // addressed to the door's own object id, taken from the object just found.
    gate->Enqueue(new FixedItemStateChangeConfigCmd(gate->GetObjectId(), FixedItemState_QuestOpen, 0, !reFiring));
}

Action_CloseDoor::Action_CloseDoor() : Action_CloseDoor(kWorldObjectActionsPrototypeId) {}

Action_CloseDoor::Action_CloseDoor(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&door, true);
    SetListens(false, false);
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_CloseDoor");
}

void Action_CloseDoor::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("door", door);
    stream->StreamPropertyEx("canReFire", canReFire);
    stream->StreamPropertyEx("bAlwaysClose", bAlwaysClose);
    // As for opening, the slashes are turned before the sign-up, so both door actions use the same
    // spelling for the same door.
    WorldObjectActionsForwardSlashes(door);
    SignUpForEntities();
}

void Action_CloseDoor::Fire(unsigned target, bool refire)
{
    // The value kept here ends up in the message that ApplyToEntities sends, so it has to be in
    // place before the base class is called.
    if (WorldObjectActionsDoorReFire(refire, canReFire))
        reFiring = refire;
    TriggerEntityAction::Fire(target, refire);
}

bool Action_CloseDoor::ReadyToApply()
{
    // The door must be present on this machine even though only a message is sent, since the
    // message needs its object id.
    return !door.empty() && WorldObjectActionsLatest<FixedItemDoorBase>(GetEntityIds(0)) != nullptr;
}

void Action_CloseDoor::ApplyToEntities()
{
    // Every machine asks; the deciding one closes, once per door unless this
    // action always closes.
    const FixedItemDoorBase* gate = WorldObjectActionsLatest<FixedItemDoorBase>(GetEntityIds(0));
    // Kind 10 carries the action in a, the door in b and a first-firing mark in c. Action 12
    // firing for the first time on door 340 sends 12, 340 and 1; a repeat sends 12, 340 and 0. The
    // setting bAlwaysClose is not part of the message.
    QuestNetMsg message(10, 0, WorldObjectActionsLocalPlayer());
    message.a = GetId();
    message.b = gate->GetObjectId();
    message.c = reFiring ? 0u : 1u;
    WorldObjectActionsSend(message);
}

// ---- Locks ----

namespace {

// The accessory objects a proxy of that name placed, when the entity is one.
bool WorldObjectActionsTakeAccessories(const std::string& name, const GameEvent_GenericEntityInitialUpdate& event,
                                       std::vector<uint32_t>& ids)
{
    // An empty name matches nothing, so an action whose record was left blank does not pick up
    // unnamed entities.
    if (name.empty() || !TriggerSameRecord(event.objectName, name))
        return false;
    const Proxy* proxy = ObjectManager::Get()->GetObject<Proxy>(event.objectId);
    if (proxy == nullptr)
        return false;
    std::vector<uint32_t> accessories;
    proxy->GetAccessoryObjects(accessories);
    for (uint32_t id : accessories) {
        // Ids already known are not added twice: 3 and 5 joined by 5 and 8 give 3, 5, 8.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    // True means that a proxy of that name was found, even when it placed no accessories and the
    // list has not grown.
    return true;
}

bool WorldObjectActionsTakeAccessories(const std::string& name, const QuestNetMsg_ProxySpawn& message,
                                       std::vector<uint32_t>& ids)
{
    if (name.empty() || !TriggerSameRecord(message.proxyName, name))
        return false;
    // The message's list replaces the earlier one instead of being merged into it: 3 and 5
    // followed by a message with 5 and 8 leaves 5 and 8.
    ids = message.accessoryObjects;
    return true;
}

void WorldObjectActionsLock(const std::vector<uint32_t>& fixedItems, const std::vector<uint32_t>& accessories,
                            bool locked)
{
    if (gGameEngine == nullptr)
        return;
    for (uint32_t id : fixedItems)
        gGameEngine->QuestCommandLockFixedItem(id, locked);
    for (uint32_t id : accessories) {
        // The same object can be in both lists, once through its own spawn and once through its
        // proxy. Skipping it here sends one command per object: fixed items 3 and 5 with
        // accessories 5 and 8 give commands for 3, 5 and 8.
        if (std::find(fixedItems.begin(), fixedItems.end(), id) == fixedItems.end())
            gGameEngine->QuestCommandLockFixedItem(id, locked);
    }
}

} // namespace

Action_LockFixedItem::Action_LockFixedItem() : Action_LockFixedItem(kWorldObjectActionsPrototypeId) {}

Action_LockFixedItem::Action_LockFixedItem(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // The ids come from fixed items and from proxies' accessories alike; an
    // id that is not there yet is the receiving side's to skip.
    Bind(&fixedItem, false);
    SetListens(false, true);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_LockFixedItem");
}

void Action_LockFixedItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fixedItem", fixedItem);
    SignUpForEntities();
}

void Action_LockFixedItem::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    // Accessory ids are kept in their own list, apart from those behind GetEntityIds. They are
    // stored before Apply is called, so that ReadyToApply can count them.
    if (WorldObjectActionsTakeAccessories(fixedItem, event, accessoryIds))
        Apply();
}

void Action_LockFixedItem::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    if (WorldObjectActionsTakeAccessories(fixedItem, message, accessoryIds))
        Apply();
}

// Either source is enough. Unlike the door actions, this looks only at whether there are ids, not
// at whether their objects exist here.
bool Action_LockFixedItem::ReadyToApply() { return !GetEntityIds(0).empty() || !accessoryIds.empty(); }

void Action_LockFixedItem::ApplyToEntities() { WorldObjectActionsLock(GetEntityIds(0), accessoryIds, true); }

Action_UnlockFixedItem::Action_UnlockFixedItem() : Action_UnlockFixedItem(kWorldObjectActionsPrototypeId) {}

Action_UnlockFixedItem::Action_UnlockFixedItem(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&fixedItem, false);
    SetListens(false, true);
    // Unlocking can be set to re-fire through canReFire; the lock action has no such setting.
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_UnlockFixedItem");
}

void Action_UnlockFixedItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fixedItem", fixedItem);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

void Action_UnlockFixedItem::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    // Works as in the lock action: a matching proxy adds its accessories, and only then is Apply
    // called. Entities of other names change nothing.
    if (WorldObjectActionsTakeAccessories(fixedItem, event, accessoryIds))
        Apply();
}

void Action_UnlockFixedItem::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    if (WorldObjectActionsTakeAccessories(fixedItem, message, accessoryIds))
        Apply();
}

bool Action_UnlockFixedItem::ReadyToApply() { return !GetEntityIds(0).empty() || !accessoryIds.empty(); }

// Shares the helper with locking and differs only in the flag, so both reach the same set of
// objects.
void Action_UnlockFixedItem::ApplyToEntities() { WorldObjectActionsLock(GetEntityIds(0), accessoryIds, false); }

// ---- Grid entrances and chests ----

Action_OpenDynGridEntrance::Action_OpenDynGridEntrance()
    : Action_OpenDynGridEntrance(kWorldObjectActionsPrototypeId)
{}

Action_OpenDynGridEntrance::Action_OpenDynGridEntrance(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&dynGridEntranceName, true);
    SetListens(false, true);
    SetReFireKey(&canReFire);
    HookSpawnEvent<GameEvent_DynGridEntranceSpawn>(kDynGridEntranceSpawnEventId, "Action_OpenDynGridEntrance");
}

void Action_OpenDynGridEntrance::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("dynGridEntranceName", dynGridEntranceName);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

void Action_OpenDynGridEntrance::ApplyToEntities()
{
    // This class has no ReadyToApply of its own, so the list is tested here; back() on an empty
    // vector is undefined. Only the latest id is used, and it goes to the game engine without a
    // check that the object exists.
    if (gGameEngine != nullptr && !GetEntityIds(0).empty())
        gGameEngine->QuestCommandOpenDynGridEntrance(GetEntityIds(0).back(), true);
}

Action_DispenseItemFromChest::Action_DispenseItemFromChest()
    : Action_DispenseItemFromChest(kWorldObjectActionsPrototypeId)
{}

Action_DispenseItemFromChest::Action_DispenseItemFromChest(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    Bind(&chest, true);
    SetListens(false, false);
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_DispenseItemFromChest");
}

void Action_DispenseItemFromChest::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("chest", chest);
    // One record per difficulty, in the order 0, 1, 2; WorldObjectActionsDifficulty supplies the
    // index.
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    SignUpForEntities();
}

bool Action_DispenseItemFromChest::ReadyToApply()
{
    // Accepts a fixed item of whatever kind, not just a door. ApplyToEntities relies on this, as
    // it calls through the pointer it finds without a test.
    return WorldObjectActionsLatest<FixedItem>(GetEntityIds(0)) != nullptr;
}

void Action_DispenseItemFromChest::ApplyToEntities()
{
    ItemReplicaInfo reward;
    // Only the base name is set, and the other fields keep their defaults. On difficulty 1 the
    // chest gets item[1].
    reward.baseName = item[WorldObjectActionsDifficulty()];
    WorldObjectActionsLatest<FixedItem>(GetEntityIds(0))->SetDropPerPartyMemberItem(reward);
}

// ---- Spawning ----

Action_SpawnEntityAtLocation::Action_SpawnEntityAtLocation()
    : Action_SpawnEntityAtLocation(kWorldObjectActionsPrototypeId)
{}

Action_SpawnEntityAtLocation::Action_SpawnEntityAtLocation(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    // Networked, the server finds the location itself; alone, the action
    // waits for it.
    Bind(&location, false);
    SetListens(false, true);
}

void Action_SpawnEntityAtLocation::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("entity", entity);
    stream->StreamPropertyEx("location", location);
    SignUpForEntities();
}

bool Action_SpawnEntityAtLocation::ReadyToApply()
{
    // Comes before the look at the ids, because the networked branch of ApplyToEntities only sends
    // a message and needs no location on this machine.
    if (TriggerIsNetworked())
        return true;
    return !GetEntityIds(0).empty();
}

void Action_SpawnEntityAtLocation::ApplyToEntities()
{
    if (TriggerIsNetworked()) {
        const Trigger* trigger = GetParent();
        const uint32_t me = WorldObjectActionsLocalPlayer();
        // Without a game or a party manager this stays null, and then no request goes out.
        const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr;
        // One machine of a party asks, so the party gets one entity.
        const bool asks = parties != nullptr && (parties->IsPartyLeader(me) || parties->IsNotInParty(me));
        if (trigger != nullptr && trigger->CanSpawn() && asks) {
            // Kind 8 carries the action in a and, in b, 1 for a ratchet trigger or 0 for another.
            // Action 12 on a ratchet sends 12 and 1.
            QuestNetMsg message(8, 0, me);
            message.a = GetId();
            message.b = trigger->IsRatchet() ? 1u : 0u;
            WorldObjectActionsSend(message);
        }
        // Left even when nothing was sent, so a networked machine does not go on to create an
        // entity of its own below.
        return;
    }
    const Entity* place = nullptr;
    // Readiness only promised an id, not a living object, so the newest id that still has an
    // entity is searched for. If there is none, place stays null and nothing is created. Both ends
    // of the loop must come from the same list, so GetEntityIds has to return a reference.
    for (auto it = GetEntityIds(0).rbegin(); it != GetEntityIds(0).rend() && place == nullptr; ++it)
        place = ObjectManager::Get()->GetObject<Entity>(*it);
    if (place != nullptr && gGameEngine != nullptr)
        gGameEngine->CreateEntity(place->GetCoords(), entity);
}

// ---- Proxies ----

namespace {

// The proxy's own id; a proxy placing creatures names them through the
// frame's lists as well.
bool WorldObjectActionsProxyNamed(const std::string& name, const GameEvent_GenericEntityInitialUpdate& event,
                                  uint32_t& proxyId)
{
    if (name.empty() || !TriggerSameRecord(event.objectName, name))
        return false;
    // The id is stored only when the object really is a proxy; otherwise proxyId keeps its earlier
    // value. The result is true in both cases, as it speaks for the name alone.
    if (ObjectManager::Get()->GetObject<Proxy>(event.objectId) != nullptr)
        proxyId = event.objectId;
    return true;
}

} // namespace

Action_DisableProxy::Action_DisableProxy() : Action_DisableProxy(kWorldObjectActionsPrototypeId) {}

Action_DisableProxy::Action_DisableProxy(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&proxy, false);
    SetListens(false, true);
}

void Action_DisableProxy::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("proxy", proxy);
    SignUpForEntities();
}

void Action_DisableProxy::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    // Noted before the base class sees the event, so that proxyId is already set if handling the
    // event leads to ReadyToApply.
    WorldObjectActionsProxyNamed(proxy, event, proxyId);
    TriggerEntityAction::OnGenericEntityInitialUpdate(event);
}

void Action_DisableProxy::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    // A network announcement leaves proxyId alone and only records that the proxy exists
    // somewhere, which is enough for a machine that does not hold it.
    if (!proxy.empty() && TriggerSameRecord(message.proxyName, proxy))
        proxyAnnounced = true;
    TriggerEntityAction::OnGenericEntityInitialUpdate_Net(message);
}

bool Action_DisableProxy::ReadyToApply()
{
    // Either an announcement or a proxy object on this machine ends the wait.
    return proxyAnnounced || ObjectManager::Get()->GetObject<Proxy>(proxyId) != nullptr;
}

void Action_DisableProxy::ApplyToEntities()
{
    // The proxy belongs to the deciding machine; a client only stops waiting.
    if (!TriggerIsServerOrSingle())
        return;
    // Looked up again and tested, because readiness may rest on the announcement alone, with no
    // proxy object on this machine.
    if (Proxy* spawner = ObjectManager::Get()->GetObject<Proxy>(proxyId))
        spawner->Disable();
}

Action_RunDelayedProxy::Action_RunDelayedProxy() : Action_RunDelayedProxy(kWorldObjectActionsPrototypeId) {}

Action_RunDelayedProxy::Action_RunDelayedProxy(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&proxy, false);
    SetListens(false, true);
}

void Action_RunDelayedProxy::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("proxy", proxy);
    SignUpForEntities();
}

void Action_RunDelayedProxy::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    // As in the disabling action, the proxy's id is stored first and the base class gets the event
    // afterwards.
    WorldObjectActionsProxyNamed(proxy, event, proxyId);
    TriggerEntityAction::OnGenericEntityInitialUpdate(event);
}

void Action_RunDelayedProxy::OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message)
{
    if (!proxy.empty() && TriggerSameRecord(message.proxyName, proxy))
        proxyAnnounced = true;
    TriggerEntityAction::OnGenericEntityInitialUpdate_Net(message);
}

bool Action_RunDelayedProxy::ReadyToApply()
{
    // A client hands the firing to the server at once.
    if (TriggerIsNetworkClient())
        return true;
    // The server or a lone machine must have the proxy itself, since ApplyToEntities calls
    // DelayedRun on it without a test.
    return ObjectManager::Get()->GetObject<Proxy>(proxyId) != nullptr;
}

void Action_RunDelayedProxy::ApplyToEntities()
{
    if (TriggerIsNetworkClient()) {
        // Kind 9 names only the action, in a; the proxy is not mentioned, as the client may not
        // have it. For the same reason the return below matters: the last line would otherwise use
        // a proxy that ReadyToApply never looked for on a client.
        QuestNetMsg message(9, 0, WorldObjectActionsLocalPlayer());
        message.a = GetId();
        WorldObjectActionsSend(message);
        return;
    }
    ObjectManager::Get()->GetObject<Proxy>(proxyId)->DelayedRun();
}

// ---- Descriptions ----

const char* Action_OpenDoor::GetDescription() const
{
    // Shared by all objects of this class, so the text of one action is overwritten when another
    // is described. A door "doors/gate01.dbr" gives "Open door {Bgate01}".
    static std::string buffer;
    return TriggerKeepText(buffer, "Open door {B" + TriggerShortNameOrEmpty(door) + "}");
}

const char* Action_CloseDoor::GetDescription() const
{
    static std::string buffer;
    // The suffix stands outside the braces: "Close door {Bgate01} ALWAYS CLOSE".
    return TriggerKeepText(buffer, "Close door {B" + TriggerShortNameOrEmpty(door) + "}" +
                                                  (bAlwaysClose ? " ALWAYS CLOSE" : ""));
}

const char* Action_LockFixedItem::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Lock Fixed Item {B" + TriggerShortNameOrEmpty(fixedItem) + "}");
}

const char* Action_UnlockFixedItem::GetDescription() const
{
    static std::string buffer;
    // Two marked parts, the name and the re-fire setting: "Unlock Fixed Item {Bgate01} and {BDon't
    // Refire}".
    return TriggerKeepText(buffer, "Unlock Fixed Item {B" + TriggerShortNameOrEmpty(fixedItem) + "} and {B" +
                                                  WorldObjectActionsReFire(canReFire) + "}");
}

const char* Action_OpenDynGridEntrance::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Open Dynamic Grid Entrance <Portal> {B" +
                                                  TriggerShortNameOrEmpty(dynGridEntranceName) + "} and {B" +
                                                  WorldObjectActionsReFire(canReFire) + "}");
}

const char* Action_DispenseItemFromChest::GetDescription() const
{
    static std::string buffer;
    // All three difficulties are listed whatever the current one is, and an unset slot shows as
    // "[empty]": "Dispense Item {Bsword,[empty],ring} From Chest {Bchest01}".
    return TriggerKeepText(buffer, "Dispense Item {B" + TriggerShortNameOrEmpty(item[0]) + "," +
                                                  TriggerShortNameOrEmpty(item[1]) + "," +
                                                  TriggerShortNameOrEmpty(item[2]) + "} From Chest {B" +
                                                  TriggerShortNameOrEmpty(chest) + "}");
}

const char* Action_SpawnEntityAtLocation::GetDescription() const
{
    static std::string buffer;
    // Both names go through the same shortening, so a missing entity or location is visible in the
    // text as "[empty]".
    return TriggerKeepText(buffer, "Spawn {B" + TriggerShortNameOrEmpty(entity) + "} At {B" +
                                                  TriggerShortNameOrEmpty(location) + "}");
}

const char* Action_DisableProxy::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Disable proxy {B" + TriggerShortNameOrEmpty(proxy) + "}");
}

const char* Action_RunDelayedProxy::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Run delayed proxy {B" + TriggerShortNameOrEmpty(proxy) + "}");
}

} // namespace GAME

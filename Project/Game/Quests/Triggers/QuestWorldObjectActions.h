/*
 * Declares the quest actions that act on named world objects, each built on TriggerEntityAction.
 * SerializeChildProperties streams an action's names, Fire marks it pending, and the base's Apply
 * calls ReadyToApply and then ApplyToEntities once the required objects exist, either at once or
 * when a later entity update names them. Classes that need other ids than the base collects
 * replace the entity-update handlers, and the door actions replace Fire because they must know
 * whether a firing is a repeat. Names have to be set before the base signs them up with the
 * routing tables.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Quests/Triggers/TriggerEntityAction.h"

namespace GAME {

// What a trigger does to the world's fixed objects: doors, locks,
// entrances, chests, spawned entities and proxies. Each waits until its
// object is in the world.

class Action_OpenDoor : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_OpenDoor)

public:
    explicit Action_OpenDoor(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_OpenDoor"; }
    const char* GetDescription() const override;
    // Answers for the class as a whole and does not look at the canReFire member. That member is a
    // separate key held per action, the kind of flag the base reads through SetReFireKey: while it
    // is false, a re-fire does not set the pending flag.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    // The base passes no arguments on to ApplyToEntities, so a repeat has to be remembered in
    // reFiring. It must be set before the base's Fire is called, because that call may apply the
    // action at once.
    void Fire(unsigned target, bool refire) override;

    const std::string& GetDoor() const { return door; }
    // The base keeps a bound name by pointer but signs up its text only once, in
    // SignUpForEntities. A name changed after that is compared with new updates, yet the routing
    // tables and the ids already found still belong to the old one.
    void SetDoor(const std::string& value) { door = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OpenDoor();
    // Asked only after every required name has a living object. False leaves the action pending,
    // and the base tries again at the next matching entity update or firing.
    bool ReadyToApply() override;
    // May run inside Fire or much later from an entity update, so anything it needs from the
    // firing must have been stored; the base keeps the target for GetFiringTarget.
    void ApplyToEntities() override;

private:
    std::string door;
    bool canReFire = true;
    // The firing being applied repeats one from before a load: silent.
    bool reFiring = false;
};

// Has the same shape as Action_OpenDoor, with one more key, bAlwaysClose. The two share no code
// beyond TriggerEntityAction, so a change to how one handles waiting or repeats does not reach the
// other.
class Action_CloseDoor : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_CloseDoor)

public:
    explicit Action_CloseDoor(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_CloseDoor"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetDoor() const { return door; }
    void SetDoor(const std::string& value) { door = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }
    bool GetAlwaysClose() const { return bAlwaysClose; }
    void SetAlwaysClose(bool value) { bAlwaysClose = value; }

protected:
    Action_CloseDoor();
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string door;
    bool canReFire = true;
    bool bAlwaysClose = false;
    // The firing being applied repeats one from before a load: silent.
    bool reFiring = false;
};

class Action_LockFixedItem : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_LockFixedItem)

public:
    explicit Action_LockFixedItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LockFixedItem"; }
    const char* GetDescription() const override;
    // With no re-fire there is no canReFire key either. A lock still waiting for its object is
    // carried through a save by the base's isPendingFire flag, as long as SetPendingFireSaved is
    // left on.
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    // The base version files a proxy's primary objects under the name, or the entity's own id if
    // there are none; accessories are not among them. An override that skips the base must still
    // fill the ids of a required name, or Apply never gets past it.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetFixedItem() const { return fixedItem; }
    void SetFixedItem(const std::string& value) { fixedItem = value; }

protected:
    Action_LockFixedItem();
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string fixedItem;
    // The accessory objects of a proxy of that name.
    std::vector<uint32_t> accessoryIds;
};

// The counterpart of Action_LockFixedItem with the same id handling, but it can be re-fired and
// therefore carries a canReFire key.
class Action_UnlockFixedItem : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_UnlockFixedItem)

public:
    explicit Action_UnlockFixedItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UnlockFixedItem"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    // Recording ids is not enough: the base retries a waiting action only from its update handlers
    // and from Fire, so an override has to lead to Apply as well.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetFixedItem() const { return fixedItem; }
    void SetFixedItem(const std::string& value) { fixedItem = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_UnlockFixedItem();
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string fixedItem;
    bool canReFire = true;
    // The accessory objects of a proxy of that name.
    std::vector<uint32_t> accessoryIds;
};

class Action_OpenDynGridEntrance : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_OpenDynGridEntrance)

public:
    explicit Action_OpenDynGridEntrance(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_OpenDynGridEntrance"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    // It signs up under its name, but entities tell it nothing.
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate&) override {}
    // With both generic handlers empty, these updates add no ids. A binding marked required would
    // therefore hold the action back, since Apply wants a living object for each required name.
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn&) override {}

    const std::string& GetDynGridEntranceName() const { return dynGridEntranceName; }
    void SetDynGridEntranceName(const std::string& value) { dynGridEntranceName = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OpenDynGridEntrance();
    // There is no ReadyToApply here, so the base's answer of true stands. A "not yet" can still be
    // reported from inside this method by calling StayPending.
    void ApplyToEntities() override;

private:
    std::string dynGridEntranceName;
    bool canReFire = true;
};

class Action_DispenseItemFromChest : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DispenseItemFromChest)

public:
    explicit Action_DispenseItemFromChest(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DispenseItemFromChest"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetChest() const { return chest; }
    void SetChest(const std::string& value) { chest = value; }
    // Index 0 is normal, 1 is epic and 2 is legendary. These accessors fix that order, so code
    // that picks an entry by number has to keep to it.
    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }

protected:
    Action_DispenseItemFromChest();
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string chest;
    std::string item[3];
};

// Holds two names, what to spawn and where. GetEntityIds goes by the order of the Bind calls, so
// swapping those calls would swap the meaning of the indices.
class Action_SpawnEntityAtLocation : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_SpawnEntityAtLocation)

public:
    explicit Action_SpawnEntityAtLocation(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SpawnEntityAtLocation"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetEntity() const { return entity; }
    void SetEntity(const std::string& value) { entity = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }

protected:
    Action_SpawnEntityAtLocation();
    bool ReadyToApply() override;
    // Apply clears the pending flag after this returns, unless StayPending was called, so a later
    // entity update does not spawn a second time for the same firing.
    void ApplyToEntities() override;

private:
    std::string entity;
    std::string location;
};

// Needs the proxy object itself. The base handlers would file the creatures it placed, so both are
// replaced and the proxy's own id goes into proxyId, where 0 means not found yet.
class Action_DisableProxy : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DisableProxy)

public:
    explicit Action_DisableProxy(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DisableProxy"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetProxy() const { return proxy; }
    void SetProxy(const std::string& value) { proxy = value; }

protected:
    Action_DisableProxy();
    // The base checks only the ids of its bindings. Conditions on proxyId or proxyAnnounced belong
    // here, where false keeps the action waiting.
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string proxy;
    // The proxy itself, not the creatures it placed.
    uint32_t proxyId = 0;
    // A client hears of the proxy only through the server's message.
    bool proxyAnnounced = false;
};

// Keeps the same proxy state as Action_DisableProxy but does not re-fire, so after a load only a
// saved pending flag can still make it act.
class Action_RunDelayedProxy : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_RunDelayedProxy)

public:
    explicit Action_RunDelayedProxy(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_RunDelayedProxy"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetProxy() const { return proxy; }
    void SetProxy(const std::string& value) { proxy = value; }

protected:
    Action_RunDelayedProxy();
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string proxy;
    // The proxy itself, not the creatures it placed.
    uint32_t proxyId = 0;
    // A client hears of the proxy only through the server's message.
    bool proxyAnnounced = false;
};

} // namespace GAME

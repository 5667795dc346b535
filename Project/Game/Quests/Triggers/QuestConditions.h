/*
 * Turns happenings in the game world into yes or no tests that a quest trigger can wait on. One
 * group is driven by events: a hook member, a listener base or the routed HandleEvent brings the
 * event to an On method, and the keys read through SerializeChildProperties say which record,
 * token or tag is meant. The other group overrides IsSatisfied and answers when it is called.
 * Conditions about volumes or named characters also keep lists of runtime ids, because their keys
 * name records while running objects are known by id. Changing such a key through its setter does
 * not rebuild the list.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Quests/Triggers/QuestListeners.h"
#include "Game/Quests/Triggers/TriggerSupport.h"

namespace GAME {

// Forward declarations are enough because this header uses these events only as reference
// parameters and template arguments. Code that reads an event's fields needs its full definition.
// The event types that the listener bases pass, such as GameEvent_CreatureDeath, come from the
// included headers instead.
struct GameEvent_AnimationCompleted;
struct GameEvent_ConversationBegin;
struct GameEvent_EnterBoundingVolume;
struct GameEvent_ExitBoundingVolume;
struct GameEvent_FixedItemUse;
struct GameEvent_GenericEntityDestroy;
struct GameEvent_GenericEntitySpawn;
struct GameEvent_GotToken;
struct GameEvent_ItemAdd;
struct GameEvent_MoveCompleted;
struct GameEvent_PreRun;
struct GameEvent_QuestComplete;

// The conditions quest designers combine. Each is made by the factory under
// its class name with its id and no trigger yet, reads its keys from the
// quest file, and tells its trigger when the world made it true. Those with
// engine event hooks hear their events for as long as they live.

// Bounding volumes a quest tracks by record: their ids come and go with the
// volumes' spawn and destroy events, until the trigger has fired.
class TriggerVolumeList
{
public:
    // The list stores neither the wanted record nor the trigger's state, so the owner passes both
    // on every call. The two strings have the same type, so swapping the wanted record and the
    // volume's own name still compiles.
    void OnSpawn(const std::string& volumeRecord, const std::string& name, uint32_t id, bool fired);
    void OnDestroy(const std::string& volumeRecord, const std::string& name, uint32_t id, bool fired);
    bool Contains(uint32_t id) const;
    // This is the live list, not a copy. A later spawn or destroy event can change it and
    // invalidate iterators, so copy it before doing anything that may add or remove volumes.
    const std::vector<uint32_t>& GetIds() const { return ids; }

private:
    std::vector<uint32_t> ids;
};

// Two independent matches meet here: the volume, tracked through the spawn and destroy hooks, and
// the entity, followed through the creature listener. Entering has no hook member because that
// event is routed through HandleEvent; adding a hook for it would open a second path for the same
// event.
class Condition_EnterVolume : public TriggerCondition, public CreatureInitialUpdateListener
{
    GAME_DECLARE_CLASS(Condition_EnterVolume)

public:
    // The parent defaults to null because the trigger is attached later, so an event can arrive
    // while there is no trigger to tell. Since one argument is enough to call this, explicit keeps
    // a bare number from converting into a condition.
    explicit Condition_EnterVolume(unsigned id, Trigger* parent = nullptr);
    // Declared here and defined elsewhere, so that the hooks are destroyed where the event types
    // can be complete. The declared destructor also suppresses the implicit move, and the
    // unique_ptr members delete the implicit copy, so a condition stays at one address for its
    // whole life.
    ~Condition_EnterVolume() override;
    // The factory finds a condition under its class name, so this text has to change together with
    // the class name and with the quest files that use it.
    const char* GetNameOfClass() const override { return "Condition_EnterVolume"; }
    const char* GetDescription() const override;
    // The repository hands the routed entering of a volume (event 36) here.
    void HandleEvent(const GameEvent* event) override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event);
    void OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event);
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    // Takes the concrete event type, while HandleEvent receives only a GameEvent pointer, so the
    // routed event must really be of this type before it is cast and passed on.
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);

    const std::string& GetVolumeRecord() const { return volumeRecord; }
    // Replaces the key only. Ids already in the volume list were collected under the previous
    // record and stay there: with two volumes tracked for the old record, GetVolumes still returns
    // those two after this call.
    void SetVolumeRecord(const std::string& value) { volumeRecord = value; }
    const std::string& GetEntityRecord() const { return entityRecord; }
    void SetEntityRecord(const std::string& value) { entityRecord = value; }
    const std::vector<uint32_t>& GetVolumes() const { return volumes.GetIds(); }
    uint32_t GetTrackedEntity() const { return trackedEntity; }

protected:
    // Builds a condition without an id or parent. It is protected, so ordinary callers have to use
    // the public constructor and supply an id.
    Condition_EnterVolume();

private:
    // Whichever constructor runs, the hooks have to end up in place, because the condition must
    // hear its events for its whole life.
    void Hook();

    std::string volumeRecord;
    std::string entityRecord;
    TriggerVolumeList volumes;
    // Holds a single id, unlike the volume list, and starts at 0.
    uint32_t trackedEntity = 0;
    // The hooks are declared after the data their handlers use. Members are destroyed in reverse
    // order, so the hooks go first and the records and ids still exist while they do. Keep new
    // data members above them.
    std::unique_ptr<TriggerEventHook<Condition_EnterVolume, GameEvent_GenericEntitySpawn>> spawnHook;
    std::unique_ptr<TriggerEventHook<Condition_EnterVolume, GameEvent_GenericEntityDestroy>> destroyHook;
};

// Tracks volumes in the same way as Condition_EnterVolume but has no entity key, so the quest file
// names only the volume. The exit event comes through a hook of its own rather than through
// HandleEvent.
class Condition_ExitVolume : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_ExitVolume)

public:
    explicit Condition_ExitVolume(unsigned id, Trigger* parent = nullptr);
    ~Condition_ExitVolume() override;
    const char* GetNameOfClass() const override { return "Condition_ExitVolume"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event);
    void OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event);
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event);

    const std::string& GetVolumeRecord() const { return volumeRecord; }
    void SetVolumeRecord(const std::string& value) { volumeRecord = value; }
    const std::vector<uint32_t>& GetVolumes() const { return volumes.GetIds(); }

protected:
    Condition_ExitVolume();

private:
    // Three hooks have to be in place here: spawn and destroy keep the id list current, and exit
    // is tested against it. Without the first two, the list would have no ids to compare an exit
    // with.
    void Hook();

    std::string volumeRecord;
    TriggerVolumeList volumes;
    std::unique_ptr<TriggerEventHook<Condition_ExitVolume, GameEvent_GenericEntitySpawn>> spawnHook;
    std::unique_ptr<TriggerEventHook<Condition_ExitVolume, GameEvent_GenericEntityDestroy>> destroyHook;
    std::unique_ptr<TriggerEventHook<Condition_ExitVolume, GameEvent_ExitBoundingVolume>> exitHook;
};

// Whether a kill heard on this machine counts for it, and the kill message
// the server sends to every machine.
bool TriggerKillCounts(uint32_t killer, int messageKind, uint32_t conditionId, uint32_t a, uint32_t b, uint32_t c);

// Deaths arrive through the listener base, so there is no hook member and no destructor to
// declare.
class Condition_KillCreature : public TriggerCondition, public CreatureDeathListener
{
    GAME_DECLARE_CLASS(Condition_KillCreature)

public:
    explicit Condition_KillCreature(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_KillCreature"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // Needs only ids, not a death event, so a kill can also be credited by code that has no event
    // object at hand. Both ids are plain unsigned values, so a swapped killer and creature would
    // compile unnoticed.
    void Satisfy(unsigned killer, unsigned creature, bool broadcast);

    const std::string& GetCreatureRecord() const { return creatureRecord; }
    void SetCreatureRecord(const std::string& value) { creatureRecord = value; }

protected:
    Condition_KillCreature();

private:
    std::string creatureRecord;
};

// Keeps a running count, where Condition_KillCreature needs a single matching death. The count
// belongs to this condition, so two conditions on the same proxy count separately.
class Condition_KillAllCreaturesFromProxy : public TriggerCondition, public CreatureDeathListener
{
    GAME_DECLARE_CLASS(Condition_KillAllCreaturesFromProxy)

public:
    explicit Condition_KillAllCreaturesFromProxy(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_KillAllCreaturesFromProxy"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;
    // Unsatisfied also starts the count again.
    void SetSatisfied(bool value) override;

    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // Takes a total instead of the killer and creature ids used by the other kill conditions. The
    // total is signed and killCount is unsigned, so comparing them directly converts the total:
    // with a 32-bit int, -1 would become 4294967295.
    void Satisfy(int total, bool broadcast);

    const std::string& GetProxyRecord() const { return proxyRecord; }
    // Leaves killCount alone, so kills counted under the previous proxy still stand.
    // SetSatisfied(false) is what starts the count again.
    void SetProxyRecord(const std::string& value) { proxyRecord = value; }
    unsigned GetKillCount() const { return killCount; }

protected:
    Condition_KillAllCreaturesFromProxy();

private:
    std::string proxyRecord;
    unsigned killCount = 0;
};

// The number of kills needed comes from creatureCount, whereas the proxy condition has no such
// key.
class Condition_KillCreatureHerd : public TriggerCondition, public CreatureDeathListener
{
    GAME_DECLARE_CLASS(Condition_KillCreatureHerd)

public:
    explicit Condition_KillCreatureHerd(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_KillCreatureHerd"; }
    const char* GetDescription() const override;
    // Appends to or fills the caller's vector. It is const, so showing progress cannot change the
    // count. No other condition here overrides it.
    void GetQuestInformation(std::vector<std::string>& lines) const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    void Satisfy(unsigned killer, unsigned creature, bool broadcast);

    const std::string& GetCreatureRecord() const { return creatureRecord; }
    void SetCreatureRecord(const std::string& value) { creatureRecord = value; }
    const std::string& GetQuestWindowDisplay() const { return questWindowDisplay; }
    void SetQuestWindowDisplay(const std::string& value) { questWindowDisplay = value; }
    int GetCreatureCount() const { return creatureCount; }
    // Stores the target and nothing more: setting it to 3 after 4 counted kills leaves killCount
    // at 4, and no trigger is told by this call.
    void SetCreatureCount(int value) { creatureCount = value; }
    int GetKillCount() const { return killCount; }

protected:
    Condition_KillCreatureHerd();

private:
    std::string creatureRecord;
    std::string questWindowDisplay;
    int creatureCount = 0;
    // Progress rather than a key: it has a getter but no setter, so outside code can read it but
    // not assign it.
    int killCount = 0;
};

class Condition_UseFixedItem : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_UseFixedItem)

public:
    explicit Condition_UseFixedItem(unsigned id, Trigger* parent = nullptr);
    ~Condition_UseFixedItem() override;
    const char* GetNameOfClass() const override { return "Condition_UseFixedItem"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnFixedItemUse(const GameEvent_FixedItemUse& event);
    // The two flags are easy to mix up. The force flag is the third argument, so Satisfy(user,
    // true, false) passes true to the parameter named unused and leaves force false.
    void Satisfy(unsigned user, bool unused, bool force);

    const std::string& GetItemRecord() const { return itemRecord; }
    void SetItemRecord(const std::string& value) { itemRecord = value; }

protected:
    Condition_UseFixedItem();

private:
    std::string itemRecord;
    std::unique_ptr<TriggerEventHook<Condition_UseFixedItem, GameEvent_FixedItemUse>> useHook;
};

// Reacts to the event of an item being added. An item already carried before this condition
// existed sends it no event; Condition_CharacterHasItem is the one that answers on demand.
class Condition_PickupItem : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_PickupItem)

public:
    explicit Condition_PickupItem(unsigned id, Trigger* parent = nullptr);
    ~Condition_PickupItem() override;
    const char* GetNameOfClass() const override { return "Condition_PickupItem"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnItemAdd(const GameEvent_ItemAdd& event);

    const std::string& GetItemRecord() const { return itemRecord; }
    void SetItemRecord(const std::string& value) { itemRecord = value; }

protected:
    Condition_PickupItem();

private:
    std::string itemRecord;
    std::unique_ptr<TriggerEventHook<Condition_PickupItem, GameEvent_ItemAdd>> addHook;
};

class Condition_ConversationStart : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_ConversationStart)

public:
    explicit Condition_ConversationStart(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_ConversationStart"; }
    const char* GetDescription() const override;
    // The repository hands the routed conversation (event 20) here.
    void HandleEvent(const GameEvent* event) override;
    void SerializeChildProperties(IOStream* stream) override;

    // Receives the concrete event; HandleEvent sees only the GameEvent base, so the routed event's
    // real type must match.
    void OnConversationBegin(const GameEvent_ConversationBegin& event);
    // Has the same argument order as in Condition_UseFixedItem: the force flag comes last, after
    // the parameter named unused.
    void Satisfy(unsigned player, bool unused, bool force);

    const std::string& GetPersonRecord() const { return personRecord; }
    void SetPersonRecord(const std::string& value) { personRecord = value; }

protected:
    Condition_ConversationStart();

private:
    std::string personRecord;
};

// Asks about ownership when called, so it has no hook and does not depend on having heard the
// token being given. Condition_GotToken is the counterpart that listens for that moment.
class Condition_OwnsTriggerToken : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_OwnsTriggerToken)

public:
    explicit Condition_OwnsTriggerToken(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_OwnsTriggerToken"; }
    const char* GetDescription() const override;
    // The answer goes back through the caller's variable, since nothing is returned. Overriding
    // one overload hides the other IsSatisfied overloads of the base, and the using declaration
    // below makes them callable again.
    void IsSatisfied(bool& all) const override;
    using TriggerCondition::IsSatisfied;
    // The token comes as a raw pointer. Comparing a std::string with a const char pointer requires
    // a non-null, null-terminated string.
    bool ContainsToken(const char* token) const override;
    void RemoveTokenReferences(const char* token) override;
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    Condition_OwnsTriggerToken();

private:
    std::string tokenName;
};

// Hears tokens only while it lives. A token given before it was created raises no event for it,
// which is the practical difference from Condition_OwnsTriggerToken.
class Condition_GotToken : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_GotToken)

public:
    explicit Condition_GotToken(unsigned id, Trigger* parent = nullptr);
    ~Condition_GotToken() override;
    const char* GetNameOfClass() const override { return "Condition_GotToken"; }
    const char* GetDescription() const override;
    bool ContainsToken(const char* token) const override;
    void RemoveTokenReferences(const char* token) override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnGotToken(const GameEvent_GotToken& event);

    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    Condition_GotToken();

private:
    std::string tokenName;
    // Kept last so that it is destroyed before tokenName, which the handler's event is about.
    std::unique_ptr<TriggerEventHook<Condition_GotToken, GameEvent_GotToken>> tokenHook;
};

// Depends on the item being there at the time of the call, so the answer can differ between two
// calls if the inventory changes in between.
class Condition_CharacterHasItem : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_CharacterHasItem)

public:
    explicit Condition_CharacterHasItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_CharacterHasItem"; }
    const char* GetDescription() const override;
    void IsSatisfied(bool& all) const override;
    using TriggerCondition::IsSatisfied;
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetItemName() const { return itemName; }
    void SetItemName(const std::string& value) { itemName = value; }

protected:
    Condition_CharacterHasItem();

private:
    std::string itemName;
};

// Has no keys of its own and so does not override SerializeChildProperties. The condition must
// already exist when the pre-run event is sent, or it will not hear it.
class Condition_OnLevelLoad : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_OnLevelLoad)

public:
    explicit Condition_OnLevelLoad(unsigned id, Trigger* parent = nullptr);
    ~Condition_OnLevelLoad() override;
    const char* GetNameOfClass() const override { return "Condition_OnLevelLoad"; }
    const char* GetDescription() const override;

    void OnPreRun(const GameEvent_PreRun& event);

protected:
    Condition_OnLevelLoad();

private:
    std::unique_ptr<TriggerEventHook<Condition_OnLevelLoad, GameEvent_PreRun>> preRunHook;
};

// One quest waits for another here: questFile identifies the quest whose completion event is
// wanted.
class Condition_OnQuestComplete : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_OnQuestComplete)

public:
    explicit Condition_OnQuestComplete(unsigned id, Trigger* parent = nullptr);
    ~Condition_OnQuestComplete() override;
    const char* GetNameOfClass() const override { return "Condition_OnQuestComplete"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnQuestComplete(const GameEvent_QuestComplete& event);

    const std::string& GetQuestFile() const { return questFile; }
    void SetQuestFile(const std::string& value) { questFile = value; }

protected:
    Condition_OnQuestComplete();

private:
    std::string questFile;
    std::unique_ptr<TriggerEventHook<Condition_OnQuestComplete, GameEvent_QuestComplete>> completeHook;
};

// A scripted move or animation of a named character (or of what a proxy of
// that name placed) finished under an id tag.
class TriggerScriptedCompletion : public GenericEntityInitialUpdateListener
{
public:
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    // A second way in for the same kind of update, carrying a proxy spawn message instead of a
    // local event. Changes to how objects are tracked need to consider both overloads.
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetCharacterRecord() const { return characterRecord; }
    // Does not clear tracked, so objects recorded for the previous name remain in the list and can
    // still take part in a match.
    void SetCharacterRecord(const std::string& value) { characterRecord = value; }
    const std::string& GetIdTag() const { return idTag; }
    void SetIdTag(const std::string& value) { idTag = value; }
    // May include ids of objects that no longer exist, since existence is checked when matching.
    // Check each id before using it.
    const std::vector<uint32_t>& GetTracked() const { return tracked; }

protected:
    // Not virtual, and named differently from SerializeChildProperties, so it neither overrides
    // nor hides the method from TriggerCondition. A derived condition has to call it explicitly to
    // read the shared keys.
    void SerializeKeys(IOStream* stream);
    // The tag matches exactly, the character by record or as one of the
    // tracked objects that still exist.
    bool Matches(const std::string& tag, const std::string& character) const;

    std::string characterRecord;
    // Tag and character must both match. With the tag intro, a completion tagged intro2 is refused
    // even when it comes from the right character.
    std::string idTag;
    std::vector<uint32_t> tracked;
};

// Joins two separate bases: TriggerCondition supplies the link to the trigger, and
// TriggerScriptedCompletion supplies the keys, the tracked ids and the match. Only the event and
// its hook are particular to this class.
class Condition_MoveCompleted : public TriggerCondition, public TriggerScriptedCompletion
{
    GAME_DECLARE_CLASS(Condition_MoveCompleted)

public:
    explicit Condition_MoveCompleted(unsigned id, Trigger* parent = nullptr);
    ~Condition_MoveCompleted() override;
    const char* GetNameOfClass() const override { return "Condition_MoveCompleted"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnMoveCompleted(const GameEvent_MoveCompleted& event);

protected:
    Condition_MoveCompleted();

private:
    // As a member of the derived class, the hook is destroyed before the base that holds the keys
    // and tracked ids.
    std::unique_ptr<TriggerEventHook<Condition_MoveCompleted, GameEvent_MoveCompleted>> moveHook;
};

// Differs from Condition_MoveCompleted in the event it hears. A change to the matching rule
// belongs in the shared base, where it affects both.
class Condition_AnimationCompleted : public TriggerCondition, public TriggerScriptedCompletion
{
    GAME_DECLARE_CLASS(Condition_AnimationCompleted)

public:
    explicit Condition_AnimationCompleted(unsigned id, Trigger* parent = nullptr);
    ~Condition_AnimationCompleted() override;
    const char* GetNameOfClass() const override { return "Condition_AnimationCompleted"; }
    const char* GetDescription() const override;
    void SerializeChildProperties(IOStream* stream) override;

    void OnAnimationCompleted(const GameEvent_AnimationCompleted& event);

protected:
    Condition_AnimationCompleted();

private:
    std::unique_ptr<TriggerEventHook<Condition_AnimationCompleted, GameEvent_AnimationCompleted>> animationHook;
};

// Has no event method or hook: a counter change does not reach it by itself, and the answer comes
// from the IsSatisfied override.
class Condition_CounterState : public TriggerCondition
{
    GAME_DECLARE_CLASS(Condition_CounterState)

public:
    explicit Condition_CounterState(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_CounterState"; }
    const char* GetDescription() const override;
    void IsSatisfied(bool& all) const override;
    using TriggerCondition::IsSatisfied;
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetName() const { return counterName; }
    void SetName(const std::string& value) { counterName = value; }
    int GetMode() const { return mode; }
    // The parameter hides the member also called value, so the argument is what gets stored in
    // mode. SetValue names its parameter newValue for the same reason: there the member has to
    // stay reachable.
    void SetMode(int value) { mode = value; }
    int GetValue() const { return value; }
    void SetValue(int newValue) { value = newValue; }

protected:
    Condition_CounterState();

private:
    std::string counterName;
    int mode = 0;
    int value = 0;
};

// Combines both update listeners, so the monster can be picked up as a creature or through what a
// proxy placed. The test itself is still made in IsSatisfied; the listeners only supply the ids it
// needs.
class Condition_MonsterState : public TriggerCondition,
                               public CreatureInitialUpdateListener,
                               public GenericEntityInitialUpdateListener
{
    GAME_DECLARE_CLASS(Condition_MonsterState)

public:
    explicit Condition_MonsterState(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Condition_MonsterState"; }
    const char* GetDescription() const override;
    void IsSatisfied(bool& all) const override;
    using TriggerCondition::IsSatisfied;
    void SerializeChildProperties(IOStream* stream) override;

    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    const std::string& GetName() const { return monsterName; }
    // Changes the name only; ids tracked under the previous name stay in the list.
    void SetName(const std::string& value) { monsterName = value; }
    int GetType() const { return type; }
    // Stored without a range check, as is mode, unlike the value passed to SetValue.
    void SetType(int value) { type = value; }
    int GetMode() const { return mode; }
    void SetMode(int value) { mode = value; }
    // Can lie outside 0..100 when it came from the quest file: 150 read from there stays 150,
    // while SetValue(150) stores 100 and SetValue(-5) stores 0.
    int GetValue() const { return value; }
    // Kept within 0..100; the quest file's value is taken as it is.
    void SetValue(int newValue);
    const std::vector<uint32_t>& GetTracked() const { return tracked; }
    // The health or energy percentage the test compares (0 for a total of 0).
    int GetPercent() const;

protected:
    Condition_MonsterState();

private:
    std::string monsterName;
    int type = 0;
    int mode = 0;
    int value = 0;
    std::vector<uint32_t> tracked;
};

} // namespace GAME

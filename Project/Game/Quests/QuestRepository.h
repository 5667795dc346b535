#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Singleton.h"
#include "Game/Creatures/NpcQuestHooks.h"
#include "Game/Quests/QuestDeathRoutes.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

class IOStream;
class Quest;
class QuestSaveFiles;
class QuestStateSaveThread;
struct QuestStateSave;
class Trigger;
class TriggerAction;
class TriggerCondition;
struct GameEvent_CompleteQuestNow;
struct GameEvent_CreatureDeath;
struct GameEvent_CreatureInitialUpdate;
struct GameEvent_EnterBoundingVolume;
struct GameEvent_GenericEntityInitialUpdate;

// Game event 30: a quest reward was given. The repository records it and
// sends it again, handled, when a saved game is loaded.
constexpr uint32_t kRewardEventId = 30;
struct GameEvent_Reward : GameEvent
{
    GameEvent_Reward() : GameEvent(kRewardEventId) {}
    bool handled = false;
    Name quest;
    int region = 0;
    std::string locationTag;
    std::string titleTag;
    std::u16string text;
};

// Game event 48: the quests of the game were dropped.
constexpr uint32_t kQuestRepositoryResetEventId = 48;

// What conditions and actions wait for, by entity name.
class CreatureDeathListener
{
public:
    virtual void OnCreatureDeath(const GameEvent_CreatureDeath& event) = 0;

protected:
    virtual ~CreatureDeathListener() = default;
};

class CreatureInitialUpdateListener
{
public:
    virtual void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) = 0;

protected:
    virtual ~CreatureInitialUpdateListener() = default;
};

class GenericEntityInitialUpdateListener
{
public:
    virtual void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) = 0;
    // A proxy spawn announced by the server.
    virtual void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn&) {}

protected:
    virtual ~GenericEntityInitialUpdateListener() = default;
};

// Owns the quests of the running game and the quest counters, and saves and
// restores their run-time state.
//
// The saved state is one repository file ("Quest.zev" for the program: the
// fired-trigger records, the rewards and the counters, each a block) and one
// ".que" file per quest holding the CRC-32 of its quest file and the run-time
// state of its steps. A quest file edited since the save makes its state
// unusable: that quest starts afresh. Every file is replaced through the
// kill-safe writer, so an interrupted save leaves the old file or the new one.
class QuestRepository : public Singleton<QuestRepository>, public NpcQuestHooks
{
    friend class Singleton<QuestRepository>;

public:
    // A fired trigger, by quest, step index, trigger index and action target.
    struct FiredTrigger
    {
        Name questName;
        int stepIdx = 0;
        int triggerIdx = 0;
        unsigned target = 0;
        bool operator==(const FiredTrigger& other) const = default;
    };
    struct Reward
    {
        Name quest;
        int region = 0;
        std::string locationTag;
        std::string titleTag;
        std::u16string text;
    };
    // Bits of the Find queries: triggers not fired, fired; conditions not
    // satisfied, satisfied.
    enum FindFlags : unsigned {
        FindUnfired = 1,
        FindFired = 2,
        FindUnsatisfied = 4,
        FindSatisfied = 8,
    };

    // Drops every quest and everything that waits for one, the counters and
    // the dialog-window messages too, so a second game starts clean; the
    // debug flag stays. Sends game event 48.
    void Reset();
    // Reads every quest file the world lists, in order: a file listed twice
    // once, at most 256 quests (ids hold the index in one byte). A file that
    // does not open gets crc 0; one whose stream is not valid is skipped.
    bool Load();

    // The repository takes ownership; null is refused (false).
    bool AddQuest(Quest* quest);
    unsigned GetNumQuests() const { return static_cast<unsigned>(quests.size()); }
    // Null beyond the count.
    Quest* GetQuest(unsigned index) const;
    // The first quest with that title, or null.
    Quest* GetQuest(const std::string& title) const;
    // The first quest with that handle, or null.
    Quest* GetQuest(const Name& handle) const;
    // The action an id names, every byte checked; null for ids naming nothing.
    TriggerAction* FindActionById(unsigned actionId) const;

    // What an NPC asks of the quests' actions that light it and change its dialog.
    Action_IlluminateNpc* FindIlluminateNpcAction(unsigned actionId) const override;
    Action_UpdateNPCDialog* FindUpdateNpcDialogAction(unsigned actionId) const override;
    void Refire(Action_IlluminateNpc& action) override;
    void Refire(Action_UpdateNPCDialog& action) override;
    unsigned GetActionId(const Action_IlluminateNpc& action) const override;
    unsigned GetActionId(const Action_UpdateNPCDialog& action) const override;
    int GetIlluminationType(const Action_IlluminateNpc& action) const override;
    bool IsDeluminate(const Action_IlluminateNpc& action) const override;
    void SetDeluminate(Action_IlluminateNpc& action) override;
    void SetNoPrimaryDialog(Action_UpdateNPCDialog& action) override;

    // Firing actions: held while the dialog window is open for actions that
    // wait for it, delayed by their delay time, or fired at once.
    void FireAction(TriggerAction* action, unsigned target);
    // Closes the dialog window and fires what waited for it.
    void FlushDialogWindowActions();
    // Fires the delayed actions at once, whatever their time.
    void FlushDelayedActions();
    void SetDialogWindowOpen(bool open) override { dialogWindowOpen = open; }
    bool IsDialogWindowOpen() const { return dialogWindowOpen; }
    // The condition becomes satisfied when the time has run out.
    void AddTimeoutCondition(TriggerCondition* condition, float seconds);

    // Fired-trigger records: equal records are kept once.
    void AddTrigger(const Name& quest, int stepIdx, int triggerIdx, unsigned target);
    void ClearTriggers();
    std::vector<FiredTrigger> GetFiredTriggers() const;
    // The triggers polled every update.
    const std::vector<Trigger*>& GetActiveTriggers() const { return activeTriggers; }

    void AddActiveQuest(const Name& name);
    bool IsQuestActive(const Name& name) const;
    const std::vector<Name>& GetActiveQuestList() const { return activeQuestList; }

    void OnReward(const GameEvent_Reward& event);
    const std::vector<Reward>& GetRewards() const { return rewards; }

    // Routing by normalised entity name; a listener is kept once per name.
    // Conversation and volume conditions hear their event through
    // TriggerCondition::HandleEvent.
    void AddConversationStart(const std::string& npcName, TriggerCondition* condition);
    void AddCompleteQuestNow(const Name& quest, Quest* listener);
    void AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* listener);
    void AddEnterBoundingVolume(const std::string& name, TriggerCondition* condition);
    void AddGenericEntityInitialUpdate(const std::string& name, GenericEntityInitialUpdateListener* listener);
    void AddCreatureDeath(const std::string& name, CreatureDeathListener* listener);

    void OnConversationBegin(const GameEvent_ConversationBegin& event);
    void OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event);
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event);
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);

    // Creates the entity at the quest location of that name; when the
    // location is not there yet, waits for its initial update.
    void SpawnEntity(const std::string& entityRecord, const std::string& locationName, bool force);
    bool HasSpawnedEntity(const std::string& entityRecord, const std::string& locationName) const;
    void RegisterClosedDoor(const std::string& name);
    void UnregisterClosedDoor(const std::string& name);
    bool HasDoorClosed(const std::string& name) const;

    std::vector<TriggerCondition*> FindConditionsByType(const std::string& className, unsigned flags) const;
    std::vector<TriggerAction*> FindActionsByType(const std::string& className, unsigned flags) const;

    // Counters are created at 0 by any of these; a counter never set reads 0.
    void SetCounter(const std::string& name, int value);
    void AdjustCounter(const std::string& name, int delta);
    int GetCounter(const std::string& name);
    // (name, value) in name order.
    std::vector<std::pair<std::string, int>> GetCounterData() const;

    // The direction of StreamQuestProperties.
    enum ReadWrite { Read = 0, Write = 1 };

    // Writes the state files of the quests that changed and then the
    // repository file (folder + "/" + fileName), each written beside and
    // renamed over the old one (QuestSaveFiles). A dirty quest whose state
    // file would get the bytes it holds already is not written again. The state is copied under the quest lock on the calling
    // thread; threaded, the files are written by the save thread and true
    // only means they were handed over (WaitDone tells the outcome). A quest
    // whose file is not written stays dirty. False when a file could not be
    // written.
    bool SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded);
    // As SaveQuestState, but the repository file too is left alone when it
    // holds its bytes already: a save asked for when nothing changed writes
    // nothing.
    bool SaveChangedQuestState(const std::string& folder, const std::string& fileName, bool threaded);
    // The files the quest saves write through; the program's token file goes
    // through it too.
    QuestSaveFiles& GetSaveFiles() { return *saveFiles; }
    // Reads every quest's state file, then the repository file. Quests whose
    // file is missing or was written for another version of their quest file
    // start afresh (BadQuestState). True when the repository file was read.
    bool LoadQuestState(const std::string& folder, const std::string& fileName);
    // Returns once no threaded save is pending or running: true when every
    // threaded save since the previous call wrote all its files.
    bool WaitDone();
    // The per-quest files: all quests when reading, only dirty ones when
    // writing. False when a file could not be written.
    bool StreamQuestProperties(const std::string& folder, ReadWrite direction);
    // One quest state file's content on an open stream.
    void StreamQuestState(IOStream* stream, Quest* quest);
    // The repository file's content: fired triggers, rewards and counters.
    void StreamProperties(IOStream* stream);
    // A quest whose saved state cannot be used: dirty, its records dropped
    // while the repository file is read, game event 40 with its flag set.
    void BadQuestState(Quest* quest);
    const std::vector<Name>& GetBadQuests() const { return badQuests; }
    // folder + "/%08x%08x%08x%08x.que" from the handle's digest words.
    static std::string GetQuestStatePath(const std::string& folder, const Name& handle);

    // The per-frame quest update: polls the active triggers, releases the
    // dialog-window actions when the window is closed, runs the delayed
    // actions and the timeout conditions.
    void Update(int milliseconds);
    // Play begins after a load: the fired triggers of the loaded state fire
    // again (actions that may, without delay or dialog wait), the recorded
    // rewards are announced as handled, and the animation conditions whose
    // animation was already played are met.
    void FireTriggers();
    void SimulateRewards();
    void FindZombieAnimationCompleteConditions();
    // Quest messages between machines (see QuestNetMsg). Sending goes through
    // the game engine's quest packet; a kind-0 message first registers its
    // condition here.
    void SendNetMsg(const QuestNetMsg* message, uint32_t receiver);
    // A copy waits until the dialog window has closed.
    void SendDialogWindowNetMsg(const QuestNetMsg* message, uint32_t receiver);
    // Words that arrived from the machine whose player is packetSender (the
    // transport has checked that the sending host owns that player). Claims
    // are checked before anything is applied: a vector that is not one whole
    // message, an id naming no element of the right class, kinds 1, 2, 5 and
    // 6 from anyone but the deciding machine, and the other kinds when their
    // sender word is not packetSender are ignored.
    void RecvNetMsg(const std::vector<uint32_t>& words, uint32_t packetSender);
    // Applies a message whose claims hold.
    void RecvNetMsg(const QuestNetMsg* message);
    void RegisterConditionSatisfied(ConditionId condition);
    const std::set<ConditionId>& GetSatisfiedConditions() const { return satisfiedConditions; }
    // The satisfied conditions, ascending.
    void SendConditionSet(uint32_t receiver);
    // A set from the deciding machine; ids naming no condition are dropped.
    void RecvConditionSet(const std::vector<uint32_t>& words, uint32_t packetSender);
    void RecvConditionSet(const std::set<ConditionId>& conditions);
    // A debugging aid: merges the condition whose id the hexadecimal text gives.
    void CompleteCondition(const char* hexText);
    void DetectUnsolvableQuests(bool fromConditionSet);
    // A client asks the server for the quest world state (kind 7).
    void RequestClientData();
    bool IsClientDataRequested() const { return clientDataRequested; }
    // Every proxy spawn this machine announced, in order.
    void SendProxySpawnList(uint32_t receiver);
    const std::vector<std::unique_ptr<QuestNetMsg_ProxySpawn>>& GetProxySpawnMessages() const
    {
        return proxySpawnMessages;
    }
    size_t GetDialogWindowMessageCount() const { return dialogWindowMessages.size(); }
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message);
    // The condition an id names, every byte checked; null for ids naming nothing.
    TriggerCondition* FindConditionById(uint32_t conditionId) const;

    void EnableDebugging(bool enable) { debugging = enable; }
    bool IsDebuggingEnabled() const { return debugging; }
    // Does nothing.
    void DumpQuest(const char*) {}

private:
    QuestRepository();
    ~QuestRepository();

    struct PendingAction
    {
        TriggerAction* action;
        unsigned target;
        float elapsed;
    };
    struct TimeoutCondition
    {
        TriggerCondition* condition;
        float remaining;
    };
    struct NameLess
    {
        bool operator()(const Name& a, const Name& b) const;
    };
    template <class Listener>
    // Hashed: a death or an update finds its listeners in one lookup, however
    // many quests the world holds.
    using RoutingTable = std::unordered_map<std::string, std::vector<Listener*>>;
    class EventRouter;

    // Copies the dirty quests' state and the repository file into memory.
    QuestStateSave TakeStateSave(const std::string& folder, const std::string& fileName, bool repositoryAlways);
    bool SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded, bool repositoryAlways);
    // The quests whose files the save thread could not write are dirty again.
    void MarkUnsaved(const std::vector<Name>& quests);
    static std::string JoinPath(const std::string& folder, const std::string& fileName);
    void RebuildActiveTriggers();
    void _FireAction(TriggerAction* action, unsigned target);
    void __FireAction(TriggerAction* action, unsigned target);
    void FireDialogWindowActions();
    // Whether the message's claims hold for a message from packetSender.
    bool AcceptsNetMsg(const QuestNetMsg& message, uint32_t packetSender) const;
    // The proxy that just made its first update, announced to the clients.
    void AnnounceProxySpawn(const GameEvent_GenericEntityInitialUpdate& event);
    template <class Listener>
    static void AddListener(RoutingTable<Listener>& table, const std::string& name, Listener* listener);

    // The quest lock: fired-trigger records, rewards, trigger polling and the
    // state file. Re-entrant, so actions fired while polling may record.
    mutable CriticalSection lock;
    std::vector<Quest*> quests;
    std::vector<FiredTrigger> firedTriggers;
    struct FiredTriggerHash
    {
        std::size_t operator()(const FiredTrigger& record) const;
    };
    // The records above, for AddTrigger's "once" in one look-up.
    std::unordered_set<FiredTrigger, FiredTriggerHash> firedTriggerIndex;
    void IndexFiredTriggers();
    std::vector<Trigger*> activeTriggers;
    std::vector<Name> activeQuestList;
    std::map<std::string, int> counters;
    std::vector<std::pair<std::string, std::string>> pendingSpawns;
    std::vector<std::pair<std::string, std::string>> spawnedEntities;
    std::vector<std::string> closedDoors;
    std::vector<std::pair<TriggerAction*, unsigned>> dialogWindowActions;
    bool dialogWindowOpen = false;
    std::vector<PendingAction> newDelayedActions;
    std::vector<PendingAction> delayedActions;
    std::vector<TimeoutCondition> newTimeoutConditions;
    std::vector<TimeoutCondition> timeoutConditions;
    RoutingTable<TriggerCondition> conversationStarts;
    std::map<Name, std::vector<Quest*>, NameLess> completeQuestNow;
    RoutingTable<CreatureInitialUpdateListener> creatureInitialUpdates;
    RoutingTable<TriggerCondition> enterBoundingVolumes;
    RoutingTable<GenericEntityInitialUpdateListener> genericEntityInitialUpdates;
    QuestDeathRoutes creatureDeaths;
    std::vector<Reward> rewards;
    std::vector<std::unique_ptr<EventRouter>> routers;
    bool debugging = false;
    bool clientDataRequested = false;
    std::vector<Name> badQuests;
    std::set<ConditionId> satisfiedConditions;
    std::vector<std::unique_ptr<QuestNetMsg_ProxySpawn>> proxySpawnMessages;
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, uint32_t>> dialogWindowMessages;
    // A threaded save failed before a direct one waited for it: told by the
    // next WaitDone.
    bool threadedSaveFailed = false;
    // Where the quests' state files were last written.
    std::string lastStateFolder;
    // Before the thread: its last save writes through them.
    std::unique_ptr<QuestSaveFiles> saveFiles;
    std::unique_ptr<QuestStateSaveThread> saveThread;
};

} // namespace GAME

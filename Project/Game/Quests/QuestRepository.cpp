/*
 * Holds the loaded quests and carries events, timers and recorded progress into their triggers.
 * Routers subscribe to the event manager and pass each event to a handler, which looks the
 * listeners up by normalised name and tells them. Update polls the active triggers, then releases
 * actions held by a dialog, then runs delayed actions and timeouts. Fired triggers and rewards are
 * recorded as they happen, so that FireTriggers and SimulateRewards can play them again. Triggers
 * are fired and events sent outside the repository's lock, because the event handlers take it too.
 */
#include "Game/Quests/QuestRepository.h"

#include "Engine/Framework/EngineCallTrace.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestLocation.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Quests/QuestStateSaveThread.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

// Feeds one of the repository's event handlers.
class QuestRepository::EventRouter : public EventHandlerInterface
{
public:
    EventRouter(QuestRepository* repository, unsigned eventId) : repository(repository), eventId(eventId)
    {
        EventManager::Get()->Register(eventId, this);
    }
    ~EventRouter() override
    {
        // At shut-down the event manager may already be gone, and its registrations with it.
        if (EventManager::HasInstantiated())
            EventManager::Get()->UnRegister(eventId, this);
    }

    void HandleEvent(const GameEvent* event) override
    {
        // The registered id alone tells the event's real type, as the casts are not checked at run
        // time. A new event needs a case here as well as its id in the repository's constructor.
        switch (eventId) {
        case kConversationBeginEventId:
            repository->OnConversationBegin(*static_cast<const GameEvent_ConversationBegin*>(event));
            break;
        case kCompleteQuestNowEventId:
            repository->OnCompleteQuestNow(*static_cast<const GameEvent_CompleteQuestNow*>(event));
            break;
        case kCreatureInitialUpdateEventId:
            repository->OnCreatureInitialUpdate(*static_cast<const GameEvent_CreatureInitialUpdate*>(event));
            break;
        case kEnterBoundingVolumeEventId:
            repository->OnEnterBoundingVolume(*static_cast<const GameEvent_EnterBoundingVolume*>(event));
            break;
        case kGenericEntityInitialUpdateEventId:
            repository->OnGenericEntityInitialUpdate(*static_cast<const GameEvent_GenericEntityInitialUpdate*>(event));
            break;
        case kCreatureDeathEventId:
            repository->OnCreatureDeath(*static_cast<const GameEvent_CreatureDeath*>(event));
            break;
        case kRewardEventId:
            repository->OnReward(*static_cast<const GameEvent_Reward*>(event));
            break;
        default:
            break;
        }
    }
    const char* GetHandlerTypeName() const override { return "QuestRepository"; }

private:
    QuestRepository* repository;
    unsigned eventId;
};

bool QuestRepository::NameLess::operator()(const Name& a, const Name& b) const
{
    // The order is that of the digest words, not of the path text. It serves lookups and says
    // nothing about the alphabet.
    const uint32_t* x = a.GetDigest();
    const uint32_t* y = b.GetDigest();
    return std::lexicographical_compare(x, x + Name::kWordCount, y, y + Name::kWordCount);
}

QuestRepository::QuestRepository()
    : saveFiles(std::make_unique<QuestSaveFiles>()), saveThread(std::make_unique<QuestStateSaveThread>())
{
    // Each router registers itself as it is built, so events can arrive from this point on, when
    // the other members already exist.
    for (unsigned eventId : {kConversationBeginEventId, kCompleteQuestNowEventId, kCreatureInitialUpdateEventId,
                             kEnterBoundingVolumeEventId, kGenericEntityInitialUpdateEventId, kCreatureDeathEventId,
                             kRewardEventId})
        routers.push_back(std::make_unique<EventRouter>(this, eventId));
}

QuestRepository::~QuestRepository()
{
    // The thread finishes its last file before the quests go.
    saveThread.reset();
    // Unsubscribed before the quests are destroyed, so that no event is routed to a listener that
    // has just been deleted.
    routers.clear();
    for (Quest* quest : quests)
        Quest::Destroy(quest);
}

void QuestRepository::Reset()
{
    // Destroyed after the lock is left: a quest's actions unregister their
    // event handlers, under the event manager's lock, whose deliveries take
    // this one.
    std::vector<Quest*> destroyed;
    {
        CriticalSectionLock guard(lock);
        // The swap takes the quests out and leaves the member empty in one step, so whoever takes
        // the lock next finds no quest that is about to be destroyed.
        destroyed.swap(quests);
        firedTriggers.clear();
        firedTriggerIndex.clear();
        // The lists of triggers, actions, conditions and listeners hold plain pointers into the
        // quests. They have to be empty before the first quest is destroyed below.
        activeTriggers.clear();
        activeQuestList.clear();
        dialogWindowActions.clear();
        newDelayedActions.clear();
        delayedActions.clear();
        newTimeoutConditions.clear();
        timeoutConditions.clear();
        conversationStarts.clear();
        completeQuestNow.clear();
        creatureInitialUpdates.clear();
        enterBoundingVolumes.clear();
        genericEntityInitialUpdates.clear();
        creatureDeaths.Clear();
        rewards.clear();
        pendingSpawns.clear();
        spawnedEntities.clear();
        closedDoors.clear();
        // Counters belong to the game that set them: a second game in one
        // process starts at zero.
        counters.clear();
        badQuests.clear();
        lastStateFolder.clear();
        satisfiedConditions.clear();
        proxySpawnMessages.clear();
        // Messages of the old game would reach the next one.
        dialogWindowMessages.clear();
        // Left set, this flag would hold back the next game's actions that wait for a dialog.
        dialogWindowOpen = false;
        clientDataRequested = false;
    }
    for (Quest* quest : destroyed)
        Quest::Destroy(quest);
    // Sent last and without the lock, so the handlers find an emptied repository and may call back
    // into it.
    GameEvent reset(kQuestRepositoryResetEventId);
    EventManager::Get()->Send(&reset, kQuestRepositoryResetEventId);
}

// Loads those of the world's quest files that are not loaded yet, so a repeated call adds only new
// ones. A file that cannot be read is logged and skipped, and the result is true even then or when
// there is no world.
bool QuestRepository::Load()
{
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    if (world == nullptr)
        return true;
    FileSystem* fileSystem = gEngine->GetFileSystem();
    for (unsigned index = 0; index < world->GetNumQuestFiles(); ++index) {
        const std::string path = GetNormalizedPath(world->GetQuestFile(index));
        // Names are made from the normalised path, so two spellings of one file give the same
        // handle and the file is loaded once.
        const Name name = Name::Create(path.c_str());
        if (GetQuest(name) != nullptr)
            continue;
        if (quests.size() >= static_cast<size_t>(Quest::kMaxElements)) {
            // The quest index is the id's top byte.
            LogLine(1, "QuestRepository: more than %d quests; %s and the rest are not loaded", Quest::kMaxElements,
                    path.c_str());
            break;
        }

        // The quest is read from the bytes its crc is taken of, through the
        // engine's file system; only a file that does not open there is
        // tried through the streams' own file system, with crc 0.
        Quest* quest = nullptr;
        File* file = fileSystem != nullptr ? fileSystem->OpenFile(path.c_str(), FileMode::Read) : nullptr;
        const unsigned char* bytes = file != nullptr ? file->Lock() : nullptr;
        if (file == nullptr)
            LogLine(1, "QuestRepository: Invalid Quest File (%s)", path.c_str());
        // A file that opens but is empty or gives no bytes yields no quest. It is not tried the
        // second way, which is kept for files that did not open.
        if (bytes != nullptr && file->GetLength() > 0) {
            const int length = static_cast<int>(file->GetLength());
            IOStreamRead stream(reinterpret_cast<const char*>(bytes), IOStream::IOStreamTypeMemory, length);
            // The quest's future index becomes the top byte of its id: with two quests loaded the
            // next gets 0x02000000. FindActionById relies on this, so the quest must be appended
            // at exactly that index.
            quest = Quest::Spawn(static_cast<unsigned>(quests.size()) << 24);
            quest->SetCRC(Crc32(bytes, length));
            quest->Serialize(&stream);
        } else if (file == nullptr) {
            IOStreamRead stream(path.c_str(), IOStream::IOStreamTypeFileSystem, 0);
            if (stream.IsValid()) {
                quest = Quest::Spawn(static_cast<unsigned>(quests.size()) << 24);
                quest->Serialize(&stream);
                stream.Shutdown();
            }
        }
        // The memory stream reads the locked bytes directly, so the file is unlocked and closed
        // only here, after the stream's scope has ended.
        if (file != nullptr) {
            if (bytes != nullptr)
                file->Unlock();
            fileSystem->CloseFile(file);
        }
        if (quest == nullptr) {
            LogLine(1, "QuestRepository: Invalid Stream for file (%s)", path.c_str());
            // A failed file uses up no index; the next quest that loads takes it.
            continue;
        }
        quest->SetHandle(name, path);
        // The lock covers only the append, not the reading of the file.
        CriticalSectionLock guard(lock);
        quests.push_back(quest);
    }
    RebuildActiveTriggers();
    return true;
}

// Collects the triggers to poll from all quests afresh. The list is cleared first, because each
// quest adds to it and a second call would otherwise poll triggers twice.
void QuestRepository::RebuildActiveTriggers()
{
    CriticalSectionLock guard(lock);
    activeTriggers.clear();
    for (const Quest* quest : quests)
        quest->GetActiveTriggers(activeTriggers);
}

// The repository owns the quest from here on and destroys it in Reset or in its destructor. Only
// this quest's triggers are added to the poll list, so the others keep their places.
bool QuestRepository::AddQuest(Quest* quest)
{
    if (quest == nullptr)
        return false;
    CriticalSectionLock guard(lock);
    quests.push_back(quest);
    quest->GetActiveTriggers(activeTriggers);
    return true;
}

// An index out of range gives null, which lets FindActionById pass on a byte of an id without
// checking it first.
Quest* QuestRepository::GetQuest(unsigned index) const
{
    return index < quests.size() ? quests[index] : nullptr;
}

Quest* QuestRepository::GetQuest(const Name& handle) const
{
    for (Quest* quest : quests)
        if (quest->GetHandle() == handle)
            return quest;
    return nullptr;
}

// Walks down the id one byte at a time, most significant first: 0x02010305 is quest 2, step 1,
// trigger 3, action 5. The result is null as soon as one level does not exist.
TriggerAction* QuestRepository::FindActionById(unsigned actionId) const
{
    const Quest* quest = GetQuest(actionId >> 24);
    if (quest == nullptr)
        return nullptr;
    const QuestStep* step = quest->GetQuestStepAtIndx(static_cast<int>((actionId >> 16) & 0xFFu));
    if (step == nullptr)
        return nullptr;
    const Trigger* trigger = step->GetTriggerOfIdx(static_cast<int>((actionId >> 8) & 0xFFu));
    if (trigger == nullptr)
        return nullptr;
    return trigger->GetActionAtIdx(actionId & 0xFFu);
}

// When several quests share a title, the one loaded first is returned.
Quest* QuestRepository::GetQuest(const std::string& title) const
{
    for (Quest* quest : quests)
        if (quest->GetName() == title)
            return quest;
    return nullptr;
}

void QuestRepository::SetCounter(const std::string& name, int value)
{
    CriticalSectionLock guard(lock);
    counters[name] = value;
}

void QuestRepository::AdjustCounter(const std::string& name, int delta)
{
    CriticalSectionLock guard(lock);
    // A counter that was not set before starts at 0, so adjusting it by 5 gives 5.
    counters[name] += delta;
}

int QuestRepository::GetCounter(const std::string& name)
{
    CriticalSectionLock guard(lock);
    // Reading an unknown name enters it with the value 0, so it then appears in GetCounterData
    // too. This is why the method is not const.
    return counters[name];
}

std::vector<std::pair<std::string, int>> QuestRepository::GetCounterData() const
{
    CriticalSectionLock guard(lock);
    return {counters.begin(), counters.end()};
}

// First of three stages an action passes: the dialog gate here, the delay in _FireAction, the
// firing itself in __FireAction. A delay therefore starts to count only when the dialog has let
// the action go.
void QuestRepository::FireAction(TriggerAction* action, unsigned target)
{
    if (action == nullptr)
        return;
    if (dialogWindowOpen && action->WaitForDialog()) {
        dialogWindowActions.emplace_back(action, target);
        return;
    }
    _FireAction(action, target);
}

void QuestRepository::_FireAction(TriggerAction* action, unsigned target)
{
    // The action joins the new list, not the one being counted, since this may run while Update
    // walks that list. With a delay of 0.05 s and updates of 20 ms it fires when the third update
    // has been counted, at 0.06 s.
    if (action->GetDelayTime() > 0.0f)
        newDelayedActions.push_back({action, target, 0.0f});
    else
        __FireAction(action, target);
}

// Actions whose delay has run out come straight here. Sent through _FireAction, they would be
// found to have a delay again and be queued without end.
void QuestRepository::__FireAction(TriggerAction* action, unsigned target)
{
    LogLine(0, "Fired action 0x%08x : %s", action->GetId(), action->GetDescription());
    action->Fire(target, false);
}

void QuestRepository::FireDialogWindowActions()
{
    // Actions fired here may queue more; they wait for the next release.
    std::vector<std::pair<TriggerAction*, unsigned>> waiting;
    waiting.swap(dialogWindowActions);
    for (const auto& [action, target] : waiting)
        _FireAction(action, target);
    // The held messages go out after the held actions, in the order they were queued. The local
    // list owns them until all have been sent.
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, uint32_t>> messages;
    messages.swap(dialogWindowMessages);
    for (const auto& [message, receiver] : messages)
        SendNetMsg(message.get(), receiver);
}

void QuestRepository::FlushDialogWindowActions()
{
    // The flag is dropped first; otherwise an action fired during the release would be put back in
    // the queue by FireAction.
    dialogWindowOpen = false;
    FireDialogWindowActions();
}

// Fires the actions whose delay Update is already counting, whatever time they have left. The list
// is swapped out first, so the loop is unaffected by what the actions queue.
void QuestRepository::FlushDelayedActions()
{
    std::vector<PendingAction> waiting;
    waiting.swap(delayedActions);
    for (const PendingAction& entry : waiting)
        __FireAction(entry.action, entry.target);
}

// The time starts to count with the next pass over the timeouts in Update. With 0 seconds or less
// the condition is met in that pass.
void QuestRepository::AddTimeoutCondition(TriggerCondition* condition, float seconds)
{
    if (condition != nullptr)
        newTimeoutConditions.push_back({condition, seconds});
}

std::size_t QuestRepository::FiredTriggerHash::operator()(const FiredTrigger& record) const
{
    std::size_t hash = record.questName.Hash();
    for (const uint32_t part : {static_cast<uint32_t>(record.stepIdx), static_cast<uint32_t>(record.triggerIdx),
                                static_cast<uint32_t>(record.target)})
        hash = hash * 1000003u ^ part;
    return hash;
}

// Rebuilds the lookup set from the list, which is needed after the list was filled by other means
// than AddTrigger. It takes no lock itself.
void QuestRepository::IndexFiredTriggers()
{
    firedTriggerIndex.clear();
    firedTriggerIndex.insert(firedTriggers.begin(), firedTriggers.end());
}

void QuestRepository::AddTrigger(const Name& quest, int stepIdx, int triggerIdx, unsigned target)
{
    CriticalSectionLock guard(lock);
    // A trigger fires again and again in a long game: the check looks the
    // record up instead of walking every record kept.
    const FiredTrigger record{quest, stepIdx, triggerIdx, target};
    if (firedTriggerIndex.find(record) != firedTriggerIndex.end())
        return;
    // The set answers whether a record is known, while the list keeps the order of firing for the
    // replay. Both must change together under the lock.
    firedTriggerIndex.insert(record);
    firedTriggers.push_back(record);
}

void QuestRepository::ClearTriggers()
{
    CriticalSectionLock guard(lock);
    firedTriggers.clear();
    firedTriggerIndex.clear();
}

std::vector<QuestRepository::FiredTrigger> QuestRepository::GetFiredTriggers() const
{
    CriticalSectionLock guard(lock);
    // Returned as a copy, since the lock is released on return and the list may change right
    // after.
    return firedTriggers;
}

void QuestRepository::AddActiveQuest(const Name& name)
{
    if (!IsQuestActive(name))
        activeQuestList.push_back(name);
}

bool QuestRepository::IsQuestActive(const Name& name) const
{
    return std::find(activeQuestList.begin(), activeQuestList.end(), name) != activeQuestList.end();
}

void QuestRepository::OnReward(const GameEvent_Reward& event)
{
    // A replayed reward arrives with this flag set by SimulateRewards. Recording it again would
    // double the list with each replay.
    if (event.handled)
        return;
    CriticalSectionLock guard(lock);
    rewards.push_back({event.quest, event.region, event.locationTag, event.titleTag, event.text});
}

template <class Listener>
void QuestRepository::AddListener(RoutingTable<Listener>& table, const std::string& name, Listener* listener)
{
    if (listener == nullptr)
        return;
    // The key is the normalised path, so the event handlers must normalise the name they look up
    // in the same way. Listeners stay in the order they signed up, each once per name.
    std::vector<Listener*>& listeners = table[GetNormalizedPath(name)];
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void QuestRepository::AddConversationStart(const std::string& npcName, TriggerCondition* condition)
{
    AddListener(conversationStarts, npcName, condition);
}

void QuestRepository::AddCompleteQuestNow(const Name& quest, Quest* listener)
{
    if (listener == nullptr)
        return;
    // This table is keyed by the name's digest instead of its text. OnCompleteQuestNow makes its
    // key from the normalised path, so the name given here has to be made the same way.
    std::vector<Quest*>& listeners = completeQuestNow[quest];
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void QuestRepository::AddCreatureInitialUpdate(const std::string& name, CreatureInitialUpdateListener* listener)
{
    AddListener(creatureInitialUpdates, name, listener);
}

void QuestRepository::AddEnterBoundingVolume(const std::string& name, TriggerCondition* condition)
{
    AddListener(enterBoundingVolumes, name, condition);
}

void QuestRepository::AddGenericEntityInitialUpdate(const std::string& name,
                                                     GenericEntityInitialUpdateListener* listener)
{
    AddListener(genericEntityInitialUpdates, name, listener);
}

void QuestRepository::AddCreatureDeath(const std::string& name, CreatureDeathListener* listener)
{
    // The name goes in as it is: the table folds case and slashes itself, and does so again on
    // each lookup.
    creatureDeaths.Add(name, listener);
}

namespace {

// The listeners of a key, copied: a listener may register more while it is
// told, which would move the list under the loop.
template <class Table>
typename Table::mapped_type QuestRepositoryListenersOf(const Table& table, const std::string& key)
{
    // A plain find leaves the table as it is when the name is unknown; the caller then loops over
    // an empty list.
    const auto found = table.find(key);
    return found == table.end() ? typename Table::mapped_type() : found->second;
}

} // namespace

void QuestRepository::OnConversationBegin(const GameEvent_ConversationBegin& event)
{
    for (TriggerCondition* condition :
         QuestRepositoryListenersOf(conversationStarts, GetNormalizedPath(event.npcName)))
        condition->HandleEvent(&event);
}

void QuestRepository::OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event)
{
    const auto found = completeQuestNow.find(Name::Create(GetNormalizedPath(event.questFile).c_str()));
    if (found == completeQuestNow.end())
        return;
    // Copied, because a quest may sign up more listeners while it is told of its completion.
    const std::vector<Quest*> listeners = found->second;
    for (Quest* quest : listeners) {
        quest->OnCompleteQuestNow(event);
        // The triggers a completed quest still reports as active are taken off the poll list. The
        // quest is told without the lock, which covers only the removal. Update reads the list by
        // index and checks the size at each step, so the list may shrink during its walk.
        std::vector<Trigger*> polled;
        quest->GetActiveTriggers(polled);
        CriticalSectionLock guard(lock);
        std::erase_if(activeTriggers, [&polled](Trigger* trigger) {
            return std::find(polled.begin(), polled.end(), trigger) != polled.end();
        });
    }
}

void QuestRepository::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event)
{
    for (CreatureInitialUpdateListener* listener :
         QuestRepositoryListenersOf(creatureInitialUpdates, GetNormalizedPath(event.objectName)))
        listener->OnCreatureInitialUpdate(event);
}

void QuestRepository::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event)
{
    if (!ObjectManager::HasInstantiated())
        return;
    // The event carries only the volume's id, while conditions sign up by record name, so the
    // object is looked up for its name. If it no longer exists, the event is dropped.
    const Object* volume = ObjectManager::Get()->GetObject(event.volumeId);
    if (volume == nullptr)
        return;
    for (TriggerCondition* condition :
         QuestRepositoryListenersOf(enterBoundingVolumes, GetNormalizedPath(volume->GetObjectName())))
        condition->HandleEvent(&event);
}

void QuestRepository::OnCreatureDeath(const GameEvent_CreatureDeath& event)
{
    const auto tell = [&event](CreatureDeathListener* listener) { listener->OnCreatureDeath(event); };
    // The creature's own name comes first, and the proxy is asked only when that name has no
    // listener. One death is therefore not reported under both names.
    if (creatureDeaths.ForEach(event.recordName, tell))
        return;
    // A condition may name the spawn proxy that placed the creature instead.
    if (!ObjectManager::HasInstantiated())
        return;
    const Monster* monster = ObjectManager::Get()->GetObject<Monster>(event.objectId);
    if (monster == nullptr)
        return;
    creatureDeaths.ForEach(monster->GetProxyParent(), tell);
}

void QuestRepository::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event)
{
    const std::string name = GetNormalizedPath(event.objectName);
    const QuestLocation* location = ObjectManager::HasInstantiated()
                                        ? ObjectManager::Get()->GetObject<QuestLocation>(event.objectId)
                                        : nullptr;
    for (size_t index = 0; index < pendingSpawns.size();) {
        // A match does not advance the index, because the erase moves the next entry into its
        // place. One location can so release several waiting entities.
        if (pendingSpawns[index].second != name) {
            ++index;
            continue;
        }
        // Copied and erased before the entity is created, so that an event raised during the
        // creation would not find the same request again.
        const std::pair<std::string, std::string> spawn = pendingSpawns[index];
        pendingSpawns.erase(pendingSpawns.begin() + static_cast<std::ptrdiff_t>(index));
        if (location != nullptr && gGameEngine != nullptr)
            gGameEngine->CreateEntity(location->GetCoords(), spawn.first);
        // The pair moves from the waiting list to the spawned one. HasSpawnedEntity looks in both,
        // so a repeated request without force is still refused.
        spawnedEntities.push_back(spawn);
    }
    const std::vector<GenericEntityInitialUpdateListener*> listeners =
        QuestRepositoryListenersOf(genericEntityInitialUpdates, name);
    for (GenericEntityInitialUpdateListener* listener : listeners)
        listener->OnGenericEntityInitialUpdate(event);
    // Only a name that some listener waits for is announced further.
    if (!listeners.empty())
        AnnounceProxySpawn(event);
}

void QuestRepository::SpawnEntity(const std::string& entityRecord, const std::string& locationName, bool force)
{
    // A pair that still waits, or that was released by its location's initial update, is not made
    // a second time unless force is set.
    if (!force && HasSpawnedEntity(entityRecord, locationName))
        return;
    const QuestLocation* location = nullptr;
    if (ObjectManager::HasInstantiated()) {
        // The visit only finds the location. The entity is created after it has ended, so the
        // creation cannot change the object list while it is being walked. The first match wins,
        // as the return leaves the visitor.
        ObjectManager::Get()->VisitObjectList([&](const std::vector<Object*>& objects) {
            for (const Object* object : objects) {
                const QuestLocation* candidate = DynamicCast<QuestLocation>(object);
                if (candidate != nullptr && IsSamePath(candidate->GetObjectName(), locationName)) {
                    location = candidate;
                    return;
                }
            }
        });
    }
    if (location != nullptr) {
        if (gGameEngine != nullptr)
            gGameEngine->CreateEntity(location->GetCoords(), entityRecord);
        return;
    }
    // The location is not in the world yet, so the request waits for its initial update event.
    // Both names are stored normalised because OnGenericEntityInitialUpdate compares them as plain
    // strings.
    pendingSpawns.emplace_back(GetNormalizedPath(entityRecord), GetNormalizedPath(locationName));
}

bool QuestRepository::HasSpawnedEntity(const std::string& entityRecord, const std::string& locationName) const
{
    const std::pair<std::string, std::string> spawn(GetNormalizedPath(entityRecord), GetNormalizedPath(locationName));
    return std::find(spawnedEntities.begin(), spawnedEntities.end(), spawn) != spawnedEntities.end() ||
           std::find(pendingSpawns.begin(), pendingSpawns.end(), spawn) != pendingSpawns.end();
}

void QuestRepository::RegisterClosedDoor(const std::string& name)
{
    // The check keeps each door in the list once, whatever spelling of its path is used.
    if (!HasDoorClosed(name))
        closedDoors.push_back(GetNormalizedPath(name));
}

void QuestRepository::UnregisterClosedDoor(const std::string& name)
{
    std::erase(closedDoors, GetNormalizedPath(name));
}

bool QuestRepository::HasDoorClosed(const std::string& name) const
{
    return std::find(closedDoors.begin(), closedDoors.end(), GetNormalizedPath(name)) != closedDoors.end();
}

namespace {

bool QuestRepositoryTriggerWanted(const Trigger* trigger, unsigned flags)
{
    // The two flags are independent: with both set each trigger is wanted, with neither none is.
    return trigger->HasFired() ? (flags & QuestRepository::FindFired) != 0
                               : (flags & QuestRepository::FindUnfired) != 0;
}

// Visits the triggers by quest, then step, then trigger. The loops stay below the counts, so the
// lookups by index are used without a null check. No lock is taken.
template <class Visit>
void QuestRepositoryEachTrigger(const QuestRepository& repository, Visit visit)
{
    for (unsigned q = 0; q < repository.GetNumQuests(); ++q) {
        const Quest* quest = repository.GetQuest(q);
        for (int s = 0; s < quest->GetStepCount(); ++s) {
            const QuestStep* step = quest->GetQuestStepAtIndx(s);
            for (int t = 0; t < step->GetTriggerCount(); ++t)
                visit(step->GetTriggerOfIdx(t));
        }
    }
}

} // namespace

std::vector<TriggerCondition*> QuestRepository::FindConditionsByType(const std::string& className,
                                                                     unsigned flags) const
{
    std::vector<TriggerCondition*> found;
    QuestRepositoryEachTrigger(*this, [&](const Trigger* trigger) {
        if (!QuestRepositoryTriggerWanted(trigger, flags))
            return;
        for (unsigned index = 0; index < trigger->GetConditionCount(); ++index) {
            TriggerCondition* condition = trigger->GetConditionAtIdx(index);
            // The flags work in two pairs, and a search needs at least one of each: FindUnfired
            // without FindSatisfied or FindUnsatisfied finds no condition.
            const bool wanted = condition->IsSatisfied() ? (flags & FindSatisfied) != 0 : (flags & FindUnsatisfied) != 0;
            // The class name must match exactly, so an object of a derived class with its own name
            // is not found. Callers rely on this when they cast the results.
            if (wanted && className == condition->GetNameOfClass())
                found.push_back(condition);
        }
    });
    return found;
}

// Actions have no satisfied state, so only the fired and unfired flags matter here. As for
// conditions, the class name must match exactly.
std::vector<TriggerAction*> QuestRepository::FindActionsByType(const std::string& className, unsigned flags) const
{
    std::vector<TriggerAction*> found;
    QuestRepositoryEachTrigger(*this, [&](const Trigger* trigger) {
        if (!QuestRepositoryTriggerWanted(trigger, flags))
            return;
        for (unsigned index = 0; index < trigger->GetActionCount(); ++index) {
            TriggerAction* action = trigger->GetActionAtIdx(index);
            if (className == action->GetNameOfClass())
                found.push_back(action);
        }
    });
    return found;
}

std::string QuestRepository::JoinPath(const std::string& folder, const std::string& fileName)
{
    // An empty folder gives the bare file name instead of a path from the root. "Save" and "a.dat"
    // give "Save/a.dat", and a folder that already ends in either slash gets no second one.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + fileName;
    return folder + "/" + fileName;
}

void QuestRepository::Update(int milliseconds)
{
    TraceEngineCall("QuestRepository::Update");
    // By index: an action fired here may drop a quest's triggers. Each
    // trigger runs outside the lock, as it may send events, whose handlers
    // (run under the event manager's lock) take this lock too.
    for (size_t index = 0;; ++index) {
        Trigger* trigger = nullptr;
        {
            CriticalSectionLock guard(lock);
            if (index >= activeTriggers.size())
                break;
            trigger = activeTriggers[index];
        }
        // A ratchet trigger is polled only while its ratchet state is set, the others on each
        // update.
        if (!trigger->IsRatchet() || trigger->GetRatchetState())
            trigger->OnStatusChange(false);
    }
    if (!dialogWindowOpen)
        FireDialogWindowActions();

    // Merged before the time is added, so an action queued by the triggers polled above already
    // has this update's time counted. One queued while the loop below runs waits for the next
    // update.
    delayedActions.insert(delayedActions.end(), newDelayedActions.begin(), newDelayedActions.end());
    newDelayedActions.clear();
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    // An action fired here may queue another: it lands in the new list.
    for (size_t index = 0; index < delayedActions.size();) {
        PendingAction& entry = delayedActions[index];
        entry.elapsed += seconds;
        if (entry.elapsed < entry.action->GetDelayTime()) {
            ++index;
            continue;
        }
        // The entry is only a reference into the list, so it is copied before the erase. Erasing
        // before firing also means that the action may change the list, and that it is not fired
        // twice. The index stays, as the next entry has moved into its place.
        const PendingAction due = entry;
        delayedActions.erase(delayedActions.begin() + static_cast<std::ptrdiff_t>(index));
        __FireAction(due.action, due.target);
    }

    timeoutConditions.insert(timeoutConditions.end(), newTimeoutConditions.begin(), newTimeoutConditions.end());
    newTimeoutConditions.clear();
    for (size_t index = 0; index < timeoutConditions.size();) {
        TimeoutCondition& entry = timeoutConditions[index];
        // A timeout of 1 s with updates of 400 ms goes to 0.6, 0.2 and -0.2, so the condition is
        // met in the third update.
        entry.remaining -= seconds;
        if (entry.remaining > 0.0f) {
            ++index;
            continue;
        }
        TriggerCondition* condition = entry.condition;
        timeoutConditions.erase(timeoutConditions.begin() + static_cast<std::ptrdiff_t>(index));
        // One already met by other means keeps its state.
        if (!condition->IsSatisfied()) {
            condition->SetSatisfied(true);
            // The parent is told only after the state is set, so it finds the condition met when
            // it looks.
            condition->ParentStatusChange(false);
        }
    }
}

// Plays the recorded triggers again in the order they first fired. Records whose quest, step or
// trigger cannot be found are passed over without an error.
void QuestRepository::FireTriggers()
{
    TraceEngineCall("QuestRepository::FireTriggers");
    // Fired outside the lock: a trigger's actions send events (see Update).
    std::vector<FiredTrigger> records;
    {
        CriticalSectionLock guard(lock);
        // The copy also keeps the walk steady when a trigger fired again adds a record of its own.
        records = firedTriggers;
    }
    for (const FiredTrigger& record : records) {
        Quest* quest = GetQuest(record.questName);
        if (quest == nullptr)
            continue;
        // The quest is made active before its trigger fires again, and stays so even when the step
        // or trigger is not found.
        quest->SetActive(true);
        const QuestStep* step = quest->GetQuestStepAtIndx(record.stepIdx);
        Trigger* trigger = step != nullptr ? step->GetTriggerOfIdx(record.triggerIdx) : nullptr;
        if (trigger != nullptr)
            trigger->ReFire(record.target);
    }
}

void QuestRepository::SimulateRewards()
{
    TraceEngineCall("QuestRepository::SimulateRewards");
    // Sent outside the lock: the reward's own handler takes it.
    std::vector<Reward> records;
    {
        CriticalSectionLock guard(lock);
        records = rewards;
    }
    for (const Reward& reward : records) {
        GameEvent_Reward event;
        // Marks the event as a replay for OnReward, which then leaves the list of rewards alone.
        event.handled = true;
        event.quest = reward.quest;
        event.region = reward.region;
        event.locationTag = reward.locationTag;
        event.titleTag = reward.titleTag;
        event.text = reward.text;
        EventManager::Get()->Send(&event, kRewardEventId);
    }
}

void QuestRepository::FindZombieAnimationCompleteConditions()
{
    TraceEngineCall("QuestRepository::FindZombieAnimationCompleteConditions");
    // An animation played before the game was saved never completes again:
    // the conditions still waiting for it are met here.
    std::vector<std::pair<std::string, std::string>> played;
    for (TriggerAction* action : FindActionsByType("Action_NpcPlayAnimation", FindFired)) {
        // The cast rests on the search above, which returns only actions with exactly this class
        // name.
        const auto* animation = static_cast<const Action_NpcPlayAnimation*>(action);
        // Each animation is known by its character's normalised path together with its tag. Both
        // must agree before a condition counts as met, as one character may play several.
        played.emplace_back(GetNormalizedPath(animation->GetNpc()), animation->GetIdTag());
    }
    // With no animation played there is nothing to match, and the second walk over all triggers is
    // saved.
    if (played.empty())
        return;
    for (TriggerCondition* condition :
         FindConditionsByType("Condition_AnimationCompleted", FindUnfired | FindUnsatisfied)) {
        auto* waiting = static_cast<Condition_AnimationCompleted*>(condition);
        const std::pair<std::string, std::string> key(GetNormalizedPath(waiting->GetCharacterRecord()),
                                                      waiting->GetIdTag());
        if (std::find(played.begin(), played.end(), key) == played.end())
            continue;
        // The event is built from the condition's own record and tag, so it fits what the
        // condition waits for. It is handed to this condition directly instead of being sent, so
        // no other handler hears of it.
        GameEvent_AnimationCompleted event;
        event.objectName = waiting->GetCharacterRecord();
        event.tag = waiting->GetIdTag();
        waiting->OnAnimationCompleted(event);
    }
}

} // namespace GAME

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Triggers/QuestListeners.h"
#include "Game/Quests/Triggers/TriggerSupport.h"

namespace GAME {

// The frame of the actions that work on named entities of the world (NPCs,
// monsters, proxies, fixed items, locations): such an entity may not be
// loaded when the action fires, so the action stays pending and acts once the
// entity's first update names it. The pending flag is saved with the quest
// state; the ids found are not, they come again as the regions load.
class TriggerEntityAction : public TriggerAction,
                            public CreatureInitialUpdateListener,
                            public GenericEntityInitialUpdateListener
{
    GAME_DECLARE_CLASS(TriggerEntityAction)

public:
    TriggerEntityAction(unsigned id, Trigger* parent);
    ~TriggerEntityAction() override;
    TriggerEntityAction(const TriggerEntityAction&) = delete;
    TriggerEntityAction& operator=(const TriggerEntityAction&) = delete;

    // Pending (unless the re-fire rule says otherwise), then acts when it can.
    void Fire(unsigned target, bool refire) override;
    // "isPendingFire".
    void StreamChildProperties(IOStream* stream) override;

    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn& message) override;

    bool IsPendingFire() const { return pendingFire; }
    void SetPendingFire(bool value) { pendingFire = value; }
    // The ids found so far for the n-th entity name the class binds.
    const std::vector<uint32_t>& GetEntityIds(size_t binding) const;
    uint32_t GetFiringTarget() const { return firingTarget; }

protected:
    // The registry's default instance.
    TriggerEntityAction();

    // An entity name (a quest-file key of the class) the action finds ids
    // for; required ones must name an existing object before it acts.
    void Bind(const std::string* name, bool required);
    // Which of the repository's initial-update tables the names go into.
    void SetListens(bool creatures, bool entities);
    // A re-fire after loading sets the pending flag only while this key is
    // true.
    void SetReFireKey(const bool* key) { reFireKey = key; }
    void SetReFireOnlyOnServer() { reFireOnlyOnServer = true; }
    void SetPendingFireSaved(bool value) { pendingFireSaved = value; }
    // The end of SerializeChildProperties: the names go into the tables.
    void SignUpForEntities();
    // The engine's spawn event of this kind also names entities.
    template <class Event>
    void HookSpawnEvent(uint32_t eventId, const char* typeName)
    {
        spawnHooks.push_back(std::make_unique<SpawnHook<Event>>(this, eventId, typeName));
    }

    // The class's effect on its entities, once every required one exists.
    virtual void ApplyToEntities() {}
    // Called from ApplyToEntities when the class could not act yet: the
    // action stays pending and the quest is not told.
    void StayPending() { stayPending = true; }
    // A class's own further condition for acting (the entity's kind, the
    // machine's role); false keeps the action pending.
    virtual bool ReadyToApply() { return true; }
    // Acts when pending and every required entity exists; then no longer
    // pending, and the quest is told it changed.
    void Apply();

private:
    struct Binding
    {
        const std::string* name;
        bool required;
        std::vector<uint32_t> ids;
    };

    static std::string SpawnName(const char* name) { return name != nullptr ? std::string(name) : std::string(); }
    static const std::string& SpawnName(const std::string& name) { return name; }

    class SpawnHookBase
    {
    public:
        virtual ~SpawnHookBase() = default;
    };
    template <class Event>
    class SpawnHook final : public SpawnHookBase, public EventHandlerInterface
    {
    public:
        SpawnHook(TriggerEntityAction* owner, uint32_t eventId, const char* typeName)
            : owner(owner), eventId(eventId), typeName(typeName)
        {
            EventManager::Get()->Register(eventId, this);
        }
        ~SpawnHook() override
        {
            if (EventManager::HasInstantiated())
                EventManager::Get()->UnRegister(eventId, this);
        }
        void HandleEvent(const GameEvent* event) override
        {
            if (event == nullptr || event->eventId != eventId)
                return;
            const Event& spawn = *static_cast<const Event*>(event);
            owner->OnEntityNamed(SpawnName(spawn.objectName), spawn.objectId);
        }
        const char* GetHandlerTypeName() const override { return typeName; }

    private:
        TriggerEntityAction* owner;
        uint32_t eventId;
        const char* typeName;
    };

    // An entity of that name exists now under that id.
    void OnEntityNamed(const std::string& name, uint32_t id);
    bool ReFireAllowed() const;

    std::vector<Binding> bindings;
    std::vector<std::unique_ptr<SpawnHookBase>> spawnHooks;
    const bool* reFireKey = nullptr;
    bool reFireOnlyOnServer = false;
    bool listensCreatures = false;
    bool listensEntities = false;
    bool pendingFireSaved = true;
    bool pendingFire = false;
    uint32_t firingTarget = 0;
    bool stayPending = false;
};

} // namespace GAME

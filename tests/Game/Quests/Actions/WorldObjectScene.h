#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Support/Game/QuestPacketRecorder.h"
#include "Support/GameRecordWriter.h"
#include "../Triggers/QuestTriggerFixture.h"

namespace GAME {

// A door that keeps every state change it is told.
class WorldObjectSceneDoor : public FixedItemDoorBase
{
    GAME_DECLARE_CLASS(WorldObjectSceneDoor)

public:
    struct Change
    {
        FixedItem_State state;
        bool doSound;
        bool operator==(const Change&) const = default;
    };
    void SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound) override;

    std::vector<Change> changes;
};

// A sound that keeps its plays: "2d", or "3d" with the place.
class WorldObjectSceneSound : public SoundPak
{
    GAME_DECLARE_CLASS(WorldObjectSceneSound)

public:
    void Play2D(bool ensureLoaded) override;
    void Play3D(const WorldVec3& where, bool loop, bool ensureLoaded) override;

    static std::vector<std::string>& Plays();
};

// Keeps a copy of every game event of the ids it listens to.
template <class Event>
class WorldObjectSceneEvents : public EventHandlerInterface
{
public:
    explicit WorldObjectSceneEvents(uint32_t id) : id(id) { EventManager::Get()->Register(id, this); }
    ~WorldObjectSceneEvents() override { EventManager::Get()->UnRegister(id, this); }
    void HandleEvent(const GameEvent* event) override { heard.push_back(*static_cast<const Event*>(event)); }
    const char* GetHandlerTypeName() const override { return "WorldObjectSceneEvents"; }

    uint32_t id;
    std::vector<Event> heard;
};

// The kept quest messages, and the lock and grid-entrance commands the
// rules hand to the network interface ("lock <id> <0|1>", "open <id>"),
// applied as the single player's interface applies them.
class WorldObjectSceneRecorder : public QuestPacketRecorder
{
public:
    void QuestCommandLockFixedItem(uint32_t objectId, bool locked) override;
    void QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open) override;

    std::vector<std::string> commands;
};

enum class WorldObjectRole
{
    Single,
    Server,
    Client,
};

// The quest trigger scene with the quest in the repository (so quest
// messages find their actions), a network role with every quest message
// and quest command kept, and records the test writes.
class WorldObjectScene : public QuestTriggerTest
{
public:
    void SetUp() override;
    void TearDown() override;

    // The role of both engines; quest messages are kept and, single or
    // server, handled as the deciding machine handles its own.
    void SetRole(WorldObjectRole role);
    // The quest messages sent, as words.
    std::vector<std::vector<uint32_t>> SentWords() const;

    template <class T>
    T& ActionOf(Trigger* trigger, unsigned index = 0)
    {
        T* action = trigger != nullptr ? dynamic_cast<T*>(trigger->GetActionAtIdx(index)) : nullptr;
        if (action == nullptr)
            throw std::runtime_error("no action of the class");
        return *action;
    }

    // A door of the world named so, announced as the engine does when its
    // region loads (game event 17).
    WorldObjectSceneDoor* LoadDoor(const std::string& name);
    // Announces a fixed item's spawn under that name.
    static void AnnounceFixedItem(const std::string& name, uint32_t id);
    // An entity's first update under that name (game event 2 to the
    // repository's listeners).
    static void AnnounceEntity(const std::string& name, uint32_t id);

    GameRecordWriter records;
    std::unique_ptr<WorldObjectSceneRecorder> recorder;
};

} // namespace GAME

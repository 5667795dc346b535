/*
 * Runs characters made from records in one loaded region, on a clock the test advances, and logs
 * the creature events sent meanwhile. SetUp restarts game time and loads the region that
 * PlaceCharacter later places into. MakeCharacter mounts the records, creates the object and notes
 * its id; Frame then works from those ids. A log registers for its events when constructed and
 * unregisters when destroyed, so it must exist before the events a test expects.
 */
#include "Support/Game/CharacterWorld.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Control/ControllerCombat.h"
#include "Support/EntityTestPeer.h"

namespace GAME {

CreatureEventLog::CreatureEventLog()
{
    for (uint32_t id : kIds)
        EventManager::Get()->Register(id, this);
}

CreatureEventLog::~CreatureEventLog()
{
    for (uint32_t id : kIds)
        EventManager::Get()->UnRegister(id, this);
}

void CreatureEventLog::HandleEvent(const GameEvent* event)
{
    switch (event->eventId) {
    case kCreatureSpawnEventId: {
        const auto* spawn = static_cast<const GameEvent_CreatureSpawn*>(event);
        // A null name is stored as "", because a std::string must not be built from a null
        // pointer.
        entries.push_back({event->eventId, spawn->objectId, spawn->objectName ? spawn->objectName : "", 0});
        break;
    }
    case kCreatureInitialUpdateEventId: {
        const auto* initial = static_cast<const GameEvent_CreatureInitialUpdate*>(event);
        entries.push_back({event->eventId, initial->objectId, initial->objectName, 0});
        break;
    }
    case kCreatureDeathEventId: {
        const auto* death = static_cast<const GameEvent_CreatureDeath*>(event);
        entries.push_back({event->eventId, death->objectId, death->recordName, death->attackerId});
        break;
    }
    case kCharacterKilledEventId: {
        const auto* killed = static_cast<const GameEvent_CharacterKilled*>(event);
        // Name and attacker are left blank here, so a kill of object 7 compares equal to
        // {kCharacterKilledEventId, 7, "", 0}.
        entries.push_back({event->eventId, killed->objectId, "", 0});
        break;
    }
    default:
        break;
    }
}

void CharacterWorldTest::SetUp()
{
    ResetTimeSystem();
    InitializeTimeSystem();
    UnpauseGameTime();
    region = build.Loaded("here", IntVec3(0, 0, 0));
    ASSERT_NE(region, nullptr);
}

void CharacterWorldTest::TearDown()
{
    // Cleared while `rules` still owns the engine, or the global would dangle after the reset
    // below; an engine published by someone else stays.
    if (gGameEngine == rules.get())
        gGameEngine = nullptr;
    world.Unload();
    DestroyAllObjects();
    rules.reset();
    ResetTimeSystem();
}

void CharacterWorldTest::Mount()
{
    // Again each time: records written since the last mount join the database.
    mounted = records.Mount();
    ASSERT_TRUE(mounted);
}

GameEngine& CharacterWorldTest::MakeGameEngine()
{
    Mount();
    rules = std::make_unique<GameEngine>();
    gGameEngine = rules.get();
    return *rules;
}

Character* CharacterWorldTest::MakeCharacter(const std::string& recordPath)
{
    Mount();
    Character* character = ObjectManager::Get()->CreateObjectFromFile<Character>(recordPath);
    // The id is kept instead of the pointer, so Frame can look the character up again and skip one
    // destroyed since.
    if (character != nullptr)
        characters.push_back(character->GetObjectId());
    return character;
}

Character* CharacterWorldTest::PlaceCharacter(const std::string& recordPath, const Vec3& position)
{
    Character* character = MakeCharacter(recordPath);
    if (character != nullptr && !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    return character;
}

void CharacterWorldTest::Frame(int ms)
{
    clock.Advance(ms);
    // Follows the clock's advance, so characters update on the new game time.
    UpdateTime();
    for (uint32_t id : characters)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->Update(ms);
}

} // namespace GAME

#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Math/Color.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// Game event 6: play begins (the world and the player are in place).
constexpr uint32_t kPreRunEventId = 6;
struct GameEvent_PreRun : GameEvent
{
    GameEvent_PreRun() : GameEvent(kPreRunEventId) {}
};

// Game events 1 to 3: an entity that announces its life was loaded, had its
// first update, or is going; its record name and object id.
constexpr uint32_t kGenericEntitySpawnEventId = 1;
constexpr uint32_t kGenericEntityInitialUpdateEventId = 2;
constexpr uint32_t kGenericEntityDestroyEventId = 3;
struct GameEvent_GenericEntity : GameEvent
{
    explicit GameEvent_GenericEntity(uint32_t id) : GameEvent(id) {}

    std::string objectName;
    uint32_t objectId = 0;
};
struct GameEvent_GenericEntitySpawn : GameEvent_GenericEntity
{
    GameEvent_GenericEntitySpawn() : GameEvent_GenericEntity(kGenericEntitySpawnEventId) {}
};
struct GameEvent_GenericEntityInitialUpdate : GameEvent_GenericEntity
{
    GameEvent_GenericEntityInitialUpdate() : GameEvent_GenericEntity(kGenericEntityInitialUpdateEventId) {}
};
struct GameEvent_GenericEntityDestroy : GameEvent_GenericEntity
{
    GameEvent_GenericEntityDestroy() : GameEvent_GenericEntity(kGenericEntityDestroyEventId) {}
};

// Game events 36 and 37: an entity entered or left a bounding volume.
constexpr uint32_t kEnterBoundingVolumeEventId = 36;
constexpr uint32_t kExitBoundingVolumeEventId = 37;
struct GameEvent_BoundingVolume : GameEvent
{
    explicit GameEvent_BoundingVolume(uint32_t id) : GameEvent(id) {}

    uint32_t volumeId = 0;
    uint32_t entityId = 0;
};
struct GameEvent_EnterBoundingVolume : GameEvent_BoundingVolume
{
    GameEvent_EnterBoundingVolume() : GameEvent_BoundingVolume(kEnterBoundingVolumeEventId) {}
};
struct GameEvent_ExitBoundingVolume : GameEvent_BoundingVolume
{
    GameEvent_ExitBoundingVolume() : GameEvent_BoundingVolume(kExitBoundingVolumeEventId) {}
};

// Game event 11: a creature died: its record name, its object id and the
// killer's object id.
constexpr uint32_t kCreatureDeathEventId = 11;
struct GameEvent_CreatureDeath : GameEvent
{
    GameEvent_CreatureDeath() : GameEvent(kCreatureDeathEventId) {}

    std::string recordName;
    uint32_t objectId = 0;
    uint32_t attackerId = 0;
};

// Game event 26: a text floats over an object in the world.
constexpr uint32_t kFloatingTextEventId = 26;
struct GameEvent_FloatingText : GameEvent
{
    GameEvent_FloatingText() : GameEvent(kFloatingTextEventId) {}

    uint32_t objectId = 0;
    WorldVec3 position;
    // The text style's record.
    std::string textStyle;
    std::u16string text;
};

// Game event 49: a character reached a new level.
constexpr uint32_t kLevelReachedEventId = 49;
struct GameEvent_LevelReached : GameEvent
{
    GameEvent_LevelReached() : GameEvent(kLevelReachedEventId) {}

    uint32_t objectId = 0;
};

// Game event 50: a character's unspent skill points changed.
constexpr uint32_t kSkillPointsChangedEventId = 50;
struct GameEvent_SkillPointsChanged : GameEvent
{
    GameEvent_SkillPointsChanged() : GameEvent(kSkillPointsChangedEventId) {}

    uint32_t objectId = 0;
};

// Game event 45: a quest move ended: the quest's tag and the mover's record.
constexpr uint32_t kMoveCompletedEventId = 45;
struct GameEvent_MoveCompleted : GameEvent
{
    GameEvent_MoveCompleted() : GameEvent(kMoveCompletedEventId) {}

    std::string tag;
    std::string objectName;
};

// Game event 46: a quest animation ended.
constexpr uint32_t kAnimationCompletedEventId = 46;
struct GameEvent_AnimationCompleted : GameEvent
{
    GameEvent_AnimationCompleted() : GameEvent(kAnimationCompletedEventId) {}

    std::string tag;
    std::string objectName;
};

// Game event 54: a tutorial page was unlocked.
constexpr uint32_t kTutorialPageUnlockedEventId = 54;
struct GameEvent_TutorialPageUnlocked : GameEvent
{
    GameEvent_TutorialPageUnlocked() : GameEvent(kTutorialPageUnlockedEventId) {}

    unsigned page = 0;
};

// Game event 55: the game balance level changed.
constexpr uint32_t kGameBalanceEventId = 55;
struct GameEvent_GameBalance : GameEvent
{
    GameEvent_GameBalance() : GameEvent(kGameBalanceEventId) {}

    int level = 0;
};

// Game event 31: fade the screen to a colour and back.
constexpr uint32_t kScreenFadeEventId = 31;
struct GameEvent_ScreenFade : GameEvent
{
    GameEvent_ScreenFade() : GameEvent(kScreenFadeEventId) {}

    int fadeMilliseconds = 0;
    int blackoutMilliseconds = 0;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    Color secondColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// Game event 53: move the local player to a position given within a region
// of the world (by its index).
constexpr uint32_t kTeleportPlayerEventId = 53;
struct GameEvent_TeleportPlayer : GameEvent
{
    GameEvent_TeleportPlayer() : GameEvent(kTeleportPlayerEventId) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int regionId = 0;
};

// Game event 47: a player has taken over a quest token it did not hold.
constexpr uint32_t kGotTokenEventId = 47;
struct GameEvent_GotToken : GameEvent
{
    GameEvent_GotToken() : GameEvent(kGotTokenEventId) {}

    uint32_t playerId = 0;
    std::string tokenName;
};

// Game event 42: a script point tells the scripted character it names where
// its step of that index lies.
constexpr uint32_t kScriptPointEventId = 42;
struct GameEvent_ScriptPoint : GameEvent
{
    GameEvent_ScriptPoint() : GameEvent(kScriptPointEventId) {}

    std::string objectName;
    int index = 0;
    WorldCoords coords;
};

// Game event 20: a player began talking to an NPC.
constexpr uint32_t kConversationBeginEventId = 20;
struct GameEvent_ConversationBegin : GameEvent
{
    GameEvent_ConversationBegin() : GameEvent(kConversationBeginEventId) {}
    std::string npcName;
    uint32_t playerId = 0;
};

} // namespace GAME

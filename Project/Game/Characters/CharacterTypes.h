#pragma once

#include <cstdint>

namespace GAME {

// Where a character is between coming into the world and leaving it.
enum Character_LifeState : int32_t
{
    Character_LifeStateUnknown = 0,
    Character_LifeStateInitializing = 1,
    Character_LifeStateAlive = 2,
    Character_LifeStateDying = 3,
    Character_LifeStateDead = 4,
    Character_LifeStateRespawning = 5,
};

// What a character is busy with; 9 (sleep) and 14 (facing the controller's
// target) have no text of their own.
enum Character_ActionState : int32_t
{
    Character_ActionStateUnknown = 0,
    Character_ActionStateForcedStop = 1,
    Character_ActionStatePlayingAnimation = 2,
    Character_ActionStateIdle = 3,
    Character_ActionStateFidget = 4,
    Character_ActionStateMove = 5,
    Character_ActionStateWalk = 6,
    Character_ActionStateAttack = 7,
    Character_ActionStateStun = 8,
    Character_ActionStateSleep = 9,
    Character_ActionStateImmobilize = 10,
    Character_ActionStateTrap = 11,
    Character_ActionStatePickup = 12,
    Character_ActionStateChatting = 13,
    Character_ActionStateLookAt = 14,
    Character_ActionStateFallen = 15,
    Character_ActionStateDying = 16,
};

enum Character_Gender : int32_t
{
    Character_GenderNone = 0,
    Character_GenderMale = 1,
    Character_GenderFemale = 2,
    Character_GenderNative = 3,
    Character_GenderSatyr = 4,
    Character_GenderJackalMan = 5,
    Character_GenderTigerman = 6,
};

// The weapons in hand, each with its own animation set.
enum EquipManager_HandState : int32_t
{
    EquipManager_HandStateUnarmed = 0,
    EquipManager_HandStateSingleHanded = 1,
    EquipManager_HandStateDualWield = 2,
    EquipManager_HandStateBow = 3,
    EquipManager_HandStateSpear = 4,
    EquipManager_HandStateStaff = 5,
    EquipManager_HandStateRangedOneHand = 6,
    EquipManager_HandStateDualRanged = 7,
};

enum CharacterBuff : int32_t
{
    CharacterBuffNone = 0,
    CharacterBuffFire = 1,
    CharacterBuffPoison = 2,
};

enum CharacterPathGenerationStyle : int32_t
{
    CharacterPathGenerationStyleDefault = 0,
    CharacterPathGenerationStyleSheep = 1,
};

// The kinds of character actions; the engine declares the type, the game
// gives it its values. 0 is no action; 2, 19 and 20 belong to no action.
enum CharacterActionType : int32_t
{
    CharacterActionTypeNone = 0,
    CharacterActionTypeIdle = 1,
    CharacterActionTypeLongIdle = 3,
    CharacterActionTypeMoveTo = 4,
    CharacterActionTypeWalk = 5,
    CharacterActionTypePickUp = 6,
    CharacterActionTypeUse = 7,
    CharacterActionTypeAttack = 8,
    CharacterActionTypeTakeStun = 9,
    CharacterActionTypeTakeSleep = 10,
    CharacterActionTypeImmobilize = 11,
    CharacterActionTypeTakeTrap = 12,
    CharacterActionTypeDie = 13,
    CharacterActionTypeChat = 14,
    CharacterActionTypeLookAt = 15,
    CharacterActionTypePlayAnimation = 16,
    CharacterActionTypeSpawn = 17,
    CharacterActionTypeRespawn = 18,
    CharacterActionTypeEngageNpc = 21,
};

// Types of other subsystems that only pass through the character's
// operations here; their subsystems give them their values.
enum GameTextClass : int32_t;
enum EquipLocations : int32_t;
enum PlayStatsLifeType : int32_t;

} // namespace GAME

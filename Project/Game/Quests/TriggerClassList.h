/*
 * Keeps the names of the trigger classes in two lists that other code expands with a macro of its
 * own, so that one list can serve several uses. The lists put nothing between entries, so the
 * given macro has to bring its own semicolon or comma: TriggerClasses.cpp passes one ending in a
 * semicolon, and the first entry becomes static_assert(std::is_base_of_v<TriggerAction,
 * Action_GiveMoney>);. The header declares no class; the names must be known where a list is
 * expanded, if the given macro uses them as types. The order of entries is the order of expansion,
 * so moving one changes the order for each user.
 */
#pragma once

// The quest actions and conditions the game supplies, in the order they are
// made known to the engine's factories. Each entry expands the given macro
// with the class name.
#define GAME_TRIGGER_ACTION_CLASSES(X)                                                             \
    X(Action_GiveMoney)                                                                            \
    X(Action_GiveItem)                                                                             \
    X(Action_DispenseItemFromNpc)                                                                  \
    X(Action_DropItemFromNpc)                                                                      \
    X(Action_OrientNPC)                                                                            \
    X(Action_DispenseItemFromChest)                                                                \
    X(Action_TaskCreatureToLocation)                                                               \
    X(Action_SpawnEntityAtLocation)                                                                \
    X(Action_BoatDialog)                                                                           \
    X(Action_OpenDoor)                                                                             \
    X(Action_CloseDoor)                                                                            \
    X(Action_LockFixedItem)                                                                        \
    X(Action_UnlockFixedItem)                                                                      \
    X(Action_OpenDynGridEntrance)                                                                  \
    X(Action_GiveAttributePoints)                                                                  \
    X(Action_GiveSkillPoints)                                                                      \
    X(Action_KillCreature)                                                                         \
    X(Action_GiveExp)                                                                              \
    X(Action_BestowTriggerToken)                                                                   \
    X(Action_RemoveTriggerToken)                                                                   \
    X(Action_RemoveItemFromInventory)                                                              \
    X(Action_UpdateNPCDialog)                                                                      \
    X(Action_TalkNPC)                                                                              \
    X(Action_ClearNPCDialog)                                                                       \
    X(Action_LoadAmbientPlaylist)                                                                  \
    X(Action_LoadMusicPlaylist)                                                                    \
    X(Action_FadeInMusic)                                                                          \
    X(Action_FadeOutMusic)                                                                         \
    X(Action_LoadEventMusic)                                                                       \
    X(Action_PlaySoundEffect)                                                                      \
    X(Action_Play3DSound)                                                                          \
    X(Action_SetCharacterInvincible)                                                               \
    X(Action_NpcPlayAnimation)                                                                     \
    X(Action_IlluminateNpc)                                                                        \
    X(Action_HideNpc)                                                                              \
    X(Action_ShowNpc)                                                                              \
    X(Action_DisableProxy)                                                                         \
    X(Action_RunDelayedProxy)                                                                      \
    X(Action_ScreenFade)                                                                           \
    X(Action_TeleportPlayer)                                                                       \
    X(Action_SetTimeOfDay)                                                                         \
    X(Action_FadeOutEventMusic)                                                                    \
    X(Action_DebugText)                                                                            \
    X(Action_UpdateMapMarker)                                                                      \
    X(Action_ClearMapMarker)                                                                       \
    X(Action_UpdateDialogTab)                                                                      \
    X(Action_UpdateJournalEntry)                                                                   \
    X(Action_BestowQuest)                                                                          \
    X(Action_CompleteQuestNow)                                                                     \
    X(Action_SendTutorialEvent)                                                                    \
    X(Action_ScreenShake)                                                                          \
    X(Action_FireSkill)                                                                            \
    X(Action_CounterUpdate)                                                                        \
    X(Action_MonsterSkills)                                                                        \
    X(Action_MakeCreaturePet)                                                                      \
    X(Action_ResetTrigger)

// Conditions have a list of their own because their base class differs: an action class entered
// here, not derived from TriggerCondition, fails the check in TriggerClasses.cpp. The prefix is
// part of the class name, so Action_KillCreature and Condition_KillCreature are two separate
// entries. To append an entry, end the present last line with a backslash and leave the new last
// line without one; a missing backslash ends the macro early. Do not put a // comment inside a
// list, since joined lines would make it swallow the entries after it. Enter a name once: the base
// class check also accepts a repeated one.
#define GAME_TRIGGER_CONDITION_CLASSES(X)                                                          \
    X(Condition_EnterVolume)                                                                       \
    X(Condition_ExitVolume)                                                                        \
    X(Condition_KillCreature)                                                                      \
    X(Condition_KillAllCreaturesFromProxy)                                                         \
    X(Condition_UseFixedItem)                                                                      \
    X(Condition_PickupItem)                                                                        \
    X(Condition_KillCreatureHerd)                                                                  \
    X(Condition_ConversationStart)                                                                 \
    X(Condition_OwnsTriggerToken)                                                                  \
    X(Condition_GotToken)                                                                          \
    X(Condition_CharacterHasItem)                                                                  \
    X(Condition_OnLevelLoad)                                                                       \
    X(Condition_OnQuestComplete)                                                                   \
    X(Condition_MoveCompleted)                                                                     \
    X(Condition_AnimationCompleted)                                                                \
    X(Condition_CounterState)                                                                      \
    X(Condition_MonsterState)

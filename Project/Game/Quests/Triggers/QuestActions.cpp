#include "Game/Quests/Triggers/QuestActions.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Files/IOStream.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Quests/Triggers/TriggerEvents.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(Action_GiveMoney, TriggerAction)
GAME_REGISTER_CLASS(Action_GiveExp, TriggerAction)
GAME_REGISTER_CLASS(Action_GiveAttributePoints, TriggerAction)
GAME_REGISTER_CLASS(Action_GiveSkillPoints, TriggerAction)
GAME_REGISTER_CLASS(Action_GiveItem, TriggerAction)
GAME_REGISTER_CLASS(Action_DispenseItemFromNpc, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_DropItemFromNpc, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_BoatDialog, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_UpdateNPCDialog, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_TalkNPC, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_ClearNPCDialog, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_IlluminateNpc, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_OrientNPC, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_TaskCreatureToLocation, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_NpcPlayAnimation, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_SetCharacterInvincible, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_HideNpc, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_ShowNpc, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_KillCreature, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_FireSkill, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_MonsterSkills, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_MakeCreaturePet, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_OpenDoor, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_CloseDoor, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_LockFixedItem, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_UnlockFixedItem, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_OpenDynGridEntrance, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_DispenseItemFromChest, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_SpawnEntityAtLocation, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_DisableProxy, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_RunDelayedProxy, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_BestowTriggerToken, TriggerAction)
GAME_REGISTER_CLASS(Action_RemoveTriggerToken, TriggerAction)
GAME_REGISTER_CLASS(Action_RemoveItemFromInventory, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateJournalEntry, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateMapMarker, TriggerAction)
GAME_REGISTER_CLASS(Action_ClearMapMarker, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateDialogTab, TriggerAction)
GAME_REGISTER_CLASS(Action_BestowQuest, TriggerAction)
GAME_REGISTER_CLASS(Action_CompleteQuestNow, TriggerAction)
GAME_REGISTER_CLASS(Action_ResetTrigger, TriggerAction)
GAME_REGISTER_CLASS(Action_CounterUpdate, TriggerAction)
GAME_REGISTER_CLASS(Action_SendTutorialEvent, TriggerAction)
GAME_REGISTER_CLASS(Action_DebugText, TriggerAction)
GAME_REGISTER_CLASS(Action_LoadAmbientPlaylist, TriggerAction)
GAME_REGISTER_CLASS(Action_LoadMusicPlaylist, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeInMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeOutMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_LoadEventMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeOutEventMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_PlaySoundEffect, TriggerAction)
GAME_REGISTER_CLASS(Action_Play3DSound, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_ScreenFade, TriggerAction)
GAME_REGISTER_CLASS(Action_ScreenShake, TriggerAction)
GAME_REGISTER_CLASS(Action_TeleportPlayer, TriggerAction)
GAME_REGISTER_CLASS(Action_SetTimeOfDay, TriggerAction)

namespace {

constexpr unsigned kQuestActionPrototypeId = 0xFFFFFFFFu;

// The text is kept per class until the next call for the same class, as
// the editor expects of a description.
const char* QuestActionsKeep(std::string& buffer, std::string text)
{
    buffer = std::move(text);
    return buffer.c_str();
}

template <class T>
std::string QuestActionsTriple(const T (&values)[3])
{
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]);
}

// The short names of the three per-difficulty records.
std::string QuestActionsItems(const std::string (&items)[3])
{
    return TriggerShortNameOrEmpty(items[0]) + "," + TriggerShortNameOrEmpty(items[1]) + "," +
           TriggerShortNameOrEmpty(items[2]);
}

std::string QuestActionsNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

Action_OpenDoor::Action_OpenDoor() : Action_OpenDoor(kQuestActionPrototypeId) {}

Action_OpenDoor::Action_OpenDoor(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&door, true);
    SetListens(false, false);
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_OpenDoor");
}

void Action_OpenDoor::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("door", door);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_CloseDoor::Action_CloseDoor() : Action_CloseDoor(kQuestActionPrototypeId) {}

Action_CloseDoor::Action_CloseDoor(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&door, true);
    SetListens(false, false);
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_CloseDoor");
}

void Action_CloseDoor::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("door", door);
    stream->StreamPropertyEx("canReFire", canReFire);
    stream->StreamPropertyEx("bAlwaysClose", bAlwaysClose);
    SignUpForEntities();
}

Action_LockFixedItem::Action_LockFixedItem() : Action_LockFixedItem(kQuestActionPrototypeId) {}

Action_LockFixedItem::Action_LockFixedItem(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&fixedItem, true);
    SetListens(false, true);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_LockFixedItem");
}

void Action_LockFixedItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fixedItem", fixedItem);
    SignUpForEntities();
}

Action_UnlockFixedItem::Action_UnlockFixedItem() : Action_UnlockFixedItem(kQuestActionPrototypeId) {}

Action_UnlockFixedItem::Action_UnlockFixedItem(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&fixedItem, true);
    SetListens(false, true);
    SetReFireKey(&canReFire);
    SetReFireOnlyOnServer();
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_UnlockFixedItem");
}

void Action_UnlockFixedItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fixedItem", fixedItem);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_OpenDynGridEntrance::Action_OpenDynGridEntrance() : Action_OpenDynGridEntrance(kQuestActionPrototypeId) {}

Action_OpenDynGridEntrance::Action_OpenDynGridEntrance(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&dynGridEntranceName, true);
    SetListens(false, false);
    SetReFireKey(&canReFire);
    HookSpawnEvent<GameEvent_DynGridEntranceSpawn>(kDynGridEntranceSpawnEventId, "Action_OpenDynGridEntrance");
}

void Action_OpenDynGridEntrance::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("dynGridEntranceName", dynGridEntranceName);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_DispenseItemFromChest::Action_DispenseItemFromChest() : Action_DispenseItemFromChest(kQuestActionPrototypeId) {}

Action_DispenseItemFromChest::Action_DispenseItemFromChest(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    Bind(&chest, true);
    SetListens(false, false);
    HookSpawnEvent<GameEvent_FixedItemSpawn>(kFixedItemSpawnEventId, "Action_DispenseItemFromChest");
}

void Action_DispenseItemFromChest::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("chest", chest);
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    SignUpForEntities();
}

Action_SpawnEntityAtLocation::Action_SpawnEntityAtLocation() : Action_SpawnEntityAtLocation(kQuestActionPrototypeId) {}

Action_SpawnEntityAtLocation::Action_SpawnEntityAtLocation(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    Bind(&location, true);
    SetListens(false, true);
}

void Action_SpawnEntityAtLocation::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("entity", entity);
    stream->StreamPropertyEx("location", location);
    SignUpForEntities();
}

Action_DisableProxy::Action_DisableProxy() : Action_DisableProxy(kQuestActionPrototypeId) {}

Action_DisableProxy::Action_DisableProxy(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&proxy, true);
    SetListens(false, true);
}

void Action_DisableProxy::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("proxy", proxy);
    SignUpForEntities();
}

Action_RunDelayedProxy::Action_RunDelayedProxy() : Action_RunDelayedProxy(kQuestActionPrototypeId) {}

Action_RunDelayedProxy::Action_RunDelayedProxy(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&proxy, true);
    SetListens(false, true);
}

void Action_RunDelayedProxy::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("proxy", proxy);
    SignUpForEntities();
}

Action_BestowTriggerToken::Action_BestowTriggerToken() : Action_BestowTriggerToken(kQuestActionPrototypeId) {}

Action_BestowTriggerToken::Action_BestowTriggerToken(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_BestowTriggerToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

bool Action_BestowTriggerToken::ContainsToken(const char* token) const
{
    return token != nullptr && tokenName == token;
}

void Action_BestowTriggerToken::RemoveTokenReferences(const char* token)
{
    if (ContainsToken(token))
        tokenName.clear();
}

void Action_BestowTriggerToken::Fire(unsigned, bool) { PostFire(); }

Action_RemoveTriggerToken::Action_RemoveTriggerToken() : Action_RemoveTriggerToken(kQuestActionPrototypeId) {}

Action_RemoveTriggerToken::Action_RemoveTriggerToken(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_RemoveTriggerToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

bool Action_RemoveTriggerToken::ContainsToken(const char* token) const
{
    return token != nullptr && tokenName == token;
}

void Action_RemoveTriggerToken::RemoveTokenReferences(const char* token)
{
    if (ContainsToken(token))
        tokenName.clear();
}

void Action_RemoveTriggerToken::Fire(unsigned, bool) { PostFire(); }

Action_RemoveItemFromInventory::Action_RemoveItemFromInventory()
    : Action_RemoveItemFromInventory(kQuestActionPrototypeId)
{}

Action_RemoveItemFromInventory::Action_RemoveItemFromInventory(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{}

void Action_RemoveItemFromInventory::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("itemName", itemName);
}

void Action_RemoveItemFromInventory::Fire(unsigned, bool) { PostFire(); }

Action_UpdateJournalEntry::Action_UpdateJournalEntry() : Action_UpdateJournalEntry(kQuestActionPrototypeId) {}

Action_UpdateJournalEntry::Action_UpdateJournalEntry(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_UpdateJournalEntry::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("region", region);
    stream->StreamPropertyEx("locationTag", locationTag);
    stream->StreamPropertyEx("titleTag", titleTag);
    stream->StreamPropertyEx("fullTextTag", fullTextTag);
    stream->StreamPropertyEx("doComplete", doComplete);
    stream->StreamPropertyEx("doSound", doSound);
}

void Action_UpdateJournalEntry::Fire(unsigned, bool) { PostFire(); }

Action_UpdateMapMarker::Action_UpdateMapMarker() : Action_UpdateMapMarker(kQuestActionPrototypeId) {}

Action_UpdateMapMarker::Action_UpdateMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    SetUpdatesUI(true);
}

void Action_UpdateMapMarker::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("descriptionTag", descriptionTag);
    stream->StreamPropertyEx("bulletPointTag", bulletPointTag);
    stream->StreamPropertyEx("doComplete", doComplete);
    stream->StreamPropertyEx("doSound", doSound);
}

void Action_UpdateMapMarker::Fire(unsigned, bool) { PostFire(); }

Action_ClearMapMarker::Action_ClearMapMarker() : Action_ClearMapMarker(kQuestActionPrototypeId) {}

Action_ClearMapMarker::Action_ClearMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    SetUpdatesUI(true);
}

void Action_ClearMapMarker::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("doSound", doSound); }

void Action_ClearMapMarker::Fire(unsigned, bool) { PostFire(); }

Action_UpdateDialogTab::Action_UpdateDialogTab() : Action_UpdateDialogTab(kQuestActionPrototypeId) {}

Action_UpdateDialogTab::Action_UpdateDialogTab(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    SetUpdatesUI(true);
}

void Action_UpdateDialogTab::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("dialogPak", dialogPak);
}

void Action_UpdateDialogTab::Fire(unsigned, bool) { PostFire(); }

Action_BestowQuest::Action_BestowQuest() : Action_BestowQuest(kQuestActionPrototypeId) {}

Action_BestowQuest::Action_BestowQuest(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_BestowQuest::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("questFile", questFile);
}

void Action_BestowQuest::Fire(unsigned, bool) { PostFire(); }

Action_CompleteQuestNow::Action_CompleteQuestNow() : Action_CompleteQuestNow(kQuestActionPrototypeId) {}

Action_CompleteQuestNow::Action_CompleteQuestNow(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_CompleteQuestNow::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("questFile", questFile);
}

void Action_CompleteQuestNow::Fire(unsigned, bool) { PostFire(); }

Action_ResetTrigger::Action_ResetTrigger() : Action_ResetTrigger(kQuestActionPrototypeId) {}

Action_ResetTrigger::Action_ResetTrigger(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ResetTrigger::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("name", name); }

void Action_ResetTrigger::Fire(unsigned, bool) { PostFire(); }

Action_CounterUpdate::Action_CounterUpdate() : Action_CounterUpdate(kQuestActionPrototypeId) {}

Action_CounterUpdate::Action_CounterUpdate(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_CounterUpdate::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("value", value);
}

void Action_CounterUpdate::Fire(unsigned, bool) { PostFire(); }

Action_SendTutorialEvent::Action_SendTutorialEvent() : Action_SendTutorialEvent(kQuestActionPrototypeId) {}

Action_SendTutorialEvent::Action_SendTutorialEvent(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_SendTutorialEvent::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("index", index); }

void Action_SendTutorialEvent::Fire(unsigned, bool) { PostFire(); }

Action_DebugText::Action_DebugText() : Action_DebugText(kQuestActionPrototypeId) {}

Action_DebugText::Action_DebugText(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_DebugText::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("debugText", debugText); }

void Action_DebugText::Fire(unsigned, bool) { PostFire(); }

Action_LoadAmbientPlaylist::Action_LoadAmbientPlaylist() : Action_LoadAmbientPlaylist(kQuestActionPrototypeId) {}

Action_LoadAmbientPlaylist::Action_LoadAmbientPlaylist(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadAmbientPlaylist::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadAmbientPlaylist::Fire(unsigned, bool) { PostFire(); }

Action_LoadMusicPlaylist::Action_LoadMusicPlaylist() : Action_LoadMusicPlaylist(kQuestActionPrototypeId) {}

Action_LoadMusicPlaylist::Action_LoadMusicPlaylist(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadMusicPlaylist::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadMusicPlaylist::Fire(unsigned, bool) { PostFire(); }

Action_FadeInMusic::Action_FadeInMusic() : Action_FadeInMusic(kQuestActionPrototypeId) {}

Action_FadeInMusic::Action_FadeInMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_FadeInMusic::SerializeChildProperties(IOStream* stream) { (void)stream; }

void Action_FadeInMusic::Fire(unsigned, bool) { PostFire(); }

Action_FadeOutMusic::Action_FadeOutMusic() : Action_FadeOutMusic(kQuestActionPrototypeId) {}

Action_FadeOutMusic::Action_FadeOutMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_FadeOutMusic::SerializeChildProperties(IOStream* stream) { (void)stream; }

void Action_FadeOutMusic::Fire(unsigned, bool) { PostFire(); }

Action_LoadEventMusic::Action_LoadEventMusic() : Action_LoadEventMusic(kQuestActionPrototypeId) {}

Action_LoadEventMusic::Action_LoadEventMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadEventMusic::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadEventMusic::Fire(unsigned, bool) { PostFire(); }

Action_FadeOutEventMusic::Action_FadeOutEventMusic() : Action_FadeOutEventMusic(kQuestActionPrototypeId) {}

Action_FadeOutEventMusic::Action_FadeOutEventMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_FadeOutEventMusic::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("timeInSecs", timeInSecs);
}

void Action_FadeOutEventMusic::Fire(unsigned, bool) { PostFire(); }

Action_PlaySoundEffect::Action_PlaySoundEffect() : Action_PlaySoundEffect(kQuestActionPrototypeId) {}

Action_PlaySoundEffect::Action_PlaySoundEffect(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_PlaySoundEffect::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("soundEffect", soundEffect);
}

void Action_PlaySoundEffect::Fire(unsigned, bool) { PostFire(); }

Action_Play3DSound::Action_Play3DSound() : Action_Play3DSound(kQuestActionPrototypeId) {}

Action_Play3DSound::Action_Play3DSound(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&entity, false);
    SetListens(true, true);
}

void Action_Play3DSound::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("entity", entity);
    stream->StreamPropertyEx("soundEffect", soundEffect);
    SignUpForEntities();
}

Action_ScreenFade::Action_ScreenFade() : Action_ScreenFade(kQuestActionPrototypeId) {}

Action_ScreenFade::Action_ScreenFade(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ScreenFade::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fadeInOutInSecs", fadeInOutInSecs);
    stream->StreamPropertyEx("blackoutInSecs", blackoutInSecs);
}

void Action_ScreenFade::Fire(unsigned, bool) { PostFire(); }

Action_ScreenShake::Action_ScreenShake() : Action_ScreenShake(kQuestActionPrototypeId) {}

Action_ScreenShake::Action_ScreenShake(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ScreenShake::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("duration", duration);
    stream->StreamPropertyEx("amplitude", amplitude);
}

void Action_ScreenShake::Fire(unsigned, bool) { PostFire(); }

Action_TeleportPlayer::Action_TeleportPlayer() : Action_TeleportPlayer(kQuestActionPrototypeId) {}

Action_TeleportPlayer::Action_TeleportPlayer(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_TeleportPlayer::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("xCoord", xCoord);
    stream->StreamPropertyEx("yCoord", yCoord);
    stream->StreamPropertyEx("zCoord", zCoord);
    stream->StreamPropertyEx("regionId", regionId);
}

void Action_TeleportPlayer::Fire(unsigned, bool) { PostFire(); }

Action_SetTimeOfDay::Action_SetTimeOfDay() : Action_SetTimeOfDay(kQuestActionPrototypeId) {}

Action_SetTimeOfDay::Action_SetTimeOfDay(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_SetTimeOfDay::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("timeOfDay", timeOfDay);
    stream->StreamPropertyEx("enableTimeProgression", enableTimeProgression);
}

void Action_SetTimeOfDay::Fire(unsigned, bool) { PostFire(); }

const char* Action_OpenDoor::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Open door {B" + TriggerShortNameOrEmpty(door) + "}");
}

const char* Action_CloseDoor::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Close door {B" + TriggerShortNameOrEmpty(door) + "}" +
                                            (bAlwaysClose ? " ALWAYS CLOSE" : ""));
}

const char* Action_LockFixedItem::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Lock Fixed Item {B" + TriggerShortNameOrEmpty(fixedItem) + "}");
}

const char* Action_UnlockFixedItem::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Unlock Fixed Item {B" + TriggerShortNameOrEmpty(fixedItem) + "} and {B" +
                                            (canReFire ? "Refire" : "Don't Refire") + "}");
}

const char* Action_OpenDynGridEntrance::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Open Dynamic Grid Entrance <Portal> {B" +
                                            TriggerShortNameOrEmpty(dynGridEntranceName) + "} and {B" +
                                            (canReFire ? "Refire" : "Don't Refire") + "}");
}

const char* Action_DispenseItemFromChest::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Dispense Item {B" + QuestActionsItems(item) + "} From Chest {B" +
                                            TriggerShortNameOrEmpty(chest) + "}");
}

const char* Action_SpawnEntityAtLocation::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Spawn {B" + TriggerShortNameOrEmpty(entity) + "} At {B" +
                                            TriggerShortNameOrEmpty(location) + "}");
}

const char* Action_DisableProxy::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Disable proxy {B" + TriggerShortNameOrEmpty(proxy) + "}");
}

const char* Action_RunDelayedProxy::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Run delayed proxy {B" + TriggerShortNameOrEmpty(proxy) + "}");
}

const char* Action_BestowTriggerToken::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Give Token {R" + tokenName + "}");
}

const char* Action_RemoveTriggerToken::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Remove Token {R" + tokenName + "}");
}

const char* Action_RemoveItemFromInventory::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Remove Item {B" + TriggerShortNameOrEmpty(itemName) + "} From Inventory");
}

const char* Action_UpdateJournalEntry::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, std::string("{B") + (doComplete ? "Complete" : "Add") +
                                            "} Journal Entry in Region #{B" + std::to_string(region) + "}");
}

const char* Action_UpdateMapMarker::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Update This Quest's Map Marker");
}

const char* Action_ClearMapMarker::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Clear This Quest's Map Marker");
}

const char* Action_UpdateDialogTab::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Update This Quest's Dialog Tab to {B" + TriggerShortNameOrEmpty(dialogPak) + "}");
}

const char* Action_BestowQuest::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Bestow Quest");
}

const char* Action_CompleteQuestNow::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Complete Quest Now");
}

const char* Action_ResetTrigger::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "{BReset Trigger }" + name);
}

const char* Action_CounterUpdate::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, std::string(mode == 0   ? "{B Increment }"
                                                : mode == 1 ? "{BDecrement }"
                                                : mode == 2 ? "{BSet }"
                                                            : "") +
                                            "Counter {B" + name + "} " + std::to_string(value));
}

const char* Action_SendTutorialEvent::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Send Index {B" + std::to_string(index) + "} to tutorial system");
}

const char* Action_DebugText::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Display Debug Text {B\"" + debugText + "\"}");
}

const char* Action_LoadAmbientPlaylist::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Load Ambient Playlist {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_LoadMusicPlaylist::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Load Music Playlist {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_FadeInMusic::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Fade In Music");
}

const char* Action_FadeOutMusic::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Fade Out Music");
}

const char* Action_LoadEventMusic::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Play Music Event {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_FadeOutEventMusic::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Fade Out Event Music");
}

const char* Action_PlaySoundEffect::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Play Sound Effect {B" + TriggerShortNameOrEmpty(soundEffect) + "}");
}

const char* Action_Play3DSound::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Play 3D Sound Effect {B" + TriggerShortNameOrEmpty(soundEffect) + "} From {B" +
                                            TriggerShortNameOrEmpty(entity) + "}");
}

const char* Action_ScreenFade::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Screen Fade");
}

const char* Action_ScreenShake::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Screen Shake {B" + std::to_string(amplitude) + "} amplitude for {B" +
                                            std::to_string(duration) + "}ms");
}

const char* Action_TeleportPlayer::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Teleport Player to {(" + QuestActionsNumber(xCoord) + "," +
                                            QuestActionsNumber(yCoord) + "," + QuestActionsNumber(zCoord) + ")}");
}

const char* Action_SetTimeOfDay::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Set Time Of Day to {B" + QuestActionsNumber(timeOfDay) + "} Hour");
}

} // namespace GAME

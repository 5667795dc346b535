/*
 * Runs the quest trigger actions that work on characters found by name: giving or dropping items,
 * setting up a boat dialog, replacing, clearing or starting a conversation, and marking an NPC.
 * Each constructor binds the npc field to TriggerEntityAction, SerializeChildProperties streams
 * the fields and then signs up for entities, and ApplyToEntities later works on the ids the base
 * holds. When something it needs is missing, ApplyToEntities calls StayPending instead of
 * finishing. Action_TalkNPC differs: it overrides Fire and does not wait. The two item actions go
 * through the whole id list, while the dialog actions take one NPC, the latest that still exists.
 */
#include <string>
#include <vector>

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Quests/Triggers/QuestRewardActions.h"
#include "Game/Quests/Triggers/TriggerSupport.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The default constructors pass this id to the full constructors, so both ways of building an
// action run the same Bind and SetListens setup.
constexpr unsigned kNpcDialogActionPrototypeId = 0xFFFFFFFFu;

// The short names of the three per-difficulty records.
std::string NpcDialogActionsItems(const std::string (&items)[3])
{
    // The order is fixed, so a name's place in the text is also its difficulty index: first 0,
    // then 1, then 2.
    return TriggerShortNameOrEmpty(items[0]) + "," + TriggerShortNameOrEmpty(items[1]) + "," +
           TriggerShortNameOrEmpty(items[2]);
}

// The padding spaces are part of the text, so type 1 shows up as "{B Primary }" in the
// description. Anything outside 1 to 3 reads "[empty]". This affects the description alone;
// Action_IlluminateNpc hands the number itself to the NPC.
std::string NpcDialogActionsMarkerType(int type)
{
    switch (type) {
    case 1: return " Primary ";
    case 2: return " Secondary ";
    case 3: return " Tertiary ";
    default: return "[empty]";
    }
}

int NpcDialogActionsDifficulty()
{
    // Without a game engine the first record is used.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    // The result indexes item[3] directly, so it must stay within 0 to 2. A value outside that
    // range falls back to 0 and not to the nearest end: 3 gives 0, not 2.
    return difficulty >= 0 && difficulty <= 2 ? difficulty : 0;
}

// The NPC the action names: the latest one of that name that still exists.
Npc* NpcDialogActionsNpc(const std::vector<uint32_t>& ids)
{
    // Walks from the back because the newest ids are there. With ids 4, 9, 12 where 12 no longer
    // exists, the result is 9.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        if (Npc* npc = ObjectManager::Get()->GetObject<Npc>(*id); npc != nullptr)
            return npc;
    return nullptr;
}

} // namespace

Action_DispenseItemFromNpc::Action_DispenseItemFromNpc() : Action_DispenseItemFromNpc(kNpcDialogActionPrototypeId) {}

Action_DispenseItemFromNpc::Action_DispenseItemFromNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // The base gets the address of the field, not its text: the name is still unread at this point
    // and is streamed in later.
    Bind(&npc, true);
    SetListens(true, true);
    // Also passed by address, since canReFire gets its value in SerializeChildProperties, after
    // construction.
    SetReFireKey(&canReFire);
}

void Action_DispenseItemFromNpc::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    stream->StreamPropertyEx("isPerPartyMember", isPerPartyMember);
    stream->StreamPropertyEx("canReFire", canReFire);
    // Must come after npc has been streamed, because the sign-up depends on the name just read.
    SignUpForEntities();
}

// Sets the item up on all named targets, by kind: an NPC gets it as a dispense item for the local
// player, a monster as something to drop. Ids that resolve to neither are passed over.
void Action_DispenseItemFromNpc::ApplyToEntities()
{
    const std::string& record = item[NpcDialogActionsDifficulty()];
    bool handedOut = false;
    // A copy: what the loop calls may name further entities meanwhile.
    const std::vector<uint32_t> ids = GetEntityIds(0);
    for (uint32_t id : ids) {
        Object* object = ObjectManager::Get()->GetObject(id);
        if (Npc* npc = DynamicCast<Npc>(object); npc != nullptr) {
            npc->SetDispenseItem(TriggerLocalPlayerId(), record);
            handedOut = true;
        } else if (Monster* monster = DynamicCast<Monster>(object); monster != nullptr) {
            // The flag matters for monsters alone; the NPC branch above does not look at it.
            if (isPerPartyMember) {
                ItemReplicaInfo drop;
                drop.baseName = record;
                monster->SetDropPerPartyMemberItem(drop);
            } else {
                monster->SetTreasureProxy(record, true);
            }
            handedOut = true;
        }
    }
    // One served target is enough to finish. If the list was empty or held no NPC or monster, the
    // action waits.
    if (!handedOut)
        StayPending();
}

const char* Action_DispenseItemFromNpc::GetDescription() const
{
    // Static because the returned pointer must outlive the call. All actions of this class share
    // the buffer, so copy the text before asking another one for its description.
    static std::string buffer;
    return TriggerKeepText(buffer, "Dispense Item {B" + NpcDialogActionsItems(item) + "} From NPC {B" +
                                            TriggerShortNameOrEmpty(npc) + "}");
}

Action_DropItemFromNpc::Action_DropItemFromNpc() : Action_DropItemFromNpc(kNpcDialogActionPrototypeId) {}

Action_DropItemFromNpc::Action_DropItemFromNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // Every listed id counts as served, found or not.
    Bind(&npc, false);
    SetListens(true, true);
}

void Action_DropItemFromNpc::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    SignUpForEntities();
}

// Creates one item at the position of each listed character that can be found; two such characters
// give two items.
void Action_DropItemFromNpc::ApplyToEntities()
{
    const std::string& record = item[NpcDialogActionsDifficulty()];
    // The engine is checked up front because the loop needs it for the seed and for creating the
    // item. These three cases are the ones that keep the action pending.
    if (record.empty() || GetEntityIds(0).empty() || gGameEngine == nullptr) {
        StayPending();
        return;
    }
    // A copy: what the loop calls may name further entities meanwhile.
    const std::vector<uint32_t> ids = GetEntityIds(0);
    for (uint32_t id : ids) {
        const Character* character = ObjectManager::Get()->GetObject<Character>(id);
        // A missing character is skipped without StayPending, in line with the binding above that
        // counts it as served.
        if (character == nullptr)
            continue;
        ItemReplicaInfo drop;
        // Splits the record into base, prefix and suffix names. An empty base name afterwards
        // means there is nothing to create for this character.
        Action_GiveItem::ResolveItemRecord(record, drop.baseName, drop.prefixName, drop.suffixName);
        if (drop.baseName.empty())
            continue;
        // Never 0: the item's own generator would roll its minimum forever.
        drop.seed = gGameEngine->GetRandomSeed();
        gGameEngine->CreateItem(character->GetCoords(), drop);
    }
}

const char* Action_DropItemFromNpc::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Drop Item {B" + NpcDialogActionsItems(item) + "} From {B" +
                                            TriggerShortNameOrEmpty(npc) + "}");
}

Action_BoatDialog::Action_BoatDialog() : Action_BoatDialog(kNpcDialogActionPrototypeId) {}

Action_BoatDialog::Action_BoatDialog(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
}

void Action_BoatDialog::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("onOff", onOff);
    stream->StreamPropertyEx("x", x);
    stream->StreamPropertyEx("y", y);
    stream->StreamPropertyEx("z", z);
    stream->StreamPropertyEx("tag", tag);
    SignUpForEntities();
}

void Action_BoatDialog::ApplyToEntities()
{
    // With no name set the id list is not consulted at all, and the action stays pending just as
    // it does when the NPC is absent.
    Npc* boatMaster = npc.empty() ? nullptr : NpcDialogActionsNpc(GetEntityIds(0));
    if (boatMaster == nullptr) {
        StayPending();
        return;
    }
    boatMaster->SetBoatMaster(onOff, tag, x, y, z);
}

const char* Action_BoatDialog::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Boat Dialog {B" + TriggerShortNameOrEmpty(npc) + "} with target {B" +
                                            std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                                            "}");
}

Action_UpdateNPCDialog::Action_UpdateNPCDialog() : Action_UpdateNPCDialog(kNpcDialogActionPrototypeId) {}

Action_UpdateNPCDialog::Action_UpdateNPCDialog(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
}

void Action_UpdateNPCDialog::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("dialogFile", dialogFile);
    SignUpForEntities();
}

// Streams noPrimaryDialog apart from the settings in SerializeChildProperties, after the base has
// streamed its own part.
void Action_UpdateNPCDialog::StreamChildProperties(IOStream* stream)
{
    TriggerEntityAction::StreamChildProperties(stream);
    stream->StreamPropertyEx("noPrimaryDialog", noPrimaryDialog);
}

void Action_UpdateNPCDialog::ApplyToEntities()
{
    // One NPC is changed even when several ids are listed.
    Npc* speaker = NpcDialogActionsNpc(GetEntityIds(0));
    if (speaker == nullptr) {
        StayPending();
        return;
    }
    // Once heard, the primary dialog is not offered again, also after a load.
    speaker->Dialog_ReplaceStatic(dialogFile.c_str(), this, noPrimaryDialog);
}

const char* Action_UpdateNPCDialog::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Update {B" + TriggerShortNameOrEmpty(npc) + "}'s Dialog to {B" +
                                            TriggerShortNameOrEmpty(dialogFile) + "}");
}

Action_TalkNPC::Action_TalkNPC() : Action_TalkNPC(kNpcDialogActionPrototypeId) {}

Action_TalkNPC::Action_TalkNPC(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
    // Set for this action alone in this group; the others leave the base's setting as it is.
    SetPendingFireSaved(false);
}

void Action_TalkNPC::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("doDialogWindow", doDialogWindow);
    SignUpForEntities();
}

// Replaces the base's Fire, so there is no waiting for an NPC: if none exists at this moment
// nobody speaks, and PostFire still runs.
void Action_TalkNPC::Fire(unsigned, bool)
{
    if (Npc* speaker = NpcDialogActionsNpc(GetEntityIds(0)); speaker != nullptr) {
        // Either opens the interaction as if the player had approached the NPC, or just has the
        // NPC speak.
        if (doDialogWindow)
            speaker->OnPlayerInteract(TriggerLocalPlayerId(), false, false);
        else
            speaker->SpeakOut(TriggerLocalPlayerId());
    }
    PostFire();
}

const char* Action_TalkNPC::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Initiate Conversation with {B" + TriggerShortNameOrEmpty(npc) + "}");
}

Action_ClearNPCDialog::Action_ClearNPCDialog() : Action_ClearNPCDialog(kNpcDialogActionPrototypeId) {}

Action_ClearNPCDialog::Action_ClearNPCDialog(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
}

void Action_ClearNPCDialog::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    SignUpForEntities();
}

void Action_ClearNPCDialog::ApplyToEntities()
{
    Npc* speaker = NpcDialogActionsNpc(GetEntityIds(0));
    if (speaker == nullptr) {
        StayPending();
        return;
    }
    // The same call Action_UpdateNPCDialog makes, but with a null action, so the NPC is given no
    // pointer back to this object.
    speaker->Dialog_ReplaceStatic("", nullptr, false);
}

const char* Action_ClearNPCDialog::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Clear {B" + TriggerShortNameOrEmpty(npc) + "}'s Dialog");
}

Action_IlluminateNpc::Action_IlluminateNpc() : Action_IlluminateNpc(kNpcDialogActionPrototypeId) {}

Action_IlluminateNpc::Action_IlluminateNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
}

void Action_IlluminateNpc::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("type", type);
    SignUpForEntities();
}

void Action_IlluminateNpc::StreamChildProperties(IOStream* stream)
{
    TriggerEntityAction::StreamChildProperties(stream);
    stream->StreamPropertyEx("isDeluminate", isDeluminate);
}

// After a reset the description reads "Illuminate" again. The npc and type settings are left
// alone.
void Action_IlluminateNpc::Reset() { isDeluminate = false; }

void Action_IlluminateNpc::ApplyToEntities()
{
    Npc* speaker = NpcDialogActionsNpc(GetEntityIds(0));
    if (speaker == nullptr) {
        StayPending();
        return;
    }
    // The type goes in first, so it is already in place when Dialog_Illuminate runs.
    speaker->SetDialogType(static_cast<Npc::DialogType>(type));
    speaker->Dialog_Illuminate(this);
}

const char* Action_IlluminateNpc::GetDescription() const
{
    static std::string buffer;
    // The wrapping std::string makes the first operand a string; two bare literals could not be
    // joined with +.
    return TriggerKeepText(buffer, std::string(isDeluminate ? "Delluminate " : "Illuminate ") + "{B" +
                                            TriggerShortNameOrEmpty(npc) + "} as {B" + NpcDialogActionsMarkerType(type) +
                                            "}");
}

} // namespace GAME

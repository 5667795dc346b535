/*
 * Builds, loads and describes the actions a quest trigger can fire. Five reward actions derive
 * straight from TriggerAction: they stream their per-difficulty values, then hand the stream to
 * ActionRewardInterface, and their Fire goes straight to PostFire. The others are entity-bound:
 * the constructor gives the base the addresses of name fields (Action_MakeCreaturePet binds none),
 * SerializeChildProperties fills those fields later, and SignUpForEntities comes last because it
 * needs the loaded names. GetDescription formats the editor's text into one static string per
 * class, shared by all its instances; GetRewardDescription gives the reward text, for the number
 * rewards at the current difficulty.
 */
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

// The second argument repeats the base from the class declaration, so both must change together:
// the first five are plain TriggerAction classes, the rest are bound to entities. A new action
// needs a line here as well as GAME_DECLARE_CLASS in its class.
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

namespace {

// Id that every default constructor in this file passes on to the constructor that takes an id.
// With a 32-bit unsigned it is the highest possible value, so ids given to real actions should
// stay below it.
constexpr unsigned kQuestActionPrototypeId = 0xFFFFFFFFu;

// The text is kept per class until the next call for the same class, as
// the editor expects of a description.
const char* QuestActionsKeep(std::string& buffer, std::string text)
{
    // The returned pointer refers to the buffer's own characters, so the next call with the same
    // buffer makes it invalid. To compare the descriptions of two actions of one class, copy the
    // first before asking for the second.
    buffer = std::move(text);
    return buffer.c_str();
}

// Taking the array by reference to exactly three elements makes a wrong length a compile error
// instead of a read past the end.
template <class T>
std::string QuestActionsTriple(const T (&values)[3])
{
    // No space follows the commas: the values 100, 250 and 500 come out as "100,250,500", in the
    // order of the difficulty index.
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]);
}

// The short names of the three per-difficulty records.
std::string QuestActionsItems(const std::string (&items)[3])
{
    // Each record goes through TriggerShortNameOrEmpty on its own, so an unset difficulty still
    // keeps its place between the commas and the other two are not shifted.
    return TriggerShortNameOrEmpty(items[0]) + "," + TriggerShortNameOrEmpty(items[1]) + "," +
           TriggerShortNameOrEmpty(items[2]);
}

// Shared by the animation and skill descriptions, so that both word the flag alike.
std::string QuestActionsInterruptions(bool allow)
{
    return allow ? "Allow Interruptions" : "Don't Allow Interruptions";
}

std::string QuestActionsMarkerType(int type)
{
    // The numbers are the values streamed under the "type" key of Action_IlluminateNpc, whose
    // default of 1 gives " Primary ". The surrounding spaces are part of the text and end up
    // inside the braces. A number outside 1 to 3 is shown as "[empty]" and not rejected.
    switch (type) {
    case 1: return " Primary ";
    case 2: return " Secondary ";
    case 3: return " Tertiary ";
    default: return "[empty]";
    }
}

std::string QuestActionsFade(float seconds)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // yields no text, just like zero and negative times.
    if (!(seconds > 0.0f))
        return std::string();
    // Large enough for any float: the biggest has 39 digits before the point, which with ".00",
    // the 18 characters of wording and the terminator makes 61.
    char text[64];
    // A time of 1.5 gives " with 1.50 second fade". The leading space lets the caller append it
    // directly to a name, and the empty result for no fade then leaves no stray space.
    std::snprintf(text, sizeof text, " with %.2f second fade", static_cast<double>(seconds));
    return text;
}

} // namespace

// Delegates, so that whatever the main constructor sets up also holds for an action made without
// an id. The other actions use the same pair of constructors.
Action_GiveMoney::Action_GiveMoney() : Action_GiveMoney(kQuestActionPrototypeId) {}

Action_GiveMoney::Action_GiveMoney(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveMoney::SerializeChildProperties(IOStream* stream)
{
    // The quoted keys are the file format. The field behind a key can be renamed freely, but a
    // changed key no longer matches quest files already written with the old one.
    stream->StreamPropertyEx("moneyAmount[0]", moneyAmount[0]);
    stream->StreamPropertyEx("moneyAmount[1]", moneyAmount[1]);
    stream->StreamPropertyEx("moneyAmount[2]", moneyAmount[2]);
    // The reward part shared by the five reward actions streams its own keys after the action's.
    // The qualified call picks exactly that implementation; leaving it out would drop those keys
    // from the file.
    ActionRewardInterface::SerializeChildProperties(stream);
}

// Neither argument is read, and the amounts are not touched here: firing consists of PostFire
// alone. The other reward actions fire the same way.
void Action_GiveMoney::Fire(unsigned, bool) { PostFire(); }

Action_GiveExp::Action_GiveExp() : Action_GiveExp(kQuestActionPrototypeId) {}

Action_GiveExp::Action_GiveExp(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveExp::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("experiencePts[0]", experiencePts[0]);
    stream->StreamPropertyEx("experiencePts[1]", experiencePts[1]);
    stream->StreamPropertyEx("experiencePts[2]", experiencePts[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveExp::Fire(unsigned, bool) { PostFire(); }

Action_GiveAttributePoints::Action_GiveAttributePoints() : Action_GiveAttributePoints(kQuestActionPrototypeId) {}

Action_GiveAttributePoints::Action_GiveAttributePoints(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveAttributePoints::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("attributeAmount[0]", attributeAmount[0]);
    stream->StreamPropertyEx("attributeAmount[1]", attributeAmount[1]);
    stream->StreamPropertyEx("attributeAmount[2]", attributeAmount[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveAttributePoints::Fire(unsigned, bool) { PostFire(); }

Action_GiveSkillPoints::Action_GiveSkillPoints() : Action_GiveSkillPoints(kQuestActionPrototypeId) {}

Action_GiveSkillPoints::Action_GiveSkillPoints(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveSkillPoints::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("skillAmount[0]", skillAmount[0]);
    stream->StreamPropertyEx("skillAmount[1]", skillAmount[1]);
    stream->StreamPropertyEx("skillAmount[2]", skillAmount[2]);
    // An optional record name, not split by difficulty. When it is empty the points are described
    // as general ones; when it is set, both description methods name the skill.
    stream->StreamPropertyEx("skill", skill);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveSkillPoints::Fire(unsigned, bool) { PostFire(); }

Action_GiveItem::Action_GiveItem() : Action_GiveItem(kQuestActionPrototypeId) {}

Action_GiveItem::Action_GiveItem(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    // Counts run parallel to the records: num[1] belongs to item[1]. All three records are
    // streamed before the first count, so the pairing rests on the index and not on neighbouring
    // keys.
    stream->StreamPropertyEx("num[0]", num[0]);
    stream->StreamPropertyEx("num[1]", num[1]);
    stream->StreamPropertyEx("num[2]", num[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveItem::Fire(unsigned, bool) { PostFire(); }

Action_DispenseItemFromNpc::Action_DispenseItemFromNpc() : Action_DispenseItemFromNpc(kQuestActionPrototypeId) {}

Action_DispenseItemFromNpc::Action_DispenseItemFromNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // The body runs after the members are constructed, so the address is that of a live string,
    // though still an empty one. The name arrives later, in SerializeChildProperties, which is why
    // the field is bound and not its present value.
    Bind(&npc, true);
    SetListens(true, true);
    // Passes the address for the same reason: at this point canReFire still has its default of
    // true, and the streamed value replaces it only afterwards.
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
    // Has to stay after the "npc" key. Signing up earlier would work with the name from before
    // loading, which for a new action is empty. The same order holds in each entity action below.
    SignUpForEntities();
}

Action_DropItemFromNpc::Action_DropItemFromNpc() : Action_DropItemFromNpc(kQuestActionPrototypeId) {}

Action_DropItemFromNpc::Action_DropItemFromNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    // No SetReFireKey follows, unlike in Action_DispenseItemFromNpc: this class has no canReFire
    // field and streams no such key.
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

Action_BoatDialog::Action_BoatDialog() : Action_BoatDialog(kQuestActionPrototypeId) {}

Action_BoatDialog::Action_BoatDialog(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
}

void Action_BoatDialog::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("onOff", onOff);
    // The target is streamed as three separate whole numbers, so a position between two units
    // cannot be stored.
    stream->StreamPropertyEx("x", x);
    stream->StreamPropertyEx("y", y);
    stream->StreamPropertyEx("z", z);
    stream->StreamPropertyEx("tag", tag);
    SignUpForEntities();
}

Action_UpdateNPCDialog::Action_UpdateNPCDialog() : Action_UpdateNPCDialog(kQuestActionPrototypeId) {}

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

void Action_UpdateNPCDialog::StreamChildProperties(IOStream* stream)
{
    // The base streams its own state first and noPrimaryDialog follows. The flag goes through this
    // method and not through SerializeChildProperties, which keeps it apart from the "npc" and
    // "dialogFile" keys; reading and writing must keep the same sequence.
    TriggerEntityAction::StreamChildProperties(stream);
    stream->StreamPropertyEx("noPrimaryDialog", noPrimaryDialog);
}

Action_TalkNPC::Action_TalkNPC() : Action_TalkNPC(kQuestActionPrototypeId) {}

Action_TalkNPC::Action_TalkNPC(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
    // Goes with Fire in this class, which talks at once or not at all: there is no waiting fire
    // that a save would have to carry.
    SetPendingFireSaved(false);
}

void Action_TalkNPC::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("doDialogWindow", doDialogWindow);
    SignUpForEntities();
}

Action_ClearNPCDialog::Action_ClearNPCDialog() : Action_ClearNPCDialog(kQuestActionPrototypeId) {}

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

Action_IlluminateNpc::Action_IlluminateNpc() : Action_IlluminateNpc(kQuestActionPrototypeId) {}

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
    // As in Action_UpdateNPCDialog, the base part comes first and the flag that can change apart
    // from the quest keys comes after it.
    TriggerEntityAction::StreamChildProperties(stream);
    stream->StreamPropertyEx("isDeluminate", isDeluminate);
}

// Only the direction flag goes back to its default, so the action illuminates again. The npc and
// the marker type come from the quest keys and must survive a reset.
void Action_IlluminateNpc::Reset() { isDeluminate = false; }

Action_OrientNPC::Action_OrientNPC() : Action_OrientNPC(kQuestActionPrototypeId) {}

Action_OrientNPC::Action_OrientNPC(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    // Two names are bound here, the one to turn and the one to turn towards. Both are bound with
    // true, unlike the target and location of Action_FireSkill.
    Bind(&location, true);
    SetListens(true, true);
    SetReFireKey(&canReFire);
}

void Action_OrientNPC::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("location", location);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_TaskCreatureToLocation::Action_TaskCreatureToLocation() : Action_TaskCreatureToLocation(kQuestActionPrototypeId)
{}

Action_TaskCreatureToLocation::Action_TaskCreatureToLocation(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    Bind(&creature, true);
    Bind(&location, true);
    SetListens(true, true);
    SetReFireKey(&canReFire);
    // Action_NpcPlayAnimation sets this restriction too; the other actions in this file leave the
    // base's setting as it is.
    SetReFireOnlyOnServer();
}

void Action_TaskCreatureToLocation::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creature", creature);
    stream->StreamPropertyEx("location", location);
    stream->StreamPropertyEx("fight", fight);
    stream->StreamPropertyEx("canReFire", canReFire);
    stream->StreamPropertyEx("idTag", idTag);
    SignUpForEntities();
}

Action_NpcPlayAnimation::Action_NpcPlayAnimation() : Action_NpcPlayAnimation(kQuestActionPrototypeId) {}

Action_NpcPlayAnimation::Action_NpcPlayAnimation(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, true);
    SetReFireOnlyOnServer();
}

void Action_NpcPlayAnimation::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("animation", animation);
    stream->StreamPropertyEx("allowInterruptions", allowInterruptions);
    stream->StreamPropertyEx("looping", looping);
    stream->StreamPropertyEx("idTag", idTag);
    SignUpForEntities();
}

Action_SetCharacterInvincible::Action_SetCharacterInvincible() : Action_SetCharacterInvincible(kQuestActionPrototypeId)
{}

Action_SetCharacterInvincible::Action_SetCharacterInvincible(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, true);
    SetReFireKey(&canReFire);
}

void Action_SetCharacterInvincible::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("invincible", invincible);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_HideNpc::Action_HideNpc() : Action_HideNpc(kQuestActionPrototypeId) {}

Action_HideNpc::Action_HideNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
    SetReFireKey(&canReFire);
}

void Action_HideNpc::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("canReFire", canReFire);
    // fadeTime and fade are streamed as two independent keys. Neither is derived from the other,
    // so code that sets one must set the other itself if both matter.
    stream->StreamPropertyEx("fadeTime", fadeTime);
    stream->StreamPropertyEx("fade", fade);
    SignUpForEntities();
}

Action_ShowNpc::Action_ShowNpc() : Action_ShowNpc(kQuestActionPrototypeId) {}

Action_ShowNpc::Action_ShowNpc(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, true);
    SetListens(true, false);
    SetReFireKey(&canReFire);
}

void Action_ShowNpc::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("canReFire", canReFire);
    stream->StreamPropertyEx("fadeTime", fadeTime);
    stream->StreamPropertyEx("fade", fade);
    SignUpForEntities();
}

Action_KillCreature::Action_KillCreature() : Action_KillCreature(kQuestActionPrototypeId) {}

Action_KillCreature::Action_KillCreature(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // The bound name is a creature record here, where most other actions bind an npc, creature or
    // location field.
    Bind(&creatureRecord, true);
    SetListens(false, true);
    SetReFireKey(&canReFire);
    // The one action here that also hooks a spawn event. The event type and kCreatureSpawnEventId
    // have to belong together, since the template argument says how the event is read; the string
    // carries the class name.
    HookSpawnEvent<GameEvent_CreatureSpawn>(kCreatureSpawnEventId, "Action_KillCreature");
}

void Action_KillCreature::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creatureRecord", creatureRecord);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

Action_FireSkill::Action_FireSkill() : Action_FireSkill(kQuestActionPrototypeId) {}

Action_FireSkill::Action_FireSkill(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // Only the source is bound with true. Target and location are bound with false, which sets
    // them apart from the name the skill cannot do without: its caster.
    Bind(&source, true);
    Bind(&target, false);
    Bind(&location, false);
    SetListens(true, true);
}

void Action_FireSkill::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("skill", skill);
    stream->StreamPropertyEx("source", source);
    stream->StreamPropertyEx("target", target);
    stream->StreamPropertyEx("allowInterruptions", allowInterruptions);
    stream->StreamPropertyEx("location", location);
    stream->StreamPropertyEx("isQuestSkill", isQuestSkill);
    stream->StreamPropertyEx("useActionTarget", useActionTarget);
    // Three bound names are loaded by now: source, target and location. The location key comes
    // after allowInterruptions, so moving this call up beside the first names would miss it.
    SignUpForEntities();
}

Action_MonsterSkills::Action_MonsterSkills() : Action_MonsterSkills(kQuestActionPrototypeId) {}

Action_MonsterSkills::Action_MonsterSkills(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&name, true);
    SetListens(true, true);
}

void Action_MonsterSkills::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    SignUpForEntities();
}

Action_MakeCreaturePet::Action_MakeCreaturePet() : Action_MakeCreaturePet(kQuestActionPrototypeId) {}

Action_MakeCreaturePet::Action_MakeCreaturePet(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // Nothing is bound and both listen flags are off, so name and location below are plain
    // streamed values to the base and not names it was given to follow.
    SetListens(false, false);
}

void Action_MakeCreaturePet::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("location", location);
    SignUpForEntities();
}

const char* Action_GiveMoney::GetDescription() const
{
    // One buffer per class, not per object: two Action_GiveMoney instances write to the same
    // string. It also makes these methods unfit for calls from several threads at once without a
    // lock. The other GetDescription methods share this pattern.
    static std::string buffer;
    std::string text = "Give Player {B" + QuestActionsTriple(moneyAmount) + "}" + " gold";
    return QuestActionsKeep(buffer, std::move(text));
}

const char* Action_GiveExp::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player {B" + QuestActionsTriple(experiencePts) + "} Experience";
    return QuestActionsKeep(buffer, std::move(text));
}

const char* Action_GiveAttributePoints::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player {B" + QuestActionsTriple(attributeAmount) + "}" + " attribute points";
    return QuestActionsKeep(buffer, std::move(text));
}

const char* Action_GiveSkillPoints::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player {B" + QuestActionsTriple(skillAmount) + "}" + " skill points";
    // The skill is optional, so its part is added only when there is one. With amounts 1, 2, 3 and
    // the short name "leap" the text is "Give Player {B1,2,3} skill points to {Bleap}".
    if (!skill.empty())
        text += " to {B" + TriggerShortName(skill) + "}";
    return QuestActionsKeep(buffer, std::move(text));
}

const char* Action_GiveItem::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player Item {B";
    // Pairs each record with its count, which QuestActionsItems cannot do. Short names a, b, c
    // with counts 1, 1, 2 give "Give Player Item {Ba(x1),b(x1),c(x2)}".
    for (int entry = 0; entry < 3; ++entry) {
        // The separator goes before every entry but the first, so no comma is left hanging before
        // the closing brace.
        if (entry > 0)
            text += ",";
        text += TriggerShortNameOrEmpty(item[entry]) + "(x" + std::to_string(num[entry]) + ")";
    }
    return QuestActionsKeep(buffer, text + "}");
}

const char* Action_DispenseItemFromNpc::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Dispense Item {B" + QuestActionsItems(item) + "} From NPC {B" +
                                            TriggerShortNameOrEmpty(npc) + "}");
}

const char* Action_DropItemFromNpc::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Drop Item {B" + QuestActionsItems(item) + "} From {B" +
                                            TriggerShortNameOrEmpty(npc) + "}");
}

const char* Action_BoatDialog::GetDescription() const
{
    static std::string buffer;
    // Unlike the reward triples, these numbers are coordinates and are joined with a comma and a
    // space: 10, 0 and -5 read "{B10, 0, -5}".
    return QuestActionsKeep(buffer, "Boat Dialog {B" + TriggerShortNameOrEmpty(npc) + "} with target {B" +
                                            std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                                            "}");
}

const char* Action_UpdateNPCDialog::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Update {B" + TriggerShortNameOrEmpty(npc) + "}'s Dialog to {B" +
                                            TriggerShortNameOrEmpty(dialogFile) + "}");
}

const char* Action_TalkNPC::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Initiate Conversation with {B" + TriggerShortNameOrEmpty(npc) + "}");
}

const char* Action_ClearNPCDialog::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Clear {B" + TriggerShortNameOrEmpty(npc) + "}'s Dialog");
}

const char* Action_IlluminateNpc::GetDescription() const
{
    static std::string buffer;
    // The explicit std::string is needed: without it two character pointers would be added, which
    // does not compile.
    return QuestActionsKeep(buffer, std::string(isDeluminate ? "Delluminate " : "Illuminate ") + "{B" +
                                            TriggerShortNameOrEmpty(npc) + "} as {B" + QuestActionsMarkerType(type) +
                                            "}");
}

const char* Action_OrientNPC::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Orient {B" + TriggerShortNameOrEmpty(npc) + "} To {B" +
                                            TriggerShortNameOrEmpty(location) + "}");
}

const char* Action_TaskCreatureToLocation::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Task {B" + TriggerShortNameOrEmpty(creature) + "} To {B" +
                                            TriggerShortNameOrEmpty(location) + "} and {B" +
                                            (fight ? " Fight" : " Don't Fight") + "}");
}

const char* Action_NpcPlayAnimation::GetDescription() const
{
    static std::string buffer;
    // The animation is kept as an int so that it can be streamed, and becomes the enum only here.
    // The cast checks no range, so the text for an unknown number is up to GetAnimTypeAsText.
    return QuestActionsKeep(buffer, "Npc {B" + TriggerShortNameOrEmpty(npc) + "} play animation {B" +
                                            AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(animation)) +
                                            "} and {B" + QuestActionsInterruptions(allowInterruptions) + "}");
}

const char* Action_SetCharacterInvincible::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Make {B" + TriggerShortNameOrEmpty(npc) + "} invincible");
}

const char* Action_HideNpc::GetDescription() const
{
    static std::string buffer;
    // The fade text sits inside the braces with the name. With the short name "guard" and a
    // fadeTime of 2 the result is "Hide {Bguard with 2.00 second fade}"; with 0 it is "Hide
    // {Bguard}".
    return QuestActionsKeep(buffer, "Hide {B" + TriggerShortNameOrEmpty(npc) + QuestActionsFade(fadeTime) + "}");
}

const char* Action_ShowNpc::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Show {B" + TriggerShortNameOrEmpty(npc) + QuestActionsFade(fadeTime) + "}");
}

const char* Action_KillCreature::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Kill Creature {B" + TriggerShortNameOrEmpty(creatureRecord) + "}");
}

const char* Action_FireSkill::GetDescription() const
{
    static std::string buffer;
    return QuestActionsKeep(buffer, "Fire Skill {B" + TriggerShortNameOrEmpty(skill) + "} from {B" +
                                            TriggerShortNameOrEmpty(source) + "} to {B" +
                                            TriggerShortNameOrEmpty(target) + "} and {B" +
                                            QuestActionsInterruptions(allowInterruptions) + "}");
}

const char* Action_MonsterSkills::GetDescription() const
{
    static std::string buffer;
    // The parentheses around the choice matter, because + binds tighter than ?: and would
    // otherwise join the text to the condition. Mode 0 adds " Off", mode 1 adds " On", and other
    // modes add nothing.
    return QuestActionsKeep(buffer, "{BMonster Skills }{B" + TriggerShortNameOrEmpty(name) + "}" +
                                            (mode == 0   ? " Off"
                                             : mode == 1 ? " On"
                                                         : ""));
}

const char* Action_MakeCreaturePet::GetDescription() const
{
    static std::string buffer;
    // Mode 0 frees and mode 1 makes a pet. The label closes its brace before the name, so the name
    // itself stands outside the braces.
    return QuestActionsKeep(buffer, mode == 0   ? std::string("{BFree Pet }") + TriggerShortNameOrEmpty(name)
                                    : mode == 1 ? std::string("{BMake Pet }") + TriggerShortNameOrEmpty(name)
                                                : std::string("{B"));
}

namespace {

int QuestActionsDifficulty()
{
    // Without an engine, the first difficulty is taken, so reward texts can be asked for when no
    // game is running.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    // The result indexes the three-element amount arrays directly, so it must stay within 0 to 2:
    // a difficulty of 3 becomes 2, and -1 becomes 0.
    return std::clamp(difficulty, 0, 2);
}

// "%d %s": the amount and the localised word for it.
std::u16string QuestActionsAmountText(int amount, const char* tag)
{
    const std::string number = std::to_string(amount);
    // Copies one char to one char16_t, which is exact here because to_string of an int yields only
    // ASCII digits and perhaps a minus sign.
    std::u16string text(number.begin(), number.end());
    text += u" ";
    const char16_t* word = LocalizationManager::Instance()->Localize("SimpleStringFormat", tag);
    // A tag without a text may come back as null, and appending null to a string is undefined. An
    // amount of 250 then shows as "250 ", with the space already added.
    if (word != nullptr)
        text += word;
    return text;
}

} // namespace

std::u16string Action_GiveMoney::GetRewardDescription()
{
    // Shows one amount only, where the editor's description lists all three. With amounts 100,
    // 250, 500 and difficulty index 1, the text starts with "250".
    return QuestActionsAmountText(moneyAmount[QuestActionsDifficulty()], "tagRewardGold");
}

std::u16string Action_GiveExp::GetRewardDescription()
{
    return QuestActionsAmountText(experiencePts[QuestActionsDifficulty()], "tagRewardExperience");
}

std::u16string Action_GiveAttributePoints::GetRewardDescription()
{
    return QuestActionsAmountText(attributeAmount[QuestActionsDifficulty()], "tagRewardAttribute");
}

std::u16string Action_GiveSkillPoints::GetRewardDescription()
{
    if (skill.empty())
        return QuestActionsAmountText(skillAmount[QuestActionsDifficulty()], "tagRewardSkill");
    // A named skill shows its name only; until the skill's record is read
    // for its display name, its short record name stands in.
    const std::string name = TriggerShortName(skill);
    // Widens the short name one character at a time, as is done for the digits in
    // QuestActionsAmountText.
    return std::u16string(name.begin(), name.end());
}

// Unlike the other rewards this neither looks at the difficulty nor builds a text: it hands back a
// copy of whatever lastItemDescription holds at the time of the call.
std::u16string Action_GiveItem::GetRewardDescription() { return lastItemDescription; }

} // namespace GAME

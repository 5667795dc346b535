/*
 * Carries out the quest actions that make characters turn, walk, play animations, use skills,
 * hide, appear or die. Most constructors bind name fields to numbered slots, serialization streams
 * the names and signs up for entities, and ApplyToEntities works from the ids gathered in those
 * slots. An action that lacks what it must have calls StayPending. Where a command belongs to the
 * server, a client either leaves it alone or passes it to the game engine. The helpers at the top
 * turn ids into objects and supply the local player for an empty name, which only some of the
 * actions make use of.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Files/IOStream.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/Monster.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Quests/Triggers/TriggerSupport.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Every default constructor below delegates with this id, so the setup in the main constructor
// also runs for objects made without an id of their own.
constexpr unsigned kCreatureCommandPrototypeId = 0xFFFFFFFFu;
// A non-looping quest animation that never reports its end must not hold its
// quest up for ever.
constexpr float kCreatureCommandAnimationTimeout = 15.0f;
constexpr const char* kCreatureCommandDissolveTexture = "System/Textures/Cloud.tex";

std::string CreatureCommandInterruptions(bool allow)
{
    return allow ? "Allow Interruptions" : "Don't Allow Interruptions";
}

// The leading space lets the text follow a name directly: 1.5 gives " with 1.50 second fade". Zero
// and negative times give an empty string, and so does NaN, because the test is written as "not
// greater than zero". The largest float needs 60 characters here, so 64 bytes hold any finite time
// with its terminator.
std::string CreatureCommandFade(float seconds)
{
    if (!(seconds > 0.0f))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, " with %.2f second fade", static_cast<double>(seconds));
    return text;
}

// This machine commands the creatures itself: alone, or as the server.
bool CreatureCommandIsServerSide() { return !TriggerIsNetworked() || TriggerIsServerOrSingle(); }

// An empty name stands for the local player.
std::vector<uint32_t> CreatureCommandIds(const std::string& name, const std::vector<uint32_t>& found)
{
    // A name that was given is never replaced by the player: if nothing was found for it, the list
    // stays empty and the caller can wait. A player id of 0 also gives an empty list rather than a
    // list holding 0.
    if (!name.empty())
        return found;
    const uint32_t player = TriggerLocalPlayerId();
    return player != 0 ? std::vector<uint32_t>{player} : std::vector<uint32_t>();
}

// A single named place: the local player for an empty name, else the latest
// id found (0 while none is).
uint32_t CreatureCommandSingleId(const std::string& name, const std::vector<uint32_t>& found)
{
    if (name.empty())
        return TriggerLocalPlayerId();
    return found.empty() ? 0u : found.back();
}

// Whose doing the firing was: the owning trigger's action target.
uint32_t CreatureCommandActionTarget(const TriggerEntityAction& action)
{
    const Trigger* trigger = action.GetParent();
    // An action without a trigger has no parent to ask, so it falls back on the target recorded
    // with its own firing.
    return trigger != nullptr ? trigger->GetActionTarget() : action.GetFiringTarget();
}

Entity* CreatureCommandEntity(uint32_t id)
{
    // Id 0 means "none" and is not looked up. Callers have to test the result, since even an id
    // that was once named may no longer lead to an object.
    return id != 0 ? ObjectManager::Get()->GetObject<Entity>(id) : nullptr;
}

Character* CreatureCommandCharacter(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

// Changes one actor only: the ids are walked from the latest back until one resolves. With ids 4,
// 7 and 9 where 9 is gone, 7 is hidden or shown and 4 is left as it was. The caller reads done to
// decide whether to stay pending.
void CreatureCommandHideOrShow(const std::vector<uint32_t>& ids, bool show, float fadeTime, bool fade, bool& done)
{
    Actor* actor = nullptr;
    for (auto id = ids.rbegin(); id != ids.rend() && actor == nullptr; ++id)
        actor = ObjectManager::Get()->GetObject<Actor>(*id);
    // Set as soon as an actor is found, so a missing mesh or a zero fade time below still counts
    // as done.
    done = actor != nullptr;
    if (actor == nullptr)
        return;
    // Visibility changes before any effect starts. Without a positive fade time or without a mesh,
    // this line is the whole change.
    actor->SetVisibility(show);
    GraphicsMeshInstance* mesh = actor->GetMeshInstance();
    if (!(fadeTime > 0.0f) || mesh == nullptr)
        return;
    // The fade flag picks the kind of effect, not whether there is one: true blends, false
    // dissolves through the cloud texture. Both last fadeTime, which the test above has shown to
    // be positive.
    if (fade) {
        if (show)
            mesh->BeginUnFade(255, 255, 255, fadeTime);
        else
            mesh->BeginFade(255, 255, 255, fadeTime);
    } else {
        if (show)
            mesh->BeginUnDissolve(255, 255, 255, fadeTime, kCreatureCommandDissolveTexture);
        else
            mesh->BeginDissolve(255, 255, 255, fadeTime, kCreatureCommandDissolveTexture);
    }
}

} // namespace

Action_OrientNPC::Action_OrientNPC() : Action_OrientNPC(kCreatureCommandPrototypeId) {}

Action_OrientNPC::Action_OrientNPC(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // A known id is enough: a missing place turns nobody but still counts.
    Bind(&npc, false);
    // The order of the Bind calls fixes the slot numbers: npc is read back with GetEntityIds(0)
    // and location with GetEntityIds(1). Swapping the two calls would swap who turns and what is
    // faced.
    Bind(&location, false);
    SetListens(true, true);
    SetReFireKey(&canReFire);
}

// Signing up comes after the properties because it depends on the names just streamed. The quoted
// keys are what the stream knows the values by, so a member can be renamed freely but a key cannot
// without losing touch with existing data.
void Action_OrientNPC::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("npc", npc);
    stream->StreamPropertyEx("location", location);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

// Waits for the NPC alone. An empty location means the local player, as CreatureCommandSingleId
// decides, while an empty npc gets no such substitute.
void Action_OrientNPC::ApplyToEntities()
{
    if (GetEntityIds(0).empty()) {
        StayPending();
        return;
    }
    // A client only clears its own flag: the server turns the NPC.
    const uint32_t locationId = CreatureCommandSingleId(location, GetEntityIds(1));
    Entity* place = CreatureCommandEntity(locationId);
    // Only the latest id in the NPC slot is turned, even when the slot holds several.
    Character* turner = CreatureCommandCharacter(GetEntityIds(0).back());
    // If the place or the character does not resolve, the method ends without StayPending, so no
    // second attempt is asked for.
    if (place != nullptr && turner != nullptr && CreatureCommandIsServerSide())
        turner->QuestCommandOrient(locationId, place->GetCoords().GetOrigin(), false);
}

const char* Action_OrientNPC::GetDescription() const
{
    // The text has to outlive the call because a plain pointer is returned, so the buffer is
    // static. All actions of the class share it, so use or copy the text before asking another one
    // for its description. The other descriptions here work the same way.
    static std::string buffer;
    return TriggerKeepText(buffer, "Orient {B" + TriggerShortNameOrEmpty(npc) + "} To {B" +
                                            TriggerShortNameOrEmpty(location) + "}");
}

Action_TaskCreatureToLocation::Action_TaskCreatureToLocation() : Action_TaskCreatureToLocation(kCreatureCommandPrototypeId)
{}

Action_TaskCreatureToLocation::Action_TaskCreatureToLocation(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    // Empty names stand for the local player.
    Bind(&creature, false);
    Bind(&location, false);
    SetListens(true, true);
    SetReFireKey(&canReFire);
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

// Sends every known mover to one place. Unlike Action_OrientNPC, it also waits for the place: the
// entity itself must resolve, since its coordinates go into the command.
void Action_TaskCreatureToLocation::ApplyToEntities()
{
    const std::vector<uint32_t> movers = CreatureCommandIds(creature, GetEntityIds(0));
    const uint32_t locationId = CreatureCommandSingleId(location, GetEntityIds(1));
    Entity* place = CreatureCommandEntity(locationId);
    if (movers.empty() || place == nullptr) {
        StayPending();
        return;
    }
    // Read once before the loop, so all movers get the same point even if the place itself is
    // moving.
    const WorldVec3 point = place->GetCoords().GetOrigin();
    const bool serverSide = CreatureCommandIsServerSide();
    for (uint32_t id : movers) {
        Character* mover = CreatureCommandCharacter(id);
        // A mover that does not resolve is passed over without holding up the rest. The check also
        // covers a client, which therefore relays commands only for characters it can find itself.
        if (mover == nullptr)
            continue;
        // The server commands the character directly. A client sends the same order through the
        // engine and has to add the mover's id, because there is no object on the other side of
        // that call to imply it.
        if (serverSide)
            mover->QuestCommandMove(idTag, locationId, point, fight);
        else if (gGameEngine != nullptr)
            gGameEngine->QuestCommandMove(idTag, id, locationId, point, fight);
    }
}

const char* Action_TaskCreatureToLocation::GetDescription() const
{
    static std::string buffer;
    // With the short names Wolf and Gate and fight set, this reads "Task {BWolf} To {BGate} and {B
    // Fight}".
    return TriggerKeepText(buffer, "Task {B" + TriggerShortNameOrEmpty(creature) + "} To {B" +
                                            TriggerShortNameOrEmpty(location) + "} and {B" +
                                            (fight ? " Fight" : " Don't Fight") + "}");
}

Action_NpcPlayAnimation::Action_NpcPlayAnimation() : Action_NpcPlayAnimation(kCreatureCommandPrototypeId) {}

Action_NpcPlayAnimation::Action_NpcPlayAnimation(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&npc, false);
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

// Starts the animation on every known actor, then puts a time limit on the conditions waiting for
// it to end. An empty npc name does not fall back on the local player here: without ids the action
// stays pending.
void Action_NpcPlayAnimation::ApplyToEntities()
{
    const std::vector<uint32_t> actors = GetEntityIds(0); // a copy: commands may name more
    if (actors.empty()) {
        StayPending();
        return;
    }
    const bool serverSide = CreatureCommandIsServerSide();
    for (uint32_t id : actors) {
        Character* actor = CreatureCommandCharacter(id);
        if (actor == nullptr)
            continue;
        // The same split as for moving: direct on the server, through the engine with the actor's
        // id on a client. The engine call takes the animation as a plain number, the character
        // call as the enum.
        if (serverSide)
            actor->QuestCommandPlayAnimation(idTag, static_cast<AnimationSet_Type>(animation), looping,
                                             allowInterruptions);
        else if (gGameEngine != nullptr)
            gGameEngine->QuestCommandPlayAnimation(idTag, id, static_cast<uint32_t>(animation), looping,
                                                   allowInterruptions);
    }
    // A looping animation has no end to wait for, so no condition is given a timeout on its
    // account.
    if (looping)
        return;
    QuestRepository* repository = QuestRepository::Get();
    // Only conditions that are still unfired or unsatisfied are asked for, so one that has already
    // been met gets no timeout.
    for (TriggerCondition* condition : repository->FindConditionsByType(
                 "Condition_AnimationCompleted", QuestRepository::FindUnfired | QuestRepository::FindUnsatisfied)) {
        auto* waiting = dynamic_cast<Condition_AnimationCompleted*>(condition);
        // Both the character record and the tag must match. Two animations on one NPC with the
        // tags "wave" and "bow" thus keep separate limits: starting "wave" puts the 15 seconds on
        // the condition for "wave" and leaves the one for "bow" alone.
        if (waiting != nullptr && TriggerSameRecord(waiting->GetCharacterRecord(), npc) && waiting->GetIdTag() == idTag)
            repository->AddTimeoutCondition(waiting, kCreatureCommandAnimationTimeout);
    }
}

const char* Action_NpcPlayAnimation::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Npc {B" + TriggerShortNameOrEmpty(npc) + "} play animation {B" +
                                            AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(animation)) +
                                            "} and {B" + CreatureCommandInterruptions(allowInterruptions) + "}");
}

Action_SetCharacterInvincible::Action_SetCharacterInvincible() : Action_SetCharacterInvincible(kCreatureCommandPrototypeId)
{}

Action_SetCharacterInvincible::Action_SetCharacterInvincible(unsigned id, Trigger* parent)
    : TriggerEntityAction(id, parent)
{
    // An empty name stands for the local player.
    Bind(&npc, false);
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

// Works through the AI controller of each character and stays pending only when none could be
// changed. If one of three ids has a usable controller, that is enough, and the other two are not
// waited for.
void Action_SetCharacterInvincible::ApplyToEntities()
{
    bool changed = false;
    for (uint32_t id : CreatureCommandIds(npc, GetEntityIds(0))) {
        const Character* character = CreatureCommandCharacter(id);
        ControllerAI* controller =
                character != nullptr ? ObjectManager::Get()->GetObject<ControllerAI>(character->GetControllerId()) : nullptr;
        // A controller whose parent id is 0 is passed over like a missing one and does not count
        // as a change.
        if (controller == nullptr || controller->GetParentId() == 0)
            continue;
        // Goes out as a configuration command, so every machine sees it.
        controller->SetInvincible(invincible);
        changed = true;
    }
    if (!changed)
        StayPending();
}

const char* Action_SetCharacterInvincible::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Make {B" + TriggerShortNameOrEmpty(npc) + "} invincible");
}

Action_HideNpc::Action_HideNpc() : Action_HideNpc(kCreatureCommandPrototypeId) {}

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
    stream->StreamPropertyEx("fadeTime", fadeTime);
    stream->StreamPropertyEx("fade", fade);
    SignUpForEntities();
}

void Action_HideNpc::ApplyToEntities()
{
    bool done = false;
    CreatureCommandHideOrShow(GetEntityIds(0), false, fadeTime, fade, done);
    if (!done)
        StayPending();
}

const char* Action_HideNpc::GetDescription() const
{
    static std::string buffer;
    // The fade text sits inside the braces with the name: for the short name Wolf and 2 seconds it
    // gives "Hide {BWolf with 2.00 second fade}", and for a time of 0 just "Hide {BWolf}".
    return TriggerKeepText(buffer, "Hide {B" + TriggerShortNameOrEmpty(npc) + CreatureCommandFade(fadeTime) + "}");
}

Action_ShowNpc::Action_ShowNpc() : Action_ShowNpc(kCreatureCommandPrototypeId) {}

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

// The mirror image of Action_HideNpc: the same helper and the same waiting rule, with only the
// show flag turned round. A change to one usually belongs in the other.
void Action_ShowNpc::ApplyToEntities()
{
    bool done = false;
    CreatureCommandHideOrShow(GetEntityIds(0), true, fadeTime, fade, done);
    if (!done)
        StayPending();
}

const char* Action_ShowNpc::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Show {B" + TriggerShortNameOrEmpty(npc) + CreatureCommandFade(fadeTime) + "}");
}

Action_KillCreature::Action_KillCreature() : Action_KillCreature(kCreatureCommandPrototypeId) {}

Action_KillCreature::Action_KillCreature(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&creatureRecord, true);
    SetListens(false, true);
    SetReFireKey(&canReFire);
    // The only action here that is also hooked to creature spawns. The event type and the event id
    // describe the same event and have to be changed together.
    HookSpawnEvent<GameEvent_CreatureSpawn>(kCreatureSpawnEventId, "Action_KillCreature");
}

void Action_KillCreature::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("creatureRecord", creatureRecord);
    stream->StreamPropertyEx("canReFire", canReFire);
    SignUpForEntities();
}

// Kills every creature in the slot that has a combat controller, not just the latest. One kill is
// enough to finish; with none, the action stays pending.
void Action_KillCreature::ApplyToEntities()
{
    bool killed = false;
    // A copy: what the loop calls may name further entities meanwhile.
    const std::vector<uint32_t> ids = GetEntityIds(0);
    for (uint32_t id : ids) {
        const Character* victim = CreatureCommandCharacter(id);
        auto* controller =
                victim != nullptr ? ObjectManager::Get()->GetObject<ControllerCombat>(victim->GetControllerId()) : nullptr;
        // Covers both a creature that is gone and one without a combat controller. Neither counts
        // as killed.
        if (controller == nullptr)
            continue;
        controller->KillMe();
        killed = true;
    }
    if (!killed)
        StayPending();
}

const char* Action_KillCreature::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Kill Creature {B" + TriggerShortNameOrEmpty(creatureRecord) + "}");
}

Action_FireSkill::Action_FireSkill() : Action_FireSkill(kCreatureCommandPrototypeId) {}

Action_FireSkill::Action_FireSkill(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // Empty names stand for the local player.
    Bind(&source, false);
    // Slot 1, as source took slot 0; location below takes slot 2. ApplyToEntities reads them by
    // these numbers.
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
    SignUpForEntities();
}

// Takes one of two paths. A quest skill is used by the local hero on each target, or at the place
// when there are no targets. Any other skill is used by every source on every target, so two
// sources and three targets make six commands. Both paths need at least one known source, although
// the quest skill path makes no further use of it.
void Action_FireSkill::ApplyToEntities()
{
    const std::vector<uint32_t> sources = CreatureCommandIds(source, GetEntityIds(0));
    const std::vector<uint32_t> targets = CreatureCommandIds(target, GetEntityIds(1));
    // Known once named, even if that entity has gone since.
    const uint32_t locationId = CreatureCommandSingleId(location, GetEntityIds(2));
    // Targets may be missing only for a quest skill with a known place. An empty target name
    // already stands for the local player, so the list is empty when a named target has not been
    // found or there is no local player.
    if (sources.empty() || (targets.empty() && !(isQuestSkill && locationId != 0))) {
        StayPending();
        return;
    }
    const uint32_t player = TriggerLocalPlayerId();
    if (isQuestSkill) {
        // The skill is the local hero's own, used only where the hero that
        // set the trigger off plays when the action says so.
        Character* hero = CreatureCommandCharacter(player);
        // From here on the quest skill path leaves with a plain return, not StayPending: a machine
        // whose hero is not concerned, or lacks the skill, has nothing to wait for.
        if (hero == nullptr || (useActionTarget && CreatureCommandActionTarget(*this) != player))
            return;
        const uint32_t skillId = hero->FindSkillId(skill);
        if (skillId == 0)
            return;
        // Without a place the skill is aimed at where the hero stands; a place replaces this
        // point.
        WorldVec3 point = hero->GetCoords().GetOrigin();
        if (locationId != 0) {
            // A place that is gone gives no position: nothing is used.
            Entity* place = CreatureCommandEntity(locationId);
            if (place == nullptr)
                return;
            point = place->GetCoords().GetOrigin();
        }
        const unsigned reference = hero->GetSkillReferenceNumber(skillId);
        // No targets at this point means the place id is known, as the check at the top requires.
        // The skill is used once, with target id 0 and the place's position.
        if (targets.empty()) {
            hero->ActivateSkill(reference, Name::Create("End"), 0, point);
            return;
        }
        // One activation for each target, all with the same point. The point is not moved to the
        // target's own position.
        for (uint32_t targetId : targets)
            hero->ActivateSkill(reference, Name::Create("End"), targetId, point);
        return;
    }
    const bool serverSide = CreatureCommandIsServerSide();
    // A client asks the server only for the hero that set the trigger off.
    if (!serverSide && (CreatureCommandActionTarget(*this) != player || gGameEngine == nullptr))
        return;
    std::string skillName = skill;
    for (uint32_t sourceId : sources) {
        Character* user = CreatureCommandCharacter(sourceId);
        if (user == nullptr)
            continue;
        // The place goes along as an id only, and 0 when none is known, so an ordinary skill does
        // not wait for it.
        for (uint32_t targetId : targets) {
            if (serverSide)
                user->QuestCommandUseSkill(skill, targetId, locationId, allowInterruptions);
            else
                gGameEngine->QuestCommandUseSkill(sourceId, skillName, targetId, locationId, allowInterruptions);
        }
    }
}

const char* Action_FireSkill::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Fire Skill {B" + TriggerShortNameOrEmpty(skill) + "} from {B" +
                                            TriggerShortNameOrEmpty(source) + "} to {B" +
                                            TriggerShortNameOrEmpty(target) + "} and {B" +
                                            CreatureCommandInterruptions(allowInterruptions) + "}");
}

Action_MonsterSkills::Action_MonsterSkills() : Action_MonsterSkills(kCreatureCommandPrototypeId) {}

Action_MonsterSkills::Action_MonsterSkills(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&name, false);
    SetListens(true, true);
}

void Action_MonsterSkills::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    SignUpForEntities();
}

// Switches the skills of every monster in the slot. An empty name is not replaced by the local
// player; no ids means waiting.
void Action_MonsterSkills::ApplyToEntities()
{
    const std::vector<uint32_t> monsters = GetEntityIds(0); // a copy: commands may name more
    if (monsters.empty()) {
        StayPending();
        return;
    }
    // Only mode 1 switches the skills on. Mode 0 and any other number switch them off.
    const bool enable = mode == 1;
    const bool serverSide = CreatureCommandIsServerSide();
    for (uint32_t id : monsters) {
        if (serverSide) {
            // The server needs the monster itself and skips an id that does not resolve. The
            // client branch below passes the id on without looking the monster up.
            if (Monster* monster = ObjectManager::Get()->GetObject<Monster>(id); monster != nullptr)
                monster->EnableSkills(enable);
        } else if (gGameEngine != nullptr) {
            gGameEngine->QuestCommandEnableMonsterSkills(id, enable);
        }
    }
}

const char* Action_MonsterSkills::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "{BMonster Skills }{B" + TriggerShortNameOrEmpty(name) + "}" +
                                            (mode == 0   ? " Off"
                                             : mode == 1 ? " On"
                                                         : ""));
}

Action_MakeCreaturePet::Action_MakeCreaturePet() : Action_MakeCreaturePet(kCreatureCommandPrototypeId) {}

Action_MakeCreaturePet::Action_MakeCreaturePet(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    // Nothing is bound: name is looked up as a skill of the hero, not as an entity, so there is no
    // slot to fill and no entity to listen for.
    SetListens(false, false);
}

void Action_MakeCreaturePet::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("location", location);
    SignUpForEntities();
}

void Action_MakeCreaturePet::ApplyToEntities()
{
    // The pet comes from one of the hero's own skills; mode and location
    // only describe the action to the editor.
    Character* hero = CreatureCommandCharacter(TriggerLocalPlayerId());
    if (name.empty() || hero == nullptr)
        return;
    // An id of 0 means the hero does not have the skill, and nothing happens. Otherwise the hero
    // is both user and target, at the hero's own position, and the action does not stay pending in
    // either case.
    if (const uint32_t skillId = hero->FindSkillId(name); skillId != 0)
        hero->ActivateSkill(hero->GetSkillReferenceNumber(skillId), Name::Create("End"), hero->GetObjectId(),
                            hero->GetCoords().GetOrigin());
}

const char* Action_MakeCreaturePet::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, mode == 0   ? std::string("{BFree Pet }") + TriggerShortNameOrEmpty(name)
                                    : mode == 1 ? std::string("{BMake Pet }") + TriggerShortNameOrEmpty(name)
                                                : std::string("{B"));
}

} // namespace GAME

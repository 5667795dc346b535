/*
 * Drives a monster: it ages timers, builds up anger against foes in view and hands what it finds
 * to the executing state, which decides what to do. Load fills the tuning values,
 * PostParentAttached ties the anger manager and patrol points to the monster, and Update then runs
 * each frame. Events such as attacks, projectiles and taunts add to the same anger that FindEnemy
 * later picks a target from. Skill choice, healing and buffs read the countdowns Update lowers.
 * The rest answers questions for the states about range, home, friends and foes, or creates loot.
 */
#include "Game/Control/Monster/ControllerMonster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Creatures/MovementGoalManager.h"
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"
#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateConfused.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateFlee.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateImmobile.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStatePanic.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateParalyze.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateScared.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateSleep.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateStunned.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateTrapped.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateTrappedAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAlertBeforePursue.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateDodgeAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateEmote.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateNavigateObstacle.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateRepositionForAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateUseSkillOnAlly.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateUseSkillOnPoint.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateWaitToAttack.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateDefendLeader.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateFollowLeader.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateMove.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStatePatrol.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestPlayAnimation.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestUseSkill.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestWalk.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateReturn.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateReturnFast.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateRoam.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateWander.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateWanderPause.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Items/SimulationInformation.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerMonster, ControllerAI)

namespace {

// The anger and enemy-search ticks.
constexpr int kMonsterTickMs = 200;

// Id 0 means nobody and skips the lookup. The result must be tested for null, since an id can
// outlive its character.
Character* MonsterCharacterById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

Skill* MonsterSkillById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Skill>(id) : nullptr;
}

World* MonsterWorldAt(const WorldVec3& point)
{
    Region* region = point.GetRegion();
    return region != nullptr ? region->GetWorld() : nullptr;
}

// Without a game engine the lower bound is returned, so a timer drawn this way still gets a value
// inside its range.
float MonsterGameUniform(float low, float high)
{
    return gGameEngine != nullptr ? gGameEngine->GetRandomGen().FGenerate(low, high) : low;
}

TeamManager* MonsterTeams()
{
    return gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
}

// A text of a behaviour key among its names; any other text, or no key,
// keeps the value it had.
template <typename Enum, size_t N>
void ReadMonsterBehavior(const LoadTable& table, const char* key, const char* defaultText,
                         const char* const (&names)[N], Enum& value)
{
    // The position of a text in names becomes the enum value, so each list must keep the order of
    // its enum. For FleeBehavior the text "FleeOnDamage" is at index 2 and gives value 2. The
    // comparison is exact, including case.
    const std::string text = table.GetValue(key, defaultText);
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            value = static_cast<Enum>(i);
            return;
        }
}

bool MonsterIsClientPet(const Character& character)
{
    // Quest pets are left out, so the settings that ignore pets do not hide them.
    return character.IsOwnedByClient() && !character.IsQuestPet();
}

std::string MonsterRaceKey(std::string race)
{
    // Makes race names comparable whatever their case or slash style: "Records/Beast" becomes
    // "records\beast". The cast to unsigned char is needed because tolower is undefined for
    // negative char values.
    for (char& c : race)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return race;
}

} // namespace

namespace {

using MonsterStateMaker = ControllerAIState* (*)(ControllerMonster*);

// One instance per state class, which lets constructors of different types sit in one table as
// plain function pointers.
template <typename State>
ControllerAIState* MakeMonsterState(ControllerMonster* controller)
{
    return new State(controller);
}

// Pairs a state's name with its maker. The name lists are built from these tables while
// RegisterStates and RegisterTemporaryStates spell out their own calls, so a state added or
// renamed in one place must be changed in the other too.
struct MonsterStateEntry
{
    const char* name;
    MonsterStateMaker make;
};

// The common set, in registration order; "Return" runs home.
const MonsterStateEntry kMonsterStates[] = {
        {"Startup", MakeMonsterState<ControllerMonsterStateStartup>},
        {"Idle", MakeMonsterState<ControllerMonsterStateIdle>},
        {"Pursue", MakeMonsterState<ControllerMonsterStatePursue>},
        {"Attack", MakeMonsterState<ControllerMonsterStateAttack>},
        {"RepositionForAttack", MakeMonsterState<ControllerMonsterStateRepositionForAttack>},
        {"Flee", MakeMonsterState<ControllerMonsterStateFlee>},
        {"Roam", MakeMonsterState<ControllerMonsterStateRoam>},
        {"Wander", MakeMonsterState<ControllerMonsterStateWander>},
        {"WanderPause", MakeMonsterState<ControllerMonsterStateWanderPause>},
        {"Return", MakeMonsterState<ControllerMonsterStateReturnFast>},
        {"Dying", MakeMonsterState<ControllerMonsterStateDying>},
        {"Dead", MakeMonsterState<ControllerMonsterStateDead>},
        {"FollowLeader", MakeMonsterState<ControllerMonsterStateFollowLeader>},
        {"DefendLeader", MakeMonsterState<ControllerMonsterStateDefendLeader>},
        {"NavigateObstacle", MakeMonsterState<ControllerMonsterStateNavigateObstacle>},
        {"Move", MakeMonsterState<ControllerMonsterStateMove>},
        {"DodgeAttack", MakeMonsterState<ControllerMonsterStateDodgeAttack>},
        {"Panic", MakeMonsterState<ControllerMonsterStatePanic>},
        {"Paralyze", MakeMonsterState<ControllerMonsterStateParalyze>},
        {"Confused", MakeMonsterState<ControllerMonsterStateConfused>},
        {"Immobile", MakeMonsterState<ControllerMonsterStateImmobile>},
        {"Trapped", MakeMonsterState<ControllerMonsterStateTrapped>},
        {"TrappedAttack", MakeMonsterState<ControllerMonsterStateTrappedAttack>},
        {"Stunned", MakeMonsterState<ControllerMonsterStateStunned>},
        {"Sleeping", MakeMonsterState<ControllerMonsterStateSleep>},
        {"Scared", MakeMonsterState<ControllerMonsterStateScared>},
        {"Patrol", MakeMonsterState<ControllerMonsterStatePatrol>},
        {"WaitToAttack", MakeMonsterState<ControllerMonsterStateWaitToAttack>},
        {"QuestMove", MakeMonsterState<ControllerMonsterStateQuestMove>},
        {"QuestWalk", MakeMonsterState<ControllerMonsterStateQuestWalk>},
        {"QuestPlayAnimation", MakeMonsterState<ControllerMonsterStateQuestPlayAnimation>},
        {"QuestUseSkill", MakeMonsterState<ControllerMonsterStateQuestUseSkill>},
};

const MonsterStateEntry kMonsterTemporaryStates[] = {
        {"UseSkillOnAlly", MakeMonsterState<ControllerMonsterStateUseSkillOnAlly>},
        {"UseSkillOnPoint", MakeMonsterState<ControllerMonsterStateUseSkillOnPoint>},
        {"AlertBeforePursue", MakeMonsterState<ControllerMonsterStateAlertBeforePursue>},
        {"Emote", MakeMonsterState<ControllerMonsterStateEmote>},
};

template <size_t N>
std::vector<std::string> MonsterStateNames(const MonsterStateEntry (&entries)[N])
{
    std::vector<std::string> names;
    for (const MonsterStateEntry& entry : entries)
        names.emplace_back(entry.name);
    return names;
}

} // namespace

const std::vector<std::string>& ControllerMonster::GetStateNames()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> names = MonsterStateNames(kMonsterStates);
    return names;
}

const std::vector<std::string>& ControllerMonster::GetTemporaryStateNames()
{
    static const std::vector<std::string> names = MonsterStateNames(kMonsterTemporaryStates);
    return names;
}

ControllerMonster::ControllerMonster()
{
    // The constructor runs before Load, so this first countdown is drawn from the members' initial
    // limits and not from the record. The record's limits apply from the next draw in Update.
    const float emote = MonsterGameUniform(static_cast<float>(randomEmoteMinTime),
                                           static_cast<float>(randomEmoteMaxTime));
    emoteCountdown = static_cast<int>(emote);
    // A monster wears whatever it is given.
    SetIgnoreEquipmentRequirements(true);
}

ControllerMonster::~ControllerMonster() = default;

void ControllerMonster::Load(const LoadTable& table)
{
    // The base class reads its own keys first. The times below are in milliseconds, because Update
    // subtracts its millisecond step from the countdowns set from them; the chances are whole
    // percents unless they are scaled here.
    ControllerAI::Load(table);
    fleeTime = table.GetInt("FleeTime", 3000);
    maxFleeCount = table.GetInt("maxFleeCount", 2);
    maxFleeCount = table.GetInt("maxFleeCount", 3);
    fleeDistance = table.GetFloat("fleeDistance", 5.0f);
    clearAngerWhenFleeing = table.GetBool("ClearAngerWhenFleeing", false);
    resetOriginAfterFleeing = table.GetBool("ResetOriginAfterFleeing", false);
    static const char* const kFleeBehaviors[] = {"NeverFlee", "FleeOnLowHealth", "FleeOnDamage",
                                                 "FleeWhenEnemyClose"};
    ReadMonsterBehavior(table, "FleeBehavior", "NeverFlee", kFleeBehaviors, fleeBehavior);
    static const char* const kFleeTargets[] = {"AwayFromEnemy", "TowardsAllies", "TowardsHome"};
    ReadMonsterBehavior(table, "FleeTarget", "AwayFromEnemy", kFleeTargets, fleeTarget);
    fleeDelay = table.GetInt("FleeDelay", 2000);
    fleeChance = table.GetInt("FleeChance", 100);
    innerViewDistance = table.GetFloat("InnerViewDistance", 5.0f);
    // Zero switches the height limit off in both InPursuitRange and GetCharactersInSphere.
    maxYViewDistance = table.GetFloat("MaxYViewDistance", 0.0f);
    pursuitTime = table.GetInt("PursuitTime", 10000);
    // Zero means an unlimited pursuit, not a pursuit of no length; see InPursuitRange.
    maxPursuitDistance = table.GetFloat("MaxPursuitDistance", 0.0f);
    static const char* const kRoamBehaviors[] = {"NeverRoam", "Roam"};
    ReadMonsterBehavior(table, "RoamBehavior", "NeverRoam", kRoamBehaviors, roamBehavior);
    minRoamDistance = table.GetFloat("MinRoamDistance", 2.0f);
    roamDistance = table.GetFloat("RoamDistance", 10.0f);
    minTimeBeforeRoam = table.GetInt("MinTimeBeforeRoam", 3000);
    maxTimeBeforeRoam = table.GetInt("MaxTimeBeforeRoam", 10000);
    minWanderDistance = table.GetFloat("MinWanderDistance", 2.0f);
    wanderDistance = table.GetFloat("WanderDistance", 5.0f);
    teleportToLeaderDistance = table.GetFloat("TeleportToLeaderDistance", 20.0f);
    static const char* const kSkillUse[] = {"NeverUseSkill", "WhenIdle", "WhenEnemyIsSeen", "WheneverPossible"};
    ReadMonsterBehavior(table, "BuffSelfBehavior", "NeverUseSkill", kSkillUse, buffSelfBehavior);
    ReadMonsterBehavior(table, "BuffAllyBehavior", "NeverUseSkill", kSkillUse, buffAllyBehavior);
    static const char* const kTargeting[] = {"BuffClosest", "BuffStrongest", "BuffWeakest"};
    ReadMonsterBehavior(table, "BuffAllyTargeting", "BuffClosest", kTargeting, buffAllyTargeting);
    static const char* const kDebuff[] = {"NeverUseSkill", "WhenIdle", "WhenEnemyIsSeen"};
    ReadMonsterBehavior(table, "DebuffEnemyBehavior", "NeverUseDebuff", kDebuff, debuffEnemyBehavior);
    chanceToRespondToDistressCall = table.GetInt("ChanceToRespondToDistressCall", 100);
    distressResponseGroup = table.GetValue("DistressResponseGroup", "");
    // Any unknown text ends up as RespondToAll here, whereas ReadMonsterBehavior leaves the old
    // value in place.
    const std::string distress = table.GetValue("DistressResponseBehavior", "RespondToAll");
    distressResponseBehavior = distress == "RespondToSameType"    ? RespondToSameType
                               : distress == "RespondToSameGroup" ? RespondToSameGroup
                                                                  : RespondToAll;
    static const char* const kLeader[] = {"NeverLead", "LeadOnPatrol", "LeadWhenEnemyIsSeen", "LeadOnDamage"};
    ReadMonsterBehavior(table, "LeaderBehavior", "NeverLead", kLeader, leaderBehavior);
    leaderDistance = table.GetFloat("LeaderDistance", 5.0f);
    maxFollowers = table.GetInt("MaxFollowers", 4);
    healLeaderHealthPercentage = table.GetInt("healLeaderHealthPercentage", 0);
    healAllyHealthPercentage = table.GetInt("healAllyHealthPercentage", 0);
    chanceToIdleOnPatrol = table.GetInt("ChanceToIdleOnPatrol", 20);
    minPatrolIdleTime = table.GetInt("MinPatrolIdleTime", 2000);
    maxPatrolIdleTime = table.GetInt("MaxPatrolIdleTime", 5000);
    angerTolerance = table.GetFloat("AngerTolerance", 10.0f);
    attackedAnger = table.GetFloat("AttackedAnger", 100.0f);
    allyAttackedAnger = table.GetFloat("AllyAttackedAnger", 40.0f);
    sightAngerRate = table.GetFloat("SightAngerRate", 20.0f);
    innerSightAngerRate = table.GetFloat("InnerSightAngerRate", 20.0f);
    projectileAnger = table.GetFloat("ProjectileAnger", 20.0f);
    forgiveRate = table.GetFloat("ForgiveRate", 50.0f);
    enemyTooClose = table.GetFloat("enemyTooClose", 5.0f);
    randomAngerChance = table.GetInt("RandomAngerChance", 0);
    randomAngerEvaluationTime = table.GetInt("RandomAngerEvaluationTime", 3000);
    dodgeDelay = table.GetInt("DodgeDelay", 5000);
    dodgeDistance = table.GetFloat("DodgeDistance", 4.0f);
    dodgeChance = table.GetInt("DodgeChance", 0);
    minDodgeDistance = table.GetFloat("MinDodgeDistance", 0.0f);
    repositionChance = table.GetInt("RepositionChance", 0);
    randomRepositionChance = table.GetInt("randomRepositionChance", 0);
    std::vector<int> lead;
    table.GetArrayInt("LeadChance", lead);
    // Percents become fractions, one per difficulty. A single 50 gives 0.5 for all three; 30 and
    // 60 give 0.3, 0.6 and 0.6, the last value being repeated. Values after the third are ignored,
    // and an empty list leaves the chances as they were.
    if (lead.size() == 1) {
        leadChance.fill(static_cast<float>(lead[0]) * 0.01f);
    } else if (lead.size() == 2) {
        leadChance = {static_cast<float>(lead[0]) * 0.01f, static_cast<float>(lead[1]) * 0.01f,
                      static_cast<float>(lead[1]) * 0.01f};
    } else if (lead.size() >= 3) {
        for (size_t i = 0; i < 3; ++i)
            leadChance[i] = static_cast<float>(lead[i]) * 0.01f;
    }
    ignoreSleepingEnemies = table.GetBool("ignoreSleepingEnemies", false);
    randomEmoteChance = table.GetInt("randomEmoteChance", 100);
    randomEmoteMinTime = table.GetInt("randomEmoteMinTime", 5000);
    randomEmoteMaxTime = table.GetInt("randomEmoteMaxTime", 10000);
    ignorePetsChance = table.GetInt("ignorePetsChance", 0);
    ignorePetsInterval = table.GetInt("ignorePetsInterval", 5000);
    // Stored as a fraction, since UnderAttack multiplies by it and by one minus it: 25 in the
    // record becomes 0.25.
    petAngerTransference = static_cast<float>(table.GetInt("petAngerTransference", 0)) * 0.01f;
    petTargetLevelRange = table.GetInt("petTargetLevelRange", 1000);
    petTargetLeastAttacked = table.GetBool("petTargetLeastAttacked", false);
    petTargetGreatestHealth = table.GetBool("petTargetGreatestHealth", false);
}

float ControllerMonster::GetLeadChance(int difficulty) const
{
    // Valid difficulties are 0 to 2. Any other value gives 0, which makes leading a target
    // practically never happen.
    return difficulty >= 0 && difficulty < 3 ? leadChance[static_cast<size_t>(difficulty)] : 0.0f;
}

void ControllerMonster::PostParentAttached()
{
    ControllerAI::PostParentAttached();
    Monster* monster = GetMonster();
    if (monster == nullptr)
        return;
    // The monster's id is known only once the controller is attached, so the anger manager and the
    // patrol points have to wait until this call.
    angerManager.SetParent(monster->GetObjectId());
    CollectPatrolPoints(*monster);
}

void ControllerMonster::SetProxyId(const UniqueId& id)
{
    // Stored before the points are collected, because CollectPatrolPoints reads the member and not
    // the argument. A monster with an id of its own is left alone: its round does not depend on
    // the proxy.
    proxyId = id;
    // Attached already: the round read then knew of no proxy.
    if (Monster* monster = GetMonster(); monster != nullptr && !proxyId.IsNull() && !monster->HasUniqueID())
        CollectPatrolPoints(*monster);
}

void ControllerMonster::CollectPatrolPoints(Monster& monster)
{
    // Cleared first, since this may run twice: once on attachment and again when the proxy becomes
    // known.
    patrolPoints.clear();
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // The points of the child groups of the given type under every group of
    // the patrollers' type that holds the id.
    const auto collect = [&](const UniqueId& member, const char* patrollers) {
        // Works in two levels: first the groups that contain the member, then the "Patrol Points"
        // children of those with the right type. Points are appended in group order, then child
        // order, so several matching groups join into one round.
        std::vector<int> holding;
        groups->GetGroupsThatContain(member, holding);
        for (const int index : holding) {
            const InstanceGroup* group = groups->GetGroup(index);
            if (group == nullptr || group->GetTypeString() != patrollers)
                continue;
            for (int c = 0; c < group->GetNumChildren(); ++c) {
                const InstanceGroup* child = groups->GetGroup(group->GetChildId(c));
                if (child == nullptr || child->GetTypeString() != "Patrol Points")
                    continue;
                for (int i = 0; i < child->GetNumID(); ++i)
                    patrolPoints.push_back(child->GetID(i));
            }
        }
    };
    // Asking for the id would make one: only a monster placed in its level
    // has one already.
    if (monster.HasUniqueID()) {
        collect(monster.GetUniqueID(), "Patrollers");
    } else if (!proxyId.IsNull()) {
        // The monster is found through the proxy's group and not its own. The points are also
        // stored on the monster, where the last branch can read them when neither id is available.
        collect(proxyId, "ProxyPatrollers");
        monster.SetPatrolPoints(patrolPoints);
    } else {
        // With no id of its own and no proxy, the monster uses whatever round it was given
        // earlier.
        patrolPoints = monster.GetPatrolPoints();
    }
}

void ControllerMonster::RegisterStates()
{
    // The names are the keys that SetState and IsInState use, here and in the state classes, so a
    // changed name must be changed at its callers as well. The key does not always match the
    // class: "Return" makes the fast return and "Sleeping" the sleep state.
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerMonsterStateIdle(this));
    AddState("Pursue", new ControllerMonsterStatePursue(this));
    AddState("Attack", new ControllerMonsterStateAttack(this));
    AddState("RepositionForAttack", new ControllerMonsterStateRepositionForAttack(this));
    AddState("Flee", new ControllerMonsterStateFlee(this));
    AddState("Roam", new ControllerMonsterStateRoam(this));
    AddState("Wander", new ControllerMonsterStateWander(this));
    AddState("WanderPause", new ControllerMonsterStateWanderPause(this));
    AddState("Return", new ControllerMonsterStateReturnFast(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
    AddState("FollowLeader", new ControllerMonsterStateFollowLeader(this));
    AddState("DefendLeader", new ControllerMonsterStateDefendLeader(this));
    AddState("NavigateObstacle", new ControllerMonsterStateNavigateObstacle(this));
    AddState("Move", new ControllerMonsterStateMove(this));
    AddState("DodgeAttack", new ControllerMonsterStateDodgeAttack(this));
    AddState("Panic", new ControllerMonsterStatePanic(this));
    AddState("Paralyze", new ControllerMonsterStateParalyze(this));
    AddState("Confused", new ControllerMonsterStateConfused(this));
    AddState("Immobile", new ControllerMonsterStateImmobile(this));
    AddState("Trapped", new ControllerMonsterStateTrapped(this));
    AddState("TrappedAttack", new ControllerMonsterStateTrappedAttack(this));
    AddState("Stunned", new ControllerMonsterStateStunned(this));
    AddState("Sleeping", new ControllerMonsterStateSleep(this));
    AddState("Scared", new ControllerMonsterStateScared(this));
    AddState("Patrol", new ControllerMonsterStatePatrol(this));
    AddState("WaitToAttack", new ControllerMonsterStateWaitToAttack(this));
    AddState("QuestMove", new ControllerMonsterStateQuestMove(this));
    AddState("QuestWalk", new ControllerMonsterStateQuestWalk(this));
    AddState("QuestPlayAnimation", new ControllerMonsterStateQuestPlayAnimation(this));
    AddState("QuestUseSkill", new ControllerMonsterStateQuestUseSkill(this));
}

void ControllerMonster::RegisterTemporaryStates()
{
    // AddTemporaryState has two forms: with a state object, as here, it registers one under a
    // name; with ControllerAIStateData, as in Update, it asks for the registered one to run.
    AddTemporaryState("UseSkillOnAlly", new ControllerMonsterStateUseSkillOnAlly(this));
    AddTemporaryState("UseSkillOnPoint", new ControllerMonsterStateUseSkillOnPoint(this));
    AddTemporaryState("AlertBeforePursue", new ControllerMonsterStateAlertBeforePursue(this));
    AddTemporaryState("Emote", new ControllerMonsterStateEmote(this));
}

void ControllerMonster::InitializeStates()
{
    const Character* monster = GetCharacter();
    // A controller without a character starts in "Dead" as well, so the other states need not cope
    // with a missing monster at the start.
    SetState(monster != nullptr && monster->IsAlive() ? "Startup" : "Dead", ControllerAIStateData());
}

Monster* ControllerMonster::GetMonster() const
{
    // Null when nothing is attached or when the character is not a Monster; callers must test for
    // it.
    return DynamicCast<Monster>(GetCharacter());
}

// ---- The frame ----

bool ControllerMonster::IsDyingOrDead()
{
    ControllerAIState* executing = GetExecutingState();
    if (executing == nullptr)
        return false;
    // The two name checks are made only when the executing state has changed, and the answer is
    // kept until it changes again. This relies on a state object keeping its name for as long as
    // it exists.
    if (executing != livenessCheckedState) {
        livenessCheckedState = executing;
        livenessCheckedDying = IsInState("Dying") || IsInState("Dead");
    }
    return livenessCheckedDying;
}

void ControllerMonster::Update(int ms)
{
    // A dying or dead monster skips its timers, anger, searches and buffs, but the base update at
    // the end still runs so that its state can finish.
    if (!IsDyingOrDead()) {
        ignorePetsCountdown -= ms;
        if (ignorePetsCountdown < 1) {
            ignorePetsCountdown = ignorePetsInterval;
            // One roll decides for the whole interval. Keeping the answer in a member lets sight,
            // target choice and friend searches agree about pets until the next roll.
            ignorePetsNow = MonsterPercentRoll() < ignorePetsChance;
        }
        for (SpecialAttackSkill& special : specialAttacks) {
            // The delay after a use runs at any time, but the timeout runs only once an enemy has
            // been seen. ChooseBestSkill wants both at zero, so a special with a timeout of 3000
            // is first possible three seconds after the first sighting.
            if (special.delayCountdown > 0)
                special.delayCountdown -= ms;
            if (enemySeen && special.timeoutCountdown > 0)
                special.timeoutCountdown -= ms;
        }
        if (projectileCountdown > 0)
            projectileCountdown -= ms;
        if (fleeCountdown > 0)
            fleeCountdown -= ms;
        if (scaredCountdown > 0)
            scaredCountdown -= ms;

        if (emoteCountdown > 0)
            emoteCountdown -= ms;
        // The countdown is drawn again whether or not an emote follows, so a failed roll or a
        // missing animation waits a full interval before the next try.
        if (emoteCountdown < 1) {
            emoteCountdown = static_cast<int>(MonsterGameUniform(static_cast<float>(randomEmoteMinTime),
                                                                 static_cast<float>(randomEmoteMaxTime)));
            const Character* monster = GetCharacter();
            if (MonsterPercentRoll() < randomEmoteChance && monster != nullptr &&
                monster->CanPlayAnimation(AnimationSet_TypeEmote))
                AddTemporaryState("Emote", ControllerAIStateData());
        }

        // A lifetime of zero or less means no limit. When a set one runs out the monster is killed
        // and the frame ends early, so a monster just killed does not search for enemies or start
        // buffs; the base update is still made.
        if (lifetime > 0) {
            lifetime -= ms;
            if (lifetime < 1) {
                KillMe();
                ControllerAI::Update(ms);
                return;
            }
        }

        // Fires once, at the moment the countdown drops below 1, and then rests at or below zero.
        // BookSkillUse starts it again when the heal skill is used.
        if (healCountdown > 0) {
            healCountdown -= ms;
            if (healCountdown < 1)
                TryToHealAlly();
        }

        // After a successful pick the flag stops further rolls. The test for no current enemy
        // keeps a fight already going on from being diverted.
        if (!randomAngerUsed) {
            randomAngerCountdown -= ms;
            if (randomAngerCountdown < 0) {
                randomAngerCountdown = randomAngerEvaluationTime;
                if (MonsterPercentRoll() < randomAngerChance && GetCurrentEnemy() == 0)
                    if (Character* foe = PickRandomEnemyInView(); foe != nullptr) {
                        // The foe gets the highest anger there is, so that the regular target
                        // search has reason to choose it; no state is changed directly here.
                        angerManager.AddAnger(foe->GetObjectId(), AngerManager::GetMaxAnger(), true);
                        randomAngerUsed = true;
                    }
            }
        }

        const Monster* monster = GetMonster();
        // A range of zero turns this off. The area query is made at most once per 200 ms and not
        // in every frame.
        if (monster != nullptr && monster->GetDeathFromEnemyRange() != 0.0f) {
            deathRangeCountdown -= ms;
            if (deathRangeCountdown < 0) {
                deathRangeCountdown = 200;
                DieIfEnemyInRange();
            }
        }

        // Anger comes before the search, so that anger added in this frame can already decide
        // which enemy is found.
        AngerUpdate(ms);
        FindEnemyUpdate(ms);

        if (const Character* own = GetCharacter(); own != nullptr && own->GetShowAngerLevels())
            ShowAngerLevels();
        if (AngerManager::GetShowCurrentEnemy())
            DebugRender();

        if (buffCountdown > 0)
            buffCountdown -= ms;
        // Self and ally buffs share one timer of four seconds. It restarts before anything is
        // tested, so when no skill is usable the next try also waits that long.
        if (buffCountdown < 1) {
            buffCountdown = 4000;
            const uint32_t self = GetParentId();
            if (buffSelfBehavior == WheneverPossible) {
                const Skill* skill = MonsterSkillById(ChooseBestBuffSelfSkill());
                if (skill != nullptr && skill->GetReason() == Skill_UseQueryUsable && !skill->IsTrackable(GetObjectId()))
                    AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, self, skill->GetObjectId(), WorldVec3()));
            }
            // Only the first entry of the ally buffs is considered here, while the buff for itself
            // is chosen from the whole list. The further checks skip an ally the skill cannot
            // target or already tracks.
            const Skill* other = MonsterSkillById(buffOtherSkills[0]);
            if (buffAllyBehavior == WheneverPossible && other != nullptr &&
                other->GetReason() == Skill_UseQueryUsable) {
                const uint32_t ally = ChooseBestAllyToBuff();
                if (ally != 0 && other->IsValidTarget(ally) && !other->IsTrackable(ally))
                    AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, ally, other->GetObjectId(), WorldVec3()));
            }
        }
    }
    // Reset once per frame, so the note of where the closest enemy was searched saves repeated
    // work within a frame but does not hide changes from the next one.
    closestSearchedThisFrame = false;
    ControllerAI::Update(ms);
}

void ControllerMonster::AngerUpdate(int ms)
{
    // Time is collected until it passes a full tick; until then sight costs no area query.
    angerCountdown -= static_cast<float>(ms);
    if (angerCountdown >= 0.0f)
        return;
    std::vector<Character*> foes;
    GetFoesAround(foes, GetViewDistance());
    struct Sight
    {
        uint32_t id;
        float anger;
    };
    std::vector<Sight> sights;
    // The anger is worked out for one tick and scaled by the number of ticks below, so a long
    // frame needs one search and not one per tick.
    for (Character* foe : foes)
        if (foe->CausesAnger())
            sights.push_back({foe->GetObjectId(), ProcessAngerTarget(*foe, kMonsterTickMs)});
    // The factor 0.005 is one over the tick of 200 ms. A countdown of -450 gives 1 + 2.25, cut to
    // 3 ticks, and adding 600 leaves 150 ms until the next one. At least one tick is counted.
    const int ticks = std::max(1, static_cast<int>(1.0f - angerCountdown * 0.005f));
    angerCountdown += static_cast<float>(ticks * kMonsterTickMs);
    for (const Sight& sight : sights)
        angerManager.AddAnger(sight.id, static_cast<float>(ticks) * sight.anger, true);
    // The manager is moved on by the same span the sights were scaled to, so gaining and forgiving
    // anger keep the same pace at any frame rate.
    angerManager.Update(ticks * kMonsterTickMs, forgiveRate, ignorePetsNow, ignoreSleepingEnemies);
}

float ControllerMonster::ProcessAngerTarget(Character& character, int ms)
{
    const Character* own = GetCharacter();
    // Foes beyond pursuit add no anger, so the monster does not grow angry at someone it would not
    // chase.
    if (own == nullptr || !InPursuitRange(character.GetObjectId()))
        return 0.0f;
    const float distance = (character.GetPathPosition() - own->GetPathPosition()).Length();
    // Inside the inner distance the rate is flat; beyond it, it falls by up to a tenth at the edge
    // of view. With a view of 20, a rate of 20 and a foe at 10, the factor is 0.95, so the rate is
    // 19 a second, or 3.8 for a tick of 200 ms.
    const float rate = distance < innerViewDistance
                               ? innerSightAngerRate
                               : (1.0f - (distance / GetViewDistance()) * 0.1f) * sightAngerRate;
    return rate * static_cast<float>(ms) * 0.001f;
}

void ControllerMonster::FindEnemyUpdate(int ms)
{
    searchCountdown -= ms;
    if (searchCountdown >= 0)
        return;
    int passes = 0;
    while (searchCountdown < 0) {
        // At most two searches are made per call, and the rest of a long frame is dropped. A
        // countdown of -1000 rises to -600 after two passes and is then set to 200 instead of
        // being caught up.
        if (passes == 2) {
            searchCountdown = kMonsterTickMs;
            return;
        }
        ++passes;
        searchCountdown += kMonsterTickMs;
        ControllerAIState* state = GetExecutingState();
        if (state != nullptr && state->ShouldFindEnemy())
            FindEnemy();
        // Asked for again because FindEnemy may have switched to another state through EnemyFound.
        state = GetExecutingState();
        // The closest foe is needed in two cases: when the monster always looks for it, or when it
        // flees from foes that come close, is allowed to flee and its state wants to know. CanFlee
        // includes a dice roll, so the second case can fail on one pass and succeed on the next.
        if (!ShouldAlwaysLookForClosestEnemy() &&
            !(enemyTooClose > 0.0f && state != nullptr && state->ShouldFindClosestEnemy() &&
              fleeBehavior == FleeWhenEnemyClose && CanFlee()))
            continue;
        const Character* own = GetCharacter();
        if (own == nullptr)
            continue;
        const WorldVec3& position = own->GetPathPosition();
        // A second pass from the same spot in the same frame would find the same foes, so it is
        // skipped. If the monster was moved in between, the search is made again.
        if (closestSearchedThisFrame && position.GetRegion() == closestSearchPosition.GetRegion() &&
            (position - closestSearchPosition).LengthSquared() == 0.0f)
            continue;
        closestSearchedThisFrame = true;
        closestSearchPosition = position;
        std::vector<Character*> foes;
        GetFoesAround(foes, enemyTooClose);
        Character* closest = nullptr;
        // The margin keeps a foe at exactly the search radius, which a plain "less than" would
        // reject: with a radius of 5 anything nearer than 5.1 counts. When nobody qualifies
        // closest stays null.
        float best = enemyTooClose + 0.1f;
        for (Character* foe : foes) {
            // The test for sleep applies to monsters only; other sleeping characters still count
            // as close.
            if (ignoreSleepingEnemies && DynamicCast<Monster>(foe) != nullptr &&
                foe->GetActionState() == Character_ActionStateSleep)
                continue;
            const float distance = (foe->GetPathPosition() - position).Length();
            if (distance < best) {
                best = distance;
                closest = foe;
            }
        }
        if (closest == nullptr)
            continue;
        // The override has the first say. Only when it returns false is the executing state told,
        // and that state is fetched anew.
        if (!ClosestEnemyFoundOverride(closest->GetObjectId(), best))
            if (ControllerAIState* executing = GetExecutingState(); executing != nullptr)
                executing->ClosestEnemyFound(closest->GetObjectId(), best);
    }
}

void ControllerMonster::FindEnemy()
{
    Character* target = angerManager.GetNewTarget(angerTolerance, ignoreSleepingEnemies, ignorePetsNow,
                                                   petTargetLevelRange, petTargetLeastAttacked,
                                                   petTargetGreatestHealth);
    if (target == nullptr)
        return;
    // This flag starts the timeouts of the special attacks in Update, and it is set even when no
    // state is there to react.
    enemySeen = true;
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->EnemyFound(target->GetObjectId());
}

uint32_t ControllerMonster::GetMostHatedEnemy()
{
    // Asks the same question as FindEnemy, but only returns the id: no state is told and no
    // sighting is noted.
    const Character* target = angerManager.GetNewTarget(angerTolerance, ignoreSleepingEnemies, ignorePetsNow,
                                                         petTargetLevelRange, petTargetLeastAttacked,
                                                         petTargetGreatestHealth);
    return target != nullptr ? target->GetObjectId() : 0;
}

// ---- Events ----

void ControllerMonster::AddAngerFor(uint32_t id, float amount)
{
    angerManager.AddAnger(id, amount, true);
}

void ControllerMonster::UnderAttack(uint32_t attackerId)
{
    // For an attacker that is not a client's pet, receiver remains the attacker itself, so both
    // shares below reach the same character and add up to the full amount.
    uint32_t receiver = attackerId;
    // The share goes to the pet's leader unless ordinary pets are being ignored right now, in
    // which case the pet keeps both shares. Quest pets pass it on in either case.
    if (const Monster* pet = ObjectManager::Get()->GetObject<Monster>(attackerId);
        pet != nullptr && pet->IsOwnedByClient() && !(ignorePetsNow && !pet->IsQuestPet()))
        receiver = pet->GetLeader();
    // One of the two in range is enough, so an owner far away can still gain anger through a pet
    // that is near.
    if (!InPursuitRange(attackerId) && !InPursuitRange(receiver))
        return;
    // With an attacked anger of 100 and a transference of 0.25, the pet gets 75 and its leader 25.
    AddAngerFor(attackerId, (1.0f - petAngerTransference) * attackedAnger);
    if (receiver != 0)
        AddAngerFor(receiver, petAngerTransference * attackedAnger);
    if (GetExecutingState() != nullptr)
        ControllerAI::UnderAttack(attackerId);
}

void ControllerMonster::AllyAttacked(uint32_t allyId, uint32_t attackerId)
{
    // Both the attacker's distance and the tie to the ally must fit; otherwise neither anger nor
    // the state is touched.
    if (!InPursuitRange(attackerId) || !ShouldCareAboutDistressCall(allyId))
        return;
    AddAngerFor(attackerId, allyAttackedAnger);
    if (GetExecutingState() != nullptr)
        ControllerAI::AllyAttacked(allyId, attackerId);
}

bool ControllerMonster::ShouldCareAboutDistressCall(uint32_t allyId) const
{
    const Character* ally = MonsterCharacterById(allyId);
    // An ally that is not a character can still call for help, but only if it is a FixedItem. It
    // has no group or race to compare, so the behaviour setting does not apply.
    if (ally == nullptr)
        return DynamicCast<FixedItem>(ObjectManager::Get()->GetObject(allyId)) != nullptr;
    const Character* own = GetCharacter();
    if (own == nullptr)
        return false;
    // RespondToSameType compares the distress call groups, while RespondToSameGroup below compares
    // races. Keep this in mind when setting the record, as the names suggest a different split.
    if (distressResponseBehavior == RespondToSameType)
        return ally->GetDistressCallGroup() == own->GetDistressCallGroup();
    if (distressResponseBehavior == RespondToSameGroup) {
        // One race in common is enough. The keys are normalised on both sides, so a difference in
        // case or slash does not matter.
        for (const std::string& theirs : ally->GetRace())
            for (const std::string& ours : own->GetRace())
                if (MonsterRaceKey(theirs) == MonsterRaceKey(ours))
                    return true;
        return false;
    }
    return true;
}

void ControllerMonster::TauntMe(float amount, uint32_t taunterId)
{
    // A taunt from outside pursuit range has no effect, so a monster cannot be drawn beyond its
    // limits this way.
    if (InPursuitRange(taunterId))
        AddAngerFor(taunterId, amount);
}

void ControllerMonster::ScareMe(uint32_t frightenerId, float durationMs)
{
    ControllerAIState* state = GetExecutingState();
    // A new fright counts only if it lasts longer than what is left of the current one: with 3000
    // ms left, one of 2000 ms is ignored. The state must also be one that reacts to fear.
    if (state == nullptr || !state->RespondsToFear() || !(durationMs > static_cast<float>(scaredCountdown)))
        return;
    scaredCountdown = static_cast<int>(durationMs);
    SetState("Scared", ControllerAIStateData(frightenerId, 0, 0, WorldVec3()));
}

void ControllerMonster::ProjectileNotification(uint32_t projectileId)
{
    // Each further projectile restarts the wait, so steady fire is reported once. With a delay of
    // 5000 and a shot every second, only the first is passed on until five seconds go by without
    // one.
    if (projectileCountdown > 0) {
        projectileCountdown = dodgeDelay;
        return;
    }
    if (GetExecutingState() != nullptr)
        ControllerAI::ProjectileNotification(projectileId);
    const ProjectileBase* projectile = ObjectManager::Get()->GetObject<ProjectileBase>(projectileId);
    if (projectile == nullptr)
        return;
    // The anger goes to the caster and not to the projectile; one without a caster adds none.
    if (const uint32_t owner = projectile->GetInfo().casterId; owner != 0)
        AddAngerFor(owner, projectileAnger);
    projectileCountdown = dodgeDelay;
}

void ControllerMonster::TeamChanged()
{
    // The anger was gathered against foes of the old team, who may be friends now.
    angerManager.Clear();
}

// The control effects go to the executing state, which knows where to go.
void ControllerMonster::BeginStun()
{
    // Without an executing state the effect is dropped and not kept for later. The same holds for
    // the other begin and end calls below.
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->BeginStun();
}

void ControllerMonster::EndStun()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->EndStun();
}

void ControllerMonster::BeginSleep()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->BeginSleep();
}

void ControllerMonster::EndSleep()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->EndSleep();
}

void ControllerMonster::BeginImmobilize()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->BeginImmobilize();
}

void ControllerMonster::EndImmobilize()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->EndImmobilize();
}

void ControllerMonster::BeginTrap()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->BeginTrap();
}

void ControllerMonster::EndTrap()
{
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->EndTrap();
}

void ControllerMonster::Confuse(uint32_t characterId)
{
    // The character id is passed through unchanged, so the state decides what to do with it.
    if (ControllerAIState* state = GetExecutingState(); state != nullptr)
        state->Confused(characterId);
}

void ControllerMonster::DebugRender()
{
    ControllerAI::DebugRender();
    angerManager.DebugRender();
}

WorldVec3 ControllerMonster::GetClosestMovePoint(const WorldVec3& point)
{
    // Move goals are kept per monster id in one manager shared by the characters. ReleaseMoveGoal
    // with the same id gives the place back.
    return Character::GetMovementGoalManager().GetClosestMovePoint(GetParentId(), point);
}

void ControllerMonster::ReleaseMoveGoal()
{
    Character::GetMovementGoalManager().ReleaseMoveGoal(GetParentId());
}

// ---- Queries ----

WorldVec3 ControllerMonster::GetHomePosition() const
{
    Monster* monster = GetMonster();
    if (monster == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "ControllerMonster::GetHomePosition() : No monster!");
        // A default position has no region, so code that needs a world from it must be ready for
        // null.
        return WorldVec3();
    }
    // Home is chosen in this order: the monster's own place if the state asks for it, then the
    // leader's place if there is one and the monster can move, and last the spawn point. The first
    // case puts home where the monster stands, so the pursuit limit then measures from there.
    ControllerAIState* state = GetExecutingState();
    if (state != nullptr && state->UsePathPositionAsHome())
        return monster->GetPathPosition();
    // CanMove is not declared const, hence the cast. A monster that cannot walk keeps its spawn
    // point as home, and so does one whose leader is gone.
    if (monster->GetLeader() != 0 && const_cast<ControllerMonster*>(this)->CanMove())
        if (const Character* leader = MonsterCharacterById(monster->GetLeader()); leader != nullptr)
            return leader->GetPathPosition();
    return monster->GetSpawnPoint().GetOrigin();
}

bool ControllerMonster::InPursuitRange(uint32_t id) const
{
    // A character that is gone is out of range whatever the limits: the
    // states fall back as they do for one that ran off.
    const Character* character = MonsterCharacterById(id);
    if (character == nullptr)
        return false;
    const Character* own = GetCharacter();
    // The height limit holds for an unlimited pursuit too, so a character
    // far above or below is never chased.
    if (maxYViewDistance != 0.0f && own != nullptr &&
        std::fabs((character->GetPathPosition() - own->GetPathPosition()).y) > maxYViewDistance)
        return false;
    // Tested after the height limit, so an unlimited pursuit still passes through that check.
    if (maxPursuitDistance == 0.0f)
        return true;
    const WorldVec3 home = GetHomePosition();
    World* world = MonsterWorldAt(home);
    // The world measures the distance when home has one; without a world the straight line is
    // used. The limit itself is already out of range, as the comparison is strict.
    const float distance = world != nullptr ? world->GetDistance(home, character->GetPathPosition())
                                            : (character->GetPathPosition() - home).Length();
    return distance < maxPursuitDistance;
}

bool ControllerMonster::IsEnemyValid(uint32_t id) const
{
    const Character* character = MonsterCharacterById(id);
    const Character* own = GetCharacter();
    TeamManager* teams = MonsterTeams();
    // Hiding ends validity just as death does, so a foe that hides is lost as a target.
    if (character == nullptr || own == nullptr || !character->IsAlive() || character->IsHiding())
        return false;
    // Without a team manager this test is skipped, and the character passes on the other
    // conditions.
    if (teams != nullptr && !teams->IsFoe(own->GetTeam(), character->GetTeam()))
        return false;
    return InPursuitRange(id);
}

bool ControllerMonster::CanFlee()
{
    // The roll comes last, so it is made only when the count and the delay allow fleeing. Two
    // calls in a row can give different answers, so a caller should ask once and keep the result.
    return fleeCount < maxFleeCount && fleeCountdown <= 0 && MonsterPercentRoll() < fleeChance;
}

bool ControllerMonster::LeadTarget() const
{
    // Without a game engine difficulty 0 is used, and the random value is then 0 as well, so the
    // test succeeds for any chance of zero or more.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return MonsterGameUniform(0.0f, 1.0f) <= GetLeadChance(difficulty);
}

bool ControllerMonster::CanMove()
{
    const Character* own = GetCharacter();
    if (own == nullptr || own->DisallowsMovement())
        return false;
    // Either a walk or a run animation will do. A character without an animation set counts as
    // unable to move.
    const AnimationSet* set = own->GetAnimationSet();
    return set != nullptr &&
           (set->DoesAnimationExist(AnimationSet_TypeWalk) || set->DoesAnimationExist(AnimationSet_TypeRun));
}

bool ControllerMonster::ShouldPlayRallyOrAlert()
{
    // Reading the flag also clears it, so each request is answered with true once, to whoever asks
    // first.
    const bool pending = rallyOrAlertPending;
    rallyOrAlertPending = false;
    return pending;
}

// ---- Skills ----

void ControllerMonster::SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax,
                                       float longMin, float longMax)
{
    // The limits are stored as given. IsSkillInProperRange treats both ends as outside, so a range
    // whose minimum equals its maximum matches no distance.
    shortRangeMin = shortMin;
    shortRangeMax = shortMax;
    mediumRangeMin = mediumMin;
    mediumRangeMax = mediumMax;
    longRangeMin = longMin;
    longRangeMax = longMax;
}

void ControllerMonster::SetSpecialAttackSkill(int index, const SpecialAttackSkill& entry)
{
    // An index outside the fixed slots is ignored without a message.
    if (index < 0 || index >= static_cast<int>(specialAttacks.size()))
        return;
    SpecialAttackSkill& slot = specialAttacks[static_cast<size_t>(index)];
    slot = entry;
    // The countdowns in the entry passed in are overwritten: the skill is free of its delay at
    // once but must sit out its full timeout, which starts to run when an enemy is seen.
    slot.delayCountdown = 0;
    slot.timeoutCountdown = entry.timeout;
}

uint32_t ControllerMonster::GetSpecialAttackSkillId(int index) const
{
    const SpecialAttackSkill* entry = GetSpecialAttackSkillInfo(index);
    return entry != nullptr ? entry->skillId : 0;
}

const SpecialAttackSkill* ControllerMonster::GetSpecialAttackSkillInfo(int index) const
{
    // The pointer refers to the slot itself, so a later SetSpecialAttackSkill changes what it
    // shows. Null means the index is out of range, while an unused slot still gives a pointer.
    return index >= 0 && index < static_cast<int>(specialAttacks.size()) ? &specialAttacks[static_cast<size_t>(index)]
                                                                         : nullptr;
}

void ControllerMonster::BookSkillUse(uint32_t skillId)
{
    // The loop does not stop at the first match, so a skill placed in several slots is delayed in
    // each of them.
    for (SpecialAttackSkill& special : specialAttacks)
        if (special.skillId == skillId)
            special.delayCountdown = special.delay;
    if (skillId == healSkill)
        healCountdown = healDelay;
}

bool ControllerMonster::IsSkillInProperRange(uint32_t targetId, SkillUseRange range) const
{
    if (range == SkillUseRange_Any)
        return true;
    const Character* target = MonsterCharacterById(targetId);
    const Character* own = GetCharacter();
    if (target == nullptr || own == nullptr)
        return false;
    // Measured between the edges and not the centres: 6 apart with extents of 1 and 0.5 gives 4.5.
    // Overlapping characters give a negative number, which fails any range with a minimum of zero
    // or more.
    const float distance = (target->GetCoords().GetOrigin() - own->GetCoords().GetOrigin()).Length() -
                           (target->GetExtents() + own->GetExtents());
    // These limits serve for a range value that is none of the named ones.
    float low = 0.0f;
    float high = 20.0f;
    if (range == SkillUseRange_Short) {
        low = shortRangeMin;
        high = shortRangeMax;
    } else if (range == SkillUseRange_Medium) {
        low = mediumRangeMin;
        high = mediumRangeMax;
    } else if (range == SkillUseRange_Long) {
        low = longRangeMin;
        high = longRangeMax;
    }
    return distance > low && distance < high;
}

uint32_t ControllerMonster::ChooseBestSkill(uint32_t targetId, bool checkRange)
{
    // Zero means no skill, here and at the end. With skills disabled not even the override is
    // asked.
    if (!skillsEnabled)
        return 0;
    if (const uint32_t chosen = ChooseBestSkillOverride(targetId, checkRange); chosen != 0)
        return chosen;
    ControllerAIState* state = GetExecutingState();
    // Without checkRange each skill counts as close enough. With it the executing state decides,
    // and no state means too far.
    const auto closeEnough = [&](uint32_t skillId) {
        return !checkRange || (state != nullptr && state->CloseEnoughToUseSkill(targetId, skillId));
    };
    // The slots are tried in order and the first that passes wins, so an early slot has priority.
    // Each ready slot makes its own chance roll; with chances of 50 and 50, the second is reached
    // in about half the tries and so wins about a quarter of them.
    for (const SpecialAttackSkill& special : specialAttacks) {
        if (special.skillId == 0 || special.delayCountdown > 0 || special.timeoutCountdown > 0)
            continue;
        if (MonsterPercentRoll() >= special.chance)
            continue;
        const Skill* skill = MonsterSkillById(special.skillId);
        if (skill == nullptr || !skill->IsSkillEnabled() || !IsSkillInProperRange(targetId, special.range))
            continue;
        if (closeEnough(special.skillId))
            return special.skillId;
    }
    // The normal skill is used when no special qualifies. It needs no roll but must be enabled.
    if (const Skill* normal = MonsterSkillById(normalSkill);
        normal != nullptr && normal->IsSkillEnabled() && closeEnough(normalSkill))
        return normalSkill;
    // The default skill is the last resort and is not tested for being enabled, only for range.
    if (defaultSkill != 0 && closeEnough(defaultSkill))
        return defaultSkill;
    // With the range check on, finding nothing is normal: the target is merely too far away.
    // Without it there should have been some skill, so this is logged as an error.
    if (!checkRange && gEngine != nullptr) {
        const Character* own = GetCharacter();
        gEngine->Log(LogPriorityError, "ControllerMonster::ChooseBestSkill picked an invalid skill for %s",
                     own != nullptr ? own->GetObjectName() : "");
    }
    return 0;
}

uint32_t ControllerMonster::ChooseBestBuffSelfSkill() const
{
    // The list order is the priority. A skill already tracked on the monster is passed over, so a
    // running buff makes room for the next one.
    for (const uint32_t id : buffSelfSkills) {
        const Skill* skill = MonsterSkillById(id);
        if (skill != nullptr && skill->IsSkillEnabled() && !skill->IsTrackable(GetParentId()))
            return id;
    }
    return 0;
}

uint32_t ControllerMonster::ChooseBestAllyToBuff() const
{
    std::vector<Character*> friends;
    GetFriendsAround(friends, GetViewDistance());
    std::vector<Character*> candidates;
    // Pets of a client are left out even when pets are not being ignored at the moment; quest pets
    // stay in.
    for (Character* ally : friends)
        if (!MonsterIsClientPet(*ally))
            candidates.push_back(ally);
    // Any setting other than strongest or weakest falls to the closest ally. An empty list is
    // passed on as it is, and a null choice becomes id 0.
    const Character* chosen = buffAllyTargeting == BuffStrongest ? FindStrongest(candidates)
                              : buffAllyTargeting == BuffWeakest ? FindWeakest(candidates)
                                                                 : FindClosest(candidates);
    return chosen != nullptr ? chosen->GetObjectId() : 0;
}

void ControllerMonster::TryToHealAlly()
{
    const Monster* monster = GetMonster();
    if (monster == nullptr)
        return;
    // The leader comes first: if it is hurt enough, the others are not looked at. There is no
    // distance check on the leader, whereas the friends below must be within view.
    if (const Character* leader = MonsterCharacterById(monster->GetLeader()); leader != nullptr) {
        const float maxLife = leader->GetTotalCharAttribute(CharAttributeType_Life);
        if (leader->GetCurrentLife() < maxLife * static_cast<float>(healLeaderHealthPercentage) * 0.01f) {
            AddTemporaryState("UseSkillOnAlly",
                              ControllerAIStateData(0, leader->GetObjectId(), healSkill, WorldVec3()));
            return;
        }
    }
    std::vector<Character*> friends;
    GetFriendsAround(friends, GetViewDistance());
    const Character* weakest = nullptr;
    // The threshold serves as the starting minimum, so one comparison covers both "hurt enough"
    // and "worst so far". With 50 percent and allies at 0.6, 0.4 and 0.3, the one at 0.3 is
    // healed. A setting of 0 heals none of them.
    float lowest = static_cast<float>(healAllyHealthPercentage) * 0.01f;
    for (const Character* ally : friends) {
        const float maxLife = ally->GetTotalCharAttribute(CharAttributeType_Life);
        // Skipped to avoid a division by zero.
        if (maxLife <= 0.0f)
            continue;
        const float fraction = ally->GetCurrentLife() / maxLife;
        if (fraction < lowest) {
            lowest = fraction;
            weakest = ally;
        }
    }
    if (weakest != nullptr)
        AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, weakest->GetObjectId(), healSkill, WorldVec3()));
}

// ---- Neighbourhood ----

void ControllerMonster::GetCharactersInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere,
                                              bool foes, bool includePets) const
{
    // Cleared before the early returns, so a caller sees an empty list and not the result of an
    // earlier search.
    list.clear();
    const Character* own = GetCharacter();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    TeamManager* teams = MonsterTeams();
    if (own == nullptr || world == nullptr || teams == nullptr)
        return;
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, region, sphere, false, EntityListAll);
    const Team ownTeam = own->GetTeam();
    for (Entity* entity : entities) {
        auto* character = DynamicCast<Character>(entity);
        // The monster itself lies inside its own sphere and is a friend of its team, so it has to
        // be taken out here, along with the dead.
        if (character == nullptr || character == own || !character->IsAlive())
            continue;
        if (maxYViewDistance != 0.0f &&
            std::fabs((character->GetPathPosition() - own->GetPathPosition()).y) > maxYViewDistance)
            continue;
        // A character that is neither friend nor foe appears in neither search.
        const bool matches = foes ? teams->IsFoe(ownTeam, character->GetTeam())
                                  : teams->IsFriend(ownTeam, character->GetTeam());
        if (!matches)
            continue;
        if (!includePets && MonsterIsClientPet(*character))
            continue;
        list.push_back(character);
    }
}

void ControllerMonster::GetFriendsInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere,
                                           bool ignorePets) const
{
    // The public calls say which pets to ignore while the shared search says which to include,
    // hence the negation.
    GetCharactersInSphere(list, region, sphere, false, !ignorePets);
}

void ControllerMonster::GetFoesInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere,
                                        bool ignorePets) const
{
    GetCharactersInSphere(list, region, sphere, true, !ignorePets);
}

void ControllerMonster::GetFoesAround(std::vector<Character*>& list, float radius) const
{
    list.clear();
    const Character* own = GetCharacter();
    if (own == nullptr)
        return;
    // The sphere is centred on the path position, given relative to its region, so the region must
    // be passed along with it. The pet setting rolled in Update applies.
    const WorldVec3& centre = own->GetPathPosition();
    GetFoesInSphere(list, centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), ignorePetsNow);
}

void ControllerMonster::GetFriendsAround(std::vector<Character*>& list, float radius) const
{
    list.clear();
    const Character* own = GetCharacter();
    if (own == nullptr)
        return;
    const WorldVec3& centre = own->GetPathPosition();
    // Pets are ignored among friends by the same roll that hides them among foes.
    GetFriendsInSphere(list, centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), ignorePetsNow);
}

Character* ControllerMonster::PickRandomEnemyInView() const
{
    std::vector<Character*> foes;
    GetFoesAround(foes, GetViewDistance());
    // Returning here also keeps the remainder below from dividing by zero.
    if (foes.empty())
        return nullptr;
    return foes[static_cast<size_t>(Rand15()) % foes.size()];
}

void ControllerMonster::DieIfEnemyInRange()
{
    const Monster* monster = GetMonster();
    TeamManager* teams = MonsterTeams();
    if (monster == nullptr || teams == nullptr)
        return;
    // Queries the world directly and not through GetFoesAround, so the height limit and the pet
    // setting do not apply: any foe the query returns triggers the death.
    const WorldVec3& centre = monster->GetPathPosition();
    World* world = MonsterWorldAt(centre);
    if (world == nullptr)
        return;
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, centre.GetRegion(),
                               Sphere(centre.GetRegionPosition(), monster->GetDeathFromEnemyRange()), false,
                               EntityListAll);
    for (Entity* entity : entities) {
        const auto* character = DynamicCast<Character>(entity);
        if (character == nullptr || character == monster)
            continue;
        if (teams->IsFoe(monster->GetTeam(), character->GetTeam())) {
            KillMe();
            // One foe is enough, and going on would kill the monster again for each further one.
            return;
        }
    }
}

// ---- Leaders ----

void ControllerMonster::TeleportToLeader(uint32_t leaderId)
{
    // The leader is asked for a free place near it. If it gives none, the slot keeps a null region
    // and the monster stays where it is.
    Character* leader = MonsterCharacterById(leaderId);
    Character* own = GetCharacter();
    if (leader == nullptr || own == nullptr)
        return;
    WorldVec3 slot;
    leader->RequestDefenseSlot(slot, own->GetObjectId(), true);
    if (slot.GetRegion() == nullptr)
        return;
    // The leader's coordinates are copied and only the origin replaced, so the monster arrives
    // facing the way the leader does.
    WorldCoords where = leader->GetCoords();
    where.SetOrigin(slot);
    Teleport(where);
    // The state before the jump may hold targets or paths for the old place, so the monster starts
    // again from "Idle".
    SetState("Idle", ControllerAIStateData());
}

// ---- Proxies and loot ----

Proxy* ControllerMonster::GetProxy() const
{
    if (proxyId.IsNull())
        return nullptr;
    // The proxy is looked up by its id on each call and not kept as a pointer, so one that has
    // left the map gives null.
    return DynamicCast<Proxy>(UniqueIdMap::Get()->GetEntity(proxyId));
}

void ControllerMonster::SetTreasureProxy(const std::string& recordName, bool replace)
{
    // An existing proxy is kept unless replacing is asked for, and an empty name does not remove
    // it either.
    if (recordName.empty() || (treasureProxy != nullptr && !replace))
        return;
    ObjectManager* objects = ObjectManager::Get();
    if (treasureProxy != nullptr)
        objects->DestroyObjectEx(treasureProxy, __FILE__, __LINE__);
    // Cleared before the new one is made, so the member does not point to a destroyed object if
    // creation fails. In that case the old proxy is gone and none takes its place.
    treasureProxy = nullptr;
    Object* made = objects->CreateObjectFromFile(recordName);
    treasureProxy = DynamicCast<Proxy>(made);
    // The record may describe something other than a proxy. That object was created here and
    // nobody else would use it, so it is destroyed at once.
    if (treasureProxy == nullptr && made != nullptr)
        objects->DestroyObjectEx(made, __FILE__, __LINE__);
}

void ControllerMonster::GetDropMiscItems(std::vector<ItemReplicaInfo>& items) const
{
    const Monster* monster = GetMonster();
    if (monster == nullptr || gGameEngine == nullptr)
        return;
    // The loot entries are read from the monster's own record, the one its object name points to.
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(monster->GetObjectName());
    if (table == nullptr)
        return;
    PlayerInfo info;
    gGameEngine->GetPlayerInfo(info);
    RandomizerWeightModifiers modifiers;
    gGameEngine->GetMonsterLootWeightModifiers(monster->GetMonsterClassification(), modifiers);
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    static constexpr const char* kChanceKeys[] = {"chanceToEquipMisc1", "chanceToEquipMisc2", "chanceToEquipMisc3"};
    static constexpr LootLoader::Location kLocations[] = {LootLoader::Misc1, LootLoader::Misc2, LootLoader::Misc3};
    RandomUniform& random = gGameEngine->GetRandomGen();
    for (size_t n = 0; n < 3; ++n) {
        const float chance = table->GetFloat(kChanceKeys[n], 0.0f);
        // The roll lies between 0.1 and 100, so a chance of 0 never drops and a chance of 100
        // always does. Each of the three places rolls on its own, so a monster can drop from none
        // up to three items.
        if (random.FGenerate(0.1f, 100.0f) > chance)
            continue;
        LootLoader loader;
        loader.SetLevel(monster->GetCharLevel(), info.averagePlayerLevel);
        loader.SetRandomizerWeightModifiers(modifiers);
        // Monsters above the common class drop no broken items.
        if (monster->GetMonsterClassification() != MonsterClassificationCommon)
            loader.SetNoBrokenItems();
        loader.Load(*table, kLocations[n], LootLoader::kMaxEntries, difficulty);
        ItemReplicaInfo item;
        loader.GetLootName(item.baseName, item.prefixName, item.suffixName, random);
        // The loader may pick no item even though the chance roll passed; an empty base name marks
        // that.
        if (item.baseName.empty())
            continue;
        item.seed = gGameEngine->GetRandomSeed();
        items.push_back(item);
    }
}

void ControllerMonster::CreateDropMiscItems()
{
    const Monster* monster = GetMonster();
    if (monster == nullptr || gGameEngine == nullptr)
        return;
    std::vector<ItemReplicaInfo> items;
    GetDropMiscItems(items);
    // The position is copied once, so the items from both parts below appear at the same place.
    const WorldCoords where = monster->GetCoords();
    for (ItemReplicaInfo& item : items)
        gGameEngine->CreateItem(where, item);
    const ItemReplicaInfo& perMember = monster->GetDropPerPartyMemberItem();
    if (perMember.baseName.empty())
        return;
    const PartyManager* party = gGameEngine->GetPartyManager();
    // One copy is made per member of the attacker's party as the party manager counts them, and a
    // single one when there is no manager. A count of zero drops none.
    const int copies = party != nullptr ? party->GetNumInPlayersParty(monster->GetAttackerId()) : 1;
    for (int i = 0; i < copies; ++i) {
        ItemReplicaInfo copy = perMember;
        // The copies come from one template, so each gets a cleared object id and a seed of its
        // own; otherwise they would share the same random properties.
        copy.objectId = 0;
        copy.seed = gGameEngine->GetRandomSeed();
        gGameEngine->CreateItem(where, copy);
    }
}

void ControllerMonster::WriteSimulationInformation()
{
    std::vector<ItemReplicaInfo> items;
    GetDropMiscItems(items);
    ObjectManager* objects = ObjectManager::Get();
    // The items are real objects, created only so that their data can be recorded, and destroyed
    // right after. The recording must come first, as it finds the item by its id.
    for (const ItemReplicaInfo& info : items)
        if (Item* item = Item::CreateItem(info); item != nullptr) {
            if (gGameEngine != nullptr)
                gGameEngine->GetSimInformation().AddItemInformation(item->GetObjectId());
            objects->DestroyObjectEx(item, __FILE__, __LINE__);
        }
}

} // namespace GAME

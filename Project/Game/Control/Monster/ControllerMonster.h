/*
 * Holds what a monster's AI knows and hands it to the states that act on it. Values arrive in
 * layers: in-class initialisers give a workable default, Load applies the record, and the monster
 * then pushes in its skill ids, delays and ranges through setters. After that, Update receives
 * elapsed milliseconds, while the states read tuning, countdowns and flags through the accessors.
 * Anger lives in one AngerManager member, and the short anger methods forward to it. The inline
 * setters are plain writes, with a bounds check only on the lead chance, so valid values are
 * otherwise the caller's duty.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Control/AngerManager.h"
#include "Game/Control/ControllerAI.h"

namespace GAME {

// Forward declarations suffice because these types appear below only behind pointers, references
// or vectors passed by reference. A member or inline body that needs a complete type would need
// its header included here.
class Character;
class Monster;
class Proxy;
class Region;
struct ItemReplicaInfo;

// How far from a monster a special attack may be used.
enum SkillUseRange { SkillUseRange_Any = 0, SkillUseRange_Short = 1, SkillUseRange_Medium = 2, SkillUseRange_Long = 3 };

// What a chained skill is used on after its first part: 0 the enemy.
enum ChainedSkillBehavior {
    ChainedSkillBehavior_None = 0,
    ChainedSkillBehavior_UseOnLeader = 1,
    ChainedSkillBehavior_UseOnSelf = 2,
    ChainedSkillBehavior_UseOnAllies = 3
};

// One of a monster's five special attacks with its two countdowns: the
// delay after a use and the timeout before the first use.
struct SpecialAttackSkill
{
    // Zero stands for no skill, as it does for the other skill ids the controller keeps, so a
    // default entry is an empty slot.
    uint32_t skillId = 0;
    // Full length of the wait before the first use. Setting it does not start the wait: an entry
    // given a timeout of 5000 still has a timeoutCountdown of 0 until that is set as well.
    int timeout = 0;
    int delay = 0;
    // What is left of delay, kept apart from it so that the full length survives for the next
    // restart. It starts at 0, so a fresh entry has no delay pending.
    int delayCountdown = 0;
    int timeoutCountdown = 0;
    int chance = 0;
    // Any is the default, so an entry filled in without a range is not tied to one of the three
    // distance bands.
    SkillUseRange range = SkillUseRange_Any;
};

// The controller of every monster, pet and boss: the AI tuning of its
// record, the common monster states, and the machinery they consult each
// frame: anger, enemy search, the skill chooser, buffs and heals, emotes,
// a lifetime, patrol points and the monster's own misc loot.
class ControllerMonster : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerMonster)

public:
    // Says what sets off a flight; FleeTarget says where it leads. The two are stored separately,
    // so any trigger can be paired with any destination.
    enum FleeBehavior { NeverFlee = 0, FleeOnLowHealth = 1, FleeOnDamage = 2, FleeWhenEnemyClose = 3 };
    enum FleeTarget { AwayFromEnemy = 0, TowardsAllies = 1, TowardsHome = 2 };
    enum RoamBehavior { NeverRoam = 0, Roam = 1 };
    // Shared by three settings: buffing itself, buffing allies and debuffing enemies. A new value
    // therefore has to make sense for all three. Both buff settings start at WhenEnemyIsSeen, the
    // debuff one at NeverUseSkill.
    enum SkillUseBehavior { NeverUseSkill = 0, WhenIdle = 1, WhenEnemyIsSeen = 2, WheneverPossible = 3 };
    enum BuffAllyTargeting { BuffClosest = 0, BuffStrongest = 1, BuffWeakest = 2 };
    enum DistressResponseBehavior { RespondToSameType = 0, RespondToSameGroup = 1, RespondToAll = 2 };
    enum LeaderBehavior { NeverLead = 0, LeadOnPatrol = 1, LeadWhenEnemyIsSeen = 2, LeadOnDamage = 3 };

    // The record a monster uses when its own names no controller.
    static constexpr const char* kDefaultControllerRecord = "Records/Controllers/Monster/DefaultControllerAI.dbr";

    ControllerMonster();
    ~ControllerMonster() override;

    // ---- ControllerAI ----
    void Load(const LoadTable& table) override;
    void PostParentAttached() override;
    void Update(int ms) override;
    void DebugRender() override;
    void ProjectileNotification(uint32_t projectileId) override;
    WorldVec3 GetClosestMovePoint(const WorldVec3& point) override;
    void ScareMe(uint32_t frightenerId, float durationMs) override;
    void TauntMe(float amount, uint32_t taunterId) override;
    void BeginStun() override;
    void EndStun() override;
    void BeginSleep() override;
    void EndSleep() override;
    void BeginImmobilize() override;
    void EndImmobilize() override;
    void BeginTrap() override;
    void EndTrap() override;
    void UnderAttack(uint32_t attackerId) override;
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void TeamChanged() override;

    // ---- Overridden by the special monsters ----
    // The anger a foe in view earns in `ms`.
    virtual float ProcessAngerTarget(Character& character, int ms);
    // Empty here, so an override has no work of this class to repeat by calling the base version.
    virtual void Teleported() {}
    virtual bool CanMove();
    // Returning 0 offers no skill, which is the ordinary monster's answer. The hook is not const,
    // so an override may update its own bookkeeping while choosing, but a const method cannot call
    // it.
    virtual uint32_t ChooseBestSkillOverride(uint32_t /*targetId*/, bool /*checkRange*/) { return 0; }
    virtual bool ClosestEnemyFoundOverride(uint32_t /*enemyId*/, float /*distance*/) { return false; }
    virtual bool ShouldAlwaysLookForClosestEnemy() { return false; }

    // ---- Queries of the states ----
    Monster* GetMonster() const;
    WorldVec3 GetHomePosition() const;
    bool InPursuitRange(uint32_t id) const;
    bool IsEnemyValid(uint32_t id) const;
    bool CanFlee();
    // Only adds to the count. ResetFleeTimer does not touch it, so restarting the wait between
    // flights gives a monster no extra flights.
    void IncrementFleeCount() { ++fleeCount; }
    int GetFleeCount() const { return fleeCount; }
    // Restarts the wait from the current fleeDelay, 2000 ms by default. A later change to
    // fleeDelay does not alter a wait already running.
    void ResetFleeTimer() { fleeCountdown = fleeDelay; }
    // Zero and below both mean the scare is over, so a countdown that a long frame pushes past
    // zero, say from 10 to -6, still ends it.
    bool StillScared() const { return scaredCountdown > 0; }
    void SetScaredCountdown(int ms) { scaredCountdown = ms; }
    // Looks only at the shared heal timer and ignores which ally is meant. With healCountdown at
    // 3000 the answer is false for every ally, and at 0 it is true even for one in full health, so
    // the ally's need must be judged separately.
    bool ShouldHealAlly(uint32_t /*allyId*/) const { return healCountdown <= 0; }
    bool LeadTarget() const;
    bool IsSkillInProperRange(uint32_t targetId, SkillUseRange range) const;
    uint32_t ChooseBestSkill(uint32_t targetId, bool checkRange);
    uint32_t ChooseBestBuffSelfSkill() const;
    uint32_t ChooseBestAllyToBuff() const;
    bool ShouldCareAboutDistressCall(uint32_t allyId) const;
    uint32_t GetMostHatedEnemy();
    // Asks the anger manager for a target other than the most hated one, for callers that want a
    // second choice. The answer comes straight from the manager and is not checked here with
    // IsEnemyValid.
    uint32_t GetEnemyIgnoringMostHated() const { return angerManager.GetCurrentTargetNotMostHated(); }
    bool ShouldPlayRallyOrAlert();
    void Confuse(uint32_t characterId);
    void TryToHealAlly();
    // Restarts the special attack's delay or the heal countdown of the skill.
    void BookSkillUse(uint32_t skillId);

    // ---- Anger ----
    AngerManager& GetAngerManager() { return angerManager; }
    // Read-only counterpart for const controllers. Callers with a non-const controller get the
    // overload above, which lets them change anger without going through the forwarding methods
    // below.
    const AngerManager& GetAngerManager() const { return angerManager; }
    void ClearAnger() { angerManager.Clear(); }
    void SetMostHatedEnemy(uint32_t id) { angerManager.SetMostHatedEnemy(id); }
    // Anger flows from this controller into the other one. This side is const and keeps its own
    // anger, so a caller that wants to hand it over rather than share it has to call ClearAnger
    // afterwards.
    void TransferAnger(ControllerMonster& other) const { angerManager.TransferAnger(other.angerManager); }
    // The leader's id is not used: whoever the new leader is, the monster drops its old grudges.
    // Anger meant to come from the leader must be transferred after this call, or it is wiped too.
    void NewLeader(uint32_t /*leaderId*/) { angerManager.Clear(); }
    void ShowAngerLevels() { angerManager.ShowAngerLevels(); }
    void AngerUpdate(int ms);
    void FindEnemyUpdate(int ms);
    void FindEnemy();
    float GetAngerCountdown() const { return angerCountdown; }
    int GetSearchCountdown() const { return searchCountdown; }
    bool HasSeenEnemy() const { return enemySeen; }

    // ---- Neighbourhood ----
    void GetCharactersInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere, bool foes,
                               bool includePets) const;
    // The last flag has the opposite sense to the one of GetCharactersInSphere: true leaves pets
    // out here but lets them in there. Passing the flag on from one to the other means negating
    // it.
    void GetFriendsInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere,
                            bool ignorePets) const;
    void GetFoesInSphere(std::vector<Character*>& list, Region* region, const Sphere& sphere, bool ignorePets) const;
    // Around the monster's path position, with the ignore-pets roll of now.
    void GetFoesAround(std::vector<Character*>& list, float radius) const;
    void GetFriendsAround(std::vector<Character*>& list, float radius) const;
    Character* PickRandomEnemyInView() const;
    void DieIfEnemyInRange();

    // ---- Leaders ----
    void TeleportToLeader(uint32_t leaderId);
    int GetFollowersJoined() const { return followersJoined; }
    // Replaces the count and does not compare it with maxFollowers. A caller that adds a follower
    // reads the count, checks the limit and writes back the sum.
    void SetFollowersJoined(int count) { followersJoined = count; }

    // ---- Movement goals ----
    void ReleaseMoveGoal();

    // ---- Proxies and loot ----
    // The proxy may place its monster after the controller took its round:
    // the round is then sought again under the proxy.
    void SetProxyId(const UniqueId& id);
    const UniqueId& GetProxyId() const { return proxyId; }
    Proxy* GetProxy() const;
    void SetTreasureProxy(const std::string& recordName, bool replace);
    // Null until a treasure proxy has been set, so callers need to test the result before using
    // it.
    Proxy* GetTreasureProxy() const { return treasureProxy; }
    void GetDropMiscItems(std::vector<ItemReplicaInfo>& items) const;
    void CreateDropMiscItems();
    void WriteSimulationInformation();

    // ---- Patrol points ----
    const std::vector<UniqueId>& GetPatrolPoints() const { return patrolPoints; }
    int GetCurrentPatrolPoint() const { return currentPatrolPoint; }
    // The index is stored unchecked. It starts at 0 even while the patrol list is empty, so test
    // the list's size before using the index on it.
    void SetCurrentPatrolPoint(int index) { currentPatrolPoint = index; }

    // ---- Run-time fields ----
    void SetLifetime(int ms) { lifetime = ms; }
    // Zero is also the starting value, so the result cannot tell a lifetime set to 0 from one that
    // was never set.
    int GetLifetime() const { return lifetime; }
    int GetConfusedTime() const { return confusedTime; }
    void SetConfusedTime(int ms) { confusedTime = ms; }
    bool CanPlayStartupAnim() const { return canPlayStartupAnim; }
    void SetPlayStartupAnim(bool value) { canPlayStartupAnim = value; }
    // Gives the outcome of the current roll, not the chance behind it, so the answer can differ
    // from one interval to the next. GetIgnorePetChance returns the tuning value.
    bool ShouldIgnorePets() const { return ignorePetsNow; }

    // ---- Skill configuration, set by the monster ----
    void EnableSkills(bool enable) { skillsEnabled = enable; }
    bool SkillsEnabled() const { return skillsEnabled; }
    void SetDefaultAttackSkill(uint32_t id) { defaultSkill = id; }
    void SetNormalAttackSkill(uint32_t id) { normalSkill = id; }
    // The three self buffs share one array, and the unnumbered setter fills slot 0, so the number
    // in a name is one above its index: SetBuffSelf2Skill writes slot 1. The buffs for others
    // follow the same pattern.
    void SetBuffSelfSkill(uint32_t id) { buffSelfSkills[0] = id; }
    void SetBuffSelf2Skill(uint32_t id) { buffSelfSkills[1] = id; }
    void SetBuffSelf3Skill(uint32_t id) { buffSelfSkills[2] = id; }
    void SetBuffOtherSkill(uint32_t id) { buffOtherSkills[0] = id; }
    void SetBuffOther2Skill(uint32_t id) { buffOtherSkills[1] = id; }
    void SetBuffOther3Skill(uint32_t id) { buffOtherSkills[2] = id; }
    // Sets the id and the full delay together but leaves healCountdown alone. A wait already
    // running keeps its old length, and a new monster, whose countdown is 0, has no wait pending.
    void SetHealSkill(uint32_t id, int delay)
    {
        healSkill = id;
        healDelay = delay;
    }
    void SetHealCountdown(int ms) { healCountdown = ms; }
    int GetHealCountdown() const { return healCountdown; }
    void SetBerserkSkill(uint32_t id) { berserkSkill = id; }
    void SetDyingSkill(uint32_t id) { dyingSkill = id; }
    void SetInitialSkill(uint32_t id) { initialSkill = id; }
    void SetChainInitialSkill(uint32_t id) { chainInitialSkill = id; }
    void SetChainNextSkill(uint32_t id) { chainNextSkill = id; }
    void SetChainBehavior(ChainedSkillBehavior behavior) { chainBehavior = behavior; }
    // Takes a minimum and a maximum for each band, nearest band first. All six are floats, so the
    // compiler will not notice two swapped arguments.
    void SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax, float longMin, float longMax);
    void SetSpecialAttackSkill(int index, const SpecialAttackSkill& entry);

    uint32_t GetDefaultSkillId() const { return defaultSkill; }
    uint32_t GetNormalSkillId() const { return normalSkill; }
    uint32_t GetBuffSelfSkillId() const { return buffSelfSkills[0]; }
    uint32_t GetBuffSelf2SkillId() const { return buffSelfSkills[1]; }
    uint32_t GetBuffSelf3SkillId() const { return buffSelfSkills[2]; }
    uint32_t GetBuffOtherSkillId() const { return buffOtherSkills[0]; }
    uint32_t GetBuffOther2SkillId() const { return buffOtherSkills[1]; }
    uint32_t GetBuffOther3SkillId() const { return buffOtherSkills[2]; }
    uint32_t GetHealSkillId() const { return healSkill; }
    int GetHealDelay() const { return healDelay; }
    uint32_t GetBerserkSkillId() const { return berserkSkill; }
    uint32_t GetDyingSkillId() const { return dyingSkill; }
    uint32_t GetSpecialAttackSkillId(int index) const;
    // The pointer is to const: callers can read an entry's tuning and what is left of its
    // countdowns, but restart them through BookSkillUse.
    const SpecialAttackSkill* GetSpecialAttackSkillInfo(int index) const;
    uint32_t GetInitialSkillId() const { return initialSkill; }
    uint32_t GetChainInitialSkill() const { return chainInitialSkill; }
    uint32_t GetChainNextSkill() const { return chainNextSkill; }
    ChainedSkillBehavior GetChainBehavior() const { return chainBehavior; }
    float GetShortRangeMin() const { return shortRangeMin; }
    float GetShortRangeMax() const { return shortRangeMax; }
    float GetMediumRangeMin() const { return mediumRangeMin; }
    float GetMediumRangeMax() const { return mediumRangeMax; }
    float GetLongRangeMin() const { return longRangeMin; }
    float GetLongRangeMax() const { return longRangeMax; }

    // ---- Tuning, one getter a key ----
    int GetFleeTime() const { return fleeTime; }
    int GetMaxFleeCount() const { return maxFleeCount; }
    float GetFleeDistance() const { return fleeDistance; }
    bool GetClearAngerWhenFleeing() const { return clearAngerWhenFleeing; }
    bool GetResetOriginAfterFleeing() const { return resetOriginAfterFleeing; }
    FleeBehavior GetFleeBehavior() const { return fleeBehavior; }
    FleeTarget GetFleeTarget() const { return fleeTarget; }
    int GetFleeDelay() const { return fleeDelay; }
    int GetFleeChance() const { return fleeChance; }
    float GetInnerViewDistance() const { return innerViewDistance; }
    float GetMaxYViewDistance() const { return maxYViewDistance; }
    int GetPursuitTime() const { return pursuitTime; }
    float GetMaxPursuitDistance() const { return maxPursuitDistance; }
    RoamBehavior GetRoamBehavior() const { return roamBehavior; }
    float GetMinRoamDistance() const { return minRoamDistance; }
    float GetRoamDistance() const { return roamDistance; }
    int GetMinTimeBeforeRoam() const { return minTimeBeforeRoam; }
    int GetMaxTimeBeforeRoam() const { return maxTimeBeforeRoam; }
    float GetMinWanderDistance() const { return minWanderDistance; }
    float GetWanderDistance() const { return wanderDistance; }
    float GetTeleportToLeaderDistance() const { return teleportToLeaderDistance; }
    SkillUseBehavior GetBuffSelfBehavior() const { return buffSelfBehavior; }
    SkillUseBehavior GetBuffAllyBehavior() const { return buffAllyBehavior; }
    BuffAllyTargeting GetBuffAllyTargeting() const { return buffAllyTargeting; }
    SkillUseBehavior GetDebuffEnemyBehavior() const { return debuffEnemyBehavior; }
    int GetChanceToRespondToDistressCall() const { return chanceToRespondToDistressCall; }
    const std::string& GetDistressResponseGroup() const { return distressResponseGroup; }
    DistressResponseBehavior GetDistressResponseBehavior() const { return distressResponseBehavior; }
    LeaderBehavior GetLeaderBehavior() const { return leaderBehavior; }
    float GetLeaderDistance() const { return leaderDistance; }
    int GetMaxFollowers() const { return maxFollowers; }
    int GetHealLeaderHealthPercentage() const { return healLeaderHealthPercentage; }
    int GetHealAllyHealthPercentage() const { return healAllyHealthPercentage; }
    int GetChanceToIdleOnPatrol() const { return chanceToIdleOnPatrol; }
    int GetMinPatrolIdleTime() const { return minPatrolIdleTime; }
    int GetMaxPatrolIdleTime() const { return maxPatrolIdleTime; }
    float GetAngerTolerance() const { return angerTolerance; }
    float GetAttackedAnger() const { return attackedAnger; }
    float GetAllyAttackedAnger() const { return allyAttackedAnger; }
    float GetSightAngerRate() const { return sightAngerRate; }
    float GetInnerSightAngerRate() const { return innerSightAngerRate; }
    float GetProjectileAnger() const { return projectileAnger; }
    float GetForgiveRate() const { return forgiveRate; }
    float GetEnemyTooCloseDistance() const { return enemyTooClose; }
    int GetRandomAngerChance() const { return randomAngerChance; }
    int GetRandomAngerEvaluationTime() const { return randomAngerEvaluationTime; }
    int GetDodgeDelay() const { return dodgeDelay; }
    float GetDodgeDistance() const { return dodgeDistance; }
    // Changes the type and not the scale: a stored 25 comes back as 25.0f, not 0.25f. Compare it
    // with a roll on the same scale as the record's value, unlike the fraction from GetLeadChance.
    float GetDodgeChance() const { return static_cast<float>(dodgeChance); }
    float GetMinDodgeDistance() const { return minDodgeDistance; }
    int GetRepositionChance() const { return repositionChance; }
    int GetRandomRepositionChance() const { return randomRepositionChance; }
    // The chance, as a fraction, of leading a moving target at a difficulty.
    float GetLeadChance(int difficulty) const;
    // Tuning a boss swaps at run time (the Graeae's eye).
    void SetFleeChance(int chance) { fleeChance = chance; }
    // Overwrites the value in use, and the controller keeps no copy of the earlier one. A boss
    // that wants to restore it must read it before the swap. The argument is a whole number, so
    // passing 0.5f would store 0.
    void SetDodgeChance(int chance) { dodgeChance = chance; }
    void SetLeadChance(int difficulty, float chance)
    {
        // Accepts 0, 1 and 2, the three slots of leadChance, and silently ignores the rest. The
        // test has to come before the cast to size_t, which would turn -1 into a huge index. The
        // chance itself is stored as given, without clamping.
        if (difficulty >= 0 && difficulty < 3)
            leadChance[static_cast<size_t>(difficulty)] = chance;
    }
    void SetRandomRepositionChance(int chance) { randomRepositionChance = chance; }
    bool IgnoreSleepingEnemies() const { return ignoreSleepingEnemies; }
    int GetRandomEmoteChance() const { return randomEmoteChance; }
    int GetRandomEmoteMinTime() const { return randomEmoteMinTime; }
    int GetRandomEmoteMaxTime() const { return randomEmoteMaxTime; }
    int GetIgnorePetChance() const { return ignorePetsChance; }
    int GetIgnorePetInterval() const { return ignorePetsInterval; }
    float GetPetAngerTransference() const { return petAngerTransference; }
    int GetPetTargetLevelRange() const { return petTargetLevelRange; }
    bool GetPetTargetLeastAttacked() const { return petTargetLeastAttacked; }
    bool GetPetTargetGreatestHealth() const { return petTargetGreatestHealth; }

    // The names the common states are registered under, in that order.
    static const std::vector<std::string>& GetStateNames();
    // Kept apart from the common names because temporary states have a registration step of their
    // own. The list comes back by reference, so callers should not hold it as their own copy to
    // edit.
    static const std::vector<std::string>& GetTemporaryStateNames();

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
    void InitializeStates() override;

private:
    void AddAngerFor(uint32_t id, float amount);
    void CollectPatrolPoints(Monster& monster);
    // Whether the executing state is the one named "Dying" or "Dead". Asked
    // every frame, so the answer is kept for the state it was found for: the
    // names are searched again only when the executing state changes.
    bool IsDyingOrDead();

    // Belongs with the flag below: the flag is an answer about this state and no other, so the two
    // must be updated together. Renaming the "Dying" or "Dead" state also means changing the names
    // the check looks for.
    ControllerAIState* livenessCheckedState = nullptr;
    bool livenessCheckedDying = false;

    // Held by value, so the anger table lives and dies with the controller, and this header needs
    // the full AngerManager definition.
    AngerManager angerManager;

    // Tuning (constructed values, then the record's).
    int fleeTime = 3000;
    int maxFleeCount = 3;
    float fleeDistance = 5.0f;
    bool clearAngerWhenFleeing = false;
    bool resetOriginAfterFleeing = false;
    FleeBehavior fleeBehavior = NeverFlee;
    FleeTarget fleeTarget = AwayFromEnemy;
    int fleeDelay = 2000;
    int fleeChance = 100;
    float innerViewDistance = 5.0f;
    float maxYViewDistance = 0.0f;
    int pursuitTime = 10000;
    float maxPursuitDistance = 20.0f;
    RoamBehavior roamBehavior = NeverRoam;
    float minRoamDistance = 2.0f;
    float roamDistance = 10.0f;
    // Read as a span with the next field, 3000 to 10000 ms by default. Nothing in this class's
    // declarations forces the minimum to stay below the maximum, so a record that changes one
    // should be checked against the other.
    int minTimeBeforeRoam = 3000;
    int maxTimeBeforeRoam = 10000;
    // Starts equal to wanderDistance, so the default span is the single value 5, unlike roaming
    // with its 2 to 10. Raising only this one to 8 would put the minimum above the other end.
    float minWanderDistance = 5.0f;
    float wanderDistance = 5.0f;
    float teleportToLeaderDistance = 15.0f;
    SkillUseBehavior buffSelfBehavior = WhenEnemyIsSeen;
    SkillUseBehavior buffAllyBehavior = WhenEnemyIsSeen;
    BuffAllyTargeting buffAllyTargeting = BuffClosest;
    SkillUseBehavior debuffEnemyBehavior = NeverUseSkill;
    int chanceToRespondToDistressCall = 100;
    std::string distressResponseGroup;
    DistressResponseBehavior distressResponseBehavior = RespondToAll;
    LeaderBehavior leaderBehavior = NeverLead;
    float leaderDistance = 2.0f;
    int maxFollowers = 4;
    int healLeaderHealthPercentage = 0;
    int healAllyHealthPercentage = 0;
    int chanceToIdleOnPatrol = 20;
    int minPatrolIdleTime = 2000;
    int maxPatrolIdleTime = 5000;
    // The anger values below are weighed against this one. By default an attack on the monster
    // brings 100, one on an ally 40 and a projectile 20, against a tolerance of 10, so changing
    // one shifts its weight relative to the rest.
    float angerTolerance = 10.0f;
    float attackedAnger = 100.0f;
    float allyAttackedAnger = 40.0f;
    float sightAngerRate = 20.0f;
    float innerSightAngerRate = 50.0f;
    float projectileAnger = 20.0f;
    float forgiveRate = 50.0f;
    float enemyTooClose = 0.0f;
    int randomAngerChance = 0;
    int randomAngerEvaluationTime = 3000;
    int dodgeDelay = 0;
    float dodgeDistance = 4.0f;
    int dodgeChance = 0;
    float minDodgeDistance = 2.0f;
    int repositionChance = 0;
    int randomRepositionChance = 0;
    // One fraction for each difficulty, indexed 0 to 2. With all three at 0 a monster does not
    // lead its targets until the record or a boss raises them.
    std::array<float, 3> leadChance{0.0f, 0.0f, 0.0f};
    bool ignoreSleepingEnemies = false;
    int randomEmoteChance = 100;
    int randomEmoteMinTime = 5000;
    int randomEmoteMaxTime = 10000;
    int ignorePetsChance = 0;
    int ignorePetsInterval = 5000;
    float petAngerTransference = 0.0f;
    int petTargetLevelRange = 1000;
    bool petTargetLeastAttacked = false;
    bool petTargetGreatestHealth = false;

    // Skills.
    bool skillsEnabled = true;
    uint32_t defaultSkill = 0;
    uint32_t normalSkill = 0;
    std::array<uint32_t, 3> buffSelfSkills{0, 0, 0};
    std::array<uint32_t, 3> buffOtherSkills{0, 0, 0};
    uint32_t healSkill = 0;
    int healDelay = 0;
    int healCountdown = 0;
    uint32_t berserkSkill = 0;
    uint32_t dyingSkill = 0;
    uint32_t initialSkill = 0;
    uint32_t chainInitialSkill = 0;
    uint32_t chainNextSkill = 0;
    ChainedSkillBehavior chainBehavior = ChainedSkillBehavior_None;
    // The default bands meet end to end at 4 and 8 and stop at 16: a target at distance 6 is in
    // the medium band, one at 20 in none. Moving one edge without its neighbour leaves a gap or an
    // overlap.
    float shortRangeMin = 0.0f;
    float shortRangeMax = 4.0f;
    float mediumRangeMin = 4.0f;
    float mediumRangeMax = 8.0f;
    float longRangeMin = 8.0f;
    float longRangeMax = 16.0f;
    // Value-initialised, so the five slots start with skill id 0 and no countdown running. Valid
    // indices are 0 to 4.
    std::array<SpecialAttackSkill, 5> specialAttacks{};

    // Run time.
    bool rallyOrAlertPending = true;
    int searchCountdown = 0;
    float angerCountdown = 0.0f;
    bool enemySeen = false;
    int projectileCountdown = 0;
    // Starts at 4000 where the heal and search countdowns start at 0, so a new monster has a wait
    // on its buffs from the outset.
    int buffCountdown = 4000;
    // Has its own literal that happens to equal the default of randomAngerEvaluationTime. Changing
    // that default does not change this one; ignorePetsCountdown and ignorePetsInterval are paired
    // the same way.
    int randomAngerCountdown = 3000;
    bool randomAngerUsed = false;
    int emoteCountdown = 0;
    int lifetime = 0;
    int fleeCount = 0;
    // Time left before another flight, as opposed to the number of flights above. It starts at 0,
    // so a new monster has no such wait pending.
    int fleeCountdown = 0;
    int scaredCountdown = 0;
    int confusedTime = 0;
    int deathRangeCountdown = 200;
    int ignorePetsCountdown = 5000;
    bool ignorePetsNow = false;
    bool canPlayStartupAnim = true;
    int followersJoined = 0;
    std::vector<UniqueId> patrolPoints;
    int currentPatrolPoint = 0;
    UniqueId proxyId;
    Proxy* treasureProxy = nullptr;
    // The closest-enemy search is skipped when the monster has not moved
    // since the last search of the same frame.
    bool closestSearchedThisFrame = false;
    // Means something only while closestSearchedThisFrame is true. The flag has to be cleared for
    // each new frame, or a monster standing still would go on skipping the search while enemies
    // move around it.
    WorldVec3 closestSearchPosition;
};

} // namespace GAME

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Models/Actor.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/AnimationSound.h"
#include "Game/Characters/AuraManager.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Rules/Team.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Creatures/PFxManager.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/ExperienceLevelControl.h"
#include "Game/Items/GarmentManager.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Items/LootLoader.h"
#include "Game/Items/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

class CharacterActionHandler;
class CharacterMovementManager;
class CharAttributeAccumulator;
class CombatAttributeAccumulator;
class CombatFilter;
class ParametersCombat;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
class DurationDamageManager;
class ControllerAI;
class ControllerBaseCharacter;
class DeathManager;
class DecalType;
class GameTextLine;
class GraphicsAnim;
class Item;
class RandomUniform;
class Monster;
struct CollisionData;
struct ProjectileInfo;
class SoundPak;
class MovementGoalManager;
class Skill;
class SkillAttributeAccumulator;
struct SkillBuffTransfer;
class SlotManager;
struct ABBox;
class Path;
struct PathGenerationParams;
class SpecialCharHandler;
struct Bonus;

// Game event 9: a creature came into the world.
constexpr uint32_t kCreatureSpawnEventId = 9;
struct GameEvent_CreatureSpawn : GameEvent
{
    GameEvent_CreatureSpawn() : GameEvent(kCreatureSpawnEventId) {}

    const char* objectName = nullptr;
    uint32_t objectId = 0;
    bool isPlayer = false;
};

// Game event 10: a creature had its first update.
constexpr uint32_t kCreatureInitialUpdateEventId = 10;
struct GameEvent_CreatureInitialUpdate : GameEvent
{
    GameEvent_CreatureInitialUpdate() : GameEvent(kCreatureInitialUpdateEventId) {}

    std::string objectName;
    uint32_t objectId = 0;
};

// A living being of the game: the base of the heroes, monsters, NPCs and
// pets. It owns its combat, skills, auras, bio, inventory, level, effects and
// death handling, keeps its life and action states, and is driven by the
// controller it names by id.
class Character : public Actor, public CharacterBioHost
{
    GAME_DECLARE_CLASS(Character)

public:
    static constexpr unsigned kMoneyCap = 2000000000;
    static constexpr const char* kDefaultSplashSound = "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr";
    static constexpr int kNumDamageFxPaks = 17;
    static constexpr int kNumFxPaks = kNumDamageFxPaks + 2;
    static constexpr int kNumAnimationSets = 8;
    static constexpr int kNumFootSounds = 7;

    Character();
    ~Character() override;

    // ---- Inherited operations ----
    void Load(const LoadTable& table) override;
    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;
    // False at once when the actor's own preload fails.
    bool PreLoad(int priority, bool force) override;
    void OnDestroy() override;
    // Alive and not invisible.
    bool OccludesPathing() const override;
    // Not with items, characters or sound objects.
    bool CanCollide(const Entity* other) const override;
    // By size class: 0.5, 1.0, 1.75.
    float GetExtents() const override;
    void InitialUpdate() override;
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    void AnimationCallback(int channel, const Name& event) override;
    bool GetShouldRenderAcrossPortals() const override { return true; }
    bool IsCharacter() const override { return true; }
    void PreAnimationUpdate(int elapsedMs) override;
    void TweakPose() override;

    // ---- Added operations, in their fixed order ----
    // The movement's debug drawing while the character-data log is on.
    virtual void DebugRender();
    virtual bool DoDebugRender() const { return true; }
    virtual void SetIsControllingCharacter(bool value) { controlling = value; }
    virtual const GraphicsAnim* LoadAnimation(const std::string& fileName);
    // Makes the set of the hand state current when it exists; the old one is
    // cancelled. Hand states outside 0 to 7 select the unarmed set.
    virtual void SetAnimation(EquipManager_HandState handState);
    virtual const GraphicsAnim* GetCurrentAnimation() const;
    virtual void StopRespawn();
    virtual void StartRespawn(const WorldCoords& where);
    // Through the character controller's Teleport when there is one.
    virtual void TeleportToLocation(const WorldCoords& where);
    virtual void SetLifeState(Character_LifeState state) { lifeState = state; }
    virtual Character_LifeState GetLifeState() const { return lifeState; }
    virtual std::string GetLifeStateAsText() const;
    // Also clears the current animation data.
    virtual void SetActionState(Character_ActionState state);
    virtual Character_ActionState GetActionState() const { return actionState; }
    // False in observer mode; else alive or unknown.
    virtual bool IsAlive() const;
    virtual bool IsHiding() const;
    virtual bool IsImmobilized() const { return actionState == Character_ActionStateImmobilize; }
    virtual bool IsOfInterest() const { return ofInterest; }
    virtual void TouchedByPlayer() { ofInterest = false; }
    virtual void AllyAttacked(unsigned allyId, unsigned attackerId);
    // Tells the AI controller when the team changes.
    virtual void SetTeam(const Team& value);
    virtual void ImDying();
    virtual void ImDead();
    virtual void CreateFxPak(const std::string& recordName);
    // The target bend, clamped to plus or minus the maximum.
    virtual void SetSpineCurve(float angle);
    // Plays the impact sound when a draw of 0 to 100 falls below its chance.
    virtual void PlayImpactSound();
    // The sound pak objects are the sound system's; null for none.
    virtual SoundPak* GetCriticalHitSound();
    // Plays the low-health sound once as life falls to the trigger level, and
    // re-arms it once life is back at the reset level.
    virtual void PlayLowHealthSoundIfNeeded(float life);
    virtual void ExecuteStun();
    virtual void ReleaseStun();
    virtual void ExecuteSleep();
    virtual void ReleaseSleep();
    virtual void ExecuteImmobilize();
    virtual void ReleaseImmobilize();
    virtual void ExecuteTrap();
    // The action state stays trap until the next action changes it.
    virtual void ReleaseTrap();
    // A path from the path position that ends within the tolerance.
    virtual bool CanMoveTo(const WorldVec3& point, float tolerance) const;
    virtual void WalkTo(const WorldVec3& destination, float blendTime);
    virtual unsigned GetConvertLevel() const { return levelControl.GetLevel(); }
    virtual unsigned GetExperienceReward(unsigned /*level*/) { return 0; }
    // Into the inventory; where it goes in it comes with the items.
    virtual void GiveItemToCharacter(Item* item);
    virtual void GiveArtifactToCharacter(Item* item) { GiveItemToCharacter(item); }
    virtual void GiveRecoveredItemToCharacter(Item* item) { GiveItemToCharacter(item); }
    virtual void NotifyControllerItemRemovedFromInventory(unsigned) {}
    // Above the head, where speech text is shown.
    virtual WorldCoords GetChatCoords();
    virtual void CreateUISummaryText(GameTextClass, std::vector<GameTextLine>&) const {}
    // Shown on its own line under the rollover name of a character that is no
    // player; empty for most.
    virtual std::u16string GetExtraDescription() const { return std::u16string(); }
    virtual void DumpPlayStats() { playStats.Dump(); }
    virtual Character_Gender GetGender() { return gender; }
    virtual const std::vector<std::string>& GetRace() const { return race; }
    virtual void GetRaceText(std::u16string&) const {}
    virtual void JoinMe(unsigned, int, bool, bool) {}
    virtual void UnJoinLeader(bool) {}
    virtual void DispelSkillBuffs() { skillManager.DispelSkillBuffs(); }
    virtual void DispelSkillDeBuffs() { skillManager.DispelSkillDeBuffs(); }
    virtual void TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType lifeType);
    virtual float GetDefenseAttributeCap() const { return 0.0f; }
    virtual float CapRunSpeed(float value) const { return value; }
    virtual float CapSpellCastSpeed(float value) const { return value; }
    virtual float CapAttackSpeed(float value) const { return value; }
    virtual float GetSleepAggressionFalloffRate() const { return 0.0f; }
    // The bonuses of the item sets worn, by the number of each set's items.
    virtual void ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const;
    virtual void ContributeMiscSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    virtual void ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void ContributeMiscOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void ContributeMiscOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void ContributeGameBalanceCharAttributes(CharAttributeAccumulator&) const {}
    virtual void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator&) const {}
    virtual void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator&) const {}
    virtual void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator&) const {}
    virtual void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator&) const {}
    virtual void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator&) const {}
    // Stop an attacking character and mark the equipment changed.
    virtual void AttachItemAction(unsigned itemId, EquipLocations location);
    // Nothing for an item the character does not wear.
    virtual void DetachItemAction(unsigned itemId);
    virtual void CombatExertInfluenceFear(int durationMs);
    virtual void CombatExertInfluenceConfusion(int) {}
    virtual void CombatExertInfluenceTaunt(float value);
    virtual void CombatAddCooldownDamage(int) {}
    virtual void CombatAddLifeLeechDamage(float percent) { combatManager.ApplyLifeLeech(percent); }
    virtual void PostPetSpawn(unsigned, Monster*) {}
    // The id of the aura's entity; 0 when the record makes none.
    virtual unsigned AddAura(const std::string& recordName, bool permanent, int seconds) const;
    virtual void RemoveAura(const std::string& recordName) { auraManager.RemoveAura(recordName); }
    virtual void RemoveAura(unsigned id) { auraManager.RemoveAura(id); }
    virtual unsigned AddParticleEffect(const std::string& effect, const std::string& attachPoint)
    {
        return pfxManager.AddParticleEffect(effect, attachPoint);
    }
    virtual void StartParticleEffect(unsigned id) { pfxManager.StartParticleEffect(id); }
    virtual void StopParticleEffect(unsigned id) { pfxManager.StopParticleEffect(id); }
    virtual void RemoveParticleEffect(unsigned& id) { pfxManager.RemoveParticleEffect(id); }
    virtual unsigned AddMeshEffect(const std::string& effect) { return pfxManager.AddMeshEffect(effect); }
    virtual void StartMeshEffect(unsigned id) { pfxManager.StartMeshEffect(id); }
    virtual void StopMeshEffect(unsigned id) { pfxManager.StopMeshEffect(id); }
    virtual void RemoveMeshEffect(unsigned& id) { pfxManager.RemoveMeshEffect(id); }
    virtual void CharacterHasDied() {}
    // Calls for help, announces the death (event 11), ends plague immunity.
    virtual void CharacterIsDying();
    virtual void CharacterStop();
    virtual bool NearTarget(unsigned targetId, float distance);
    virtual float GetPathSlowdownLength() const;
    virtual int GetSize() const { return size; }
    virtual bool CausesAnger() const { return causesAnger; }
    // The damage pack of the type; types without one are ignored.
    virtual void StopDamageEffect(CombatAttributeType type);
    virtual void StartDamageEffect(CombatAttributeType type);
    // The absolute-damage effect of the type, at most once between a reset
    // and a disarm, never outside them.
    virtual void FireAbsEffect(CombatAttributeType type);
    virtual void ResetAbsEffects();
    virtual void DisarmAbsEffects();
    virtual bool AllocateAllAnimSets() const { return false; }
    // Added to the level read from the record.
    virtual unsigned GetCharLevelGapFixer(unsigned /*difficulty*/) const { return 0; }
    virtual bool ShouldLoadLoot() const { return false; }
    virtual void UnderAttack(unsigned attackerId);
    virtual float GetChanceToHit(Skill*) { return 0.0f; }
    virtual float CalculateStun(float, float, float, float) { return 0.0f; }
    virtual void FollowPath(int ms);
    // Calls allowed, calls left and the cooldown run out.
    virtual bool ShouldUseDistressCall() const;
    // Tells the friends within the call's range in the same region.
    virtual void DoDistressCall(unsigned attackerId);

    // ---- Texts ----
    static std::string GetLifeStateAsText(Character_LifeState state);
    static std::string GetActionStateAsText(Character_ActionState state);
    std::string GetActionStateAsText() const { return GetActionStateAsText(actionState); }

    // ---- Lifecycle ----
    void SetInitialStateInfo(Character_ActionState state, const WorldVec3& target, unsigned targetId,
                             unsigned skillId);
    // Resumes the state set above once; a dead or dying character is only hidden.
    void RestoreLifeState();
    // Takes the character out of the world and destroys it.
    void DestroyMe();
    void SetSuppressEvents(bool value) { suppressEvents = value; }
    bool IsMoving() const;
    // Game milliseconds measured by the last update.
    int GetFrameElapsed() const { return frameElapsed; }

    // ---- Components ----
    CombatManager& GetCombatManager() { return combatManager; }
    const CombatManager& GetCombatManager() const { return combatManager; }
    SkillManager& GetSkillManager() { return skillManager; }
    const SkillManager& GetSkillManager() const { return skillManager; }
    AuraManager& GetAuraManager() { return auraManager; }
    GarmentManager& GetGarmentManager() { return garmentManager; }
    Inventory& GetInventory() { return inventory; }
    CharacterBio& GetCharacterBio() { return bio; }
    PFxManager& GetPFxManager() { return pfxManager; }
    PlayStats& GetPlayStats() { return playStats; }
    const PlayStats& GetPlayStats() const { return playStats; }
    ExperienceLevelControl& GetLevelControl() { return levelControl; }
    CharacterActionHandler* GetActionHandler() const { return actionHandler; }
    // Deletes the handler in place before storing the new one.
    void SetActionHandler(CharacterActionHandler* handler);
    CharacterMovementManager* GetMovementManager() const { return movementManager; }
    SlotManager* GetAttackSlots() const { return attackSlots; }
    SlotManager* GetDefenseSlots() const { return defenseSlots; }
    DeathManager* GetDeathManager() const { return deathManager; }
    AnimationSet* GetAnimationSet() const { return currentAnimationSet; }
    AnimationSet* GetAnimationSet(EquipManager_HandState handState) const;
    const AnimationSound& GetAnimationSounds() const { return animationSound; }
    PetPen& GetPetPen() { return petPen; }
    PetPen& GetQuestPetPen() { return questPetPen; }
    const CharFxPak& GetDamageFxPak(int index) const { return damageFxPaks[static_cast<std::size_t>(index)]; }
    const CharFxPak& GetFireBuffFxPak() const { return fireBuffFxPak; }
    const CharFxPak& GetPoisonBuffFxPak() const { return poisonBuffFxPak; }
    CharFxPak* GetBuffFxPak(CharacterBuff buff) const;
    static CharacterBuff ConvertFxBuffName(const std::string& name);
    static MovementGoalManager& GetMovementGoalManager();
    // Every special handler, in order.
    const std::vector<SpecialCharHandler*>& GetSpecialCharHandlers() const { return specialCharHandlers; }
    // The absolute-damage effect of a kind: its effect record and sound pak.
    struct AbsEffect
    {
        std::string effect;
        // The sound pak's object id; 0 for none.
        uint32_t sound = 0;
        bool fired = false;
    };
    const std::map<CombatAttributeType, AbsEffect>& GetAbsEffects() const { return absEffects; }

    // ---- Controller ----
    uint32_t GetControllerId() const { return controllerId; }
    void SetControllerId(uint32_t id) { controllerId = id; }
    // True when this machine controls the character.
    bool IsControllingCharacter() const { return controlling; }
    void ShowAngerLevels(bool show) { showAngerLevels = show; }
    bool GetShowAngerLevels() const { return showAngerLevels; }
    bool AreAngerLevelsShown() const { return showAngerLevels; }

    // ---- Team ----
    // The invisible team while the character is invisible.
    Team GetTeam() const;
    const Team& GetOwnTeam() const { return team; }

    // ---- Cheats ----
    void SetGod(bool value) { god = value; }
    bool IsGod() const { return god; }
    void SetOmnipotent(bool value) { omnipotent = value; }
    bool IsOmnipotent() const { return omnipotent; }
    void SetInvincible(bool value) { invincible = value; }
    bool IsInvincible() const { return invincible; }
    void SetInvisible(bool value) { invisible = value; }
    bool IsInvisible() const { return invisible; }
    void SetAlwaysWarp(bool value) { alwaysWarp = value; }
    bool AlwaysWarps() const { return alwaysWarp; }
    void SetObserverMode(bool value) { observerMode = value; }
    bool GetObserverMode() const { return observerMode; }
    void SetObserverCheatMode(bool value) { hiddenFromCombat = value; }
    bool IsHiddenFromCombat() const { return hiddenFromCombat; }

    // ---- Level and points ----
    void AddSkillPoints(unsigned points) { levelControl.AddSkillPoints(points); }
    void AddModifierPoints(unsigned points) { levelControl.AddModifierPoints(points); }
    unsigned GetSkillPoints() const { return levelControl.GetSkillPoints(); }
    unsigned GetModifierPoints() const { return levelControl.GetModifierPoints(); }
    unsigned GetExperiencePoints() const { return levelControl.GetExperience(); }
    void SetExperiencePoints(unsigned points) { levelControl.SetExperience(points); }
    unsigned GetCharLevel() const { return levelControl.GetLevel(); }
    void SetCharLevel(unsigned level) { levelControl.SetLevel(level); }
    // The owner of a pet or summoned creature; 0 for none.
    uint32_t GetMasterId() const { return masterId; }
    void SetMasterId(uint32_t id) { masterId = id; }

    // ---- Money ----
    // Adds up to the cap of 2,000,000,000.
    void AddMoney(unsigned amount);
    // Never below 0; the new amount.
    unsigned SubtractMoney(unsigned amount);
    unsigned GetCurrentMoney() const { return money; }

    // ---- Skills ----
    void AddSkillId(uint32_t skillId) { skillManager.AddSkillId(skillId); }
    const std::vector<uint32_t>& GetSkillIds() const { return skillManager.GetSkillIds(); }
    uint32_t FindSkillId(const std::string& skillName) const { return skillManager.FindSkillId(skillName); }

    // ---- Places, movement, rotation and targeting ----
    void SetSpawnPoint(const WorldCoords& coords) { spawnPoint = coords; }
    const WorldCoords& GetSpawnPoint() const { return spawnPoint; }
    bool IsTeleporting() const { return teleporting; }
    void SetTeleporting(bool value) { teleporting = value; }
    // A run along a new path; nothing when already there.
    void MoveTo(const WorldVec3& destination, float speed, AnimationSet_Type animation);
    bool AlreadyThere(const WorldVec3& point) const;
    WorldVec3 GetFurthestMoveToPoint(const WorldVec3& point);
    WorldVec3 GetPointAwayFromGoal(const WorldVec3& goal, float distance) const;
    // The movement manager's; the position is taken from the coordinates when it has none.
    const WorldVec3& GetPathPosition() const;
    const WorldVec3& GetPathPosition(WorldVec3& out) const
    {
        out = GetPathPosition();
        return out;
    }
    // Empty unless moving (action state Move).
    WorldVec3 GetPathTarget() const;
    Path* GetPath() const;
    Path* GetCachedPath() const;
    // Places the character at the position and makes it the path position.
    void SetPathPosition(const WorldVec3& position);
    // Only the path position; the character stays where it is.
    void SetPathPositionNotCoords(const WorldVec3& position);
    // The position other machines last reported for the character.
    void UpdatePathPosition(const WorldVec3& position);
    void ResetMovementManager();
    float GetSpeed() const;
    // The movement rules forbid moving (immobilised or trapped).
    bool DisallowsMovement() const { return immobilized; }
    void CharacterStopMoving();
    // Re-paths towards the attack target.
    void UpdatePath();
    // Places the character at the position, turned towards the direction at
    // a speed that grows with the angle still to turn.
    void RotateTowards(int ms, const Vec3& direction, const WorldVec3& position);
    void RotateTowardsTarget(bool rotate) { rotateTowardsTarget = rotate && !disallowRotation; }
    bool IsRotatingTowardsTarget() const { return rotateTowardsTarget; }
    bool ShouldRotateWhenChatting() const { return rotateWhenChatting; }
    void SetDisallowRotation(bool value) { disallowRotation = value; }
    // The skill is kept by id, as the actions hand it.
    void SetCurrentAttackTarget(unsigned targetId, const WorldVec3& position, unsigned skillId);
    // targetId 0 (the rest untouched) while the target is gone or out of the world.
    void GetCurrentAttackTarget(unsigned& targetId, WorldVec3& position, unsigned& skillId) const;
    unsigned GetAttackTargetId() const { return attackTargetId; }
    unsigned GetAttackSkillId() const { return attackSkillId; }
    // Where to stand to act on the target; an empty position when nowhere.
    WorldVec3 GetMoveToPoint(unsigned targetId, unsigned skillId, const WorldVec3& fallback) const;
    // The skill's range and both extents; 0 without attacker or skill.
    static float GetTargetDistance(unsigned attackerId, unsigned targetId, unsigned skillId);
    void RequestAttackSlot(WorldVec3& out, unsigned attackerId, unsigned skillId);
    void RequestDefenseSlot(WorldVec3& out, unsigned requesterId, bool skipReachTest);
    void ReleaseAttackSlot(unsigned id);
    void ReleaseDefenseSlot(unsigned id);
    void SetExtentsLarge();
    void SetExtentsSmall();
    // Doubled while standing.
    float GetPathMass() const;
    void SetPathMass(float mass) { pathMass = mass; }
    void GetPathGenerationParams(PathGenerationParams& params) const;
    // Around the centre of mass, the mesh's vertical half-extent as radius.
    Sphere GetRegionBoundingSphere() const;
    // Where a conversation partner may stand: 0.9 right, then 0.9 left.
    void GetConversationPartnerLocation(std::vector<WorldVec3>& points);
    // Living characters in the box other than players and this one.
    void GetLivingCharacters(std::vector<Entity*>& out, const ABBox& box);
    // ---- Skills in use ----
    // False while the character cannot start the skill. The leading data lets
    // a ranged hit aim ahead of a moving target.
    bool StartSkill(unsigned skillId, unsigned targetId, const WorldVec3& location, uint16_t seed,
                    const TargetLeadingData& leading = TargetLeadingData());
    // True when the skill's action is done with the event.
    bool HandleSkillAnimationCallback(const Name& event, unsigned skillId, unsigned targetId,
                                      const WorldVec3& location);

    // ---- Sounds and animation ----
    // The running sound follows the character while it plays.
    void PlayLoopingRunningSound();
    void StopLoopingRunningSound();
    bool IsLoopingRunningSoundPlaying() const { return runningSoundPlaying; }
    void PlayStunSound();
    void SetAnimationData(AnimationSet_Type type, bool flag);
    AnimationSet_Type GetCurrentAnimationType() const { return currentAnimationType; }
    bool GetCurrentAnimationFlag() const { return currentAnimationFlag; }
    int GetLoopingRunningSoundFadeTime() const { return loopingRunningSoundFadeTime; }
    Object* GetSplashSound() const;
    // Every damage pack off and the icy handler disabled; counted for
    // whoever watches them.
    void ClearDamageFxs();
    int GetDamageFxClearCount() const { return damageFxClears; }

    // ---- Animation sets and pose ----
    bool CanPlayAnimation(AnimationSet_Type type) const;
    bool CanWalk() const;
    // The bone of the foot dropped to the floor and raised by 0.05.
    WorldCoords GetFootCoords(bool left) const;
    // Moves the spine bend towards its target at its rate.
    void Update_TweakPose(int ms);
    void TweakPose_Head() {}
    void TweakPose_Spine() {}
    float GetSpineCurve() const { return spineCurve; }
    float GetSpineCurveTarget() const { return spineCurveTarget; }
    // The weapon-style sets: every one when AllocateAllAnimSets says so, else
    // the set of the current hand state.
    void AllocateAnimSets();
    // The sets from the record's animation table, else from the record itself.
    void LoadAnimations();

    // ---- What configuration commands change ----
    // Items: the id must be carried or attached where a command says so.
    void UseInventoryItem(unsigned itemId, bool consume);
    void UseRelic(unsigned relicId, unsigned targetItemId);
    void TakeItemFromCharacter(unsigned itemId);
    // Base attributes, by the level record's increments or the amount.
    void IncrementBaseStrength();
    void DecrementBaseStrength();
    void IncrementBaseDexterity();
    void DecrementBaseDexterity();
    void IncrementBaseIntelligence();
    void DecrementBaseIntelligence();
    void IncrementBaseLife();
    void IncrementBaseLife(int amount);
    void DecrementBaseLife();
    void IncrementBaseMana();
    void IncrementBaseMana(int amount);
    void DecrementBaseMana();
    // Skills by reference number, forwarded to the skill manager.
    void CreateProjectile(unsigned reference, unsigned weaponId, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned projectileId, unsigned seed, int hitIteration);
    void SkillSpawnObject(unsigned reference, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<unsigned>& spawnIds, unsigned value);
    void SkillStateUpdateCommand(unsigned reference, const SkillState& state);
    void SkillActiveStateUpdateCommand(unsigned reference, const SkillActiveState& state);
    void SkillTargetResult(unsigned reference, const std::vector<unsigned>& targets, const WorldCoords& origin,
                           unsigned seed, unsigned weaponId, bool useWeapon, int hitIteration);
    // True when a command enqueued here runs at once on this machine (no
    // networked game routes it): a sender may then make the command's call
    // itself and skip building it. A kind that keeps or reroutes what is
    // enqueued on it says false.
    virtual bool RunsCommandsAtOnce() const;
    void CreateRemoveSkillBuff(unsigned skillId, const std::string& record, unsigned level, const std::string& record2,
                               unsigned level2, const std::string& record3, unsigned level3, int timeToLive,
                               unsigned casterId);
    void ActivateSkill(unsigned reference, const Name& callback, unsigned targetId, const WorldVec3& point);
    // Plays the registered sound at that index.
    void OnPlayNetSound(unsigned index);
    // A master's orders, passed to the AI controller.
    void RequestAttack(unsigned requesterId, unsigned targetId);
    void RequestMove(unsigned requesterId, const WorldVec3& point);
    void SendQuestMoveCompletedEvent(const std::string& tag) const;
    void SendQuestAnimationCompletedEvent(const std::string& tag) const;

    // ---- Controller hooks, distress calls, sounds and effects ----
    // Each hands the call to the controller when it is of the kind the call
    // needs, and does nothing otherwise.
    void LostSlot();
    void ProjectileNotification(unsigned projectileId);
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data);
    void AllowDualWieldWeapons(bool allow);
    void GoIdle();
    // A monster's controller hears that its character was moved by a teleport.
    void ControllerTeleported();
    // A combat controller kills its character, as when its life runs out.
    void ControllerKillMe();
    // The AI controller enters the state of that name, with no data.
    void SetAIControllerState(const std::string& state) const;
    void QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point, bool allowInterruptions);
    // Only for a character that can walk.
    void QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions);
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                   bool allowInterruptions);
    // The skill goes to the controller by id.
    void QuestCommandUseSkill(const std::string& skill, unsigned targetId, unsigned value, bool allowInterruptions);
    void QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions);
    const std::string& GetDistressCallGroup() const { return distressCallGroup; }
    void SetPointOfInterest(const Vec3& point);
    void ClearPointOfInterest() { hasPointOfInterest = false; }
    void SetCharacterBuffFx(CharacterBuff buff, bool on);
    void StopCharacterBuffFx(CharacterBuff buff);
    void OneShotParticleEffect(const std::string& effect, const std::string& attachPoint);
    // The spawn effect entity at the character and its sound.
    void StartSpawnEffect();
    virtual void StartPrespawnEffect(unsigned, const WorldCoords&) {}
    std::string GetPrespawnEffectName() const { return "prespawnEffect"; }
    // Every attached effect entity stops emitting.
    void StopAttachedEffects();
    // How much a dark underground region brightens the character: 0 above ground.
    float GetAmbientHighlight() const;
    void PlayAttackSound();
    void PlayArmSwipeSound();
    void PlayLootSound();
    // Water splashes (only with a splash sound and a mesh); any other surface
    // plays the "bodyFallSound" entry.
    void PlayBodyFallSound(PhysicsSurface surface);
    void PlayDeathSound();
    void PlayAnimationSound(Actor& actor, const Name& event);
    SoundPak* GetSwipeSound() const;
    SoundPak* GetAttackSound() const;
    // A sound that plays on every machine, by its place in the list.
    void RegisterNetSound(SoundPak* pak);
    // Enqueues the command that plays it everywhere; a sound never
    // registered plays nothing.
    void PlayNetSound(SoundPak* pak);
    void CollisionCallback(const CollisionData& data) override;

    // ---- Plain members ----
    bool IgnoreWhenPathing() const { return ignoreWhenPathing || dbIgnoreWhenPathing; }
    void SetIgnoreWhenPathing(bool value) { ignoreWhenPathing = value; }
    bool IsRotationDisallowed() const { return disallowRotation; }
    float GetDeathAnimBlendTime() const { return deathAnimBlendTime; }
    float GetUpperHealthDisplayPercentage() const { return upperHealthDisplayPercentage; }
    float GetLowerHealthDisplayPercentage() const { return lowerHealthDisplayPercentage; }
    void SetCausesAnger(bool value) { causesAnger = value; }
    bool HasPointOfInterest() const { return hasPointOfInterest; }
    const Vec3& GetPointOfInterest() const { return pointOfInterest; }
    float GetAngerMultiplier() const { return angerMultiplier; }
    float GetWeaponScale() const { return weaponScale; }
    float GetSpineCurveRate() const { return spineCurveRate; }
    float GetSpineCurveMax() const { return spineCurveMax; }
    bool GetTweakSpineOnTurn() const { return tweakSpineOnTurn; }
    CharacterPathGenerationStyle GetPathGenerationStyle() const { return pathGenerationStyle; }
    float GetMinRotationSpeed() const { return minRotationSpeed; }
    float GetMaxRotationSpeed() const { return maxRotationSpeed; }
    bool GetDistressCall() const { return distressCall; }
    float GetDistressCallRange() const { return distressCallRange; }
    int GetDistressCallTime() const { return distressCallTime; }
    unsigned GetDistressCallsLeft() const { return distressCallsLeft; }
    int GetDistressCallCooldown() const { return distressCallCooldown; }
    void SetDistressCallCooldown(int ms) { distressCallCooldown = ms; }
    bool GetDistressCallWhenDying() const { return distressCallWhenDying; }
    const std::string& GetDeleteBehavior() const { return deleteBehavior; }
    const std::string& GetDissolveEffect() const { return dissolveEffect; }
    const std::string& GetDissolveLight() const { return dissolveLight; }
    float GetDissolveTime() const { return dissolveTime; }
    const std::string& GetDissolveTexture() const { return dissolveTexture; }
    int GetDissolveColorRed() const { return dissolveColorRed; }
    int GetDissolveColorGreen() const { return dissolveColorGreen; }
    int GetDissolveColorBlue() const { return dissolveColorBlue; }
    const std::string& GetDeathEffect() const { return deathEffect; }
    const std::string& GetActorToSpawnOnDeath() const { return actorToSpawnOnDeath; }
    bool ShouldWaitForCallbackToSpawn() const { return waitForCallbackToSpawn; }
    const std::string& GetActorToSpawnForMyBones() const { return actorToSpawnForMyBones; }
    const std::string& GetRagDollBehaviorOverride() const { return overrideRagdollBehavior; }
    float GetRagDollSpeedOverride() const { return overrideRagdollSpeed; }
    bool ShouldDoLateCrumple() const { return doLateCrumple; }
    const std::string& GetPortraitName() const { return portraitName; }
    const std::string& GetGoldGenerator() const { return goldGenerator; }
    float GetGoldGeneratorChance() const { return goldGeneratorChance; }
    const std::string& GetLevelUpFx() const { return levelUpFx; }
    const std::string& GetDyingFxPak() const { return dyingFxPak; }
    const std::string& GetSpawnEffect() const { return spawnEffect; }
    const std::string& GetPrespawnEffect() const { return prespawnEffect; }
    uint32_t GetSpawnSoundEffect() const { return spawnSoundEffect; }
    uint32_t GetSpawnEffectId() const { return spawnEffectId; }
    void DetachSpawnEffect() { spawnEffectId = 0; }
    const std::vector<std::string>& GetSpecialCharHandlerNames() const { return specialCharHandlerNames; }
    const std::string& GetFootPrintName() const { return footPrintName; }
    bool GetForcedUpdates() const { return forcedUpdates; }
    void SetImmuneToPlagueTime(int ms) { plagueImmunityTime = ms > plagueImmunityTime ? ms : plagueImmunityTime; }
    bool IsImmuneToPlague() const { return plagueImmunityTime > 0; }
    void SetQuestPet(bool value) { questPet = value; }
    bool IsQuestPet() const { return questPet; }
    void SetBreastSupport(float value) { breastSupport = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    float GetBreastSupport() const { return breastSupport; }

    // Designer ratings; 0 until attributes and combat rate the character.
    float DesignerCalculateOffensiveAbility(float value) const;
    float DesignerCalculateDefensiveAbility(float value) const;

    // ---- Attributes and combat ----
    const CharacterBio& GetCharacterBio() const { return bio; }
    float GetCurrentLife() const { return bio.GetCurrentLife(); }
    float GetCurrentMana() const { return bio.GetCurrentMana(); }
    DurationDamageManager& GetDurationDamageManager() { return combatManager.GetDurationDamageManager(); }
    // The attributes of the attached items and of the skills; items and
    // skills contribute nothing yet.
    void GetEquipCharAttributes(CharAttributeAccumulator&) const {}
    void GetSkillCharAttributes(CharAttributeAccumulator&) const {}
    // What the bio asks of its character.
    void AddBioCharAttributes(CharAttributeAccumulator& totals) const override;
    unsigned GetBioCharLevel() const override { return GetCharLevel(); }
    void AddRegeneratedLife(float life) override;
    float DesignerCalculatePhysicalDamage(float value) const
    {
        return combatManager.DesignerCalculatePhysicalDamage(value);
    }
    float DesignerCalculatePierceDamage(float value) const { return combatManager.DesignerCalculatePierceDamage(value); }
    float DesignerCalculateElementalDamage(float value) const
    {
        return combatManager.DesignerCalculateElementalDamage(value);
    }
    float DesignerCalculateElementalDurationDamage(float value) const
    {
        return combatManager.DesignerCalculateElementalDurationDamage(value);
    }
    // Both tally what they took off.
    float DesignerCalculatePhysicalDamageDefense(float physical, float protection, float absorption, float bonus) const;
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense, float shieldAbsorption) const;
    // Unless forced, nothing while the character is invincible or a god.
    void SubtractLife(float amount, const PlayStatsDamageType& type, bool force);
    // Through the combat manager: the only way combat removes life.
    virtual bool ApplyDamage(float amount, const PlayStatsDamageType& type, CombatAttributeType damageType);

    // ---- Combat and effect operations ----
    // The single door of an attack: false when the character is not in the
    // world, else the combat manager's answer.
    bool TakeAttack(ParametersCombat& parameters);
    // The target's TakeAttack.
    bool AttackTarget(Character& target, ParametersCombat& parameters, bool notify, unsigned skillId);
    // Offer the buff to the target, whose controlling machine decides; a
    // debuff also counts as an attack on it. With notify the caster's
    // auto-cast controllers hear of the cast.
    void BuffTarget(Character& target, bool notify, const SkillBuffTransfer& transfer,
                    const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly);
    void DebufTarget(Character& target, bool notify, const SkillBuffTransfer& transfer,
                     const std::vector<Weapon_Type>& qualifyingWeapons, bool dualWieldOnly);
    // Where this machine controls the character, its skill services take
    // the buff or leave it; elsewhere nothing.
    void ControllerAddSkillBuff(const SkillBuffTransfer& transfer, const std::vector<Weapon_Type>& qualifyingWeapons,
                                bool dualWieldOnly);
    // A buff of that record (any case, either separator) is on the character.
    bool IsSkillBuffActive(const std::string& record) const;
    float GetTotalCharAttribute(CharAttributeType type) const { return bio.GetAttribute(type); }
    float GetLifeLimit() const { return bio.GetLifeLimit(); }
    // Unless omnipotent.
    void SubtractMana(float amount);
    void AddLifeSlow(float amount, PlayStatsLifeType type);
    void AddManaSlow(float amount) { bio.AddManaSlow(amount); }
    void ForceSpeedUpdate();
    void AddCombatFilter(CombatFilter* filter) { combatManager.AddCombatFilter(filter); }
    void RemoveCombatFilter(CombatFilter* filter) { combatManager.RemoveCombatFilter(filter); }
    bool IsUnderAttack() const { return combatManager.GetCombatState() != 0; }
    bool IsPoisoned() const { return combatManager.IsPoisoned(); }
    uint32_t GetAttackerId() const { return combatManager.GetAttackerId(); }
    uint32_t GetLastAttackTime() const { return combatManager.GetLastAttackTime(); }
    float GetCombatRegionChance(CombatAttributeRegion region) const { return combatManager.GetRegionChance(region); }
    float GetOffensiveReduction() const { return combatManager.ContributeOffensiveReduction(); }
    float GetTotalDamageReductionPercent() const { return combatManager.ContributeTotalDamageReductionPercent(); }
    float GetTotalDamageReductionAbsolute() const { return combatManager.ContributeTotalDamageReductionAbsolute(); }
    float GetFumbleDamage() const { return combatManager.ContributeFumbleDamage(); }
    float GetProjectileFumbleDamage() const { return combatManager.ContributeProjectileFumbleDamage(); }
    bool IsWieldingDualWeapons() const { return equipment.GetHandState() == 2; }
    bool IsUnarmed() const { return equipment.GetHandState() == 0; }
    // ---- What a hit asks of the worn items and the play statistics ----
    // The shield in the left hand; no item for none.
    CombatShield GetCombatShield() const;
    // Played at the character's origin.
    void PlayShieldBlockSound(const CombatShield& shield) const;
    // The worn body armour's impact sound, when armour is worn.
    void PlayArmorImpactSound() const;
    // Counts a missed attack on this character and, when still there, on its attacker.
    void CountAttackMissed(Character* attacker);
    // A player counts the damage of its landed hit by type, the racial bonus
    // damage, and a critical hit on both sides.
    void CountDamageDealt(const CombatAttributeAccumulator& hit, float racialBonusDamage, bool critical,
                          Character& victim);
    // A player counts the damage of its strike-back (kind 2) or reflection (kind 3).
    void CountStrikeBackDealt(float damage, int kind);
    // The items' defenses, the skills', the bio's, then the contributions.
    void GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    // Items carry no attributes of their own yet.
    void GetEquipRetaliationAttributes(CombatAttributeAccumulator&) const {}
    // What the character's items and skills resist of the attacker's races:
    // every attached item, then the skills.
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense* out) const;
    // What they add against the target's races: the attached items other
    // than weapons, the skills, then the weapon of that id.
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, unsigned weaponId,
                                     RacialBonus_Damage* out) const;
    // The ragdoll effect of the last hit.
    // Ignored unless forced once life is gone.
    void SetRagdollData(const CharacterRagDoll::EffectData& data, bool force);
    const CharacterRagDoll::EffectData& GetRagdollData() const { return ragdollData; }
    void BeginStun();
    void EndStun();
    void BeginSleep();
    void EndSleep();
    void BeginTrap();
    void EndTrap();
    void BeginImmobilize();
    void EndImmobilize();
    void BeginPetrify() { BeginImmobilize(); }
    void EndPetrify() { EndImmobilize(); }
    // Also enables the icy handler, made on the first freeze.
    void BeginFreeze();
    void EndFreeze();
    void StartInvoluntaryEffect(CombatAttributeType type);
    void StopInvoluntaryEffect(CombatAttributeType type);
    SpecialCharHandler* GetFreezeHandler() const { return freezeHandler; }
    // The worn members of each item set, by normalised item record name.
    void AddItemToSet(const std::string& setRecord, const std::string& itemRecord);
    void RemoveItemFromSet(const std::string& setRecord, const std::string& itemRecord);
    const std::map<std::string, std::vector<std::string>>& GetItemSets() const { return itemSets; }
    bool IsMarkedImmobilized() const { return immobilized; }

    // ---- Level, points, speeds and skills ----
    unsigned GetNextLevelExperience() const { return levelControl.GetNextLevelExperience(); }
    unsigned GetLastLevelExperience() const { return levelControl.GetLastLevelExperience(); }
    bool IsMaxLevel() const { return levelControl.GetLevel() >= levelControl.GetMaxLevel(); }
    // With the IncreasedExperience bonus; a silent level-up plays nothing.
    // Nothing at all for no experience.
    void ReceiveExperience(unsigned amount, bool silent);
    // Silently exactly up to the next level; one level by itself for a
    // character without a level formula.
    void IncrementCharLevel();
    // The unspent points never wrap.
    void IncModifierPoints();
    void DecModifierPoints();
    void SubtractSkillPoint();
    void AddToModifierPoints(int delta) { levelControl.AddToModifierPoints(delta); }
    void AddToSkillPoints(int delta) { levelControl.AddToSkillPoints(delta); }
    float GetTotalCharModifier(CharAttributeType type) const { return bio.GetModifier(type); }
    void IncrementBaseAttribute(CharAttributeType type, float delta) { bio.IncrementBaseAttribute(type, delta); }
    float GetPotentialLife() const { return bio.GetLifePotential(); }
    float GetPotentialMana() const { return bio.GetManaPotential(); }
    float GetReserveMana() const { return bio.GetManaReserve(); }
    float GetManaLimit() const { return bio.GetManaLimit(); }
    // Any life left shows as at least 1.
    unsigned GetCurrentLifeInt() const;
    void SetCurrentMana(float value) { bio.AddManaFast(value - bio.GetCurrentMana()); }
    float GetLifeRegenValue(float regen, float modifier, float seconds)
    {
        return bio.GetLifeRegenValue(regen, modifier, seconds);
    }
    float GetManaRegenValue(float regen, float modifier, float seconds)
    {
        return bio.GetManaRegenValue(regen, modifier, seconds);
    }
    void ReloadCharacterBio() { bio.ReloadValues(); }
    // While a skill warms up the absolute caps hold instead of CapRunSpeed.
    float GetRunSpeed();
    // Half the base attack speed counts while wielding two weapons.
    float GetAttackSpeed();
    float GetSpellCastSpeed() const;
    // The game engine record's caps of the difficulty, as percentages of the
    // base run speed; none when either is 0.
    float CapAbsoluteRunSpeed(float value) const;
    // end 0 starts a warm-up when the skill has one, anything else ends it.
    void SkillWarmUp(unsigned reference, unsigned end);
    bool IsSkillWarmingUp() const { return skillWarmUp; }
    void CancelSkillAction(unsigned reference) { skillManager.CancelSkillAction(reference); }
    unsigned GetSkillId(unsigned reference) const { return skillManager.GetSkillIdFromReference(reference); }
    unsigned GetSkillReferenceNumber(unsigned skillId) const { return skillManager.GetSkillReferenceNumber(skillId); }
    void AddToSkillLevel(const std::string& skill, unsigned amount)
    {
        skillManager.IncrementSkill(FindSkillId(skill), amount);
    }
    void DeleteProjectile(unsigned) {}
    unsigned GetSkillMasteriesAllowed() const { return skillManager.GetSkillMasteriesAllowed(); }
    void DebugIncrementMasteriesAllowed() { skillManager.DebugIncrementMasteriesAllowed(); }
    void SetSkillLevelAugment(const std::string& skill, unsigned amount)
    {
        skillManager.SetSkillLevelAugment(skill, amount);
    }
    void RemoveSkillLevelAugment(const std::string& skill, unsigned amount)
    {
        skillManager.RemoveSkillLevelAugment(skill, amount);
    }
    void SetMasteryLevelAugment(const std::string& mastery, unsigned amount)
    {
        skillManager.SetMasteryAugment(mastery, amount);
    }
    void RemoveMasteryLevelAugment(const std::string& mastery, unsigned amount)
    {
        skillManager.RemoveMasteryAugment(mastery, amount);
    }
    void SetAllSkillLevelAugment(unsigned amount, const std::string& source)
    {
        skillManager.SetAllSkillAugment(amount, source);
    }
    void RemoveAllSkillLevelAugment(unsigned amount, const std::string& source)
    {
        skillManager.RemoveAllSkillAugment(amount, source);
    }
    unsigned FindItemSkillId(const std::string& skill) const { return skillManager.FindItemSkillId(skill.c_str()); }
    const std::vector<uint32_t>& GetUISkillList() const { return skillManager.GetUISkillList(); }
    const std::vector<uint32_t>& GetUITempSkillList() const { return skillManager.GetUITempSkillList(); }
    // The record names of the active and temporary skills that show on this
    // character as an icon or as a tracked temporary skill.
    void GetActiveStatusSkills(std::vector<std::string>& names) const;

    // ---- Items, equipment, loot and money ----
    // The loot a character is born with: the roll's seed and level, and the
    // object ids its items get, fixed before the roll so that every machine
    // gives them the same ids. Slots: head, neck, right hand, left hand,
    // torso, lower body, forearm, finger 1, finger 2.
    struct LootStruct
    {
        uint16_t seed = 0;
        uint16_t level = 0;
        std::array<uint32_t, 9> objectIds{};
    };
    void AttachItem(Item* item, EquipLocations location);
    // Reading clears it.
    bool GetChangeOfEquipmentNotification();
    // Every worn, then every carried item of the record.
    void TakeItemFromCharacter(const std::string& itemRecord);
    // Carried or worn.
    bool HasItem(unsigned itemId) const;
    bool HasItem(const std::string& record) const;
    // Carried or worn items of that base with one of the prefixes and
    // suffixes (an empty list asks for none); complete ones only when asked.
    bool HasItem(const std::string& baseName, const std::vector<std::string>& prefixNames,
                 const std::vector<std::string>& suffixNames, bool completeOnly) const;
    int GetItemCount(const std::string& baseName, const std::vector<std::string>& prefixNames,
                     const std::vector<std::string>& suffixNames, bool completeOnly) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return inventory.GetInventoryItems(); }
    const std::vector<EquipManagerContainer>& GetAttachedItems() const
    {
        return equipment.GetAttachedItems();
    }
    // The carried items (location none), then the worn ones.
    void GetInventoryReplica(std::vector<InventoryReplica>& out) const;
    void SetInventoryReplica(const std::vector<InventoryReplica>& entries);
    int GetNumberOfItemsInSet(const std::string& setRecord) const;
    std::vector<std::string> GetItemsInSet(const std::string& setRecord) const;
    void LoadLootFromSeed(uint16_t seed, uint16_t level);
    void LoadLootFromStruct(const LootStruct& loot);
    const LootStruct& GetLootStruct() const { return lootDescription; }
    // Null when the chance misses or the tables give nothing; the item takes
    // the object id given.
    Item* CreateItemFromLootTable(const LoadTable& table, const char* chanceKey, LootLoader::Location location,
                                  unsigned& objectId, RandomUniform& random);
    // What a creature's kind sets before the loot is rolled in Load.
    void SetNoBrokenItems(bool value) { noBrokenItems = value; }
    bool GetNoBrokenItems() const { return noBrokenItems; }
    void SetLootWeightModifiers(const RandomizerWeightModifiers& modifiers) { lootWeightModifiers = modifiers; }

    // ---- Rag doll ----
    // Physics type 3 makes the character's own rag doll; any other type a rigid body.
    void CreatePhysicsObject() override;
    // Seen (inside the preload frustum) with a mesh that describes rag-doll bodies.
    bool ShouldDoRagDoll() const;

protected:
    void UpdateSelf(int elapsedMs) override;
    void TweakPose_Breasts();
    // 0 small, 1 medium, 2 large: the element of the game engine's per-size effect arrays.
    int GetEffectIndex() const { return size >= 0 && size <= 2 ? size : 0; }
    // An effect made by CreateFxPak, before it enters the world; a hero
    // marks it as its own.
    virtual void PrepareFxPak(Entity& /*effect*/) {}

public:
    // The controller of the kind a call needs, looked up by id; null when
    // missing or of another kind.
    ControllerBaseCharacter* GetBaseController() const;

private:
    ControllerAI* GetAIController() const;
    // The sound paks are held by object id, like every object the object
    // manager owns: one destroyed elsewhere leaves nothing dangling.
    void LoadSoundPak(const LoadTable& table, uint32_t& out, const char* key, const char* defaultValue = "");
    void LoadAnimationSound(const LoadTable& table, const char* key, float chance);
    void LoadAnimationSound(const LoadTable& table, const char* key, const char* chanceKey);
    void LoadFxPaks();
    // Sound and footprint of one step on the surface below.
    void Footstep(bool left);
    void BuildDeathManager();
    void DestroyById(uint32_t& id, int line);

    // 1. Owned components. The equipment outlives the combat manager that
    // forwards to it.
    EquipManager equipment;
    CombatManager combatManager;
    SkillManager skillManager;
    AuraManager auraManager;
    GarmentManager garmentManager;
    Inventory inventory;
    // 2-3.
    CharacterMovementManager* movementManager = nullptr;
    PFxManager pfxManager;
    WorldCoords spawnPoint;
    // 4. Pathing and pose.
    bool ignoreWhenPathing = false;
    bool dbIgnoreWhenPathing = false;
    float spineCurve = 0.0f;
    float spineCurveTarget = 0.0f;
    float spineCurveRate = 3.14159265f;
    float spineCurveMax = 40.0f * 3.14159265f / 180.0f;
    bool tweakSpineOnTurn = false;
    CharacterPathGenerationStyle pathGenerationStyle = CharacterPathGenerationStyleDefault;
    // 5-8.
    CharacterBio bio;
    uint32_t controllerId = 0;
    unsigned money = 0;
    Character_Gender gender = Character_GenderNone;
    std::vector<std::string> race;
    ExperienceLevelControl levelControl;
    PlayStats playStats;
    Team team;
    // 9-10. Flags and cheats.
    bool invisible = false;
    bool ofInterest = false;
    bool hasPointOfInterest = false;
    Vec3 pointOfInterest;
    float breastSupport = 0.0f;
    bool invincible = false;
    bool god = false;
    bool omnipotent = false;
    // 11.
    float weaponScale = 0.0f;
    GameTimer gameTimer;
    int frameElapsed = 0;
    // 14. Pets.
    PetPen petPen;
    PetPen questPetPen;
    bool questPet = false;
    // 15-17.
    AnimationSet_Type currentAnimationType = AnimationSet_TypeNone;
    bool currentAnimationFlag = false;
    float deathAnimBlendTime = 250.0f;
    bool causesAnger = true;
    float upperHealthDisplayPercentage = 100.0f;
    float lowerHealthDisplayPercentage = 0.0f;
    float angerMultiplier = 1.0f;
    // 18. Sound paks, made from records.
    std::array<uint32_t, kNumFootSounds> footSounds{};
    uint32_t loopingRunningSound = 0;
    int loopingRunningSoundFadeTime = 1000;
    uint32_t attackSound = 0;
    uint32_t swipeSound = 0;
    uint32_t stunSound = 0;
    uint32_t criticalHitSound = 0;
    uint32_t impactSound = 0;
    uint32_t levelUpSound = 0;
    uint32_t lowHealthSound = 0;
    uint32_t lootSound = 0;
    uint32_t splashSound = 0;
    // 19.
    std::string levelUpFx;
    std::string dyingFxPak;
    float impactSoundChance = 0.0f;
    float lowHealthTriggerLevel = 0.0f;
    float lowHealthResetLevel = 0.0f;
    // 21.
    bool lowHealthSoundPlayed = false;
    bool teleporting = false;
    bool suppressEvents = false;
    // 22. The footprint decal's record; the decal types come with the world effects.
    std::string footPrintName;
    const DecalType* footPrint = nullptr;
    // 23-24.
    Character_LifeState lifeState = Character_LifeStateAlive;
    Character_ActionState actionState = Character_ActionStateUnknown;
    bool hiddenFromCombat = false;
    bool observerMode = false;
    CharacterActionHandler* actionHandler = nullptr;
    // 25. State to resume once.
    Character_ActionState initialActionState = Character_ActionStateUnknown;
    WorldVec3 initialTarget;
    unsigned initialTargetId = 0;
    unsigned initialSkill = 0;
    // 26. Animation sets in style order: unarmed, single-handed, dual-wield,
    // spear, bow, staff, dual ranged, ranged one hand.
    std::array<AnimationSet*, kNumAnimationSets> animationSets{};
    AnimationSet* currentAnimationSet = nullptr;
    AnimationSound animationSound;
    // 27.
    std::string prespawnEffect;
    std::string spawnEffect;
    uint32_t spawnSoundEffect = 0;
    uint32_t spawnEffectId = 0;
    unsigned attackTargetId = 0;
    WorldVec3 attackTargetPosition;
    unsigned attackSkillId = 0xffffffffu;
    // 28. Rotation.
    bool rotateTowardsTarget = false;
    bool rotateWhenChatting = true;
    bool immobilized = false;
    bool disallowRotation = false;
    bool controlling = false;
    bool showAngerLevels = false;
    bool skillWarmUp = false;
    // An attack speed of 0 or less was met and logged.
    bool attackSpeedFloorLogged = false;
    // 29-30. Death.
    DeathManager* deathManager = nullptr;
    std::string deleteBehavior;
    std::string dissolveEffect;
    std::string dissolveLight;
    float dissolveTime = 0.0f;
    std::string dissolveTexture;
    int dissolveColorRed = 0;
    int dissolveColorGreen = 0;
    int dissolveColorBlue = 0;
    std::string deathEffect;
    uint32_t deathEffectObject = 0;
    std::string actorToSpawnOnDeath;
    bool waitForCallbackToSpawn = false;
    std::string actorToSpawnForMyBones;
    std::string overrideRagdollBehavior;
    float overrideRagdollSpeed = 0.0f;
    // 31-32.
    SlotManager* attackSlots = nullptr;
    SlotManager* defenseSlots = nullptr;
    int size = 0;
    float pathMass = 1.0f;
    bool doLateCrumple = false;
    // 33-36. Effect packs.
    std::array<CharFxPak, kNumDamageFxPaks> damageFxPaks;
    std::map<CombatAttributeType, AbsEffect> absEffects;
    bool absEffectsArmed = false;
    CharFxPak fireBuffFxPak;
    CharFxPak poisonBuffFxPak;
    std::map<CharacterBuff, CharFxPak*> buffFxPaks;
    // 37-38.
    std::string portraitName;
    std::string goldGenerator;
    float goldGeneratorChance = 0.0f;
    bool distressCall = true;
    float distressCallRange = 15.0f;
    std::string distressCallGroup;
    int distressCallTime = 5000;
    unsigned distressCallsLeft = 1;
    int distressCallCooldown = 0;
    bool distressCallWhenDying = true;
    // 39-41.
    float minRotationSpeed = 9.0f;
    float maxRotationSpeed = 12.0f;
    bool alwaysWarp = false;
    bool forcedUpdates = false;
    bool registeredForForcedUpdates = false;
    std::vector<SpecialCharHandler*> specialCharHandlers;
    std::vector<std::string> specialCharHandlerNames;
    // 42-43.
    int plagueImmunityTime = 0;
    int damageFxClearDelay = 250;
    int damageFxClearTimer = 0;

    // Kept besides the record's members.
    uint32_t masterId = 0;
    bool runningSoundPlaying = false;
    int damageFxClears = 0;

    // Combat and effect operations.
    SpecialCharHandler* freezeHandler = nullptr;
    std::map<std::string, std::vector<std::string>> itemSets;
    CharacterRagDoll::EffectData ragdollData;
    std::vector<uint32_t> netSounds;

    // Items, loot and level.
    void LoadLoot();
    bool changeOfEquipment = false;
    bool noBrokenItems = false;
    RandomizerWeightModifiers lootWeightModifiers;
    LootStruct lootDescription;
};

} // namespace GAME

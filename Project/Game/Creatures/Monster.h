#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/UniqueId.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class ControllerMonster;
class Entity;
class SoundPak;

// A monster: its classification (icon, speed caps, loot weights), its record's
// sounds and chances for the AI states, up to three controllers by role with
// the record's skills handed to each, the gear it wears and drops when it
// dies, its leader and banners, and its saved and replicated state.
class Monster : public Character
{
    GAME_DECLARE_CLASS(Monster)

public:
    enum ControllerType : uint8_t
    {
        ControllerTypeBase = 0,
        ControllerTypeAggressive = 1,
        ControllerTypeDefensive = 2,
    };
    static constexpr const char* kIconSetRecord = "Records/ZIrad/Game/MonsterIcons/MonsterIconSet.dbr";
    static constexpr const char* kIconAttachPoint = "Prey_Effect";

    Monster();
    ~Monster() override;

    // ---- Inherited operations ----
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;
    // Only a monster without a leader: pets and converted monsters are not kept.
    bool ShouldSaveState() const override;
    void SaveState(BinaryWriter& writer) const override;
    // A cut or damaged record applies nothing of the monster's part.
    void RestoreState(BinaryReader& reader) override;
    unsigned GetConvertLevel() const override;
    unsigned GetExperienceReward(unsigned partyLevel) override;
    void JoinMe(unsigned leader, int durationMs, bool showBanner, bool notLocalPet) override;
    void UnJoinLeader(bool restoreTeam) override;
    float GetDefenseAttributeCap() const override;
    float CapRunSpeed(float value) const override;
    float CapSpellCastSpeed(float value) const override;
    float CapAttackSpeed(float value) const override;
    float GetSleepAggressionFalloffRate() const override;
    void CharacterHasDied() override;
    void CharacterIsDying() override;
    unsigned GetCharLevelGapFixer(unsigned level) const override;
    // Only the authority rolls loot, and never for a monster that comes back
    // from its level's saved state.
    bool ShouldLoadLoot() const override;
    // The classification's colour, then the localized description.
    std::u16string GetGameDescription(bool, bool) const override;
    // Appends the races, or says the monster is mind-controlled.
    void GetRaceText(std::u16string& text) const override;
    // The pet summary: only the mana and hand damage it has.
    void CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    // The nine worn items, then the controller's part.
    void WriteSimulationInformation() const override;
    // The game engine's monster pak at the balance level.
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    void CombatExertInfluenceConfusion(int ms) override;
    void StartDamageEffect(CombatAttributeType type) override;
    void StopDamageEffect(CombatAttributeType type) override;
    virtual void PlayAmbientSound(bool);
    // Only a monster that carries a sickle loses it; the chain laser asks
    // every caster that is a monster.
    virtual void UnequipAndExplodeSickle(bool /*explode*/) {}

    // Reads the record's skill keys into the controller's skill setters.
    void InitSkillsInController(const LoadTable& table, ControllerMonster& controller, uint32_t defaultAttackSkill);
    // The controller driving the monster when it is a monster controller.
    ControllerMonster* GetMonsterController() const;
    uint32_t GetControllerIdOfType(ControllerType type) const { return type <= 2 ? controllerIds[type] : 0; }
    // Makes the controller of that role current; nothing for an unknown role
    // or one the record names no controller for.
    void UseController(ControllerType type);
    void UseController(uint8_t type) { UseController(static_cast<ControllerType>(type)); }

    // ---- Sounds and chances of the record ----
    SoundPak* GetAlertSound() const;
    int GetAlertSoundChance() const { return alertSoundChance; }
    int GetAlertAnimChance() const { return alertAnimChance; }
    SoundPak* GetRallySound() const;
    int GetRallySoundChance() const { return rallySoundChance; }
    int GetRallyAnimChance() const { return rallyAnimChance; }
    SoundPak* GetRampageSound() const;
    int GetRampageSoundChance() const { return rampageSoundChance; }
    int GetRampageSoundDelay() const { return rampageSoundDelay; }
    SoundPak* GetEmoteSound() const;
    SoundPak* GetFleeSound() const;
    int GetFleeSoundChance() const { return fleeSoundChance; }
    int GetFleeAnimChance() const { return fleeAnimChance; }
    int GetWaitingAnimChance() const { return waitingAnimChance; }
    int GetWaitingAnimDelay() const { return waitingAnimDelay; }
    SoundPak* GetWaitingAnimSound() const;
    SoundPak* GetPetAcknowledgeSound() const;
    SoundPak* GetPetAttackSound() const;
    SoundPak* GetAmbientSound() const;
    float GetAmbientTimer() const { return ambientTimer; }
    int GetAmbientPlays() const { return ambientPlays; }
    int GetAmbushDissolveTime() const { return ambushDissolveTime; }
    const std::string& GetAmbushDissolveTexture() const { return ambushDissolveTexture; }
    bool GetPoppedOut() const { return poppedOut; }
    void SetPoppedOut(bool value) { poppedOut = value; }
    const std::string& GetStatusIcon() const { return statusIcon; }
    const std::string& GetStatusIconRed() const { return statusIconRed; }
    bool GetShowStatusWidget() const { return showStatusWidgetWhenPet; }
    bool GetDropItems() const { return dropItems; }
    bool GetGiveExperience() const { return giveExperience; }

    // ---- Classification ----
    MonsterClassification GetMonsterClassification() const { return classification; }
    MonsterClassification GetClassification() const { return classification; }
    // The record of the effect shown above the monster for its classification.
    const std::string& GetClassificationIcon() const { return classificationIcon; }
    uint32_t GetClassificationIconEntity() const { return iconEntity; }

    // ---- Leader ----
    // The object id of the character it follows; 0 for none.
    uint32_t GetLeader() const { return leaderId; }
    // Registers a player's follower for updates outside the player's regions.
    void SetLeader(uint32_t id);
    int GetJoinTime() const { return joinTime; }
    bool IsLocalPet() const { return localPet; }
    bool IsMindControlled() const { return mindControlled; }
    void SetBaseBanner(const std::string& record);
    void SetConvertBanner(const std::string& record);
    void SetControlBanner(const std::string& record);
    void RemoveBaseBanner();
    void RemoveConvertBanner();
    void RemoveControlBanner();
    void RemoveAllPetBanners();
    // The banner shown now: control over convert over base; 0 for none.
    uint32_t GetShownBanner() const { return shownBanner; }

    // ---- Death ----
    // The item worn there leaves the monster: it falls into the world (thrown
    // with physics) and, with dissolve, can no longer be picked up.
    void DropItemFromEquipLocation(uint32_t& itemId, EquipLocations location, bool physics, bool dissolve);

    // ---- For the controller and the spawners ----
    const std::vector<UniqueId>& GetPatrolPoints() const { return patrolPoints; }
    void SetPatrolPoints(const std::vector<UniqueId>& points) { patrolPoints = points; }
    float GetDeathFromEnemyRange() const { return deathFromEnemyRange; }
    void SetDropPerPartyMemberItem(const ItemReplicaInfo& item) { dropPerPartyMember = item; }
    const ItemReplicaInfo& GetDropPerPartyMemberItem() const { return dropPerPartyMember; }
    void SetTreasureProxy(const std::string& name, bool replace);
    const std::string& GetTreasureProxy() const { return treasureProxyName; }
    void SetProxyParent(const std::string& name) { proxyParent = name; }
    const std::string& GetProxyParent() const { return proxyParent; }
    void SetProxyNumSiblings(unsigned count) { proxySiblings = count; }
    unsigned GetProxyNumSiblings() const { return proxySiblings; }

    // ---- Forwarded to the monster controller; nothing without one ----
    void ClearAnger();
    void TransferAnger(Monster& other);
    void SetLifetime(int ms);
    void EnableSkills(bool enable);
    bool AreSkillsEnabled() const { return skillsEnabled; }
    // Asks the current controller; false (and a log line) without one.
    bool RequestConversation(const Monster& other);
    // The stub controller takes over; the monster controller that drove the
    // monster is handed to the caller, who then owns it (null when none did).
    ControllerMonster* Lobotomize();

    // ---- Interface and balance ----
    // An object whose description the interface shows instead of this one's.
    void SetUIActorDescriptionRedirectId(unsigned id) { descriptionRedirectId = id; }
    unsigned GetUIActorDescriptionRedirectId() const { return descriptionRedirectId; }
    unsigned GetBalanceLevel() const { return balanceLevel; }
    void OnGameBalanceLevel(const GameEvent_GameBalance& event);
    const CharFxPak& GetConfusionEffect() const { return confusionEffect; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void CreateControllers(const LoadTable& table);
    void DestroyControllers();
    void ChooseLook();
    float CapSpeed(float value, const char* minKey, const char* maxKey, CharAttributeType base) const;
    float DrawAmbientPeriod() const;
    // The alive sound plays, following the monster, for as long as it lives.
    void StartAliveSound();
    void SetBanner(uint32_t& banner, const std::string& record);
    void RemoveBanner(uint32_t& banner);
    void ShowBanner();

    MonsterClassification classification = MonsterClassificationCommon;
    std::string classificationIcon;
    uint32_t iconEntity = 0;
    // Sound paks by object id.
    uint32_t ambientSound = 0;
    uint32_t alertSound = 0;
    uint32_t rallySound = 0;
    uint32_t rampageSound = 0;
    uint32_t emoteSound = 0;
    uint32_t fleeSound = 0;
    uint32_t petAttackSound = 0;
    uint32_t petAcknowledgeSound = 0;
    uint32_t aliveSound = 0;
    uint32_t waitingAnimSound = 0;
    bool aliveSoundWanted = false;
    int alertSoundChance = 0;
    int alertAnimChance = 0;
    int rallySoundChance = 0;
    int rallyAnimChance = 0;
    int rampageSoundChance = 0;
    int rampageSoundDelay = 0;
    int fleeSoundChance = 0;
    int fleeAnimChance = 0;
    int waitingAnimChance = 50;
    int waitingAnimDelay = 5000;
    float ambientPeriodMin = 0.0f;
    float ambientPeriodMax = 0.0f;
    float ambientTimer = 0.0f;
    int ambientPlays = 0;
    std::string bossMusic;
    float musicRadiusSquared = 0.0f;
    bool showStatusWidgetWhenPet = false;
    std::string statusIcon;
    std::string statusIconRed;
    int ambushDissolveTime = 0;
    std::string ambushDissolveTexture = "System/Textures/Cloud.tex";
    bool poppedOut = false;
    float deathFromEnemyRange = 0.0f;
    std::vector<UniqueId> patrolPoints;
    ItemReplicaInfo dropPerPartyMember;
    std::string treasureProxyName;
    std::string proxyParent;
    unsigned proxySiblings = 0;
    bool skillsEnabled = true;
    bool dropItems = true;
    bool giveExperience = true;
    std::vector<std::string> meshes;
    std::vector<std::string> baseTextures;
    std::vector<std::string> bumpTextures;
    // The speed-cap keys of the classification: run, spell cast, attack; min, max.
    std::array<const char*, 6> speedCapKeys{};
    // Leader.
    uint32_t leaderId = 0;
    uint32_t previousLeader = 0;
    int joinTime = -1;
    Team savedTeam;
    unsigned convertLevel = 0;
    bool leaderIsPlayer = false;
    bool localPet = false;
    bool mindControlled = false;
    bool registeredForUpdates = false;
    // Banners by object id; the shown one is one of the other three.
    uint32_t shownBanner = 0;
    uint32_t baseBanner = 0;
    uint32_t convertBanner = 0;
    uint32_t controlBanner = 0;
    // Base, aggressive, defensive.
    std::array<uint32_t, 3> controllerIds{};
    // A state received and not yet applied.
    std::unique_ptr<MonsterReplica> receivedState;
    unsigned descriptionRedirectId = 0;
    unsigned balanceLevel = 0;
    CharFxPak confusionEffect;

    // Follows the game balance level while the monster exists.
    class BalanceHandler : public EventHandlerInterface
    {
    public:
        explicit BalanceHandler(Monster& owner) : owner(owner) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "Monster"; }

    private:
        Monster& owner;
    };
    BalanceHandler balanceHandler{*this};
    bool hearsBalance = false;
};

// An invincible monster on the player team.
class Guard : public Monster
{
    GAME_DECLARE_CLASS(Guard)

public:
    void Load(const LoadTable& table) override;
    void WriteSimulationInformation() const override;
};

// A monster the turret fire-control skill finds by its class and makes attack.
class Turret : public Monster
{
    GAME_DECLARE_CLASS(Turret)
};

} // namespace GAME

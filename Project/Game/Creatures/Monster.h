#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/GameRuleTables.h"
#include "Game/Skills/SkillReplicaTransfer.h"

namespace GAME {

class ControllerMonster;
class SoundPak;

// A monster: its record's sounds and chances for the AI states, its
// controller (the record's "controller", the default monster AI otherwise)
// and the skills it hands to that controller.
class Monster : public Character
{
    GAME_DECLARE_CLASS(Monster)

public:
    // Only the authority rolls loot, and never for a monster that comes back
    // from its level's saved state.
    bool ShouldLoadLoot() const override;

public:
    Monster() = default;
    ~Monster() override;

    void Load(const LoadTable& table) override;
    // Attaches the controller made by Load, unless one drives it already.
    void InitialUpdate() override;
    float GetSleepAggressionFalloffRate() const override;

    // ---- Replication to a machine that learns of the monster ----
    // The entity's data, then its skills and buffs.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    // Reads the record's skill keys into the controller's skill setters.
    void InitSkillsInController(const LoadTable& table, ControllerMonster& controller, uint32_t defaultAttackSkill);
    // The controller driving the monster when it is a monster controller.
    ControllerMonster* GetMonsterController() const;

    // ---- Sounds and chances of the record ----
    SoundPak* GetAlertSound() const;
    int GetAlertSoundChance() const { return alertSoundChance; }
    int GetAlertAnimChance() const { return alertAnimChance; }
    SoundPak* GetRampageSound() const;
    int GetRampageSoundChance() const { return rampageSoundChance; }
    SoundPak* GetFleeSound() const;
    int GetFleeSoundChance() const { return fleeSoundChance; }
    int GetFleeAnimChance() const { return fleeAnimChance; }
    int GetWaitingAnimDelay() const { return waitingAnimDelay; }
    SoundPak* GetPetAcknowledgeSound() const;
    SoundPak* GetPetAttackSound() const;
    int GetAmbushDissolveTime() const { return ambushDissolveTime; }
    const std::string& GetAmbushDissolveTexture() const { return ambushDissolveTexture; }
    bool GetPoppedOut() const { return poppedOut; }
    void SetPoppedOut(bool value) { poppedOut = value; }

    // ---- Classification ----
    MonsterClassification GetMonsterClassification() const { return classification; }

    // ---- Leader ----
    // The object id of the monster it follows; 0 for none.
    uint32_t GetLeader() const { return leaderId; }
    void SetLeader(uint32_t id) { leaderId = id; }
    // Follows the leader (0 leaves the old one); the anger of the old
    // fights is dropped.
    void JoinMe(unsigned leaderId, int slot, bool a, bool b) override;

    // ---- For the controller ----
    const std::vector<UniqueId>& GetPatrolPoints() const { return patrolPoints; }
    void SetPatrolPoints(const std::vector<UniqueId>& points) { patrolPoints = points; }
    float GetDeathFromEnemyRange() const { return deathFromEnemyRange; }
    void SetDropPerPartyMemberItem(const ItemReplicaInfo& item) { dropPerPartyMember = item; }
    const ItemReplicaInfo& GetDropPerPartyMemberItem() const { return dropPerPartyMember; }
    void SetTreasureProxy(const std::string& name, bool replace);

    // ---- Forwarded to the monster controller; nothing without one ----
    void ClearAnger();
    void TransferAnger(Monster& other);
    void SetLifetime(int ms);
    void EnableSkills(bool enable);
    bool AreSkillsEnabled() const { return skillsEnabled; }

private:
    void DestroyPendingController();

    MonsterClassification classification = MonsterClassificationCommon;
    uint32_t alertSound = 0;
    uint32_t rampageSound = 0;
    uint32_t fleeSound = 0;
    uint32_t petAttackSound = 0;
    uint32_t petAcknowledgeSound = 0;
    int alertSoundChance = 0;
    int alertAnimChance = 0;
    int rampageSoundChance = 0;
    int fleeSoundChance = 0;
    int fleeAnimChance = 0;
    int waitingAnimDelay = 5000;
    int ambushDissolveTime = 0;
    std::string ambushDissolveTexture = "System/Textures/Cloud.tex";
    bool poppedOut = false;
    float deathFromEnemyRange = 0.0f;
    std::vector<UniqueId> patrolPoints;
    ItemReplicaInfo dropPerPartyMember;
    std::string treasureProxyName;
    bool skillsEnabled = true;
    // Skills and buffs read with the replication data, until applied.
    SkillReplicaTransfer skillTransfer;
    uint32_t leaderId = 0;
    // Made by Load, attached by InitialUpdate.
    uint32_t pendingControllerId = 0;
};

} // namespace GAME

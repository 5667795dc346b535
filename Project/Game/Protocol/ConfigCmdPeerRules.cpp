// Who may send each configuration command and what it claims of its receiver, class by class
// in type order. The receiver checks the claims (ApplyReceivedConfigCommand).

#include "Game/Creatures/FixedItem.h"
#include "Game/Protocol/ConfigCmdPackets.h"

namespace GAME {

namespace {

void ClaimHeldItem(ConfigCmdPeerClaims& claims, uint32_t itemId)
{
    claims.items.push_back({itemId, false, false});
}

} // namespace

// ---- 94 to 101: items, pets, buffs and skill results ----

void AttachItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    ClaimHeldItem(claims, itemId);
}

void DetachItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    ClaimHeldItem(claims, itemId);
}

void ReleasePetConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.releasesPet = true;
    claims.petId = petId;
}

void UseItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    ClaimHeldItem(claims, itemId);
}

void UseRelicConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    ClaimHeldItem(claims, relicId);
    ClaimHeldItem(claims, itemId);
}

void PickupItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.parentKind = ConfigCmdParentKind::PickUp;
    claims.items.push_back({item.GetId(), true, false});
}

void CreateRemoveSkillBuffConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.records.push_back({&skillName, ConfigCmdRecordKind::SkillBuff, true});
    claims.records.push_back({&modifierName1, ConfigCmdRecordKind::Skill, true});
    claims.records.push_back({&modifierName2, ConfigCmdRecordKind::Skill, true});
}

void SkillTargetResultConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

// ---- 102 to 115 and 145: base attributes and releases ----

// The parent-only commands and the life and mana increments state theirs in their header.

// ---- 116 to 123: projectiles, spawns, skill states, bags, forging ----

// Id 0 (a marker reused in place) creates nothing.
void CreateProjectileConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    if (projectileId != 0)
        claims.createdIds.push_back(projectileId);
}

void SpawnObjectConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    for (const uint32_t id : spawnIds)
        if (id != 0)
            claims.createdIds.push_back(id);
}

void SkillStateUpdateConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void SkillActiveStateUpdateConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void RemoveInventoryItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    ClaimHeldItem(claims, itemId);
    claims.leavingItemId = itemId;
}

void AddInventoryItemConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.addedItem = &item;
}

// A formula of fewer than three reagents leaves the others' ids 0.
void CreateArtifactConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::ServerChecked;
    claims.records.push_back({&artifactName, ConfigCmdRecordKind::Artifact, false});
    claims.records.push_back({&bonusName, ConfigCmdRecordKind::Any, true});
    for (const uint32_t id : {formulaId, reagentIds[0], reagentIds[1], reagentIds[2]})
        claims.items.push_back({id, false, true});
    claims.paysFormula = true;
    claims.formulaId = formulaId;
    claims.cost = cost;
    for (const uint32_t reagent : reagentIds)
        claims.existingItems.push_back(reagent);
    claims.clientCreatedIds.push_back(artifactId);
}

void EnchanterRecoveryConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::ServerChecked;
    ClaimHeldItem(claims, itemId);
    claims.clientCreatedIds.push_back(recoveredId);
}

// ---- 124 to 127: objects placed in the world ----

// A quest on a client opens a door through the server; nothing else.
void FixedItemStateChangeConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.parentKind = ConfigCmdParentKind::WorldObject;
    const bool questOpen = state == FixedItemState_QuestOpen && target.GetId() == 0;
    claims.issuer = questOpen ? ConfigCmdIssuer::ParentsController : ConfigCmdIssuer::RulesOwner;
}

void StrategicMovementTargetConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.parentKind = ConfigCmdParentKind::WorldObject;
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

// ---- 137 to 148: sounds, allies, looks, skills, quests, teams ----

void PlaySoundConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void RequestAllyAttackConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void RequestAllyMoveConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

// A hero's visibility, damage effects, anger, invincibility and team are the server's AI's.
void ShowCharacterConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

void StartStopDamageEffectConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

void ActivateSkillConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void QuestMoveCompletedConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void QuestAnimationCompletedConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const
{
}

void SetCausesAngerConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

void SetInvincibleConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

void SetTeamConfigCmdPacket::GetPeerClaims(ConfigCmdPeerClaims& claims) const
{
    claims.issuer = ConfigCmdIssuer::RulesOwner;
}

} // namespace GAME

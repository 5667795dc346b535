#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Rules/Team.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

class Character;

// The configuration commands of characters. Each keeps its values by value,
// names objects by id, and on Execute looks its parent up and calls one of
// its operations; a parent that is gone makes Execute do nothing. Issue them
// with Actor::Enqueue on the parent, which owns them from then on.
class CharConfigCommand : public ActorConfigCommand
{
public:
    explicit CharConfigCommand(uint32_t parentId) : ActorConfigCommand(parentId) { SetSupportsNetwork(true); }

protected:
    // The parent as a character; null when it is gone.
    Character* GetParent() const;
};

class UseItemConfigCmd : public CharConfigCommand
{
public:
    UseItemConfigCmd(uint32_t parentId, uint32_t itemId, bool destroy);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
    bool destroy;
};

class UseRelicConfigCmd : public CharConfigCommand
{
public:
    UseRelicConfigCmd(uint32_t parentId, uint32_t relicId, uint32_t itemId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t relicId;
    uint32_t itemId;
};

class AttachItemConfigCmd : public CharConfigCommand
{
public:
    AttachItemConfigCmd(uint32_t parentId, uint32_t itemId, EquipLocations location);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
    EquipLocations location;
};

class DetachItemConfigCmd : public CharConfigCommand
{
public:
    DetachItemConfigCmd(uint32_t parentId, uint32_t itemId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
};

// Kills the pet through its controller; the parent is not looked up.
class ReleasePetConfigCmd : public CharConfigCommand
{
public:
    ReleasePetConfigCmd(uint32_t parentId, uint32_t petId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t petId;
};

class SkillTargetResultConfigCmd : public CharConfigCommand
{
public:
    SkillTargetResultConfigCmd(uint32_t parentId, uint32_t skillNumber, const std::vector<uint32_t>& targets,
                               const WorldCoords& origin, uint16_t seed, uint32_t weaponId, bool useWeapon,
                               int hitIteration);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    std::vector<uint32_t> targets;
    WorldCoords origin;
    uint16_t seed;
    uint32_t weaponId;
    bool useWeapon;
    int hitIteration;
};

// What an attribute command does with the parent's modifier points where it
// runs: an increment is bought with a point (and does nothing without one),
// a decrement gives its point back. Kept in the command so that every
// machine that runs it counts the same points.
enum class ModifierPointUse
{
    None,
    Spend,
    Refund,
};

// The commands that call one operation of the parent without values.
class NoValueConfigCmd : public CharConfigCommand
{
public:
    void Execute() override;
    NetPacket* GetNetPacket() override;

protected:
    using Operation = void (Character::*)();
    NoValueConfigCmd(uint32_t parentId, Operation operation, int packetType,
                     ModifierPointUse points = ModifierPointUse::None)
        : CharConfigCommand(parentId), operation(operation), packetType(packetType), points(points)
    {
    }

private:
    Operation operation;
    int packetType;
    ModifierPointUse points;
};

class IncrementBaseStrengthConfigCmd : public NoValueConfigCmd
{
public:
    explicit IncrementBaseStrengthConfigCmd(uint32_t parentId);
};

class DecrementBaseStrengthConfigCmd : public NoValueConfigCmd
{
public:
    explicit DecrementBaseStrengthConfigCmd(uint32_t parentId);
};

class IncrementBaseDexterityConfigCmd : public NoValueConfigCmd
{
public:
    explicit IncrementBaseDexterityConfigCmd(uint32_t parentId);
};

class DecrementBaseDexterityConfigCmd : public NoValueConfigCmd
{
public:
    explicit DecrementBaseDexterityConfigCmd(uint32_t parentId);
};

class IncrementBaseIntelligenceConfigCmd : public NoValueConfigCmd
{
public:
    explicit IncrementBaseIntelligenceConfigCmd(uint32_t parentId);
};

class DecrementBaseIntelligenceConfigCmd : public NoValueConfigCmd
{
public:
    explicit DecrementBaseIntelligenceConfigCmd(uint32_t parentId);
};

class DecrementBaseLifeConfigCmd : public NoValueConfigCmd
{
public:
    explicit DecrementBaseLifeConfigCmd(uint32_t parentId);
};

class DecrementBaseManaConfigCmd : public NoValueConfigCmd
{
public:
    explicit DecrementBaseManaConfigCmd(uint32_t parentId);
};

class ReleaseTrapConfigCmd : public NoValueConfigCmd
{
public:
    explicit ReleaseTrapConfigCmd(uint32_t parentId);
};

class ReleaseStunConfigCmd : public NoValueConfigCmd
{
public:
    explicit ReleaseStunConfigCmd(uint32_t parentId);
};

class ReleaseSleepConfigCmd : public NoValueConfigCmd
{
public:
    explicit ReleaseSleepConfigCmd(uint32_t parentId);
};

class ReleaseImmobilizeConfigCmd : public NoValueConfigCmd
{
public:
    explicit ReleaseImmobilizeConfigCmd(uint32_t parentId);
};

// Life and mana: amount 0 (or the constructor without it) adds the level
// record's increment for a modifier point, as the other attributes; any
// other amount is a gift of that amount, at no point (a server takes a gift
// from no client).
class IncrementBaseLifeConfigCmd : public CharConfigCommand
{
public:
    explicit IncrementBaseLifeConfigCmd(uint32_t parentId) : IncrementBaseLifeConfigCmd(parentId, 0) {}
    IncrementBaseLifeConfigCmd(uint32_t parentId, int amount) : CharConfigCommand(parentId), amount(amount) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    int amount;
};

class IncrementBaseManaConfigCmd : public CharConfigCommand
{
public:
    explicit IncrementBaseManaConfigCmd(uint32_t parentId) : IncrementBaseManaConfigCmd(parentId, 0) {}
    IncrementBaseManaConfigCmd(uint32_t parentId, int amount) : CharConfigCommand(parentId), amount(amount) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
    int amount;
};

class CreateProjectileConfigCmd : public CharConfigCommand
{
public:
    CreateProjectileConfigCmd(uint32_t parentId, uint32_t skillNumber, uint32_t weaponId, const WorldCoords& origin,
                              uint32_t targetId, const WorldVec3& point, uint32_t projectileId, uint16_t seed,
                              int hitIteration);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    uint32_t weaponId;
    WorldCoords origin;
    uint32_t targetId;
    WorldVec3 point;
    uint32_t projectileId;
    uint16_t seed;
    int hitIteration;
};

class SpawnObjectConfigCmd : public CharConfigCommand
{
public:
    SpawnObjectConfigCmd(uint32_t parentId, uint32_t skillNumber, const WorldCoords& origin, uint32_t targetId,
                         const std::vector<WorldCoords>& spawnCoords, const std::vector<uint32_t>& spawnIds,
                         uint16_t value);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    WorldCoords origin;
    uint32_t targetId;
    std::vector<WorldCoords> spawnCoords;
    std::vector<uint32_t> spawnIds;
    uint16_t value;
};

class SkillStateUpdateConfigCmd : public CharConfigCommand
{
public:
    SkillStateUpdateConfigCmd(uint32_t parentId, uint32_t skillNumber, const SkillState& state);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    SkillState state;
};

class SkillActiveStateUpdateConfigCmd : public CharConfigCommand
{
public:
    SkillActiveStateUpdateConfigCmd(uint32_t parentId, uint32_t skillNumber, const SkillActiveState& state);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    SkillActiveState state;
};

// Takes the item from the parent, then destroys it.
class RemoveInventoryItemConfigCmd : public CharConfigCommand
{
public:
    RemoveInventoryItemConfigCmd(uint32_t parentId, uint32_t itemId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
};

class AddInventoryItemConfigCmd : public CharConfigCommand
{
public:
    AddInventoryItemConfigCmd(uint32_t parentId, uint32_t itemId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
};

struct CreateArtifactConfigInfo
{
    uint32_t artifactId = 0;
    std::string artifactName;
    std::string bonusName;
    uint16_t seed = 0;
    uint32_t formulaId = 0;
    uint32_t reagentIds[3] = {0, 0, 0};
    uint32_t cost = 0;
};

// Forges the artifact first; only when it exists and the parent can pay are
// the formula and reagents used up and the cost charged.
class CreateArtifactConfigCmd : public CharConfigCommand
{
public:
    CreateArtifactConfigCmd(uint32_t parentId, const CreateArtifactConfigInfo& info);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    CreateArtifactConfigInfo info;
};

// Splits an item and its relic for a fee of the item's cost times the game's
// "enchanterRecoveryFactor"; nothing happens when the parent cannot pay.
class EnchanterRecoveryConfigCmd : public CharConfigCommand
{
public:
    EnchanterRecoveryConfigCmd(uint32_t parentId, uint32_t itemId, uint32_t recoveredItemId, bool recoverRelic);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
    uint32_t recoveredItemId;
    bool recoverRelic;
};

class CreateRemoveSkillBuffConfigCmd : public CharConfigCommand
{
public:
    CreateRemoveSkillBuffConfigCmd(uint32_t parentId, uint32_t skillId, const std::string& skillName, uint32_t level,
                                   const std::string& modifierName1, uint32_t modifierLevel1,
                                   const std::string& modifierName2, uint32_t modifierLevel2, int timeToLive,
                                   uint32_t casterId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillId;
    std::string skillName;
    uint32_t level;
    std::string modifierName1;
    uint32_t modifierLevel1;
    std::string modifierName2;
    uint32_t modifierLevel2;
    int timeToLive;
    uint32_t casterId;
};

// A player takes the item from the world unless it already has one of the
// record and the item forbids a second; whoever the parent is, the item may
// be picked up again afterwards.
class CharPickUpConfigCmd : public CharConfigCommand
{
public:
    CharPickUpConfigCmd(uint32_t parentId, uint32_t itemId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t itemId;
};

class PlaySoundConfigCmd : public CharConfigCommand
{
public:
    PlaySoundConfigCmd(uint32_t parentId, uint32_t soundIndex);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t soundIndex;
};

class RequestAllyAttackConfigCmd : public CharConfigCommand
{
public:
    RequestAllyAttackConfigCmd(uint32_t parentId, uint32_t requesterId, uint32_t targetId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t requesterId;
    uint32_t targetId;
};

class RequestAllyMoveConfigCmd : public CharConfigCommand
{
public:
    RequestAllyMoveConfigCmd(uint32_t parentId, uint32_t requesterId, const WorldVec3& point);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t requesterId;
    WorldVec3 point;
};

class ShowCharacterConfigCmd : public CharConfigCommand
{
public:
    ShowCharacterConfigCmd(uint32_t parentId, bool visible);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    bool visible;
};

class StartStopDamageEffectConfigCmd : public CharConfigCommand
{
public:
    StartStopDamageEffectConfigCmd(uint32_t parentId, bool start, CombatAttributeType type);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    bool start;
    CombatAttributeType type;
};

class ActivateSkillConfigCmd : public CharConfigCommand
{
public:
    ActivateSkillConfigCmd(uint32_t parentId, uint32_t skillNumber, uint32_t targetId, const WorldVec3& targetPoint,
                           const std::string& callbackPoint);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    uint32_t skillNumber;
    uint32_t targetId;
    WorldVec3 targetPoint;
    std::string callbackPoint;
};

// The tag comes before the parent id.
class QuestMoveCompletedConfigCmd : public CharConfigCommand
{
public:
    QuestMoveCompletedConfigCmd(const std::string& tag, uint32_t parentId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string tag;
};

class QuestAnimationCompletedConfigCmd : public CharConfigCommand
{
public:
    QuestAnimationCompletedConfigCmd(const std::string& tag, uint32_t parentId);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    std::string tag;
};

// Only a Riroda parent is changed.
class DisableRirodaSkillEffectsConfigCmd : public CharConfigCommand
{
public:
    explicit DisableRirodaSkillEffectsConfigCmd(uint32_t parentId) : CharConfigCommand(parentId) {}
    void Execute() override;
    NetPacket* GetNetPacket() override;
};

class SetCausesAngerConfigCmd : public CharConfigCommand
{
public:
    SetCausesAngerConfigCmd(uint32_t parentId, bool causesAnger);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    bool causesAnger;
};

class SetInvincibleConfigCmd : public CharConfigCommand
{
public:
    SetInvincibleConfigCmd(uint32_t parentId, bool invincible);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    bool invincible;
};

class SetTeamConfigCmd : public CharConfigCommand
{
public:
    SetTeamConfigCmd(uint32_t parentId, const Team& team);
    void Execute() override;
    NetPacket* GetNetPacket() override;
    Team team;
};

} // namespace GAME

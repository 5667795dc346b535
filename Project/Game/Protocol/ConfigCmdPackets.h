#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Packets/ObjectInteractionPacket.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Net/Packets/TypedPacket.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Rules/Team.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Skills/SkillState.h"

namespace GAME {

class ActionPacketFields;
class Object;
class ActorConfigCommand;

// An item a received command acts on, and how it must stand before the
// command may run: carried by the parent, or lying in the world unheld.
struct ConfigCmdItemClaim
{
    uint32_t itemId = 0;
    bool inWorld = false;
    // Id 0 claims nothing (a forge's empty reagent place).
    bool mayBeNone = false;
};

// Who issues the commands of a class, and so whether a server takes their
// packets from a client.
enum class ConfigCmdIssuer
{
    // The machine that drives the parent: a client for its own hero and for
    // the pets and allies that serve it (who drives the parent is checked
    // against the sender after).
    ParentsController,
    // Only the machine that owns the rules (its AI, its world objects): a
    // server takes none from a client, a client takes them from the server.
    RulesOwner,
    // A client asks the server, which checks what it takes and charges
    // against its own view of the parent (a forge, an enchanter's recovery).
    ServerChecked,
};

// The kinds of record a received command may make its receiver load.
enum class ConfigCmdRecordKind
{
    Skill,
    SkillBuff,
    Artifact,
    // Any record at all (an artifact's bonus is a plain attribute record).
    Any,
};

// A record name a command carries: it must name a record of its kind here.
struct ConfigCmdRecordClaim
{
    // Into the packet, which outlives its claims.
    const std::string* path = nullptr;
    ConfigCmdRecordKind kind = ConfigCmdRecordKind::Any;
    // An empty name loads nothing.
    bool mayBeEmpty = false;
};

// Where a command runs.
enum class ConfigCmdParentKind
{
    // A character, driven by the sender.
    Character,
    // A character picking up an item: a server lets only the first picker have it.
    PickUp,
    // An object placed in the world (a fixed item, a strategic movement
    // point): only the machine that owns the rules issues these.
    WorldObject,
};

// Everything a command claims of the machine that takes it from another
// one, stated by its class and narrowed by its values. The receiver checks
// each claim against its own view; it runs the command only when all hold.
struct ConfigCmdPeerClaims
{
    ConfigCmdIssuer issuer = ConfigCmdIssuer::ParentsController;
    ConfigCmdParentKind parentKind = ConfigCmdParentKind::Character;
    // Checked for every sender.
    std::vector<ConfigCmdRecordClaim> records;
    // Checked for every sender but the receiver's own rules.
    std::vector<ConfigCmdItemClaim> items;
    // The ids of the objects the command has every machine create: each
    // must be free here and made by the host that decides for the parent.
    std::vector<uint32_t> createdIds;
    // A pet the parent must have in its pet pen.
    bool releasesPet = false;
    uint32_t petId = 0;

    // What a server checks of a client's word alone.
    // Ids the server makes for the client's command: free, of the sender's.
    std::vector<uint32_t> clientCreatedIds;
    // Items the command names that must exist here (id 0 claims nothing).
    std::vector<uint32_t> existingItems;
    // A forge is paid at its formula's own price.
    bool paysFormula = false;
    uint32_t formulaId = 0;
    uint32_t cost = 0;
    // An item added to the parent's bags (into the packet): only for the
    // sender's own player, made from an item record, under an id the sender
    // may create unless it names an item here.
    const ItemReplicaInfo* addedItem = nullptr;
    // An item leaving the parent's bags: a merchant may sell it back.
    uint32_t leavingItemId = 0;
};

// The packets of configuration commands: the parent (the character the
// command is for), then the command's values. A received packet rebuilds its
// command for the receiving machine.
class ConfigCmdPacket : public ObjectInteractionPacket
{
public:
    SmartObjectId parent{this};

    unsigned PrepareOutBuffer() override;
    // A packet that comes short keeps nothing and rebuilds no command.
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    bool IsComplete() const { return complete; }
    // A new command with the packet's values, owned by the caller; null when
    // the packet makes none here.
    virtual ActorConfigCommand* BuildCommand() const = 0;
    // Who may send the command and what it claims: every class states it.
    virtual void GetPeerClaims(ConfigCmdPeerClaims& claims) const = 0;
    // For a command of an object placed in the world: whether the parent is
    // of the kind the command acts on.
    virtual bool IsParentKind(const Object& /*parent*/) const { return false; }
    // Whether the command's issuer is the machine that drives its parent.
    bool MayComeFromClient() const;

protected:
    explicit ConfigCmdPacket(PACKET_TYPE type, const char* parentLabel = "Parent ID: ");

    // Every value in wire order, the parent first unless a class says otherwise.
    virtual void AllFields(ActionPacketFields& fields);
    // The values after the parent.
    virtual void Fields(ActionPacketFields& /*fields*/) {}

    const char* parentLabel;

private:
    bool complete = false;
};

// The packets that carry one item the parent must hold.
class HeldItemConfigCmdPacket : public ConfigCmdPacket
{
public:
    uint32_t itemId = 0;

protected:
    using ConfigCmdPacket::ConfigCmdPacket;
};

class AttachItemConfigCmdPacket : public HeldItemConfigCmdPacket
{
public:
    AttachItemConfigCmdPacket();
    int32_t equipLocation = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class DetachItemConfigCmdPacket : public HeldItemConfigCmdPacket
{
public:
    DetachItemConfigCmdPacket();
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class ReleasePetConfigCmdPacket : public ConfigCmdPacket
{
public:
    ReleasePetConfigCmdPacket();
    uint32_t petId = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class UseItemConfigCmdPacket : public HeldItemConfigCmdPacket
{
public:
    UseItemConfigCmdPacket();
    bool destroy = false;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class UseRelicConfigCmdPacket : public ConfigCmdPacket
{
public:
    UseRelicConfigCmdPacket();
    uint32_t relicId = 0;
    uint32_t itemId = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class PickupItemConfigCmdPacket : public ConfigCmdPacket
{
public:
    PickupItemConfigCmdPacket();
    SmartObjectId item{this};
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class CreateRemoveSkillBuffConfigCmdPacket : public ConfigCmdPacket
{
public:
    CreateRemoveSkillBuffConfigCmdPacket();
    uint32_t skillId = 0;
    uint32_t level = 0;
    uint32_t modifierLevel1 = 0;
    uint32_t modifierLevel2 = 0;
    std::string skillName;
    std::string modifierName1;
    std::string modifierName2;
    int32_t timeToLive = 0;
    uint32_t casterId = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// A flag byte says which of the optional values follow.
class SkillTargetResultConfigCmdPacket : public ConfigCmdPacket
{
public:
    SkillTargetResultConfigCmdPacket();
    uint32_t skillNumber = 0;
    uint16_t seed = 0;
    uint32_t weaponId = 0;
    bool useWeapon = false;
    WorldCoords origin;
    // Travels as one signed byte.
    int32_t hitIteration = 0;
    SmartObjectIdListNullable targets{this};
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void AllFields(ActionPacketFields& fields) override;
};

// The packets that carry the parent alone.
template <int Type>
class ParentOnlyConfigCmdPacket : public ConfigCmdPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(Type);
    ParentOnlyConfigCmdPacket() : ConfigCmdPacket(kType) {}
    ActorConfigCommand* BuildCommand() const override;
    // The parent's controller's, with nothing more to claim.
    void GetPeerClaims(ConfigCmdPeerClaims& /*claims*/) const override {}
};

using IncBaseStrengthConfigCmdPacket = ParentOnlyConfigCmdPacket<102>;
using DecBaseStrengthConfigCmdPacket = ParentOnlyConfigCmdPacket<103>;
using IncBaseDexterityConfigCmdPacket = ParentOnlyConfigCmdPacket<104>;
using DecBaseDexterityConfigCmdPacket = ParentOnlyConfigCmdPacket<105>;
using IncBaseIntelligenceConfigCmdPacket = ParentOnlyConfigCmdPacket<106>;
using DecBaseIntelligenceConfigCmdPacket = ParentOnlyConfigCmdPacket<107>;
using DecBaseLifeConfigCmdPacket = ParentOnlyConfigCmdPacket<109>;
using DecBaseManaConfigCmdPacket = ParentOnlyConfigCmdPacket<111>;
using ReleaseTrapConfigCmdPacket = ParentOnlyConfigCmdPacket<112>;
using ReleaseStunConfigCmdPacket = ParentOnlyConfigCmdPacket<113>;
using ReleaseSleepConfigCmdPacket = ParentOnlyConfigCmdPacket<114>;
using ReleaseImmobilizeConfigCmdPacket = ParentOnlyConfigCmdPacket<115>;
using DisableRirodaSkillEffectsConfigCmdPacket = ParentOnlyConfigCmdPacket<145>;

// Life (108) and mana (110): the amount, 0 for the level record's increment.
template <int Type>
class IncBaseAmountConfigCmdPacket : public ConfigCmdPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(Type);
    IncBaseAmountConfigCmdPacket() : ConfigCmdPacket(kType) {}
    int32_t amount = 0;
    ActorConfigCommand* BuildCommand() const override;
    // A client buys the level's increment with a point (amount 0); a gift of
    // any other amount comes only from the owner of the rules.
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override
    {
        claims.issuer = amount == 0 ? ConfigCmdIssuer::ParentsController : ConfigCmdIssuer::RulesOwner;
    }

protected:
    void Fields(ActionPacketFields& fields) override;
};

using IncBaseLifeConfigCmdPacket = IncBaseAmountConfigCmdPacket<108>;
using IncBaseManaConfigCmdPacket = IncBaseAmountConfigCmdPacket<110>;

class CreateProjectileConfigCmdPacket : public ConfigCmdPacket
{
public:
    CreateProjectileConfigCmdPacket();
    uint32_t skillNumber = 0;
    uint32_t projectileId = 0;
    uint32_t weaponId = 0;
    WorldCoords origin;
    SmartObjectIdNullable target{this};
    WorldVec3 point;
    uint16_t seed = 0;
    int32_t hitIteration = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// A received spawn pairs its places and ids up to the shorter list.
class SpawnObjectConfigCmdPacket : public ConfigCmdPacket
{
public:
    SpawnObjectConfigCmdPacket();
    uint32_t skillNumber = 0;
    WorldCoords origin;
    uint32_t targetId = 0;
    std::vector<WorldCoords> spawnCoords;
    std::vector<uint32_t> spawnIds;
    uint16_t seed = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class SkillStateUpdateConfigCmdPacket : public ConfigCmdPacket
{
public:
    SkillStateUpdateConfigCmdPacket();
    uint32_t skillNumber = 0;
    SkillState state;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class SkillActiveStateUpdateConfigCmdPacket : public ConfigCmdPacket
{
public:
    SkillActiveStateUpdateConfigCmdPacket();
    uint32_t skillNumber = 0;
    SkillActiveState state;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class RemoveInventoryItemConfigCmdPacket : public HeldItemConfigCmdPacket
{
public:
    RemoveInventoryItemConfigCmdPacket();
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// The item travels whole, so that a receiver without it makes it.
class AddInventoryItemConfigCmdPacket : public ConfigCmdPacket
{
public:
    AddInventoryItemConfigCmdPacket();
    ItemReplicaInfo item;
    // Uses the receiver's item of that id, else makes one; null without an item.
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class CreateArtifactConfigCmdPacket : public ConfigCmdPacket
{
public:
    CreateArtifactConfigCmdPacket();
    uint32_t artifactId = 0;
    std::string artifactName;
    std::string bonusName;
    uint16_t seed = 0;
    uint32_t formulaId = 0;
    uint32_t reagentIds[3] = {0, 0, 0};
    uint32_t cost = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class EnchanterRecoveryConfigCmdPacket : public HeldItemConfigCmdPacket
{
public:
    EnchanterRecoveryConfigCmdPacket();
    uint32_t recoveredId = 0;
    // Travels as a u32; any value but 0 is true.
    uint32_t recoverRelic = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// The packets of commands for objects placed in the world (fixed items,
// strategic movement points), which only the machine that owns the rules
// issues.
class WorldObjectConfigCmdPacket : public ConfigCmdPacket
{
public:
    bool IsParentKind(const Object& parent) const override = 0;

protected:
    explicit WorldObjectConfigCmdPacket(PACKET_TYPE type) : ConfigCmdPacket(type) {}
};

class FixedItemStateChangeConfigCmdPacket : public WorldObjectConfigCmdPacket
{
public:
    FixedItemStateChangeConfigCmdPacket();
    // A FixedItem_State value.
    uint32_t state = 0;
    SmartObjectIdNullable target{this};
    bool doSound = false;
    // The rebuilt command always plays its sound.
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;
    bool IsParentKind(const Object& parent) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// A fixed item's bonus (125) or skill (126) for the targets.
template <int Type>
class FixedItemTargetsConfigCmdPacket : public WorldObjectConfigCmdPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(Type);
    FixedItemTargetsConfigCmdPacket() : WorldObjectConfigCmdPacket(kType) {}
    SmartObjectId primary{this};
    SmartObjectIdList targets{this};
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override
    {
        claims.parentKind = ConfigCmdParentKind::WorldObject;
        claims.issuer = ConfigCmdIssuer::RulesOwner;
    }
    bool IsParentKind(const Object& parent) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

using FixedItemTargetConfigCmdPacket = FixedItemTargetsConfigCmdPacket<125>;
using FixedItemSkillTargetConfigCmdPacket = FixedItemTargetsConfigCmdPacket<126>;

class StrategicMovementTargetConfigCmdPacket : public WorldObjectConfigCmdPacket
{
public:
    StrategicMovementTargetConfigCmdPacket();
    SmartObjectIdList targets{this};
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;
    bool IsParentKind(const Object& parent) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class PlaySoundConfigCmdPacket : public ConfigCmdPacket
{
public:
    PlaySoundConfigCmdPacket();
    uint32_t soundIndex = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class RequestAllyAttackConfigCmdPacket : public ConfigCmdPacket
{
public:
    RequestAllyAttackConfigCmdPacket();
    SmartObjectId requester{this};
    uint32_t targetId = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class RequestAllyMoveConfigCmdPacket : public ConfigCmdPacket
{
public:
    RequestAllyMoveConfigCmdPacket();
    SmartObjectId requester{this};
    WorldVec3 point;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class ShowCharacterConfigCmdPacket : public ConfigCmdPacket
{
public:
    ShowCharacterConfigCmdPacket();
    bool visible = false;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class StartStopDamageEffectConfigCmdPacket : public ConfigCmdPacket
{
public:
    StartStopDamageEffectConfigCmdPacket();
    bool start = false;
    int32_t effectType = 0;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class ActivateSkillConfigCmdPacket : public ConfigCmdPacket
{
public:
    ActivateSkillConfigCmdPacket();
    uint32_t skillIndex = 0;
    SmartObjectId target{this};
    WorldVec3 point;
    std::string callbackPoint;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class QuestMoveCompletedConfigCmdPacket : public ConfigCmdPacket
{
public:
    QuestMoveCompletedConfigCmdPacket();
    std::string tag;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// The tag comes before the parent in this one class.
class QuestAnimationCompletedConfigCmdPacket : public ConfigCmdPacket
{
public:
    QuestAnimationCompletedConfigCmdPacket();
    std::string tag;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void AllFields(ActionPacketFields& fields) override;
};

class SetCausesAngerConfigCmdPacket : public ConfigCmdPacket
{
public:
    SetCausesAngerConfigCmdPacket();
    bool causesAnger = false;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

class SetInvincibleConfigCmdPacket : public ConfigCmdPacket
{
public:
    SetInvincibleConfigCmdPacket();
    bool invincible = false;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// The team travels as its 12 bytes in memory: major, minor, the initialised
// flag and three zero bytes.
class SetTeamConfigCmdPacket : public ConfigCmdPacket
{
public:
    SetTeamConfigCmdPacket();
    Team team;
    ActorConfigCommand* BuildCommand() const override;
    void GetPeerClaims(ConfigCmdPeerClaims& claims) const override;

protected:
    void Fields(ActionPacketFields& fields) override;
};

// A new, empty packet of a configuration-command type this family carries
// (94 to 127, 137 to 148); null for any other type.
ConfigCmdPacket* CreateConfigCmdPacket(PACKET_TYPE type);

} // namespace GAME

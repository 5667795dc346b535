#pragma once

// The wire bytes of the game's command, action, player and message packets,
// spelt field by field from their documented layouts with a byte builder of
// our own (never through the packet classes or the engine's buffers): what a
// packet class writes and reads is compared against these.
//
// Every writer returns a whole packet: the 16-byte header (size, type, host 0,
// sequence 0, authentication 0) and the payload. Record names travel as
// string-table indices, which the caller passes as numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Support/LittleEndianBytes.h"

namespace GAME::GamePacketBytes {

using Bytes = std::vector<uint8_t>;

constexpr int kNoRegion = -1;

// A position: the index of its region in the world and the position relative
// to the region (kNoRegion: none).
struct Spot
{
    int region = kNoRegion;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Coordinates: an origin and a rotation, row by row.
struct Place
{
    Spot origin;
    std::array<float, 9> rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// ---- Wire forms ----

// The compact position: the flags word (region index, byte or short form),
// then the coordinates in the form it names.
void PutSpot(LittleEndianBytes& out, const Spot& spot);
// The position's form, then the rotation as nine bytes of 1/127 when every
// entry lies within [-1, 1] (flag 0x8000), else as nine floats.
void PutPlace(LittleEndianBytes& out, const Place& place);
// An object reference that carries no replication data: the id and the byte 0.
void PutRef(LittleEndianBytes& out, uint32_t id);
// A u32 count, then each id as a reference.
void PutRefList(LittleEndianBytes& out, const std::vector<uint32_t>& ids);
// A u32 count, then the values.
void PutU32List(LittleEndianBytes& out, const std::vector<uint32_t>& values);

// The 16-byte header in front of a payload.
Bytes Packet(int type, const Bytes& payload);

// ---- Character actions (75 to 92) ----

// The optional block an action carries in front of its fields.
struct PreMove
{
    Spot location;
    uint32_t targetId = 0;
    uint32_t skillNumber = 0;
    float speed = 0.0f;
};
using MaybePreMove = std::optional<PreMove>;

Bytes IdleAction(const MaybePreMove& pre, uint32_t actor, const Spot& position);
Bytes LongIdleAction(const MaybePreMove& pre, uint32_t actor, const Spot& position);
Bytes MoveTo(const MaybePreMove& pre, uint32_t actor, uint32_t targetId, const Spot& start, const Spot& destination,
             uint32_t skillNumber, float speed, uint8_t animationType);
Bytes Walk(const MaybePreMove& pre, uint32_t actor, uint32_t targetId, const Spot& start, const Spot& destination);
Bytes PickUpItem(const MaybePreMove& pre, uint32_t actor, uint32_t itemId, const Spot& position);
Bytes UseItem(const MaybePreMove& pre, uint32_t actor, uint32_t itemId, const Spot& position);
Bytes Attack(const MaybePreMove& pre, uint32_t actor, uint32_t defenderId, const Spot& location, uint32_t skillNumber,
             uint16_t seed, const Spot& position);
// 82 to 85: the actor alone, never a pre-move block.
Bytes Reaction(int type, uint32_t actor);
Bytes Die(const MaybePreMove& pre, uint32_t actor, const std::vector<uint32_t>& deathHandlerIds);
// 87, 88, 90: the actor and one target id.
Bytes TargetAction(int type, const MaybePreMove& pre, uint32_t actor, uint32_t targetId);
Bytes PlayAnimation(const MaybePreMove& pre, uint32_t actor, int32_t animationType,
                    const std::array<uint8_t, 16>& name, float speedModifier, bool loop, uint32_t iteration);
Bytes SpawnAction(const MaybePreMove& pre, uint32_t actor);
Bytes Respawn(const MaybePreMove& pre, uint32_t actor, const Place& coords);

// ---- Configuration commands (94 to 127, 137 to 148) ----

// The commands that carry their parent alone (102 to 107, 109, 111 to 115, 145).
Bytes ParentOnly(int type, uint32_t parent);
// The parent and one u32 (95, 96, 120, 137).
Bytes ParentAndU32(int type, uint32_t parent, uint32_t value);
// The parent and one i32 (108, 110).
Bytes ParentAndI32(int type, uint32_t parent, int32_t value);
// The parent and one flag (140, 146, 147).
Bytes ParentAndFlag(int type, uint32_t parent, bool value);

Bytes AttachItem(uint32_t parent, uint32_t itemId, int32_t equipLocation);
Bytes UseItemCommand(uint32_t parent, uint32_t itemId, bool destroy);
Bytes UseRelic(uint32_t parent, uint32_t relicId, uint32_t itemId);
Bytes PickupItem(uint32_t parent, uint32_t itemId);

struct SkillBuff
{
    uint32_t parent = 0;
    uint32_t skillId = 0;
    uint32_t level = 0;
    uint32_t modifierLevel1 = 0;
    uint32_t modifierLevel2 = 0;
    uint32_t skillName = 0; // string indices
    uint32_t modifierName1 = 0;
    uint32_t modifierName2 = 0;
    int32_t timeToLive = 0;
    uint32_t casterId = 0;
};
Bytes CreateRemoveSkillBuff(const SkillBuff& buff);

struct SkillTargetResult
{
    uint32_t parent = 0;
    uint32_t skillNumber = 0;
    uint16_t seed = 0;
    uint32_t weaponId = 0;
    bool useWeapon = false;
    Place origin;
    int32_t hitIteration = 0;
    std::vector<uint32_t> targets;
};
// The flag byte first; the hit iteration's low byte only when it is not 0; no
// target, one reference, or the list, as the target count says.
Bytes SkillTargetResultCommand(const SkillTargetResult& result);

struct Projectile
{
    uint32_t parent = 0;
    uint32_t skillNumber = 0;
    uint32_t projectileId = 0;
    uint32_t weaponId = 0;
    Place origin;
    uint32_t targetId = 0;
    Spot point;
    uint16_t seed = 0;
    int32_t hitIteration = 0;
};
Bytes CreateProjectile(const Projectile& projectile);

struct SpawnObjects
{
    uint32_t parent = 0;
    uint32_t skillNumber = 0;
    Place origin;
    uint32_t targetId = 0;
    std::vector<Place> spawnCoords;
    std::vector<uint32_t> spawnIds;
    uint16_t seed = 0;
};
Bytes SpawnObject(const SpawnObjects& spawn);

// The level and the enabled byte, padded to eight bytes with zeros.
Bytes SkillStateUpdate(uint32_t parent, uint32_t skillNumber, int32_t level, bool enabled);
Bytes SkillActiveStateUpdate(uint32_t parent, uint32_t skillNumber, int32_t subLevel, bool active, bool transition);

// An item's identity in its packet form: the names that are present, as
// string indices in the order base, prefix, suffix, relic, relic bonus.
struct ItemReplica
{
    uint32_t objectId = 0;
    std::array<std::optional<uint32_t>, 5> names;
    uint16_t seed = 0;
    uint32_t var1 = 0;
};
void PutItemReplica(LittleEndianBytes& out, const ItemReplica& item);
Bytes AddInventoryItem(uint32_t parent, const ItemReplica& item);

struct Artifact
{
    uint32_t parent = 0;
    uint32_t artifactId = 0;
    uint32_t artifactName = 0; // string indices
    uint32_t bonusName = 0;
    uint16_t seed = 0;
    uint32_t formulaId = 0;
    std::array<uint32_t, 3> reagentIds = {0, 0, 0};
    uint32_t cost = 0;
};
Bytes CreateArtifact(const Artifact& artifact);
Bytes EnchanterRecovery(uint32_t parent, uint32_t itemId, uint32_t recoveredId, uint32_t recoverRelic);
Bytes FixedItemStateChange(uint32_t parent, uint32_t state, uint32_t targetId, bool doSound);
// 125, 126: the parent, the primary target, the list.
Bytes FixedItemTargets(int type, uint32_t parent, uint32_t primary, const std::vector<uint32_t>& targets);
Bytes StrategicMovementTarget(uint32_t parent, const std::vector<uint32_t>& targets);
Bytes RequestAllyAttack(uint32_t parent, uint32_t requester, uint32_t targetId);
Bytes RequestAllyMove(uint32_t parent, uint32_t requester, const Spot& point);
Bytes StartStopDamageEffect(uint32_t parent, bool start, int32_t effectType);
Bytes ActivateSkill(uint32_t parent, uint32_t skillIndex, uint32_t targetId, const Spot& point,
                    const std::string& callbackPoint);
Bytes QuestMoveCompleted(uint32_t parent, const std::string& tag);
// The tag before the parent.
Bytes QuestAnimationCompleted(uint32_t parent, const std::string& tag);
// Major, minor, the initialised byte, three zero bytes.
Bytes SetTeam(uint32_t parent, uint32_t major, uint32_t minor, bool initialised);

// ---- Player and world packets ----

Bytes FrustumUpdate(int32_t originatorHostId, const Spot& position);
Bytes PlayerPositionUpdate(const std::vector<uint32_t>& playerIds, const std::vector<Spot>& positions);
// The player's reference, for a player the sender does not hold (no replication data).
Bytes SpawnPlayer(uint32_t playerId);
Bytes ServerSpawnComplete();
// 35, 36.
Bytes EntityReport(int type, const std::vector<uint32_t>& entityIds);
Bytes WarpEntity(const Spot& point);
Bytes StartTeleport(uint32_t playerId, float x, float y, float z);
Bytes NRLoaderState(uint32_t playerId, int32_t state);
Bytes StartServerRespawn(uint32_t playerId, const Spot& location);
Bytes UpdatePosition(int32_t originatorHostId, uint32_t entityId, const Place& coords);

// ---- Player lists and game messages ----

struct Heartbeat
{
    uint32_t playerId = 0;
    float life = 0.0f;
    float maxLife = 0.0f;
    float mana = 0.0f;
    float maxMana = 0.0f;
    int32_t level = 0;
    int32_t partyId = 0;
    Spot position;
    std::string cinematicTag;
    std::string classTag;
    std::vector<uint32_t> statusSkills; // string indices
};

struct BasicInfo
{
    Heartbeat heartbeat;
    std::u16string name;
    std::string texture;
    std::vector<std::pair<uint32_t, int32_t>> attachedItems; // base name index, attach location
    int32_t flagIndex = 0;
    bool isMale = false;
};

struct PetBonus
{
    uint32_t record = 0; // string index
    uint32_t level = 0;
    uint32_t ownerId = 0;
};

struct BonusValues
{
    float lifePoints = 0.0f;
    float lifePercent = 0.0f;
    float manaPoints = 0.0f;
    float manaPercent = 0.0f;
    uint32_t goldPoints = 0;
    uint32_t skillPoints = 0;
    uint32_t attributePoints = 0;
    uint32_t experiencePoints = 0;
    uint32_t sourceId = 0;
    uint32_t recipientId = 0;
};

Bytes QuestMessage(uint32_t sender, uint32_t receiver, const std::vector<uint32_t>& data, bool conditionSet);
Bytes AllPlayersHeartbeat(const std::vector<Heartbeat>& players);
// Party before level, unlike the record.
Bytes SinglePlayerHeartbeat(const Heartbeat& player);
Bytes AllPlayersBasicInfo(const std::vector<BasicInfo>& players);
Bytes SinglePlayerBasicInfo(const BasicInfo& player);
Bytes WorldInit(float timeOfDay, const std::vector<PetBonus>& bonuses);
Bytes RemoteMessage(uint32_t receiver, uint32_t optionalInsert, bool asBubble, const std::string& textTag);
Bytes RemoteWMessage(uint32_t receiver, bool asBubble, const std::u16string& text);
Bytes PartyRequestResponse(uint32_t recipient, bool accepted, uint32_t sender);
// 129, 130.
Bytes PartyPlayer(int type, uint32_t playerId, int32_t party);
Bytes GiveGold(uint32_t playerId, int32_t amount);
// The recipient last.
Bytes BonusToClient(const BonusValues& bonus);
// No recipient; the position and the active player after the source.
Bytes BonusToServer(const BonusValues& bonus, const Spot& position, uint32_t activePlayerId);

// The class number a tag "tagCClass<n>" travels as (1 to 99), or 0 when it travels as text.
int CompactClassNumber(const std::string& classTag);

} // namespace GAME::GamePacketBytes

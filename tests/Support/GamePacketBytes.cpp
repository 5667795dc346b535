/*
 * Turns plain values into complete packets, one function per packet or per group of packets with
 * the same layout. A function fills a little-endian builder, often started by ActionStart or
 * CommandStart, adds positions, references and lists through the Put helpers, and hands the
 * payload to Packet, which puts the header in front. Nothing is kept between calls, and the order
 * of the writes is the layout itself, so swapping two statements changes the packet. Several
 * layouts choose a shorter form by value and announce it in a flags field, which therefore has to
 * be worked out before the data it describes.
 */
#include "Support/GamePacketBytes.h"

#include <cmath>
#include <cstdlib>

namespace GAME::GamePacketBytes {

namespace {

// Fills the low twelve bits, so an index can be OR-ed with the form bits below without touching
// them. The largest region index that can be sent is 4094.
constexpr uint16_t kNoRegionIndex = 0x0FFF;
constexpr uint16_t kByteForm = 0x2000;
constexpr uint16_t kShortForm = 0x4000;
constexpr uint16_t kByteRotation = 0x8000;

// The comparison is strict and uses absolute values: below 128 the whole part stays within -127 to
// 127 and fits a signed byte. A NaN fails it, which leads to the float form.
bool AllBelow(const Spot& spot, float limit)
{
    return std::fabs(spot.x) < limit && std::fabs(spot.y) < limit && std::fabs(spot.z) < limit;
}

// The flags word of a position and the coordinates it sends (none for no region).
uint16_t SpotFlags(const Spot& spot, Spot& sent)
{
    // Without a region the coordinates are zeroed, so they pass the first limit and the word
    // becomes 0x2FFF. A region that is neither kNoRegion nor in 0 to 4094 also gets index 0x0FFF,
    // but its coordinates are still sent.
    sent = spot;
    uint16_t index = kNoRegionIndex;
    if (spot.region == kNoRegion)
        sent.x = sent.y = sent.z = 0.0f;
    else if (spot.region >= 0 && spot.region < kNoRegionIndex)
        index = static_cast<uint16_t>(spot.region);
    // The smallest form is tried first, and one coordinate over the limit moves all three to the
    // next: six bytes in all here, nine in the short form, twelve as floats.
    if (AllBelow(sent, 128.0f))
        return index | kByteForm;
    if (AllBelow(sent, 32768.0f))
        return index | kShortForm;
    // Neither form bit set means plain floats.
    return index;
}

// Reads the form from the flags word rather than testing the values again, so the widths written
// match the word already sent. The region index and the rotation bit have no effect here.
void PutCoordinates(LittleEndianBytes& out, uint16_t flags, const Spot& sent)
{
    for (float c : {sent.x, sent.y, sent.z}) {
        if ((flags & kByteForm) != 0) {
            // Truncation goes toward zero, so the whole part and the fraction carry the same sign.
            // -1.5 is sent as -1 and -64, and 5.75 as 5 and 96.
            const int whole = static_cast<int>(std::trunc(c));
            out.I8(static_cast<int8_t>(whole)).I8(static_cast<int8_t>(std::trunc((c - whole) * 128.0f)));
        } else if ((flags & kShortForm) != 0) {
            // The same split with a wider whole part; the fraction still counts in 1/128 steps, so
            // 300.25 is sent as 300 and 32.
            const int whole = static_cast<int>(std::trunc(c));
            out.I16(static_cast<int16_t>(whole)).I8(static_cast<int8_t>(std::trunc((c - whole) * 128.0f)));
        } else {
            out.F32(c);
        }
    }
}

// A payload builder seeded with the pre-move block of an action.
LittleEndianBytes ActionStart(const MaybePreMove& pre, uint32_t actor)
{
    // The presence byte is written even without a block, so the shortest start is six bytes: that
    // byte and the actor's reference. The actor follows the block, and the block's skill number
    // takes four bytes where the actions' own take two.
    LittleEndianBytes out;
    out.Bool(pre.has_value());
    if (pre) {
        PutSpot(out, pre->location);
        out.U32(pre->targetId).U32(pre->skillNumber).F32(pre->speed);
    }
    PutRef(out, actor);
    return out;
}

// Returned by value, so a command made of simple fields can chain straight onto it. A command that
// needs one of the Put functions has to name the builder first, because they take it by non-const
// reference.
LittleEndianBytes CommandStart(uint32_t parent)
{
    LittleEndianBytes out;
    PutRef(out, parent);
    return out;
}

// The fields every player-list entry and single player record starts with.
void PutVitals(LittleEndianBytes& out, const Heartbeat& beat)
{
    // The level is left out because the list entries and the single records place and size it
    // differently.
    out.U32(beat.playerId).F32(beat.life).F32(beat.maxLife).F32(beat.mana).F32(beat.maxMana).I32(beat.partyId);
}

// The flag byte (with the caller's bits), level, class tag, position and the
// status skills of a list entry.
void PutCompactMiddle(LittleEndianBytes& out, const Heartbeat& beat, uint8_t flags)
{
    // A level from 0 to 255 takes one byte and sets bit 2; a negative or larger one takes four
    // bytes and leaves the bit clear.
    const bool byteLevel = beat.level >= 0 && beat.level < 256;
    const int classNumber = CompactClassNumber(beat.classTag);
    // Both choices have to be in the flags before the byte goes out, since they decide how the
    // next two fields are read. A male player at level 30 with class number 5 gives 1 + 2 + 4 = 7.
    flags |= (byteLevel ? 2 : 0) | (classNumber != 0 ? 4 : 0);
    out.U8(flags);
    if (byteLevel)
        out.U8(static_cast<uint8_t>(beat.level));
    else
        out.I32(beat.level);
    if (classNumber != 0)
        out.U8(static_cast<uint8_t>(classNumber));
    else
        out.Counted(beat.classTag);
    PutSpot(out, beat.position);
    // The count is a single byte here, unlike the u32 of the single records, so at most 255 skills
    // keep count and entries in agreement.
    out.U8(static_cast<uint8_t>(beat.statusSkills.size()));
    for (uint32_t skill : beat.statusSkills)
        out.U32(skill);
}

// The part both bonus packets share. The recipient is not written here, because only BonusToClient
// sends it.
void PutBonusValues(LittleEndianBytes& out, const BonusValues& bonus)
{
    out.F32(bonus.lifePoints).F32(bonus.lifePercent).F32(bonus.manaPoints).F32(bonus.manaPercent);
    out.U32(bonus.goldPoints).U32(bonus.skillPoints).U32(bonus.attributePoints).U32(bonus.experiencePoints);
    out.U32(bonus.sourceId);
}

} // namespace

// ---- Wire forms ----

void PutSpot(LittleEndianBytes& out, const Spot& spot)
{
    // Region 3 at (1.5, -2.25, 0) gives the word 0x2003, then the bytes 1, 64, -2, -32, 0, 0.
    Spot sent;
    const uint16_t flags = SpotFlags(spot, sent);
    out.U16(flags);
    PutCoordinates(out, flags, sent);
}

void PutPlace(LittleEndianBytes& out, const Place& place)
{
    Spot sent;
    uint16_t flags = SpotFlags(place.origin, sent);
    // One entry outside the range, or a NaN, sends the whole matrix as floats: 36 bytes instead of
    // nine.
    bool unit = true;
    for (float entry : place.rotation)
        unit = unit && std::fabs(entry) <= 1.0f;
    // The bit must be added before the word is written, although the rotation comes after the
    // coordinates.
    if (unit)
        flags |= kByteRotation;
    out.U16(flags);
    PutCoordinates(out, flags, sent);
    for (float entry : place.rotation) {
        // Truncated, not rounded: 1 becomes 127, 0.5 becomes 63 and -1 becomes -127.
        if (unit)
            out.I8(static_cast<int8_t>(std::trunc(entry * 127.0f)));
        else
            out.F32(entry);
    }
}

void PutRef(LittleEndianBytes& out, uint32_t id)
{
    out.U32(id).U8(0);
}

// Each entry takes five bytes, so a list of two ids is 14 bytes long. PutU32List would make it 12,
// which is why the two are not interchangeable.
void PutRefList(LittleEndianBytes& out, const std::vector<uint32_t>& ids)
{
    out.U32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids)
        PutRef(out, id);
}

void PutU32List(LittleEndianBytes& out, const std::vector<uint32_t>& values)
{
    out.U32(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values)
        out.U32(value);
}

Bytes Packet(int type, const Bytes& payload)
{
    LittleEndianBytes out;
    // The size counts the header too: a payload of five bytes gives 21, an empty one 16. As the
    // field has 16 bits, it holds the true size for payloads of up to 65519 bytes. These four
    // bytes and the twelve zeros after them make up the header.
    out.U16(static_cast<uint16_t>(16 + payload.size())).U8(static_cast<uint8_t>(type)).U8(0);
    out.Zeros(12).Append(payload);
    return out.Get();
}

// ---- Character actions ----

Bytes IdleAction(const MaybePreMove& pre, uint32_t actor, const Spot& position)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    PutSpot(out, position);
    return Packet(75, out.Get());
}

Bytes LongIdleAction(const MaybePreMove& pre, uint32_t actor, const Spot& position)
{
    // Same payload as IdleAction; only the type number differs.
    LittleEndianBytes out = ActionStart(pre, actor);
    PutSpot(out, position);
    return Packet(76, out.Get());
}

Bytes MoveTo(const MaybePreMove& pre, uint32_t actor, uint32_t targetId, const Spot& start, const Spot& destination,
             uint32_t skillNumber, float speed, uint8_t animationType)
{
    // Begins with the same fields as Walk, then adds the skill, speed and animation type.
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(targetId);
    PutSpot(out, start);
    PutSpot(out, destination);
    // Only the low 16 bits of the skill number travel, here and in the other packets that cast it.
    out.U16(static_cast<uint16_t>(skillNumber)).F32(speed).U8(animationType);
    return Packet(77, out.Get());
}

Bytes Walk(const MaybePreMove& pre, uint32_t actor, uint32_t targetId, const Spot& start, const Spot& destination)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(targetId);
    PutSpot(out, start);
    PutSpot(out, destination);
    return Packet(78, out.Get());
}

Bytes PickUpItem(const MaybePreMove& pre, uint32_t actor, uint32_t itemId, const Spot& position)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(itemId);
    PutSpot(out, position);
    return Packet(79, out.Get());
}

Bytes UseItem(const MaybePreMove& pre, uint32_t actor, uint32_t itemId, const Spot& position)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(itemId);
    PutSpot(out, position);
    return Packet(80, out.Get());
}

Bytes Attack(const MaybePreMove& pre, uint32_t actor, uint32_t defenderId, const Spot& location, uint32_t skillNumber,
             uint16_t seed, const Spot& position)
{
    // Two positions are sent, with the skill number and seed between them; exchanging the
    // arguments would still give a well-formed packet.
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(defenderId);
    PutSpot(out, location);
    out.U16(static_cast<uint16_t>(skillNumber)).U16(seed);
    PutSpot(out, position);
    return Packet(81, out.Get());
}

Bytes Reaction(int type, uint32_t actor)
{
    // Passing no block still writes its presence byte as 0, so the payload is six bytes and the
    // packet 22.
    return Packet(type, ActionStart(std::nullopt, actor).Get());
}

Bytes Die(const MaybePreMove& pre, uint32_t actor, const std::vector<uint32_t>& deathHandlerIds)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    // The handlers go as bare ids, without the extra byte a reference has.
    PutU32List(out, deathHandlerIds);
    return Packet(86, out.Get());
}

Bytes TargetAction(int type, const MaybePreMove& pre, uint32_t actor, uint32_t targetId)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    out.U32(targetId);
    return Packet(type, out.Get());
}

Bytes PlayAnimation(const MaybePreMove& pre, uint32_t actor, int32_t animationType,
                    const std::array<uint8_t, 16>& name, float speedModifier, bool loop, uint32_t iteration)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    out.I32(animationType);
    // The sixteen name bytes are copied as they are, with no count in front, because their number
    // is fixed.
    out.Append(Bytes(name.begin(), name.end()));
    out.F32(speedModifier).Bool(loop).U32(iteration);
    return Packet(89, out.Get());
}

Bytes SpawnAction(const MaybePreMove& pre, uint32_t actor)
{
    return Packet(91, ActionStart(pre, actor).Get());
}

Bytes Respawn(const MaybePreMove& pre, uint32_t actor, const Place& coords)
{
    LittleEndianBytes out = ActionStart(pre, actor);
    // Sends a rotation as well, where the other actions send positions only.
    PutPlace(out, coords);
    return Packet(92, out.Get());
}

// ---- Configuration commands ----

Bytes ParentOnly(int type, uint32_t parent)
{
    return Packet(type, CommandStart(parent).Get());
}

Bytes ParentAndU32(int type, uint32_t parent, uint32_t value)
{
    return Packet(type, CommandStart(parent).U32(value).Get());
}

Bytes ParentAndI32(int type, uint32_t parent, int32_t value)
{
    return Packet(type, CommandStart(parent).I32(value).Get());
}

Bytes ParentAndFlag(int type, uint32_t parent, bool value)
{
    return Packet(type, CommandStart(parent).Bool(value).Get());
}

Bytes AttachItem(uint32_t parent, uint32_t itemId, int32_t equipLocation)
{
    // The item goes as a bare id; PickupItem below sends its item as a reference, one byte longer.
    return Packet(94, CommandStart(parent).U32(itemId).I32(equipLocation).Get());
}

Bytes UseItemCommand(uint32_t parent, uint32_t itemId, bool destroy)
{
    return Packet(97, CommandStart(parent).U32(itemId).Bool(destroy).Get());
}

Bytes UseRelic(uint32_t parent, uint32_t relicId, uint32_t itemId)
{
    return Packet(98, CommandStart(parent).U32(relicId).U32(itemId).Get());
}

Bytes PickupItem(uint32_t parent, uint32_t itemId)
{
    LittleEndianBytes out = CommandStart(parent);
    PutRef(out, itemId);
    return Packet(99, out.Get());
}

Bytes CreateRemoveSkillBuff(const SkillBuff& buff)
{
    LittleEndianBytes out = CommandStart(buff.parent);
    // Every field is sent at full width, with no flags and nothing left out when it is zero.
    out.U32(buff.skillId).U32(buff.level).U32(buff.modifierLevel1).U32(buff.modifierLevel2);
    out.U32(buff.skillName).U32(buff.modifierName1).U32(buff.modifierName2);
    out.I32(buff.timeToLive).U32(buff.casterId);
    return Packet(100, out.Get());
}

Bytes SkillTargetResultCommand(const SkillTargetResult& result)
{
    // Bits 4 and 8 exclude each other, and both stay clear without targets. A weapon hit with
    // iteration 3 on two targets gives 1 + 2 + 8 = 11.
    uint8_t flags = (result.useWeapon ? 1 : 0) | (result.hitIteration != 0 ? 2 : 0);
    if (result.targets.size() > 1)
        flags |= 8;
    else if (result.targets.size() == 1)
        flags |= 4;
    // Starts from an empty builder because the flags byte goes before the parent, which
    // CommandStart would write first.
    LittleEndianBytes out;
    out.U8(flags);
    PutRef(out, result.parent);
    out.U16(static_cast<uint16_t>(result.skillNumber)).U16(result.seed).U32(result.weaponId);
    PutPlace(out, result.origin);
    // The test looks at the whole value but only the low byte is sent, so an iteration of 256 sets
    // the flag and writes 0. It must match the test that set the flag.
    if (result.hitIteration != 0)
        out.U8(static_cast<uint8_t>(result.hitIteration & 0xff));
    // The same conditions as for the flags: a list has a count, a single reference has none, and
    // no targets write nothing.
    if (result.targets.size() > 1)
        PutRefList(out, result.targets);
    else if (result.targets.size() == 1)
        PutRef(out, result.targets[0]);
    return Packet(101, out.Get());
}

Bytes CreateProjectile(const Projectile& projectile)
{
    LittleEndianBytes out = CommandStart(projectile.parent);
    out.U16(static_cast<uint16_t>(projectile.skillNumber)).U32(projectile.projectileId).U32(projectile.weaponId);
    PutPlace(out, projectile.origin);
    // The target is a reference here and a bare id in SpawnObject. The hit iteration is sent in
    // full, even when it is 0.
    PutRef(out, projectile.targetId);
    PutSpot(out, projectile.point);
    out.U16(projectile.seed).I32(projectile.hitIteration);
    return Packet(116, out.Get());
}

Bytes SpawnObject(const SpawnObjects& spawn)
{
    LittleEndianBytes out = CommandStart(spawn.parent);
    out.U16(static_cast<uint16_t>(spawn.skillNumber));
    PutPlace(out, spawn.origin);
    out.U32(spawn.targetId);
    // Places and ids each have their own count, so the two lists may differ in length.
    out.U32(static_cast<uint32_t>(spawn.spawnCoords.size()));
    for (const Place& place : spawn.spawnCoords)
        PutPlace(out, place);
    PutU32List(out, spawn.spawnIds);
    out.U16(spawn.seed);
    return Packet(117, out.Get());
}

Bytes SkillStateUpdate(uint32_t parent, uint32_t skillNumber, int32_t level, bool enabled)
{
    LittleEndianBytes out = CommandStart(parent);
    out.U16(static_cast<uint16_t>(skillNumber)).I32(level).Bool(enabled).Zeros(3);
    return Packet(118, out.Get());
}

Bytes SkillActiveStateUpdate(uint32_t parent, uint32_t skillNumber, int32_t subLevel, bool active, bool transition)
{
    LittleEndianBytes out = CommandStart(parent);
    // Two flags and two zero bytes fill the four bytes that SkillStateUpdate fills with one flag
    // and three zeros.
    out.U16(static_cast<uint16_t>(skillNumber)).I32(subLevel).Bool(active).Bool(transition).Zeros(2);
    return Packet(119, out.Get());
}

void PutItemReplica(LittleEndianBytes& out, const ItemReplica& item)
{
    uint8_t flags = 0;
    // Bit i stands for names[i]. With names 0 and 3 present and a seed that is not 0, the flags
    // are 1 + 8 + 0x20 = 0x29. A present name with index 0 still counts as present.
    for (int i = 0; i < 5; ++i)
        if (item.names[i].has_value())
            flags |= static_cast<uint8_t>(1u << i);
    if (item.seed != 0)
        flags |= 0x20;
    if (item.var1 != 0)
        flags |= 0x40;
    out.U32(item.objectId).U8(flags);
    // Must run in the same order as the bits, since the names carry no marker of their own.
    for (const std::optional<uint32_t>& name : item.names)
        if (name)
            out.U32(*name);
    // A zero seed or var1 is left out entirely rather than sent as 0, so these tests have to agree
    // with those that set bits 0x20 and 0x40.
    if (item.seed != 0)
        out.U16(item.seed);
    if (item.var1 != 0)
        out.U32(item.var1);
}

Bytes AddInventoryItem(uint32_t parent, const ItemReplica& item)
{
    LittleEndianBytes out = CommandStart(parent);
    PutItemReplica(out, item);
    return Packet(121, out.Get());
}

Bytes CreateArtifact(const Artifact& artifact)
{
    LittleEndianBytes out = CommandStart(artifact.parent);
    out.U32(artifact.artifactId).U32(artifact.artifactName).U32(artifact.bonusName).U16(artifact.seed);
    out.U32(artifact.formulaId);
    // Always three ids without a count, unused ones as 0 by default.
    for (uint32_t reagent : artifact.reagentIds)
        out.U32(reagent);
    out.U32(artifact.cost);
    return Packet(122, out.Get());
}

Bytes EnchanterRecovery(uint32_t parent, uint32_t itemId, uint32_t recoveredId, uint32_t recoverRelic)
{
    return Packet(123, CommandStart(parent).U32(itemId).U32(recoveredId).U32(recoverRelic).Get());
}

Bytes FixedItemStateChange(uint32_t parent, uint32_t state, uint32_t targetId, bool doSound)
{
    LittleEndianBytes out = CommandStart(parent);
    out.U32(state);
    PutRef(out, targetId);
    out.Bool(doSound);
    return Packet(124, out.Get());
}

Bytes FixedItemTargets(int type, uint32_t parent, uint32_t primary, const std::vector<uint32_t>& targets)
{
    LittleEndianBytes out = CommandStart(parent);
    // The primary target is written even when its id is 0, and it is not included in the list's
    // count.
    PutRef(out, primary);
    PutRefList(out, targets);
    return Packet(type, out.Get());
}

Bytes StrategicMovementTarget(uint32_t parent, const std::vector<uint32_t>& targets)
{
    LittleEndianBytes out = CommandStart(parent);
    PutRefList(out, targets);
    return Packet(127, out.Get());
}

Bytes RequestAllyAttack(uint32_t parent, uint32_t requester, uint32_t targetId)
{
    LittleEndianBytes out = CommandStart(parent);
    // The requester is a reference, but the target after it is a bare id.
    PutRef(out, requester);
    out.U32(targetId);
    return Packet(138, out.Get());
}

Bytes RequestAllyMove(uint32_t parent, uint32_t requester, const Spot& point)
{
    LittleEndianBytes out = CommandStart(parent);
    PutRef(out, requester);
    PutSpot(out, point);
    return Packet(139, out.Get());
}

Bytes StartStopDamageEffect(uint32_t parent, bool start, int32_t effectType)
{
    return Packet(141, CommandStart(parent).Bool(start).I32(effectType).Get());
}

Bytes ActivateSkill(uint32_t parent, uint32_t skillIndex, uint32_t targetId, const Spot& point,
                    const std::string& callbackPoint)
{
    LittleEndianBytes out = CommandStart(parent);
    out.U16(static_cast<uint16_t>(skillIndex));
    PutRef(out, targetId);
    PutSpot(out, point);
    out.Counted(callbackPoint);
    return Packet(142, out.Get());
}

Bytes QuestMoveCompleted(uint32_t parent, const std::string& tag)
{
    return Packet(143, CommandStart(parent).Counted(tag).Get());
}

Bytes QuestAnimationCompleted(uint32_t parent, const std::string& tag)
{
    // CommandStart cannot be used because the tag comes first; QuestMoveCompleted sends the same
    // two fields the other way round.
    LittleEndianBytes out;
    out.Counted(tag);
    PutRef(out, parent);
    return Packet(144, out.Get());
}

Bytes SetTeam(uint32_t parent, uint32_t major, uint32_t minor, bool initialised)
{
    return Packet(148, CommandStart(parent).U32(major).U32(minor).Bool(initialised).Zeros(3).Get());
}

// ---- Player and world packets ----

Bytes FrustumUpdate(int32_t originatorHostId, const Spot& position)
{
    // The packets in this section have no parent in front; each starts directly with its own
    // fields.
    LittleEndianBytes out;
    out.I32(originatorHostId);
    PutSpot(out, position);
    return Packet(20, out.Get());
}

Bytes PlayerPositionUpdate(const std::vector<uint32_t>& playerIds, const std::vector<Spot>& positions)
{
    LittleEndianBytes out;
    PutU32List(out, playerIds);
    // The positions have a count of their own, so ids and positions need not match in number, and
    // a position takes a varying number of bytes.
    out.U32(static_cast<uint32_t>(positions.size()));
    for (const Spot& spot : positions)
        PutSpot(out, spot);
    return Packet(28, out.Get());
}

Bytes SpawnPlayer(uint32_t playerId)
{
    LittleEndianBytes out;
    PutRef(out, playerId);
    return Packet(30, out.Get());
}

Bytes ServerSpawnComplete()
{
    // With no payload the packet is the header alone, 16 bytes.
    return Packet(34, {});
}

Bytes EntityReport(int type, const std::vector<uint32_t>& entityIds)
{
    LittleEndianBytes out;
    PutU32List(out, entityIds);
    return Packet(type, out.Get());
}

Bytes WarpEntity(const Spot& point)
{
    LittleEndianBytes out;
    PutSpot(out, point);
    return Packet(37, out.Get());
}

Bytes StartTeleport(uint32_t playerId, float x, float y, float z)
{
    LittleEndianBytes out;
    // Three plain floats, with neither a flags word nor a region, unlike the positions built by
    // PutSpot.
    out.U32(playerId).F32(x).F32(y).F32(z);
    return Packet(51, out.Get());
}

Bytes NRLoaderState(uint32_t playerId, int32_t state)
{
    LittleEndianBytes out;
    out.U32(playerId).I32(state);
    return Packet(52, out.Get());
}

Bytes StartServerRespawn(uint32_t playerId, const Spot& location)
{
    LittleEndianBytes out;
    out.U32(playerId);
    PutSpot(out, location);
    return Packet(53, out.Get());
}

Bytes UpdatePosition(int32_t originatorHostId, uint32_t entityId, const Place& coords)
{
    LittleEndianBytes out;
    // The entity is a bare id, without the zero byte of a reference.
    out.I32(originatorHostId).U32(entityId);
    PutPlace(out, coords);
    return Packet(128, out.Get());
}

// ---- Player lists and game messages ----

int CompactClassNumber(const std::string& classTag)
{
    static const std::string stem = "tagCClass";
    // A tag shorter than the stem also compares unequal, so the empty tag returns 0.
    if (classTag.compare(0, stem.size(), stem) != 0)
        return 0;
    size_t at = stem.size();
    bool negative = false;
    if (at < classTag.size() && (classTag[at] == '+' || classTag[at] == '-'))
        negative = classTag[at++] == '-';
    long number = 0;
    // Stops at the first character that is not a digit, so text after the number is ignored. The
    // limit of 1000 prevents overflow: "tagCClass12345" stops at 1234, which is already out of
    // range, while leading zeros do no harm.
    for (; at < classTag.size() && classTag[at] >= '0' && classTag[at] <= '9' && number < 1000; ++at)
        number = number * 10 + (classTag[at] - '0');
    if (negative)
        number = -number;
    // No digits, zero, a negative number or anything above 99 all end as 0, which makes
    // PutCompactMiddle send the tag as text.
    return number >= 1 && number <= 99 ? static_cast<int>(number) : 0;
}

Bytes QuestMessage(uint32_t sender, uint32_t receiver, const std::vector<uint32_t>& data, bool conditionSet)
{
    LittleEndianBytes out;
    out.U32(sender).U32(receiver);
    PutU32List(out, data);
    out.Bool(conditionSet);
    return Packet(17, out.Get());
}

Bytes AllPlayersHeartbeat(const std::vector<Heartbeat>& players)
{
    LittleEndianBytes out;
    // The player count is one byte, so a list can describe at most 255 players.
    out.U8(static_cast<uint8_t>(players.size()));
    for (const Heartbeat& beat : players) {
        PutVitals(out, beat);
        out.Counted(beat.cinematicTag);
        // No bits of the caller's own here; AllPlayersBasicInfo uses bit 1 for the sex.
        PutCompactMiddle(out, beat, 0);
    }
    return Packet(21, out.Get());
}

Bytes SinglePlayerHeartbeat(const Heartbeat& beat)
{
    LittleEndianBytes out;
    PutVitals(out, beat);
    // The single record has no compact forms: the level takes four bytes whatever its value, and
    // the class tag is sent as text even when it has a class number.
    out.I32(beat.level).Counted(beat.cinematicTag).Counted(beat.classTag);
    PutSpot(out, beat.position);
    PutU32List(out, beat.statusSkills);
    return Packet(22, out.Get());
}

Bytes AllPlayersBasicInfo(const std::vector<BasicInfo>& players)
{
    LittleEndianBytes out;
    out.U8(static_cast<uint8_t>(players.size()));
    for (const BasicInfo& player : players) {
        PutVitals(out, player.heartbeat);
        out.CountedWide(player.name);
        PutCompactMiddle(out, player.heartbeat, player.isMale ? 1 : 0);
        // The cinematic tag comes near the end of the entry here, but before the compact part in
        // AllPlayersHeartbeat.
        out.Counted(player.texture).I32(player.flagIndex).Counted(player.heartbeat.cinematicTag);
        out.U8(static_cast<uint8_t>(player.attachedItems.size()));
        for (const auto& [name, location] : player.attachedItems)
            out.U32(name).I32(location);
    }
    return Packet(23, out.Get());
}

Bytes SinglePlayerBasicInfo(const BasicInfo& player)
{
    const Heartbeat& beat = player.heartbeat;
    LittleEndianBytes out;
    PutVitals(out, beat);
    // The sex has a byte of its own here, as this record has no flags byte. The texture, flag
    // index and attached items are not sent.
    out.CountedWide(player.name).Bool(player.isMale).I32(beat.level).Counted(beat.classTag);
    PutSpot(out, beat.position);
    out.Counted(beat.cinematicTag);
    PutU32List(out, beat.statusSkills);
    return Packet(24, out.Get());
}

Bytes WorldInit(float timeOfDay, const std::vector<PetBonus>& bonuses)
{
    LittleEndianBytes out;
    out.F32(timeOfDay).U32(static_cast<uint32_t>(bonuses.size()));
    for (const PetBonus& bonus : bonuses)
        out.U32(bonus.record).U32(bonus.level).U32(bonus.ownerId);
    return Packet(25, out.Get());
}

Bytes RemoteMessage(uint32_t receiver, uint32_t optionalInsert, bool asBubble, const std::string& textTag)
{
    LittleEndianBytes out;
    out.U32(receiver).U32(optionalInsert).Bool(asBubble).Counted(textTag);
    return Packet(26, out.Get());
}

Bytes RemoteWMessage(uint32_t receiver, bool asBubble, const std::u16string& text)
{
    LittleEndianBytes out;
    // Carries the text itself in wide characters, where RemoteMessage sends a tag and an insert.
    out.U32(receiver).Bool(asBubble).CountedWide(text);
    return Packet(27, out.Get());
}

Bytes PartyRequestResponse(uint32_t recipient, bool accepted, uint32_t sender)
{
    LittleEndianBytes out;
    out.U32(recipient).Bool(accepted).U32(sender);
    return Packet(29, out.Get());
}

Bytes PartyPlayer(int type, uint32_t playerId, int32_t party)
{
    LittleEndianBytes out;
    out.U32(playerId).I32(party);
    return Packet(type, out.Get());
}

Bytes GiveGold(uint32_t playerId, int32_t amount)
{
    LittleEndianBytes out;
    out.U32(playerId).I32(amount);
    return Packet(134, out.Get());
}

Bytes BonusToClient(const BonusValues& bonus)
{
    LittleEndianBytes out;
    PutBonusValues(out, bonus);
    // Goes after the shared values; BonusToServer puts a position and the active player in this
    // place.
    out.U32(bonus.recipientId);
    return Packet(135, out.Get());
}

Bytes BonusToServer(const BonusValues& bonus, const Spot& position, uint32_t activePlayerId)
{
    LittleEndianBytes out;
    PutBonusValues(out, bonus);
    PutSpot(out, position);
    out.U32(activePlayerId);
    return Packet(136, out.Get());
}

} // namespace GAME::GamePacketBytes

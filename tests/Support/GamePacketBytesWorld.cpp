/*
 * Builds the expected bytes of messages by appending values one by one to a
 * WorldPacketByteBuilder. The part functions (position, coords with rotation, full and compact
 * item) return bare payload bytes, and the message functions splice these in with Append before
 * Packet closes the message with its type number and host. Record names pass through the caller's
 * NameIndex and go out as 32-bit numbers. No state is kept between calls, so the order of the
 * appends alone sets the layout.
 */
#include "Support/GamePacketBytesWorld.h"

#include "Support/WorldPacketByteBuilder.h"

namespace GAME {
namespace WorldPacketBytes {

namespace {

// Both flags lie above the twelve region bits kept by the 0x0FFF mask, so they can be ORed in
// without changing the region.
constexpr uint16_t kWorldBytesByteForm = 0x2000;
constexpr uint16_t kWorldBytesRotationForm = 0x8000;

// The cast truncates toward zero, so both bytes carry the sign of the coordinate: -2.5 gives -2
// and then -0.5 * 128 = -64, where rounding down would give -3 and 64. A remainder finer than
// 1/128 is cut off too: 0.01 * 128 = 1.28 becomes 1. The whole part must fit a signed byte.
void WorldBytesCoordinate(WorldPacketByteBuilder& out, float c)
{
    const int whole = static_cast<int>(c);
    out.I8(static_cast<int8_t>(whole));
    out.I8(static_cast<int8_t>(static_cast<int>((c - static_cast<float>(whole)) * 128.0f)));
}

void WorldBytesPositionBody(WorldPacketByteBuilder& out, const Position& position, uint16_t extraFlags)
{
    // Region 5 with the rotation flag gives 0x0005 | 0x2000 | 0x8000 = 0xA005; without it, 0x2005.
    // Region bits above the low twelve are dropped, so they cannot pass for flags.
    out.U16(static_cast<uint16_t>((position.region & 0x0FFF) | kWorldBytesByteForm | extraFlags));
    WorldBytesCoordinate(out, position.x);
    WorldBytesCoordinate(out, position.y);
    WorldBytesCoordinate(out, position.z);
}

} // namespace

Bytes PositionBytes(const Position& position)
{
    WorldPacketByteBuilder out;
    WorldBytesPositionBody(out, position, 0);
    return out.Payload();
}

Bytes UnturnedCoordsBytes(const Position& position)
{
    WorldPacketByteBuilder out;
    WorldBytesPositionBody(out, position, kWorldBytesRotationForm);
    // The identity matrix row by row: 127, 0, 0, 0, 127, 0, 0, 0, 127. The position body above has
    // already set the flag that announces these nine bytes, so the two must change together.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.I8(row == column ? 127 : 0);
    return out.Payload();
}

Bytes FullItemBytes(const NameIndex& names, const Item& item)
{
    WorldPacketByteBuilder out;
    out.U32(item.objectId);
    // An empty name is looked up like the others and keeps its slot, so names must have an answer
    // for the empty string and the form takes 4 + 20 + 8 = 32 bytes whatever the item holds.
    for (const std::string* name :
         {&item.baseName, &item.prefixName, &item.suffixName, &item.relicName, &item.relicBonus})
        out.U32(names(*name));
    out.U32(item.seed).U32(item.var1);
    return out.Payload();
}

// The flags byte is worked out first and then alone decides what is written. With a base name, a
// relic name, seed 0x12345678 and a zero var1 it is 0x01 | 0x08 | 0x20 = 0x29, followed by the two
// name indexes and 0x5678. With withBaseName false the same item gives 0x28 and one index.
Bytes CompactItemBytes(const NameIndex& names, const Item& item, bool withBaseName)
{
    const std::string* parts[] = {&item.baseName, &item.prefixName, &item.suffixName, &item.relicName,
                                  &item.relicBonus};
    uint8_t flags = 0;
    // Bit i stands for parts[i], so the order of the array fixes both the bits and the order on
    // the wire. Starting at 1 leaves bit 0 clear, and the write loop below then skips the base
    // name by itself.
    for (int i = withBaseName ? 0 : 1; i < 5; ++i)
        if (!parts[i]->empty())
            flags |= static_cast<uint8_t>(1u << i);
    if (item.seed != 0)
        flags |= 0x20;
    if (item.var1 != 0)
        flags |= 0x40;
    WorldPacketByteBuilder out;
    out.U32(item.objectId).U8(flags);
    for (int i = 0; i < 5; ++i)
        if ((flags & (1u << i)) != 0)
            out.U32(names(*parts[i]));
    if ((flags & 0x20) != 0)
        out.U16(static_cast<uint16_t>(item.seed & 0xFFFF));
    if ((flags & 0x40) != 0)
        out.U32(item.var1);
    return out.Payload();
}

Bytes CreateItem(const NameIndex& names, uint32_t characterId, const Position& at, const Item& item, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(characterId).Append(UnturnedCoordsBytes(at)).Append(FullItemBytes(names, item));
    return out.Packet(32, host);
}

Bytes CreateEntity(const NameIndex& names, const Position& at, const std::string& record, uint32_t objectId,
                   uint8_t host)
{
    WorldPacketByteBuilder out;
    out.Append(UnturnedCoordsBytes(at)).U32(names(record)).U32(objectId);
    return out.Packet(33, host);
}

Bytes ExperienceNotification(uint32_t type, uint32_t experience, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(type).U32(experience);
    return out.Packet(38, host);
}

Bytes InspectHelper(const NameIndex& names, const Inspection& answer, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(answer.playerId)
        .U32(answer.requesterId)
        .CountedWide(answer.greatestMonsterName)
        .U32(answer.greatestMonsterLevel)
        .F32(answer.numberKilled)
        .F32(answer.greatestDamageInflicted)
        .F32(answer.numberDeaths)
        .U32(answer.playDays)
        .U32(answer.playHours)
        .U32(answer.playMinutes)
        .Bool(answer.equipAlternate);
    // No count is written before the items, so all twelve must go out, in array order. One left at
    // its defaults still takes five bytes: a zero id and a zero flags byte.
    for (const Item& item : answer.items)
        out.Append(CompactItemBytes(names, item, true));
    return out.Packet(39, host);
}

Bytes InspectRequest(uint32_t requestId, uint32_t requesterId, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(requestId).U32(requesterId);
    return out.Packet(40, host);
}

Bytes TradeStep(uint8_t type, uint32_t sender, uint32_t receiver, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(sender).U32(receiver);
    return out.Packet(type, host);
}

Bytes TradeSetGold(uint32_t sender, uint32_t receiver, uint32_t gold, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(sender).U32(receiver).U32(gold);
    return out.Packet(43, host);
}

Bytes TradeAddItem(const NameIndex& names, uint32_t sender, uint32_t receiver, float x, float y, const Item& item,
                   uint8_t host)
{
    WorldPacketByteBuilder out;
    // The base name index goes out on its own ahead of the item, and false keeps the compact form
    // from sending it a second time.
    out.U32(sender).U32(receiver).F32(x).F32(y).U32(names(item.baseName)).Append(CompactItemBytes(names, item, false));
    return out.Packet(44, host);
}

Bytes TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(sender).U32(receiver).U32(itemId);
    return out.Packet(45, host);
}

Bytes TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(sender).U32(receiver).U32(revisions);
    return out.Packet(46, host);
}

Bytes CreateItemTeleport(const Position& at, uint32_t owner, uint32_t objectId, const std::string& sectorTag,
                         uint8_t host)
{
    WorldPacketByteBuilder out;
    out.Append(UnturnedCoordsBytes(at)).U32(owner).U32(objectId).Counted(sectorTag);
    return out.Packet(47, host);
}

Bytes OneId(uint8_t type, uint32_t id, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(id);
    return out.Packet(type, host);
}

Bytes CreateGravestone(const Position& at, uint32_t owner, uint32_t objectId, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.Append(UnturnedCoordsBytes(at)).U32(owner).U32(objectId);
    return out.Packet(49, host);
}

Bytes MarketUpdateRequest(uint32_t marketId, uint8_t host)
{
    return OneId(54, marketId, host);
}

Bytes MarketItemRequest(uint8_t type, uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                        uint32_t buyerId, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(marketId).U32(level).U32(seed).U32(itemIndex).U32(buyerId);
    return out.Packet(type, host);
}

Bytes MarketStatusUpdate(uint32_t marketId, uint32_t itemIndex, int32_t status, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(marketId).U32(itemIndex).I32(status);
    return out.Packet(57, host);
}

Bytes MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId, int32_t status, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(marketId).U32(itemIndex).U32(buyerId).I32(status);
    return out.Packet(58, host);
}

Bytes MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(marketId).U32(itemIndex).U32(buyerId);
    return out.Packet(59, host);
}

Bytes MarketUpdate(const NameIndex& names, uint32_t marketId, const std::string& marketName, uint32_t level,
                   uint32_t seed, const std::vector<uint32_t>& soldIndexes, uint8_t host)
{
    WorldPacketByteBuilder out;
    // The count must come before the indexes, since it is what tells a reader where the list ends:
    // sold indexes 4 and 9 give 2, 4, 9, and an empty list gives a lone 0.
    out.U32(marketId).U32(names(marketName)).U32(level).U32(seed).U32(static_cast<uint32_t>(soldIndexes.size()));
    for (uint32_t index : soldIndexes)
        out.U32(index);
    return out.Packet(60, host);
}

Bytes IdAndFlag(uint8_t type, uint32_t id, bool flag, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(id).Bool(flag);
    return out.Packet(type, host);
}

Bytes QuestCommandMove(const std::string& idTag, uint32_t characterId, uint32_t targetId, const Position& target,
                       bool allowInterruptions, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.Counted(idTag).U32(characterId).U32(targetId).Append(PositionBytes(target)).Bool(allowInterruptions);
    return out.Packet(63, host);
}

// Same layout as the move command but without the leading tag, so the payload starts at the
// character id.
Bytes QuestCommandWalk(uint32_t characterId, uint32_t targetId, const Position& target, bool allowInterruptions,
                       uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(characterId).U32(targetId).Append(PositionBytes(target)).Bool(allowInterruptions);
    return out.Packet(64, host);
}

Bytes QuestCommandPlayAnimation(const std::string& idTag, uint32_t characterId, uint32_t animation, bool looping,
                                bool allowInterruptions, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.Counted(idTag).U32(characterId).U32(animation).Bool(looping).Bool(allowInterruptions);
    return out.Packet(65, host);
}

Bytes QuestCommandUseSkill(const NameIndex& names, uint32_t characterId, uint32_t targetId, uint32_t locationId,
                           const std::string& skill, bool allowInterruptions, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(characterId).U32(targetId).U32(locationId).U32(names(skill)).Bool(allowInterruptions);
    return out.Packet(66, host);
}

Bytes MonsterUseController(uint32_t objectId, uint8_t controllerType, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(objectId).U8(controllerType);
    return out.Packet(70, host);
}

Bytes GameBalanceUpdate(int32_t level, uint8_t host)
{
    WorldPacketByteBuilder out;
    out.I32(level);
    return out.Packet(71, host);
}

// The type picks only the header; the payload has the same layout for each type passed in.
Bytes PetBonus(uint8_t type, const NameIndex& names, uint32_t owner, const std::string& bonus, uint32_t level,
               uint8_t host)
{
    WorldPacketByteBuilder out;
    out.U32(owner).U32(names(bonus)).U32(level);
    return out.Packet(type, host);
}

} // namespace WorldPacketBytes
} // namespace GAME

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GAME {

// The expected wire bytes of the trade, market, world-object, quest-command and inspect
// messages, written from their layouts value by value (WorldPacketByteBuilder), never through
// the packet classes. Record names travel as string-table indexes: the caller says which
// index a (normalised) name has.
namespace WorldPacketBytes {

using Bytes = std::vector<uint8_t>;
using NameIndex = std::function<uint32_t(const std::string&)>;

// A region-relative position in the byte form: each coordinate below 128 in size, best a
// multiple of 1/128 so that it reads back exactly.
struct Position
{
    uint16_t region = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// An item's identity; empty names and zero numbers are left out of the compact form.
struct Item
{
    uint32_t objectId = 0;
    std::string baseName;
    std::string prefixName;
    std::string suffixName;
    std::string relicName;
    std::string relicBonus;
    uint32_t seed = 0;
    uint32_t var1 = 0;
};

// The answer to an inspection, items in wire order (left hand, right hand, the alternate
// set's left and right hand, head, upper body, lower body, neck, two fingers, forearm,
// artifact).
struct Inspection
{
    uint32_t playerId = 0;
    uint32_t requesterId = 0;
    std::u16string greatestMonsterName;
    uint32_t greatestMonsterLevel = 0;
    float numberKilled = 0.0f;
    float greatestDamageInflicted = 0.0f;
    float numberDeaths = 0.0f;
    uint32_t playDays = 0;
    uint32_t playHours = 0;
    uint32_t playMinutes = 0;
    bool equipAlternate = false;
    Item items[12];
};

// ---- The parts ----

// The flags word (region, byte form) and three pairs of whole and 1/128 parts.
Bytes PositionBytes(const Position& position);
// The position with the rotation flag, then an unturned rotation as nine bytes of 1/127.
Bytes UnturnedCoordsBytes(const Position& position);
// Id, the five names, seed, second value: each four bytes.
Bytes FullItemBytes(const NameIndex& names, const Item& item);
// Id, a flags byte, the names present, the seed in 16 bits, the second value; without the
// base name when withBaseName is false.
Bytes CompactItemBytes(const NameIndex& names, const Item& item, bool withBaseName);

// ---- Whole packets (header included; host id in the header) ----

Bytes CreateItem(const NameIndex& names, uint32_t characterId, const Position& at, const Item& item, uint8_t host = 0);
Bytes CreateEntity(const NameIndex& names, const Position& at, const std::string& record, uint32_t objectId,
                   uint8_t host = 0);
Bytes ExperienceNotification(uint32_t type, uint32_t experience, uint8_t host = 0);
Bytes InspectHelper(const NameIndex& names, const Inspection& answer, uint8_t host = 0);
Bytes InspectRequest(uint32_t requestId, uint32_t requesterId, uint8_t host = 0);
// 41, 42: sender and receiver alone.
Bytes TradeStep(uint8_t type, uint32_t sender, uint32_t receiver, uint8_t host = 0);
Bytes TradeSetGold(uint32_t sender, uint32_t receiver, uint32_t gold, uint8_t host = 0);
Bytes TradeAddItem(const NameIndex& names, uint32_t sender, uint32_t receiver, float x, float y, const Item& item,
                   uint8_t host = 0);
Bytes TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId, uint8_t host = 0);
Bytes TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions, uint8_t host = 0);
Bytes CreateItemTeleport(const Position& at, uint32_t owner, uint32_t objectId, const std::string& sectorTag,
                         uint8_t host = 0);
// 48, 50, 61: one id.
Bytes OneId(uint8_t type, uint32_t id, uint8_t host = 0);
Bytes CreateGravestone(const Position& at, uint32_t owner, uint32_t objectId, uint8_t host = 0);
Bytes MarketUpdateRequest(uint32_t marketId, uint8_t host = 0);
// 55, 56.
Bytes MarketItemRequest(uint8_t type, uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                        uint32_t buyerId, uint8_t host = 0);
Bytes MarketStatusUpdate(uint32_t marketId, uint32_t itemIndex, int32_t status, uint8_t host = 0);
Bytes MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId, int32_t status, uint8_t host = 0);
Bytes MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId, uint8_t host = 0);
Bytes MarketUpdate(const NameIndex& names, uint32_t marketId, const std::string& marketName, uint32_t level,
                   uint32_t seed, const std::vector<uint32_t>& soldIndexes, uint8_t host = 0);
// 62, 67, 68, 69: an id and a flag.
Bytes IdAndFlag(uint8_t type, uint32_t id, bool flag, uint8_t host = 0);
Bytes QuestCommandMove(const std::string& idTag, uint32_t characterId, uint32_t targetId, const Position& target,
                       bool allowInterruptions, uint8_t host = 0);
Bytes QuestCommandWalk(uint32_t characterId, uint32_t targetId, const Position& target, bool allowInterruptions,
                       uint8_t host = 0);
Bytes QuestCommandPlayAnimation(const std::string& idTag, uint32_t characterId, uint32_t animation, bool looping,
                                bool allowInterruptions, uint8_t host = 0);
Bytes QuestCommandUseSkill(const NameIndex& names, uint32_t characterId, uint32_t targetId, uint32_t locationId,
                           const std::string& skill, bool allowInterruptions, uint8_t host = 0);
Bytes MonsterUseController(uint32_t objectId, uint8_t controllerType, uint8_t host = 0);
Bytes GameBalanceUpdate(int32_t level, uint8_t host = 0);
// 72, 73.
Bytes PetBonus(uint8_t type, const NameIndex& names, uint32_t owner, const std::string& bonus, uint32_t level,
               uint8_t host = 0);

} // namespace WorldPacketBytes

} // namespace GAME

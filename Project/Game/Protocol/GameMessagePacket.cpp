/*
 * Records the values of a message as a list of closures and replays them into an out buffer when
 * the packet is prepared. Fill empties the list and appends each argument; composite values break
 * down into Append calls for their parts, so call order is the byte layout. Each closure holds its
 * own copy, so the caller's values may be gone by the time PrepareOutBuffer runs.
 */
#include "Game/Protocol/GameMessagePacket.h"

#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

unsigned GameMessagePacket::PrepareOutBuffer()
{
    // The writers are read but not cleared, so preparing the packet again writes the same values
    // until the next Fill.
    NetPacketOutBuffer out(this);
    for (const auto& writer : writers)
        writer(out);
    return out.Done();
}

void GameMessagePacket::Append(uint32_t value)
{
    writers.push_back([value](NetPacketOutBuffer& out) {
        const unsigned int word = value;
        out.Add(&word);
    });
}

void GameMessagePacket::Append(int32_t value)
{
    writers.push_back([value](NetPacketOutBuffer& out) {
        const int word = value;
        out.Add(&word);
    });
}

void GameMessagePacket::Append(uint8_t value)
{
    writers.push_back([value](NetPacketOutBuffer& out) {
        // The cast keeps all eight bits: 200 still goes out as the byte 0xC8.
        const char byte = static_cast<char>(value);
        out.Add(&byte);
    });
}

void GameMessagePacket::Append(bool value)
{
    writers.push_back([value](NetPacketOutBuffer& out) { out.Add(&value); });
}

void GameMessagePacket::Append(float value)
{
    writers.push_back([value](NetPacketOutBuffer& out) { out.Add(&value); });
}

void GameMessagePacket::Append(const std::string& text)
{
    // Copied from begin to end, not as a C string, so zero bytes inside the text are kept.
    writers.push_back([bytes = std::vector<uint8_t>(text.begin(), text.end())](NetPacketOutBuffer& out) {
        out.Add(&bytes);
    });
}

void GameMessagePacket::Append(const std::u16string& text)
{
    writers.push_back([text](NetPacketOutBuffer& out) { out.Add(text); });
}

void GameMessagePacket::Append(const Vec2& value)
{
    Append(value.x);
    Append(value.y);
}

void GameMessagePacket::Append(const WorldVec3& position)
{
    writers.push_back([position](NetPacketOutBuffer& out) { out.Add(&position); });
}

void GameMessagePacket::Append(const WorldCoords& coords)
{
    writers.push_back([coords](NetPacketOutBuffer& out) { out.Add(&coords); });
}

void GameMessagePacket::Append(const ItemReplicaInfo& item)
{
    Append(item.objectId);
    Append(item.baseName);
    Append(item.prefixName);
    Append(item.suffixName);
    Append(item.relicName);
    Append(item.relicBonus);
    Append(item.seed);
    Append(item.var1);
}

void GameMessagePacket::Append(const Bonus& bonus)
{
    // Only these four fields travel in this form; life, mana, skill and attribute values are left
    // out, unlike in BonusToClientPacket.
    Append(bonus.source);
    Append(bonus.recipient);
    Append(bonus.experiencePoints);
    Append(bonus.goldPoints);
}

void GameMessagePacket::Append(const PlayerNetHeartbeatInfo& beat)
{
    Append(beat.playerId);
    Append(beat.life);
    Append(beat.maxLife);
    Append(beat.mana);
    Append(beat.maxMana);
    Append(beat.level);
    Append(beat.partyId);
    Append(beat.position);
}

void GameMessagePacket::Append(const PlayerNetBasicInfo& player)
{
    Append(player.heartbeat);
    Append(player.name);
}

void GameMessagePacket::Append(const std::vector<uint32_t>& list)
{
    // The count goes first so that a reader knows where the list ends: {7, 9} becomes 2, 7, 9, and
    // an empty list is a lone 0. The cast picks the uint32_t overload, since a 64-bit size would
    // match several overloads equally well.
    Append(static_cast<uint32_t>(list.size()));
    for (uint32_t value : list)
        Append(value);
}

void GameMessagePacket::Append(const std::vector<PlayerNetHeartbeatInfo>& list)
{
    Append(static_cast<uint32_t>(list.size()));
    for (const PlayerNetHeartbeatInfo& beat : list)
        Append(beat);
}

void GameMessagePacket::Append(const std::vector<PlayerNetBasicInfo>& list)
{
    Append(static_cast<uint32_t>(list.size()));
    for (const PlayerNetBasicInfo& player : list)
        Append(player);
}

} // namespace GAME

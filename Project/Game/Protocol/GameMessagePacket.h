#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Protocol/PlayerNetInfo.h"

namespace GAME {

class NetPacketOutBuffer;

// A game message as its values in call order, under the type of its packet.
// The packet classes of the protocol give each message its own layout; until
// then the values travel in this plain form: numbers as four bytes, flags as
// one, narrow texts as counted bytes, wide texts, positions and placements in
// the out buffer's forms, lists as a count and their entries.
class GameMessagePacket : public NetPacket
{
public:
    explicit GameMessagePacket(PACKET_TYPE type) : NetPacket(type) {}

    template <class... Values>
    void Fill(const Values&... values)
    {
        writers.clear();
        (Append(values), ...);
    }

    unsigned PrepareOutBuffer() override;

private:
    void Append(uint32_t value);
    void Append(int32_t value);
    void Append(uint8_t value);
    void Append(bool value);
    void Append(float value);
    void Append(const std::string& text);
    void Append(const std::u16string& text);
    void Append(const Vec2& value);
    void Append(const WorldVec3& position);
    void Append(const WorldCoords& coords);
    void Append(const ItemReplicaInfo& item);
    void Append(const Bonus& bonus);
    void Append(const PlayerNetHeartbeatInfo& beat);
    void Append(const PlayerNetBasicInfo& player);
    void Append(const std::vector<uint32_t>& list);
    void Append(const std::vector<PlayerNetHeartbeatInfo>& list);
    void Append(const std::vector<PlayerNetBasicInfo>& list);

    std::vector<std::function<void(NetPacketOutBuffer&)>> writers;
};

} // namespace GAME

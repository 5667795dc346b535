#pragma once

#include <string>

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// The remote log's own packet: one 32-bit integer after the packet header.
class RemoteLogPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(150);

    explicit RemoteLogPacket(int value = 0);
    ~RemoteLogPacket() override;

    unsigned PrepareOutBuffer() override;
    // A packet too short to hold the value leaves the value as it was.
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    int GetValue() const { return value; }
    void SetValue(int newValue) { value = newValue; }

private:
    int value;
};

} // namespace GAME

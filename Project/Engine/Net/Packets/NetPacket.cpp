#include "Engine/Net/Packets/NetPacket.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

const uint8_t* NetPacketHeader::Serialize()
{
    BinaryWriter writer(wireImage.data(), kSize);
    writer.WriteUInt16(static_cast<uint16_t>(size));
    writer.WriteUInt8(static_cast<uint8_t>(type));
    uint8_t flags = static_cast<uint8_t>(hostId) & kHostIdMask;
    if (outOfBand)
        flags |= kOutOfBandFlag;
    writer.WriteUInt8(flags);
    writer.WriteUInt32(sequenceNumber);
    writer.WriteUInt32(authWord0);
    writer.WriteUInt32(authWord1);
    return wireImage.data();
}

void NetPacketHeader::Deserialize(const uint8_t* bytes)
{
    BinaryReader reader(bytes, kSize);
    size = reader.ReadUInt16();
    type = static_cast<PACKET_TYPE>(reader.ReadUInt8());
    const uint8_t flags = reader.ReadUInt8();
    hostId = flags & kHostIdMask;
    outOfBand = (flags & kOutOfBandFlag) != 0;
    sequenceNumber = reader.ReadUInt32();
    authWord0 = reader.ReadUInt32();
    authWord1 = reader.ReadUInt32();
}

NetPacket::NetPacket(PACKET_TYPE type)
{
    header.type = type;
}

NetPacket::~NetPacket() = default;

unsigned NetPacket::PrepareOutBuffer()
{
    return 0;
}

const char* NetPacket::GetOutBuffer() const
{
    return outBuffer.get();
}

unsigned NetPacket::GetOutBufferSize() const
{
    return outBufferSize;
}

void NetPacket::CopyInbound(const unsigned char*, int) {}

std::string NetPacket::GetPacketDescription(bool)
{
    return "Description Not Available";
}

bool NetPacket::CheckObjects(int)
{
    return true;
}

void NetPacket::FinishObjectProcessing() {}

char* NetPacket::CreateOutBuffer(unsigned size)
{
    outBuffer = std::make_unique<char[]>(size);
    outBufferSize = size;
    return outBuffer.get();
}

sockaddr_in SourceOf(const NetPacket& packet)
{
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr = packet.GetHeader().sourceAddress;
    source.sin_port = htons(packet.GetHeader().sourcePort);
    return source;
}

} // namespace GAME

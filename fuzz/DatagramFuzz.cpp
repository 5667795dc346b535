// Received datagrams: the first byte says whether the rest is the datagram as it came off the
// wire (a zlib stream) or the bytes it inflated to (compressed here first, so that the
// splitting sees any bytes at all). Every packet the socket hands out lies wholly inside the
// inflated bytes, carries the link's host, and the socket never hands out more than fit.
#include <zlib.h>

#include <arpa/inet.h>

#include <memory>
#include <vector>

#include "Engine/Net/Transport/UdpSocket.h"
#include "FuzzSupport.h"
#include "PacketFuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpPacketWorld();
    static Fuzz::EnginePacketCreator creator;
    static UdpSocket socket;
    socket.SetPacketCreator(&creator);
    socket.SetSenderHostID(4);

    Fuzz::Input input(data, size);
    const bool raw = (input.Byte() & 1) != 0;
    std::vector<char> datagram(input.Rest(), input.Rest() + input.RestSize());
    if (raw)
    {
        uLongf length = compressBound(datagram.size());
        std::vector<char> compressed(length);
        if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
                      reinterpret_cast<const Bytef*>(datagram.data()), datagram.size(), Z_BEST_SPEED) != Z_OK)
            return 0;
        compressed.resize(length);
        datagram.swap(compressed);
    }
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_port = htons(4242);
    const uint64_t before = socket.GetBytesRecvUncompressed();
    socket.AcceptDatagram(datagram.data(), static_cast<int>(datagram.size()), source);
    const uint64_t inflated = socket.GetBytesRecvUncompressed() - before;

    uint64_t handedOut = 0;
    while (NetPacket* packet = socket.GetPacket())
    {
        std::unique_ptr<NetPacket> owned(packet);
        const NetPacketHeader& header = packet->GetHeader();
        FUZZ_CHECK(header.size >= NetPacketHeader::kSize);
        FUZZ_CHECK(packet->GetReceiveBufferSize() == header.size);
        FUZZ_CHECK(packet->GetSenderHostID() == 4);
        FUZZ_CHECK(header.sourcePort == 4242);
        handedOut += header.size;
        packet->GetPacketDescription(false);
    }
    FUZZ_CHECK(handedOut <= inflated);
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(0xffffffffu);
    return 0;
}

/*
 * Fills connect requests with a chosen kind of key and sends raw bytes to loopback ports from
 * several sockets. A test fills a request, takes its bytes with RawBytes and passes them to
 * ForgerSockets::Send.
 */
#include "Support/ForgedPeer.h"

#include <arpa/inet.h>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/FixedKeyGroup.h"
#include "Support/LoopbackPorts.h"

namespace GAME {

void FillForgedRequest(ServerConnectRequestPacket& request, int32_t tag, ForgedKey key)
{
    request.SetHostID(0);
    request.clientAddress.s_addr = htonl(INADDR_LOOPBACK);
    request.clientPort = 40000;
    request.clientControlPort = 40001;
    request.clientTag = tag;
    request.addressResolverType = 0;
    request.version = Engine::GetVersion();
    // With no engine running, these fields keep the values the packet already had.
    if (gEngine != nullptr)
    {
        const GameInfo& info = gEngine->GetGameInfo();
        request.databaseChecksum = gEngine->GetDatabaseArchiveChecksum();
        info.GetModName(request.modName);
        info.GetLevelName(request.mapName);
        request.mapChecksum = CalculateFileChecksum(info.GetLocalMapPath());
        request.playerLevel = static_cast<int32_t>(info.GetPlayerLevel());
    }
    switch (key)
    {
    case ForgedKey::JunkGroup:
        // Read as a length-prefixed blob, the first length would be 0xA5A5A5A5, far beyond the 24
        // bytes present.
        request.keyParams.assign(24, 0xA5);
        request.key.assign(64, 0x5A);
        break;
    case ForgedKey::JunkKey:
        request.keyParams = FixedKeyGroup();
        // As long as the 64-byte prime but larger than it, since the prime starts with B3.
        request.key.assign(64, 0xFF);
        break;
    case ForgedKey::Valid:
    {
        std::unique_ptr<NetworkKeyExchange> pair = MakeFixedGroupKeyExchange();
        std::vector<unsigned char> params, publicKey;
        pair->GetParameters(params);
        pair->GetPublicKey(publicKey);
        request.keyParams.assign(params.begin(), params.end());
        request.key.assign(publicKey.begin(), publicKey.end());
        break;
    }
    }
}

std::vector<char> RawBytes(NetPacket& packet)
{
    // Must run before GetOutBuffer is read, as it writes the bytes and gives their size.
    const unsigned size = packet.PrepareOutBuffer();
    return std::vector<char>(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
}

ForgerSockets::ForgerSockets(size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto socket = std::make_unique<UdpSocket>();
        // Port 0 lets the system choose a free port. The first failure ends the loop, so GetCount
        // can be below the count asked for.
        if (!socket->Bind(0, htonl(INADDR_LOOPBACK)) || !socket->Accept(nullptr))
            break;
        ports.push_back(socket->GetLocalPort());
        sockets.push_back(std::move(socket));
    }
}

// Defined here, where UdpSocket is a complete type, as unique_ptr needs to delete it.
ForgerSockets::~ForgerSockets() = default;

void ForgerSockets::Send(size_t index, int port, const std::vector<char>& bytes)
{
    if (index >= sockets.size())
        return;
    sockets[index]->SetRemoteAddress(LoopbackAddress(port));
    sockets[index]->Send(bytes.data(), static_cast<int>(bytes.size()), 0, false);
}

int ForgerSockets::GetPort(size_t index) const
{
    return index < ports.size() ? ports[index] : -1;
}

} // namespace GAME

#pragma once

#include <netinet/in.h>

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"

namespace GAME {

class ClientAddressResolver;
class NetPacket;

// The hosting and joining roles reduced to what a connect handshake needs of them, on
// 127.0.0.1 at their own listening ports: each Pump reads the control socket and the links,
// hands what arrives to the handshakes in progress and updates them, the way the roles' frame
// update does. Packets that reach a role past its handshakes are kept for the test.
class HandshakeServer : public ServerConnectionManager
{
public:
    // Binds the control socket at the port; host 0 is the server's own link, as when hosting.
    explicit HandshakeServer(int listeningPort);

    in_addr GetLocalIP() override;
    bool SendPacketToHost(NetPacket& packet, int hostId) override;
    bool SendPacket(NetPacket& packet) override;
    void Pump();
    // A host whose link already exists (the internet path), in the control state.
    int AddNegotiatedHost(NetworkConnection* link, int tag);

    // Every packet a host's link delivered past the link-state filter: (host, type).
    std::vector<std::pair<int, PACKET_TYPE>> received;
    // Packets the control socket delivered are dropped unseen while this says so.
    std::function<bool(NetPacket&)> dropControlPacket;

private:
    void HandleRequest(NetPacket& packet);
};

class HandshakeClient : public ClientConnectionManager
{
public:
    explicit HandshakeClient(int listeningPort);

    in_addr GetLocalIP() override;
    // Binds the server link (once) and starts a handshake, in place of any earlier one, of the type with the server's listening
    // port (LAN and public) or over the server link with the tag (internet).
    void Connect(int serverPort, ADDRESS_RESOLVER_TYPE type, int tag = 0);
    bool SendPacketToServer(NetPacket& packet) override;
    bool DisconnectFromServer() override;
    void Pump();
    ClientAddressResolver* GetResolver();

    int disconnects = 0;
    std::vector<PACKET_TYPE> received;
    std::function<bool(NetPacket&)> dropControlPacket;
};

} // namespace GAME

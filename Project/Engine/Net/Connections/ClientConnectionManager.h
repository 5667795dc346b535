#pragma once

#include <netinet/in.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Matchmaking/NetworkServerBrowser.h"

namespace GAME {

class SBServer;

// The joining role. It looks for LAN servers with a query on its control
// socket and lists their announcements in its server browser, connects to a
// server on the LAN, straight to a public address or after a NAT negotiation
// through the matchmaking kit, runs the one client-side handshake, reads the
// server's packets and notices a lost server. Its only link is the server
// link; its host table stays empty.
class ClientConnectionManager : public ConnectionManager
{
public:
    // The text the player is shown when the server dropped this client for sending it more
    // packets than it takes.
    static constexpr const char* kFloodedOutTag = "tagNetworkFloodedOut";

    ClientConnectionManager();
    ~ClientConnectionManager() override;

    void Update(int elapsedMilliseconds) override;
    void HandlePacket(NetPacket* packet) override;
    bool Initialize() override;
    bool Shutdown() override;
    void ShutdownInternet() override;
    void ShutdownLAN() override;
    // Binds the server link and starts a handshake of the given type with the
    // server at (address, port in host order). False, with game event 56
    // ("NetworkProblem"), when no port or no handshake could be had.
    bool ConnectToLANServer(in_addr address, unsigned short port, ADDRESS_RESOLVER_TYPE type) override;
    // Joins a server of the internet list: on its private address when it
    // shares this machine's public address, straight to its public address
    // when it takes direct connections, else through a NAT negotiation.
    bool InitiateConnectToInternetHost(const char* address, unsigned short port, unsigned short queryPort,
                                       SBServer* server) override;
    // Takes over the socket of a completed NAT negotiation as the server link
    // and starts the internet handshake over it.
    bool ConnectToInternetHost(int socketHandle, const sockaddr_in* remote, int tag) override;
    bool ConnectToInternetHost(const char* address, unsigned short port) override;
    bool DisconnectFromServer() override;
    // To the server, stamped with the local host id; false while not
    // connected or without a host id.
    bool SendPacket(NetPacket& packet) override;
    bool SendPacketToServer(NetPacket& packet) override;
    // The id list is not used: everything a client sends goes to its server.
    bool SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& objectIds) override;
    void DumpHostTable() override;
    void DumpStats() override;
    void DumpStatsToString(std::string& out) override;

    // Sends a LAN query (nothing before the LAN service runs); always 0.
    virtual unsigned FindLANServer();
    // The handshake ended without a link: game event 56 with the reason,
    // aborted.
    virtual void ConnectionAttemptAborted(const std::string& reason);

    NetworkServerBrowser& GetServerBrowser() { return serverBrowser; }
    // How long a left server's link stays open for the goodbye to be acknowledged.
    static constexpr int kGoodbyeWaitMilliseconds = 2000;
    // The link of a server this client left, while it waits for its goodbye to be acknowledged.
    const NetworkConnection* GetLeavingLink() const { return leavingLink.get(); }
    NetworkAddressResolver* GetPendingResolver() const { return pendingResolver.get(); }

protected:
    bool StartInternet() override;
    // The joining side's handshake of the type.
    NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type) override;
    // Also lets the control socket send the LAN query as a broadcast.
    void InitializeControlSocket() override;

private:
    bool destroying = false;
    void HandleControlSocketPacket(NetPacket* packet);
    void DiscardPendingResolver();
    // Keeps the left link answering resend requests until the goodbye is acknowledged or the
    // wait is over; then it closes.
    void UpdateLeavingLink();
    void CloseLeavingLink();

    std::unique_ptr<NetworkConnection> leavingLink;
    uint32_t leavingGoodbye = 0;
    int leavingSince = 0;

    NetworkServerBrowser serverBrowser;
    std::unique_ptr<NetworkAddressResolver> pendingResolver;
};

} // namespace GAME

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class NetPacket;
class ServerConnectRequestPacket;
class UdpSocket;

// What a forger on the same network sends to a game: connect requests from many source ports,
// and packets of its own making.
enum class ForgedKey
{
    // Parameters that are no Diffie-Hellman group.
    JunkGroup,
    // The tests' fixed group, with a public key outside it.
    JunkKey,
    // A key pair on the tests' fixed group: the request can be accepted.
    Valid
};

// A connect request with the tag and the key of the kind; it passes the session's other checks
// (version, database, mod, map, level, no password) when an engine runs, and names
// 127.0.0.1 as its address.
void FillForgedRequest(ServerConnectRequestPacket& request, int32_t tag, ForgedKey key);

// The packet's bytes as its PrepareOutBuffer writes them (unsigned).
std::vector<char> RawBytes(NetPacket& packet);

// Datagram sockets on 127.0.0.1, each at a port of its own; what they send is framed and
// compressed as every datagram of the game.
class ForgerSockets
{
public:
    explicit ForgerSockets(size_t count);
    ~ForgerSockets();

    size_t GetCount() const { return sockets.size(); }
    // One datagram from socket `index` to 127.0.0.1 at the port.
    void Send(size_t index, int port, const std::vector<char>& bytes);
    int GetPort(size_t index) const;

private:
    std::vector<std::unique_ptr<UdpSocket>> sockets;
    std::vector<int> ports;
};

} // namespace GAME

#pragma once

#include <deque>
#include <memory>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/Socket.h"

namespace GAME {

class NetworkPacketCreatorBase;
class UdpSocket;

// Sees every datagram a socket is about to send and sends it, later, twice or never; for
// tests of the transport over a bad network. The program installs none.
class DatagramFilter
{
public:
    virtual ~DatagramFilter() = default;
    // Returns what the send returns for the caller (the length when it is taken).
    virtual int Filter(UdpSocket& socket, const char* datagram, int length, const sockaddr_in& to) = 0;
};

// A non-blocking, polled datagram socket. Sends of a frame are coalesced into datagrams of at
// most the send-queue limit (the MTU); every datagram is one zlib stream. A received datagram
// may hold several packets back to back, which GetPacket hands out one per call as packet
// objects made by the packet factory.
class UdpSocket : public Socket
{
public:
    static constexpr int kBufferBytes = 131072;

    UdpSocket();
    // Adopts an existing handle, which must be an IPv4 UDP socket (already bound); any other
    // leaves the socket without a handle.
    explicit UdpSocket(int handle);
    ~UdpSocket() override;

    bool CreateSocket() override;
    void Update() override;
    bool Accept(Socket* client) override;
    void Disconnect() override;
    void FlushSendQueue() override;

    // Handles one received datagram as it came off the wire: inflates it and queues the packets
    // it holds, stamped with the source and with this socket's sender host.
    void AcceptDatagram(const char* data, int length, const sockaddr_in& source);
    // Sends datagram bytes as they stand (the filter's way out); the result of sendto.
    int SendDatagram(const char* data, int length, const sockaddr_in& to);

    // The factory that makes received packets; null (the default) for the engine's.
    void SetPacketCreator(NetworkPacketCreatorBase* creator) { packetCreator = creator; }
    // The host every received packet is stamped as coming from (see NetPacketHeader).
    void SetSenderHostID(int hostId) { senderHostId = hostId; }
    int GetSenderHostID() const { return senderHostId; }
    void SetDatagramFilter(DatagramFilter* filter) { datagramFilter = filter; }
    // Gives every socket made from now on the filter the maker answers (null for none); for
    // test programs that run a whole session over a bad network. The maker keeps the filters.
    using FilterMaker = DatagramFilter* (*)(UdpSocket& socket);
    static void SetFilterMaker(FilterMaker maker);
    // A check of every datagram's destination, for the whole process: a refused datagram is
    // not sent and the send fails. The program installs none; the test programs allow the
    // loopback address alone, so that no test reaches another machine.
    using DestinationCheck = bool (*)(const sockaddr_in& to);
    static void SetDestinationCheck(DestinationCheck check);

    // The buffer sizes read back after configuring (Linux reports twice what was asked).
    int GetSendBufferSize() const { return sendBufferSize; }
    int GetReceiveBufferSize() const { return receiveBufferSize; }
    // The local port of the handle (getsockname), -1 without one.
    int GetLocalPort();
    size_t GetQueuedPacketCount() const { return packets.size(); }

    // Makes a packet of the type with the given factory, or the engine's when null.
    static NetPacket* CreatePacket(NetworkPacketCreatorBase* creator, PACKET_TYPE type);

protected:
    int InternalSend(const char* data, int length, int flags) override;
    NetPacket* GetPacketNonThreaded() override;

private:
    void Configure();
    void SplitDatagram(const uint8_t* bytes, uint32_t length, const sockaddr_in& source);
    void ClearPackets();

    std::unique_ptr<char[]> datagram;
    std::deque<std::unique_ptr<NetPacket>> packets;
    NetworkPacketCreatorBase* packetCreator = nullptr;
    DatagramFilter* datagramFilter = nullptr;
    int senderHostId = NetPacketHeader::kUnknownSender;
    int sendBufferSize = 0;
    int receiveBufferSize = 0;
};

} // namespace GAME

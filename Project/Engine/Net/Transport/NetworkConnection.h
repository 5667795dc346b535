#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Net/NetworkLinkStats.h"

namespace GAME {

class FragmentSet;
class HmacSha1;
class NetPacket;
struct NetPacketHeader;
class NetworkPacketCreatorBase;
class UdpSocket;

// One sent packet kept for resending: its bytes as sent, or the bytes of each of its fragments.
struct TransmitEntry
{
    std::vector<uint8_t> data;
    std::vector<std::vector<uint8_t>> fragments;
    uint32_t sequenceNumber = 0;
    // Control packets only.
    int timeSent = 0;
    uint32_t resendCount = 0;

    size_t GetByteCount() const;
};

// A packet that arrived ahead of a gap, and when the gap before it was first seen.
struct ReceiveEntry
{
    std::unique_ptr<NetPacket> packet;
    int gapTime = 0;
    // Kept apart from the time, so that a gap seen at machine time 0 counts as seen.
    bool gapSeen = false;
};

// One reliable link to another host over a UDP socket of its own: in-band packets are
// numbered, signed, kept until the peer has them and delivered in order exactly once; packets
// larger than the MTU travel as fragments; gaps are asked for again with out-of-band requests,
// themselves acknowledged; heartbeats every 5 s measure the ping and find a dead link. All
// times are GetMachineTime milliseconds; the heartbeat timer runs on system time.
//
// Everything a peer can make the link hold is bounded: packets stored ahead of the last
// in-order one, fragment sets (in number and in bytes; they also expire), and the transmit
// window, whose growth past its bound counts the link as lost. What a forger can send is
// refused and counted as a failed signature: out-of-band packets other than resend requests
// and their acknowledgements, those two unless signed and sent by the peer, fragments from
// anywhere but the peer, and packets signed with the well-known first key from anywhere but
// where the link's connect request came from (once the link is told).
class NetworkConnection
{
public:
    static constexpr int kReRequestTimeout = 4000;
    static constexpr int kControlAckTimeout = 800;
    static constexpr uint32_t kControlResendLimit = 1;
    static constexpr int kHeartbeatInterval = 5000;
    static constexpr int kPingSamples = 24;
    static constexpr int kShortLossWindow = 6;
    static constexpr int kNoAnswer = 9999;
    // Packets stored ahead of the last in-order one; later ones are dropped unstored and asked
    // for again once the gap before them closes.
    static constexpr uint32_t kMaxStoredAhead = 1024;
    static constexpr size_t kMaxFragmentSets = 64;
    // Bytes all fragment sets of a link may hold together, unless the manager says otherwise.
    static constexpr size_t kDefaultFragmentByteLimit = 1024u * 1024u;
    static constexpr int kFragmentSetLifetime = 30000;
    static constexpr size_t kMaxTransmitWindowBytes = 16u * 1024u * 1024u;

    NetworkConnection();
    // Around an existing (bound) socket handle; `address` is its local address.
    NetworkConnection(int handle, unsigned long address);
    virtual ~NetworkConnection();

    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // `address` in network order (0 for any); port 0 lets the system choose (GetPort tells).
    bool Bind(int port, unsigned long address);
    // `address` and `port` in network order.
    bool Connect(unsigned long address, unsigned short port);
    bool Connect(const char* host, int port);
    bool Disconnect();
    bool IsConnected() const { return connected; }
    bool IsBound() const { return bound; }
    const sockaddr_in* GetRemoteAddress() const;
    unsigned long GetBoundAddress() const { return boundAddress; }
    int GetPort() const { return port; }

    // The socket's result; 0 when the link is not bound and connected.
    int SendPacket(NetPacket& packet);
    int SendControlPacket(NetPacket& packet, bool awaitAcknowledgement);
    // The oldest delivered packet, or null; the caller owns it.
    NetPacket* GetPacket();
    void Update();
    // A heartbeat now, whatever the interval: its answer acknowledges what was sent before it.
    void SendHeartbeatNow();
    // The sequence number of the latest in-band packet sent (0 before any).
    uint32_t GetLastSequenceNumber() const { return nextSequenceNumber - 1; }
    // Whether the peer has acknowledged every in-band packet up to and including that number.
    bool IsAcknowledgedThrough(uint32_t sequenceNumber) const
    {
        return transmitWindow.empty() || transmitWindow.front().sequenceNumber > sequenceNumber;
    }

    int GetPing() const;
    bool IsLinkLost() const;
    void UseShortLossWindow();

    void AddSessionKey(const std::vector<unsigned char>& key);
    void CleanSessionKeys();
    const std::vector<std::vector<unsigned char>>& GetSessionKeys() const { return sessionKeys; }
    // Writes the first `length` bytes of the HMAC-SHA1 of all `size` bytes (with the code's
    // own bytes zeroed) under the newest key at `offset`.
    void SignPacket(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const;
    // Zeroes the code's bytes and checks them against every key, newest first.
    bool AuthenticatePacket(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const;
    // From now on, while the link still holds the first key, a packet signed with it counts only
    // when it comes from this address (network order) and port (host order): where the connect
    // request that made the link came from.
    void AcceptFirstKeyOnlyFrom(uint32_t address, uint16_t port);
    // The first key of a new link is the MD5 digest of this text: the engine's option
    // networkKey, or its default without an engine. Both ends must agree.
    static std::string GetSharedKeyText();

    // The fragment step of receiving: a non-fragment is returned as it is; a fragment is kept
    // (null), and the one that completes its set gives the rebuilt packet (or null).
    NetPacket* ProcessFragment(NetPacket* packet);

    void SetNetworkLogging(bool enable);
    void SetStatisticsGathering(bool enable) { statistics = enable; }
    NetworkLinkStats& GetLinkStats() { return linkStats; }
    void DumpStats(const std::string& name) const { linkStats.DumpStats(name); }
    void DumpStatsToString(const std::string& name, std::string& out, bool flag) const
    {
        linkStats.DumpStatsToString(name, out, flag);
    }

    int GetErrorCount() const;
    void GetErrors(std::vector<int>& out);
    uint64_t GetBytesSentCompressed() const;
    uint64_t GetBytesSentUncompressed() const;
    uint64_t GetBytesRecvCompressed() const;
    uint64_t GetBytesRecvUncompressed() const;
    void DumpInterfaceInfo(const std::string& prefix);

    // The host at the other end (set by the managers); every packet read is stamped with it.
    void SetHostID(int hostId);
    int GetHostID() const { return hostId; }
    // The factory of received packets; null (the default) for the engine's.
    void SetPacketCreator(NetworkPacketCreatorBase* creator);
    unsigned GetMTU() const { return mtu; }
    // Also the socket's send-queue limit; clamped to 128..65535.
    void SetMTU(unsigned value);
    UdpSocket& GetSocket() { return *socket; }

    uint32_t GetLastInOrderSequenceNumber() const { return lastInOrder; }
    uint32_t GetNextSequenceNumber() const { return nextSequenceNumber; }
    size_t GetTransmitWindowSize() const { return transmitWindow.size(); }
    size_t GetTransmitWindowBytes() const { return transmitWindowBytes; }
    size_t GetStoredCount() const { return receiveStore.size(); }
    size_t GetControlPacketCount() const { return controlPackets.size(); }
    size_t GetFragmentSetCount() const { return fragmentSets.size(); }
    // The bytes the fragment sets hold together (each fragment's overhead included), and their
    // limit; fragments beyond it displace the sets furthest from delivery, or are refused.
    size_t GetFragmentBytesHeld() const { return fragmentBytesHeld; }
    size_t GetFragmentByteLimit() const { return fragmentByteLimit; }
    void SetFragmentByteLimit(size_t limit) { fragmentByteLimit = limit; }
    size_t GetInboundCount() const { return inbound.size(); }
    const std::deque<int>& GetPingSamples() const { return pingSamples; }

private:
    void Initialize();
    NetPacket* Receive(NetPacket* packet);
    void ProcessPacket(NetPacket* packet);
    void RequestResend(uint32_t first, uint32_t last);
    void CheckGapTimeouts();
    void ResendControlPackets();
    void AddPingSample(int sample);
    void AppendTransmitEntry(TransmitEntry entry);
    // The packet's out bytes, signed, in the link's reused buffer (valid until the next call).
    std::vector<unsigned char>& SignedOutBytes(NetPacket& packet, unsigned size);
    void DropExpiredFragmentSets();
    bool IsFromPeer(const NetPacketHeader& header) const;
    // The order in which fragment sets give way: by distance past the last delivered number.
    uint32_t FragmentPriority(uint32_t sequence) const;
    bool MakeRoomForFragment(uint32_t sequence, size_t bytes, bool newSet);
    void DropFragmentSet(std::vector<std::unique_ptr<FragmentSet>>::iterator set);
    // The index of the newest key that signed the bytes, or -1 (the code's bytes are zeroed).
    int MatchingKey(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const;
    // Signed with one of the link's keys, and with the first key only from where it may be.
    bool IsAuthentic(NetPacket& packet) const;
    NetPacket* Rebuild(const std::vector<uint8_t>& bytes);
    // Out-of-band packets that change the link's state must be signed and come from the peer.
    bool IsTrustedControlPacket(NetPacket& packet);
    int SendFragmented(NetPacket& packet, const char* bytes, unsigned size);

    std::unique_ptr<UdpSocket> socket;
    int port = -1;
    unsigned long boundAddress = 0;
    bool bound = false;
    bool connected = false;
    std::deque<std::unique_ptr<NetPacket>> inbound;
    bool statistics = false;
    uint32_t nextSequenceNumber = 1;
    // Oldest first; acknowledged entries leave from the front.
    std::deque<TransmitEntry> transmitWindow;
    size_t transmitWindowBytes = 0;
    // Byte buffers of acknowledged entries, reused by the next packets sent: a window fills
    // and empties hundreds at a time, a pattern the allocator's small caches do not absorb.
    std::vector<std::vector<uint8_t>> spareWindowBuffers;
    bool windowOverflowed = false;
    uint32_t lastInOrder = 0;
    std::map<uint32_t, ReceiveEntry> receiveStore;
    int reRequestTimeout = kReRequestTimeout;
    unsigned mtu = 1400;
    std::vector<std::unique_ptr<FragmentSet>> fragmentSets;
    size_t fragmentBytesHeld = 0;
    size_t fragmentByteLimit = kDefaultFragmentByteLimit;
    std::vector<std::unique_ptr<TransmitEntry>> controlPackets;
    int controlAckTimeout = kControlAckTimeout;
    uint32_t nextControlSequenceNumber = 0;
    uint32_t controlResendLimit = kControlResendLimit;
    std::vector<std::vector<unsigned char>> sessionKeys;
    // The shared first key is still the oldest of the keys.
    bool firstKeyHeld = true;
    bool firstKeyRestricted = false;
    uint32_t firstKeySourceAddress = 0;
    uint16_t firstKeySourcePort = 0;
    // Packets not kept as they are (out-of-band ones; fragmented ones before they are cut)
    // are signed in this one buffer, reused rather than allocated per packet.
    std::vector<unsigned char> signedBytes;
    // One keyed signer per session key, in the same order.
    std::vector<std::unique_ptr<HmacSha1>> keySigners;
    std::deque<int> pingSamples;
    int pingSampleCount = kPingSamples;
    SystemTimer heartbeatTimer;
    int heartbeatInterval = kHeartbeatInterval;
    NetworkLinkStats linkStats;
    int hostId = -1;
    NetworkPacketCreatorBase* packetCreator = nullptr;
};

} // namespace GAME

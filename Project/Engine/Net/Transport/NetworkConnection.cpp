/*
 * Runs one UDP link as a signed, ordered stream with resends. SendPacket numbers and signs a
 * packet, cuts it into fragments if it exceeds the MTU, and keeps the bytes in transmitWindow
 * until a heartbeat response acknowledges them. Update drives the receiving side: what the socket
 * read passes through ProcessFragment, Receive and ProcessPacket, packets that came early wait in
 * receiveStore while the gap is asked for again, and finished packets queue for GetPacket. The
 * link needs Bind and Connect before it sends, and Update has to be called regularly, since
 * heartbeats, resends and timeouts run only there.
 */
#include "Engine/Net/Transport/NetworkConnection.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/FragmentSet.h"
#include "Engine/Net/Transport/HmacSha1.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/UdpSocket.h"

namespace GAME {

namespace {

constexpr unsigned kMaxSessionKeyBytes = 16;
constexpr unsigned kMaxPacketSize = 0xFFFF;
// Acknowledged buffers kept for reuse: a busy second of packets, each no larger than an MTU.
constexpr size_t kMaxSpareWindowBuffers = 1024;
constexpr size_t kMaxSpareWindowBufferBytes = 2048;

// The MD5 digest of the shared text gives a 16-byte key, so two ends with the same text start with
// the same key. If the digest fails, the key is empty.
std::vector<unsigned char> FirstKey()
{
    const std::string text = NetworkConnection::GetSharedKeyText();
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        return {};
    digest.resize(length);
    return digest;
}

// Without an engine or a connection manager the id is -1, and packets are still sent with it.
int GetLocalHostId()
{
    if (gEngine == nullptr || gEngine->GetNetworkConnectionManager() == nullptr)
        return -1;
    return gEngine->GetNetworkConnectionManager()->GetLocalHostID();
}

} // namespace

// The same sum is added when an entry joins the transmit window and subtracted when it leaves, so
// an entry's buffers must not change size in between.
size_t TransmitEntry::GetByteCount() const
{
    size_t count = data.size();
    for (const auto& fragment : fragments)
        count += fragment.size();
    return count;
}

NetworkConnection::NetworkConnection() : socket(std::make_unique<UdpSocket>())
{
    Initialize();
}

// Wraps a socket that already exists. If it can't start accepting, the constructor returns early
// and the port, address and bound flag keep their initial values.
NetworkConnection::NetworkConnection(int handle, unsigned long address)
    : socket(std::make_unique<UdpSocket>(handle))
{
    Initialize();
    if (!socket->Accept(nullptr))
        return;
    port = socket->GetLocalPort();
    boundAddress = address;
    bound = socket->IsBound();
}

// Puts the first key at index 0 of both key lists. IsAuthentic relies on that position, and
// MatchingKey on the two lists running in step.
void NetworkConnection::Initialize()
{
    mtu = socket->GetSendQueueLimit();
    sessionKeys.push_back(FirstKey());
    keySigners.push_back(std::make_unique<HmacSha1>(sessionKeys.back()));
    // Starts with zeros as samples, so a new link isn't reported lost before a full row of
    // heartbeats has gone unanswered.
    pingSamples.assign(kPingSamples, 0);
    heartbeatTimer.Reset();
}

// Counts the heartbeat as unanswered before it is sent. The answer adds a real sample in front of
// that mark later, so a link whose answers stop arriving fills up with kNoAnswer, which is what
// IsLinkLost looks for.
void NetworkConnection::SendHeartbeatNow()
{
    linkStats.LogPing(static_cast<unsigned>(GetPing()));
    heartbeatTimer.Reset();
    AddPingSample(kNoAnswer);
    HeartbeatPacket heartbeat;
    heartbeat.SetHostID(GetLocalHostId());
    heartbeat.timestamp = static_cast<uint32_t>(GetMachineTime());
    SendPacket(heartbeat);
}

NetworkConnection::~NetworkConnection()
{
    socket->Disconnect();
}

std::string NetworkConnection::GetSharedKeyText()
{
    if (gEngine == nullptr)
        return Options::kDefaultNetworkKey;
    Options* options = gEngine->GetOptions();
    return options != nullptr ? options->GetString(Options::networkKey) : Options::kDefaultNetworkKey;
}

// The port is read back from the socket, because a request for port 0 lets the system choose one.
bool NetworkConnection::Bind(int newPort, unsigned long address)
{
    if (!socket->Bind(newPort, address) || !socket->Accept(nullptr))
        return false;
    port = socket->GetLocalPort();
    boundAddress = address;
    bound = true;
    return true;
}

// Sends nothing: it only sets the peer's address and lets the send methods through. Both arguments
// are in network byte order, as they go into the sockaddr_in unchanged.
bool NetworkConnection::Connect(unsigned long address, unsigned short remotePort)
{
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = static_cast<in_addr_t>(address);
    remote.sin_port = remotePort;
    socket->SetRemoteAddress(remote);
    connected = true;
    return true;
}

bool NetworkConnection::Connect(const char* host, int remotePort)
{
    sockaddr_in remote{};
    if (!Socket::BuildAddress(remote, host, remotePort))
        return false;
    return Connect(remote.sin_addr.s_addr, remote.sin_port);
}

// Closes the socket and blocks sending, but leaves the keys, the transmit window and the queued
// inbound packets as they are.
bool NetworkConnection::Disconnect()
{
    socket->Disconnect();
    connected = false;
    bound = false;
    return true;
}

const sockaddr_in* NetworkConnection::GetRemoteAddress() const
{
    return socket->GetRemoteAddress();
}

void NetworkConnection::SetNetworkLogging(bool enable)
{
    socket->SetNetworkLogging(enable);
}

// The id is kept here as well as in the socket because Rebuild creates packets itself, from joined
// fragments, and has to mark them with it. SetPacketCreator keeps its pointer for the same reason.
void NetworkConnection::SetHostID(int newHostId)
{
    hostId = newHostId;
    socket->SetSenderHostID(newHostId);
}

void NetworkConnection::SetPacketCreator(NetworkPacketCreatorBase* creator)
{
    packetCreator = creator;
    socket->SetPacketCreator(creator);
}

// The value the socket reports counts, not the one asked for. It must stay above the fragment
// overhead of 28 bytes, which is subtracted from it to get the payload size. ProcessFragment
// applies the same limit to incoming pieces, so a peer with a larger MTU would have its full
// fragments refused.
void NetworkConnection::SetMTU(unsigned value)
{
    socket->SetSendQueueLimit(value);
    mtu = socket->GetSendQueueLimit();
}

int NetworkConnection::GetErrorCount() const
{
    return socket->GetErrorCount();
}

void NetworkConnection::GetErrors(std::vector<int>& out)
{
    socket->GetErrors(out);
}

uint64_t NetworkConnection::GetBytesSentCompressed() const
{
    return socket->GetBytesSentCompressed();
}

uint64_t NetworkConnection::GetBytesSentUncompressed() const
{
    return socket->GetBytesSentUncompressed();
}

uint64_t NetworkConnection::GetBytesRecvCompressed() const
{
    return socket->GetBytesRecvCompressed();
}

uint64_t NetworkConnection::GetBytesRecvUncompressed() const
{
    return socket->GetBytesRecvUncompressed();
}

void NetworkConnection::DumpInterfaceInfo(const std::string& prefix)
{
    socket->DumpInterfaceInfo(prefix);
}

// --- keys -------------------------------------------------------------------------------------

void NetworkConnection::AddSessionKey(const std::vector<unsigned char>& key)
{
    // Keeps at most the first 16 bytes of the key. The new key goes to the back and signs from now
    // on, while the earlier ones still verify packets the peer signed before it changed over.
    const size_t length = std::min<size_t>(key.size(), kMaxSessionKeyBytes);
    sessionKeys.emplace_back(key.begin(), key.begin() + static_cast<long>(length));
    keySigners.push_back(std::make_unique<HmacSha1>(sessionKeys.back()));
}

// Leaves only the newest key, and does nothing if there is just one. The flag has to be cleared
// with it: the surviving key moves to index 0, where IsAuthentic would otherwise take it for the
// first key and apply the source restriction.
void NetworkConnection::CleanSessionKeys()
{
    if (sessionKeys.size() > 1)
    {
        firstKeyHeld = false;
        sessionKeys.erase(sessionKeys.begin(), sessionKeys.end() - 1);
        keySigners.erase(keySigners.begin(), keySigners.end() - 1);
    }
}

// Signs a copy and leaves the packet's own buffer alone. The copy lives in one member that is
// reused, so the returned reference holds only until the next call.
std::vector<unsigned char>& NetworkConnection::SignedOutBytes(NetPacket& packet, unsigned size)
{
    signedBytes.assign(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
    SignPacket(signedBytes.data(), size, NetPacketHeader::kAuthenticationOffset,
               NetPacketHeader::kAuthenticationSize);
    return signedBytes;
}

// The digest covers the whole packet with the authentication field zeroed, and its first bytes
// then fill that field; MatchingKey repeats the same steps. The limit of 20 is the length of a
// SHA-1 digest. Testing offset > size first keeps the unsigned subtraction from wrapping.
void NetworkConnection::SignPacket(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const
{
    if (bytes == nullptr || sessionKeys.empty() || length > 20 || offset > size || size - offset < length)
        return;
    std::memset(bytes + offset, 0, length);
    unsigned char digest[HmacSha1::kDigestSize];
    if (keySigners.back()->Digest(bytes, size, digest))
        std::memcpy(bytes + offset, digest, length);
}

bool NetworkConnection::AuthenticatePacket(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const
{
    return MatchingKey(bytes, size, offset, length) >= 0;
}

// Returns the index of the key that signed the bytes, or -1. The newest key is tried first, as it
// signs current traffic. The authentication field stays zeroed afterwards, so the same buffer
// can't be checked a second time.
int NetworkConnection::MatchingKey(unsigned char* bytes, unsigned size, unsigned offset, unsigned length) const
{
    if (bytes == nullptr || length > 20 || offset > size || size - offset < length)
        return -1;
    unsigned char received[20];
    std::memcpy(received, bytes + offset, length);
    std::memset(bytes + offset, 0, length);
    for (size_t index = keySigners.size(); index-- > 0;)
    {
        unsigned char digest[HmacSha1::kDigestSize];
        if (keySigners[index]->Digest(bytes, size, digest) && std::memcmp(digest, received, length) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

// The address is in network byte order and the port in host order, to match the header fields
// IsAuthentic compares them with.
void NetworkConnection::AcceptFirstKeyOnlyFrom(uint32_t address, uint16_t sourcePort)
{
    firstKeySourceAddress = address;
    firstKeySourcePort = sourcePort;
    firstKeyRestricted = true;
}

// Checks the raw receive buffer, not the parsed fields, so a packet put together here needs its
// receive buffer set first, as Rebuild does.
bool NetworkConnection::IsAuthentic(NetPacket& packet) const
{
    const int key = MatchingKey(packet.GetReceiveBuffer(), packet.GetReceiveBufferSize(),
                                NetPacketHeader::kAuthenticationOffset, NetPacketHeader::kAuthenticationSize);
    if (key < 0)
        return false;
    // The first key is known to every installation: while the link still holds it, it proves
    // only a packet from where the connect request came.
    if (key == 0 && firstKeyHeld && firstKeyRestricted)
    {
        const NetPacketHeader& header = packet.GetHeader();
        return header.sourceAddress.s_addr == firstKeySourceAddress && header.sourcePort == firstKeySourcePort;
    }
    return true;
}

// --- sending ----------------------------------------------------------------------------------

void NetworkConnection::AppendTransmitEntry(TransmitEntry entry)
{
    // The size is counted before the move, which empties the entry. Going over the limit drops
    // nothing: the flag makes IsLinkLost report the link as lost.
    transmitWindowBytes += entry.GetByteCount();
    transmitWindow.push_back(std::move(entry));
    // A peer that never acknowledges must not make the window grow without end.
    if (transmitWindowBytes > kMaxTransmitWindowBytes)
        windowOverflowed = true;
}

// Returns 0 when nothing was sent, otherwise the socket's result. A numbered packet stays in the
// transmit window even if that send fails, so the peer can still ask for it. Out-of-band packets
// are signed and sent but get no number here and aren't kept.
int NetworkConnection::SendPacket(NetPacket& packet)
{
    if (!bound || !connected)
        return 0;
    NetPacketHeader& header = packet.GetHeader();
    if (header.outOfBand)
    {
        const unsigned size = packet.PrepareOutBuffer();
        if (size == 0 || size > kMaxPacketSize || packet.GetOutBuffer() == nullptr)
            return 0;
        const std::vector<unsigned char>& bytes = SignedOutBytes(packet, size);
        const int result = socket->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(size), 0, true);
        if (statistics)
            linkStats.ProcessTransmit(packet);
        return result;
    }

    // The number has to be in the header before PrepareOutBuffer turns the header into bytes, but
    // the counter moves on only once the size has been accepted.
    header.sequenceNumber = nextSequenceNumber;
    const unsigned size = packet.PrepareOutBuffer();
    // The header carries 16 bits of size: a larger packet cannot be rebuilt, so it keeps no
    // number and leaves no gap.
    if (size == 0 || size > kMaxPacketSize || packet.GetOutBuffer() == nullptr)
        return 0;
    ++nextSequenceNumber;

    int result = 0;
    if (size > mtu)
    {
        // The whole packet is signed before it is cut, so the signature travels inside the
        // fragments and is checked after they are joined.
        const std::vector<unsigned char>& bytes = SignedOutBytes(packet, size);
        result = SendFragmented(packet, reinterpret_cast<const char*>(bytes.data()), size);
    }
    else
    {
        // Signed once, in the bytes the window keeps.
        TransmitEntry entry;
        entry.sequenceNumber = header.sequenceNumber;
        if (!spareWindowBuffers.empty())
        {
            // Takes over the capacity of an acknowledged buffer to save an allocation; the assign
            // below replaces its old contents.
            entry.data = std::move(spareWindowBuffers.back());
            spareWindowBuffers.pop_back();
        }
        entry.data.assign(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
        SignPacket(entry.data.data(), size, NetPacketHeader::kAuthenticationOffset,
                   NetPacketHeader::kAuthenticationSize);
        AppendTransmitEntry(std::move(entry));
        // The entry was moved into the window, so the bytes to send must be read from there.
        const std::vector<uint8_t>& kept = transmitWindow.back().data;
        result = socket->Send(reinterpret_cast<const char*>(kept.data()), static_cast<int>(size), 0, true);
    }
    if (statistics)
        linkStats.ProcessTransmit(packet);
    return result;
}

// All fragments carry the original packet's sequence number, by which the receiver groups them.
// Together they form one window entry, so a resend request brings all of them again. The returned
// result is that of the last fragment.
int NetworkConnection::SendFragmented(NetPacket& packet, const char* bytes, unsigned size)
{
    const unsigned dataPerFragment = mtu - FragmentPacket::GetOverhead();
    // Rounds up. With an MTU of 1000 a fragment carries 972 bytes, so a packet of 2500 bytes makes
    // 3 fragments of 972, 972 and 556.
    const unsigned count = size / dataPerFragment + (size % dataPerFragment != 0 ? 1 : 0);
    FragmentPacket fragment;
    fragment.GetHeader().hostId = packet.GetHeader().hostId;
    fragment.GetHeader().sequenceNumber = packet.GetHeader().sequenceNumber;
    fragment.fragmentCount = count;

    TransmitEntry entry;
    entry.sequenceNumber = packet.GetHeader().sequenceNumber;
    entry.fragments.reserve(count);
    int result = 0;
    for (unsigned index = 0, offset = 0; index < count; ++index, offset += dataPerFragment)
    {
        const unsigned length = std::min(dataPerFragment, size - offset);
        fragment.fragmentNumber = index;
        fragment.payload.assign(bytes + offset, bytes + offset + length);
        const unsigned fragmentSize = fragment.PrepareOutBuffer();
        result = socket->Send(fragment.GetOutBuffer(), static_cast<int>(fragmentSize), 0, true);
        entry.fragments.emplace_back(fragment.GetOutBuffer(), fragment.GetOutBuffer() + fragmentSize);
    }
    AppendTransmitEntry(std::move(entry));
    return result;
}

// Takes only out-of-band packets and numbers them from a counter of their own, so they leave no
// gap in the stream. With awaitAcknowledgement a signed copy is kept, which ResendControlPackets
// repeats until the peer's acknowledgement removes it.
int NetworkConnection::SendControlPacket(NetPacket& packet, bool awaitAcknowledgement)
{
    if (!bound || !connected || !packet.GetHeader().outOfBand)
        return 0;
    packet.GetHeader().sequenceNumber = nextControlSequenceNumber++;
    const unsigned size = packet.PrepareOutBuffer();
    if (size == 0 || size > kMaxPacketSize || packet.GetOutBuffer() == nullptr)
        return 0;
    const std::vector<unsigned char>& bytes = SignedOutBytes(packet, size);
    if (awaitAcknowledgement)
    {
        auto entry = std::make_unique<TransmitEntry>();
        entry->data = bytes;
        entry->sequenceNumber = packet.GetHeader().sequenceNumber;
        entry->timeSent = GetMachineTime();
        controlPackets.push_back(std::move(entry));
    }
    if (statistics)
        linkStats.ProcessTransmit(packet);
    return socket->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(size), 0, true);
}

// Ownership passes to the caller, who must delete the packet. Null means that nothing is waiting.
NetPacket* NetworkConnection::GetPacket()
{
    if (inbound.empty())
        return nullptr;
    NetPacket* packet = inbound.front().release();
    inbound.pop_front();
    return packet;
}

// --- the frame --------------------------------------------------------------------------------

void NetworkConnection::Update()
{
    // The socket runs first, so that the steps below see this call's errors and packets.
    socket->Update();

    // The count is read first: the list is copied under its lock only when there is one.
    if (socket->GetErrorCount() != 0)
    {
        std::vector<int> errors;
        socket->GetErrors(errors);
        for (int code : errors)
            linkStats.LogSocketError(code);
        // Only non-fatal errors are cleared. Fatal ones stay in the socket, where GetErrors still
        // reports them.
        if (!errors.empty() && !ConnectionManager::IsSocketErrorFatal(errors))
            socket->ClearErrors();
    }

    if (connected && bound && heartbeatTimer.GetTotalElapsedTime() >= heartbeatInterval)
        SendHeartbeatNow();

    CheckGapTimeouts();

    // Old sets go before new fragments are read, so their bytes no longer count against the limit.
    DropExpiredFragmentSets();
    // The cap keeps a flood of packets from holding up the frame; what is left waits in the socket
    // for the next call.
    for (int taken = 0; taken < Socket::kPacketsPerFrame; ++taken)
    {
        NetPacket* read = socket->GetPacket();
        if (read == nullptr)
            break;
        // Ownership passes along this chain. A null from either step means the packet was dropped
        // or is being held, not that reading failed, so the loop goes on.
        NetPacket* whole = ProcessFragment(read);
        if (whole == nullptr)
            continue;
        if (NetPacket* accepted = Receive(whole))
            ProcessPacket(accepted);
    }

    // Delivers the unbroken run at the front of the store. With lastInOrder at 7 and packets 8, 9
    // and 11 stored, 8 and 9 go out and 11 waits for 10. The number moves on before ProcessPacket,
    // because a heartbeat answered there reports it to the peer.
    while (!receiveStore.empty() && receiveStore.begin()->first == lastInOrder + 1)
    {
        NetPacket* next = receiveStore.begin()->second.packet.release();
        receiveStore.erase(receiveStore.begin());
        ++lastInOrder;
        ProcessPacket(next);
    }

    // Comes after the reading, so a request acknowledged in this call isn't sent again.
    ResendControlPackets();
}

// Compares the source address first, which is cheap, before any digest is computed. The remote
// address is looked into only on a connected link, and its port is converted because the header
// holds the port in host order.
bool NetworkConnection::IsTrustedControlPacket(NetPacket& packet)
{
    const NetPacketHeader& header = packet.GetHeader();
    const sockaddr_in* remote = socket->GetRemoteAddress();
    if (!connected || header.sourceAddress.s_addr != remote->sin_addr.s_addr ||
        header.sourcePort != ntohs(remote->sin_port))
        return false;
    return IsAuthentic(packet);
}

// Takes ownership and returns the packet only if it can be processed at once. Null means it was
// dropped or put in the store. The signature is checked before the number is looked at, so an
// unsigned packet can't move lastInOrder or cause a resend request.
NetPacket* NetworkConnection::Receive(NetPacket* packet)
{
    std::unique_ptr<NetPacket> owned(packet);
    if (statistics)
        linkStats.ProcessReceive(*packet);

    // Only resend requests and their acknowledgements travel outside the numbered stream; any
    // other packet claiming to is forged, and so is one of those two not signed by the peer.
    if (packet->GetHeader().outOfBand)
    {
        const PACKET_TYPE type = packet->GetPacketType();
        if ((type != RequestResendPacket::kType && type != LinkControlAckPacket::kType) ||
            !IsTrustedControlPacket(*packet))
        {
            linkStats.LogAuthenticationFailure();
            return nullptr;
        }
        return owned.release();
    }

    if (!IsAuthentic(*packet))
    {
        // Counted whether or not statistics are gathered: a forged or mis-keyed link shows here.
        linkStats.LogAuthenticationFailure();
        return nullptr;
    }

    const uint32_t sequence = packet->GetHeader().sequenceNumber;
    // The direct path needs an empty store. While packets are stored, even the next one in order
    // is stored too, and Update then delivers the whole run in sequence.
    if (receiveStore.empty() && sequence == lastInOrder + 1)
    {
        lastInOrder = sequence;
        return owned.release();
    }
    // Already delivered, for example resent because two requests crossed.
    if (sequence <= lastInOrder)
    {
        if (statistics)
            linkStats.LogDuplicatePacketReceived(1);
        return nullptr;
    }
    // Too far ahead to hold: dropped unstored; the gap before a later packet asks for it again.
    if (sequence - lastInOrder > kMaxStoredAhead)
        return nullptr;

    // Asks only for a newly opened gap. With lastInOrder at 4, packet 9 asks for 5 to 8. If 12
    // comes next it asks for 10 and 11, while a late 6 lies below the highest stored number and
    // asks for nothing.
    if (receiveStore.empty())
        RequestResend(lastInOrder, sequence);
    else
    {
        const uint32_t highest = receiveStore.rbegin()->first;
        if (highest + 1 < sequence)
            RequestResend(highest, sequence);
    }
    // A second copy of a stored packet is freed on return, and the first keeps its place and its
    // gap time.
    if (receiveStore.find(sequence) == receiveStore.end())
        receiveStore[sequence].packet = std::move(owned);
    return nullptr;
}

// Both bounds are exclusive: they name the packets on either side of the gap. The request itself
// may get lost, so it is kept until acknowledged.
void NetworkConnection::RequestResend(uint32_t first, uint32_t last)
{
    RequestResendPacket request;
    request.SetHostID(GetLocalHostId());
    request.firstSequenceNumber = first;
    request.lastSequenceNumber = last;
    SendControlPacket(request, true);
    if (statistics)
        linkStats.LogRetransmitRequest(static_cast<int>(last - first));
}

namespace {

// The type is looked at before the class: the four link packets are rare among what a link
// delivers, and four failed casts for every packet delivered are a cost worth saving.
template <class LinkPacket>
LinkPacket* AsLinkPacket(NetPacket* packet)
{
    return packet->GetPacketType() == LinkPacket::kType ? dynamic_cast<LinkPacket*>(packet) : nullptr;
}

} // namespace

// Handles the link's own heartbeats, resend requests and acknowledgements here, where they are
// freed on return. Everything else goes to the inbound queue for GetPacket.
void NetworkConnection::ProcessPacket(NetPacket* packet)
{
    std::unique_ptr<NetPacket> owned(packet);
    if (auto* heartbeat = AsLinkPacket<HeartbeatPacket>(packet))
    {
        const int now = GetMachineTime();
        HeartbeatResponsePacket response;
        response.SetHostID(GetLocalHostId());
        response.remoteTimestamp = heartbeat->timestamp;
        response.localTimestamp = static_cast<uint32_t>(now);
        // Reports the last number received without a gap, not the highest seen, so the peer keeps
        // whatever might still be asked for.
        response.ackSequenceNumber = lastInOrder;
        SendPacket(response);
    }
    else if (auto* response = AsLinkPacket<HeartbeatResponsePacket>(packet))
    {
        const int now = GetMachineTime();
        // The heartbeat's own timestamp comes back, so both times are from this machine's clock:
        // sent at 5000 and answered at 5080 gives 80. The unsigned subtraction stays right if the
        // clock value wraps in between.
        AddPingSample(static_cast<int>(static_cast<uint32_t>(now) - response->remoteTimestamp));
        // The window is in ascending order, so entries can be dropped from the front until one is
        // too new. An acknowledgement of 20 drops everything up to 19, and 20 itself stays until a
        // later one.
        while (!transmitWindow.empty() && transmitWindow.front().sequenceNumber < response->ackSequenceNumber)
        {
            TransmitEntry& acknowledged = transmitWindow.front();
            // Must come before the data is moved to the spare buffers, as the count is taken from
            // the buffers' sizes.
            transmitWindowBytes -= acknowledged.GetByteCount();
            // Only a packet's size is kept: a fragmented packet's buffers are larger than most.
            if (spareWindowBuffers.size() < kMaxSpareWindowBuffers && acknowledged.fragments.empty() &&
                acknowledged.data.capacity() <= kMaxSpareWindowBufferBytes)
                spareWindowBuffers.push_back(std::move(acknowledged.data));
            transmitWindow.pop_front();
        }
    }
    else if (auto* request = AsLinkPacket<RequestResendPacket>(packet))
    {
        // Acknowledged first, whether or not the window still holds anything asked for, so that
        // the peer stops repeating the request.
        LinkControlAckPacket ack;
        ack.SetHostID(GetLocalHostId());
        ack.ackSequenceNumber = request->GetHeader().sequenceNumber;
        SendControlPacket(ack, false);
        const uint32_t first = request->firstSequenceNumber;
        const uint32_t last = request->lastSequenceNumber;
        // Sends the kept bytes again unchanged, with their original numbers and signature. For
        // bounds 4 and 9 it skips entries up to 4, sends 5 to 8 and stops at 9, which works
        // because the window is in order.
        for (const TransmitEntry& entry : transmitWindow)
        {
            if (entry.sequenceNumber >= last)
                break;
            if (entry.sequenceNumber <= first)
                continue;
            if (entry.fragments.empty())
                socket->Send(reinterpret_cast<const char*>(entry.data.data()), static_cast<int>(entry.data.size()), 0,
                             true);
            for (const auto& fragment : entry.fragments)
                socket->Send(reinterpret_cast<const char*>(fragment.data()), static_cast<int>(fragment.size()), 0,
                             true);
        }
        if (statistics && last > first)
            linkStats.LogRetransmit(static_cast<int>(last - first));
    }
    else if (auto* ack = AsLinkPacket<LinkControlAckPacket>(packet))
    {
        // Matches the number the request was sent under. An acknowledgement for a request no
        // longer kept finds nothing and has no effect. The loop has to end after the erase, which
        // invalidates its iterator.
        for (auto entry = controlPackets.begin(); entry != controlPackets.end(); ++entry)
            if ((*entry)->sequenceNumber == ack->ackSequenceNumber)
            {
                controlPackets.erase(entry);
                break;
            }
    }
    else
        inbound.push_back(std::move(owned));
}

// Covers gaps whose first request brought nothing. The first call that sees a gap only notes the
// time. Later calls test just the lowest gap already noted, and ask again once reRequestTimeout
// has passed. With lastInOrder at 4 and packets 7, 8 and 12 stored, that request names 4 and 7, so
// it asks for 5 and 6.
void NetworkConnection::CheckGapTimeouts()
{
    if (receiveStore.empty())
        return;
    const int now = GetMachineTime();
    uint32_t previous = lastInOrder;
    bool firstStampedSeen = false;
    for (auto& [sequence, entry] : receiveStore)
    {
        if (sequence != previous + 1)
        {
            if (!entry.gapSeen)
            {
                entry.gapSeen = true;
                entry.gapTime = now;
            }
            else if (!firstStampedSeen)
            {
                firstStampedSeen = true;
                if (now - entry.gapTime > reRequestTimeout)
                {
                    RequestResend(previous, sequence);
                    // Clearing the mark makes the next call note a new time, so this gap waits out
                    // a full timeout before it is asked for once more.
                    entry.gapSeen = false;
                    entry.gapTime = 0;
                }
            }
        }
        previous = sequence;
    }
}

// Repeats requests that weren't acknowledged in time. With a limit of 3, a request goes out once
// and up to 3 times more, and is then dropped. The gap behind it isn't forgotten, since
// CheckGapTimeouts makes a new request with a new number.
void NetworkConnection::ResendControlPackets()
{
    if (controlPackets.empty())
        return;
    const int now = GetMachineTime();
    std::vector<std::unique_ptr<TransmitEntry>> kept;
    for (auto& entry : controlPackets)
    {
        if (entry->resendCount >= controlResendLimit)
            continue;
        if (now - entry->timeSent > controlAckTimeout)
        {
            socket->Send(reinterpret_cast<const char*>(entry->data.data()), static_cast<int>(entry->data.size()), 0,
                         true);
            if (statistics)
                linkStats.LogRetransmit(1);
            entry->timeSent = now;
            ++entry->resendCount;
        }
        kept.push_back(std::move(entry));
    }
    controlPackets = std::move(kept);
}

// The newest sample stands in front. Trimming in a loop, not once, lets a lowered pingSampleCount
// take effect with the next sample.
void NetworkConnection::AddPingSample(int sample)
{
    while (!pingSamples.empty() && static_cast<int>(pingSamples.size()) >= pingSampleCount)
        pingSamples.pop_back();
    pingSamples.push_front(sample);
}

// Gives the newest answered sample, skipping heartbeats still waiting for one, or kNoAnswer if
// none of the kept samples was answered.
int NetworkConnection::GetPing() const
{
    for (int sample : pingSamples)
        if (sample != kNoAnswer)
            return sample;
    return kNoAnswer;
}

// A link counts as lost for either of two reasons: the peer has left too much unacknowledged, or
// not one of the kept samples is an answer.
bool NetworkConnection::IsLinkLost() const
{
    if (windowOverflowed)
        return true;
    return std::all_of(pingSamples.begin(), pingSamples.end(), [](int sample) { return sample == kNoAnswer; });
}

// The added zero does two things: it cuts the samples to the shorter window at once, and it gives
// the link a whole short window before it can count as lost.
void NetworkConnection::UseShortLossWindow()
{
    pingSampleCount = kShortLossWindow;
    AddPingSample(0);
}

// --- fragments --------------------------------------------------------------------------------

void NetworkConnection::DropExpiredFragmentSets()
{
    if (fragmentSets.empty())
        return;
    const int now = GetMachineTime();
    // The predicate also subtracts the bytes of the sets it drops, so that fragmentBytesHeld keeps
    // matching the sets that remain.
    std::erase_if(fragmentSets, [this, now](const std::unique_ptr<FragmentSet>& set) {
        if (now - set->GetStartTime() <= kFragmentSetLifetime)
            return false;
        fragmentBytesHeld -= set->GetBytesHeld();
        return true;
    });
}

bool NetworkConnection::IsFromPeer(const NetPacketHeader& header) const
{
    const sockaddr_in* remote = socket->GetRemoteAddress();
    return connected && header.sourceAddress.s_addr == remote->sin_addr.s_addr &&
           header.sourcePort == ntohs(remote->sin_port);
}

// A smaller value is more urgent. With lastInOrder at 10, packet 11 gets 0 and 15 gets 4, while
// 10, already delivered, wraps to the largest 32-bit value.
uint32_t NetworkConnection::FragmentPriority(uint32_t sequence) const
{
    // The packet delivery waits for comes first; numbers already delivered wrap to the back.
    return sequence - lastInOrder - 1;
}

// The bytes are subtracted while the set still exists. The erase invalidates iterators into the
// list, so callers must not reuse theirs.
void NetworkConnection::DropFragmentSet(std::vector<std::unique_ptr<FragmentSet>>::iterator set)
{
    fragmentBytesHeld -= (*set)->GetBytesHeld();
    fragmentSets.erase(set);
}

// Drops the sets farthest from delivery until the new piece fits, but never the set the piece
// belongs to. It gives up when no other set is less urgent than this packet. With lastInOrder at
// 10 and sets for 12 and 30, a piece of 11 pushes out 30 first. The limit on the number of sets
// counts only if the piece would start a new one.
bool NetworkConnection::MakeRoomForFragment(uint32_t sequence, size_t bytes, bool newSet)
{
    const uint32_t priority = FragmentPriority(sequence);
    while (fragmentBytesHeld + bytes > fragmentByteLimit || (newSet && fragmentSets.size() >= kMaxFragmentSets))
    {
        auto last = fragmentSets.end();
        for (auto set = fragmentSets.begin(); set != fragmentSets.end(); ++set)
            if ((*set)->GetSequenceNumber() != sequence &&
                (last == fragmentSets.end() ||
                 FragmentPriority((*set)->GetSequenceNumber()) > FragmentPriority((*last)->GetSequenceNumber())))
                last = set;
        if (last == fragmentSets.end() || FragmentPriority((*last)->GetSequenceNumber()) <= priority)
            return false;
        DropFragmentSet(last);
    }
    return true;
}

// Passes other packets through untouched and consumes fragments. It returns null until the last
// piece is in, then the rebuilt packet, which goes through Receive like any other and has its
// signature checked there.
NetPacket* NetworkConnection::ProcessFragment(NetPacket* packet)
{
    if (packet == nullptr || packet->GetPacketType() != FragmentPacket::kType)
        return packet;
    std::unique_ptr<NetPacket> owned(packet);
    auto* fragment = dynamic_cast<FragmentPacket*>(packet);
    if (fragment == nullptr)
        return nullptr;
    const NetPacketHeader& header = fragment->GetHeader();
    // Fragments carry no signature of their own: one sent out of band, or from anywhere but the
    // peer, is forged whatever it holds.
    if (header.outOfBand || !IsFromPeer(header))
    {
        linkStats.LogAuthenticationFailure();
        return nullptr;
    }
    // No honest sender cuts pieces larger than the link's payload, more pieces than a largest
    // packet makes at this MTU, or pieces of a packet too far ahead to be stored.
    const unsigned payloadLimit = mtu - FragmentPacket::GetOverhead();
    // Rounds up, as the sender does. With an MTU of 1000 the payload limit is 972, and 65535 bytes
    // make at most 68 pieces.
    const uint32_t maxCount = (kMaxPacketSize + payloadLimit - 1) / payloadLimit;
    const uint32_t sequence = header.sequenceNumber;
    const uint32_t count = fragment->fragmentCount;
    const uint32_t index = fragment->fragmentNumber;
    const size_t size = fragment->payload.size();
    if (size == 0 || size > payloadLimit || count == 0 || count > maxCount || index >= count ||
        (sequence > lastInOrder && sequence - lastInOrder > kMaxStoredAhead))
    {
        linkStats.LogRefusedFragment();
        return nullptr;
    }

    auto found = std::find_if(fragmentSets.begin(), fragmentSets.end(),
                              [sequence](const auto& set) { return set->GetSequenceNumber() == sequence; });
    const bool newSet = found == fragmentSets.end();
    // Room is made before the set is created or added to. This may erase other sets, which
    // invalidates the iterator found above, so an existing set is looked up again below. Each
    // piece also counts a fixed overhead, so many tiny pieces still reach the limit.
    if (!MakeRoomForFragment(sequence, size + FragmentSet::kPieceOverhead, newSet))
    {
        linkStats.LogRefusedFragment();
        return nullptr;
    }
    if (newSet)
    {
        fragmentSets.push_back(std::make_unique<FragmentSet>(sequence, count, GetMachineTime()));
        found = fragmentSets.end() - 1;
    }
    else
        found = std::find_if(fragmentSets.begin(), fragmentSets.end(),
                             [sequence](const auto& set) { return set->GetSequenceNumber() == sequence; });
    FragmentSet& set = **found;
    const size_t before = set.GetBytesHeld();
    const FragmentSet::AddResult result = set.Add(count, index, std::move(fragment->payload));
    // Adds only what the set grew by, so a piece the set didn't keep doesn't count twice.
    fragmentBytesHeld += set.GetBytesHeld() - before;
    if (result == FragmentSet::AddResult::Disagrees)
    {
        linkStats.LogRefusedFragment();
        DropFragmentSet(found);
        return nullptr;
    }
    if (result != FragmentSet::AddResult::Kept || !set.IsComplete())
        return nullptr;
    // The bytes are joined first because dropping the set destroys its pieces.
    const std::vector<uint8_t> bytes = set.Join();
    DropFragmentSet(found);
    return Rebuild(bytes);
}

// Makes a packet from the joined bytes as if it had arrived whole. The bytes must hold a full
// header and at least the size that header states; bytes beyond that size are ignored. Null means
// no packet could be made.
NetPacket* NetworkConnection::Rebuild(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < NetPacketHeader::kSize)
        return nullptr;
    NetPacketHeader header;
    header.Deserialize(bytes.data());
    if (header.size < NetPacketHeader::kSize || bytes.size() < header.size)
        return nullptr;
    // Out-of-band packets are never cut into fragments.
    if (header.outOfBand)
    {
        linkStats.LogAuthenticationFailure();
        return nullptr;
    }
    NetPacket* packet = UdpSocket::CreatePacket(packetCreator, header.type);
    if (packet == nullptr)
        return nullptr;
    packet->SetSenderHostID(hostId);
    packet->CopyInbound(bytes.data(), static_cast<int>(header.size));
    packet->SetReceiveBuffer(bytes.data(), header.size);
    const sockaddr_in* remote = socket->GetRemoteAddress();
    // The joined bytes don't tell where they came from. Each piece was checked to come from the
    // peer, so the peer's address is filled in, and IsAuthentic compares it while the first key is
    // restricted to one source.
    packet->GetHeader().sourceAddress = remote->sin_addr;
    packet->GetHeader().sourcePort = ntohs(remote->sin_port);
    return packet;
}

} // namespace GAME

/*
 * Sends the queued bytes as compressed datagrams and turns received ones into packet objects.
 * Outgoing bytes pass through Compress, then through the filter when one is set, and leave by
 * SendDatagram; incoming ones go from a batched read through AcceptDatagram and SplitDatagram into
 * the packet queue, which GetPacketNonThreaded hands out one at a time. The socket is read only
 * while bound is set. The destination check and the filter maker are process-wide: the check is
 * consulted at each send, the maker only when a socket is constructed.
 */
#include "Engine/Net/Transport/UdpSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Transport/NetworkErrors.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"

namespace GAME {

namespace {

UdpSocket::DestinationCheck gDestinationCheck = nullptr;
UdpSocket::FilterMaker gFilterMaker = nullptr;

// Datagrams read by one receive call, each into its own SEND_QUEUE_SIZE part of the buffer: a
// frame's datagrams then cost one system call, not one each plus the one that finds none.
constexpr unsigned kUdpReceiveBatch = 4;

void ApplyFilterMaker(UdpSocket& socket)
{
    if (gFilterMaker != nullptr)
        socket.SetDatagramFilter(gFilterMaker(socket));
}

} // namespace

// Only the datagram sockets read the option: the remote log's stream socket may be made before
// the engine has its settings paths, and reading the options caches them.
UdpSocket::UdpSocket() : datagram(std::make_unique_for_overwrite<char[]>(size_t{SEND_QUEUE_SIZE} * kUdpReceiveBatch))
{
    SetSendQueueLimit(GetConfiguredMTU());
    CreateSocket();
    ApplyFilterMaker(*this);
}

// A handle that fails the tests is neither stored nor closed here, so it stays with the caller,
// and the socket is left unbound.
UdpSocket::UdpSocket(int handle) : datagram(std::make_unique_for_overwrite<char[]>(size_t{SEND_QUEUE_SIZE} * kUdpReceiveBatch))
{
    SetSendQueueLimit(GetConfiguredMTU());
    ApplyFilterMaker(*this);
    int domain = 0;
    int type = 0;
    int protocol = 0;
    socklen_t length = sizeof(int);
    // getsockopt writes the size it used back into length, so length is set again before the next
    // call. The chain stops at the first read that fails.
    const bool read = handle >= 0 && getsockopt(handle, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 &&
                      (length = sizeof(int), getsockopt(handle, SOL_SOCKET, SO_TYPE, &type, &length) == 0) &&
                      (length = sizeof(int), getsockopt(handle, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) == 0);
    if (!read || domain != AF_INET || type != SOCK_DGRAM || protocol != IPPROTO_UDP)
        return;
    SafeSetSocketHandle(handle);
    Configure();
    // The adopted handle is taken to be bound already; without this flag GetPacketNonThreaded
    // would not read from it.
    bound = true;
}

// The call has to be made here: once the base destructor runs, a virtual call no longer reaches
// this class's Disconnect.
UdpSocket::~UdpSocket()
{
    Disconnect();
}

bool UdpSocket::CreateSocket()
{
    SafeSetSocketHandle(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    SafeSetShutdownFlag(false);
    if (SafeGetSocketHandle() == kInvalidHandle)
        return false;
    Configure();
    return true;
}

void UdpSocket::Configure()
{
    const int current = SafeGetSocketHandle();
    // The non-blocking flag joins the flags already set. GetPacketNonThreaded depends on it, since
    // its recvmmsg would otherwise wait when no datagram is there.
    const int flags = fcntl(current, F_GETFL, 0);
    if (flags >= 0)
        fcntl(current, F_SETFL, flags | O_NONBLOCK);
    int size = kBufferBytes;
    setsockopt(current, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    setsockopt(current, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    socklen_t length = sizeof(int);
    if (getsockopt(current, SOL_SOCKET, SO_SNDBUF, &sendBufferSize, &length) != 0)
        sendBufferSize = 0;
    length = sizeof(int);
    if (getsockopt(current, SOL_SOCKET, SO_RCVBUF, &receiveBufferSize, &length) != 0)
        receiveBufferSize = 0;
    if (gEngine != nullptr)
    {
        gEngine->Log(LogPriority(0), "UDP Socket Transmit Buffer length %d bytes.", sendBufferSize);
        gEngine->Log(LogPriority(0), "UDP Socket Receive Buffer length %d bytes.", receiveBufferSize);
    }
}

void UdpSocket::Update()
{
    FlushSendQueue();
}

bool UdpSocket::Accept(Socket*)
{
    return true;
}

void UdpSocket::Disconnect()
{
    bound = false;
    CloseHandle();
    ClearPackets();
}

void UdpSocket::ClearPackets()
{
    packets.clear();
}

void UdpSocket::FlushSendQueue()
{
    // An empty queue sends nothing, so Update can be called with no data waiting. The queue is
    // emptied even when the send fails: a lost datagram is not sent again.
    if (sendQueueLength != 0)
        InternalSend(sendQueue, static_cast<int>(sendQueueLength), 0);
    sendQueueLength = 0;
}

int UdpSocket::InternalSend(const char* data, int length, int)
{
    unsigned long compressedLength = static_cast<unsigned long>(length);
    const char* compressed = Compress(data, compressedLength);
    if (compressed == nullptr)
        return 0;
    // Both routes get the compressed bytes. A filter that passes them on through SendDatagram,
    // even later, still meets the destination check there.
    const int result = datagramFilter != nullptr
                           ? datagramFilter->Filter(*this, compressed, static_cast<int>(compressedLength), remoteAddress)
                           : SendDatagram(compressed, static_cast<int>(compressedLength), remoteAddress);
    // Both totals grow only when the whole datagram was taken: 600 bytes compressed to 250 add 600
    // and 250, while a result of -1 adds nothing.
    if (result == static_cast<int>(compressedLength))
    {
        bytesSentUncompressed += static_cast<uint64_t>(length);
        bytesSentCompressed += static_cast<uint64_t>(result);
    }
    return result;
}

void UdpSocket::SetDestinationCheck(DestinationCheck check)
{
    gDestinationCheck = check;
}

void UdpSocket::SetFilterMaker(FilterMaker maker)
{
    gFilterMaker = maker;
}

int UdpSocket::SendDatagram(const char* data, int length, const sockaddr_in& to)
{
    if (gDestinationCheck != nullptr && !gDestinationCheck(to))
        return -1;
    const ssize_t result = sendto(SafeGetSocketHandle(), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (result < 0)
    {
        LogError(LastSocketError());
        return -1;
    }
    return static_cast<int>(result);
}

int UdpSocket::GetLocalPort()
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    const int current = SafeGetSocketHandle();
    if (current == kInvalidHandle || getsockname(current, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return -1;
    // A handle that has no port yet gives 0 here, so 0 and -1 mean different things to the caller.
    return ntohs(local.sin_port);
}

NetPacket* UdpSocket::CreatePacket(NetworkPacketCreatorBase* creator, PACKET_TYPE type)
{
    if (creator != nullptr)
        return creator->Create(type);
    return gEngine != nullptr ? gEngine->CreateNetPacket(type) : nullptr;
}

NetPacket* UdpSocket::GetPacketNonThreaded()
{
    // Packets still queued from earlier datagrams go first; the next datagrams are read when
    // they are gone, so that draining the socket costs one receive per few datagrams, not per
    // packet.
    const int current = packets.empty() ? SafeGetSocketHandle() : kInvalidHandle;
    // An invalid handle can also mean that packets are still queued, in which case the read is
    // skipped.
    if (bound && current != kInvalidHandle)
    {
        sockaddr_in sources[kUdpReceiveBatch] = {};
        iovec parts[kUdpReceiveBatch];
        mmsghdr messages[kUdpReceiveBatch] = {};
        for (unsigned i = 0; i < kUdpReceiveBatch; ++i)
        {
            // Slot i starts SEND_QUEUE_SIZE * i bytes into the buffer, so the constructors must
            // allocate kUdpReceiveBatch slots; with a batch of 4 the last is slot 3.
            parts[i].iov_base = datagram.get() + size_t{SEND_QUEUE_SIZE} * i;
            parts[i].iov_len = SEND_QUEUE_SIZE;
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &sources[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sources[i]);
        }
        const int received = recvmmsg(current, messages, kUdpReceiveBatch, 0, nullptr);
        if (received < 0)
        {
            if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EINTR)
                LogError(LastSocketError());
        }
        // In order of arrival; an empty datagram holds nothing, as before.
        for (int i = 0; i < received; ++i)
            if (messages[i].msg_len > 0)
                AcceptDatagram(static_cast<const char*>(parts[i].iov_base), static_cast<int>(messages[i].msg_len),
                               sources[i]);
    }
    if (packets.empty())
        return nullptr;
    // Ownership passes to the caller here; packets still in the queue are destroyed by
    // ClearPackets.
    NetPacket* packet = packets.front().release();
    packets.pop_front();
    return packet;
}

void UdpSocket::AcceptDatagram(const char* data, int length, const sockaddr_in& source)
{
    if (data == nullptr || length <= 0)
        return;
    // Counted before inflating, so a datagram that does not inflate raises the compressed total
    // alone.
    bytesRecvCompressed += static_cast<uint64_t>(length);
    unsigned long inflatedLength = static_cast<unsigned long>(length);
    const char* inflated = Decompress(data, inflatedLength);
    if (inflated == nullptr)
        return;
    bytesRecvUncompressed += inflatedLength;
    SplitDatagram(reinterpret_cast<const uint8_t*>(inflated), static_cast<uint32_t>(inflatedLength), source);
}

void UdpSocket::SplitDatagram(const uint8_t* bytes, uint32_t length, const sockaddr_in& source)
{
    uint32_t offset = 0;
    // The unsigned subtraction cannot wrap, because offset grows only by sizes checked against the
    // bytes left. With 100 bytes holding packets of 40 and 60, offset goes 0, 40, 100 and the loop
    // ends.
    while (length - offset >= NetPacketHeader::kSize)
    {
        NetPacketHeader header;
        header.Deserialize(bytes + offset);
        // A size below the header's own would never move on: it ends the datagram, as a
        // size beyond the bytes left does.
        if (header.size < NetPacketHeader::kSize || header.size > length - offset)
            return;
        std::unique_ptr<NetPacket> packet(CreatePacket(packetCreator, header.type));
        // Without a packet object the rest of the datagram is dropped; packets queued from its
        // earlier part stay.
        if (packet == nullptr)
            return;
        packet->SetSenderHostID(senderHostId);
        packet->CopyInbound(bytes + offset, static_cast<int>(header.size));
        packet->SetReceiveBuffer(bytes + offset, header.size);
        packet->GetHeader().sourceAddress = source.sin_addr;
        // The port is turned into host byte order, while the address above stays in network order.
        packet->GetHeader().sourcePort = ntohs(source.sin_port);
        packets.push_back(std::move(packet));
        offset += header.size;
    }
}

} // namespace GAME

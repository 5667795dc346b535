/*
 * Holds what the engine's sockets share: the handle, the send queue, datagram compression, address
 * lookup, the error list and the receive thread's start and end. Several virtual methods here do
 * nothing or report no result, and a subclass supplies the real work. Send either passes bytes
 * straight to InternalSend or gathers them in sendQueue, which an overriding FlushSendQueue has to
 * empty. The handle, the two flags and the error list each have a mutex for use across threads;
 * the send queue and work buffer have none, so their callers must not overlap.
 */
#include "Engine/Net/Transport/Socket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Engine/Core/Thread.h"
#include "Engine/Net/Transport/DatagramDeflater.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Transport/NetworkErrors.h"

namespace GAME {

namespace {

constexpr unsigned kMaxInterfaces = 20;

} // namespace

// Datagrams are written by our own deflater, made for buffers of a datagram's size, and read
// by libdeflate, which inflates any zlib stream (what other peers send) in about half of
// zlib's time. Neither keeps a window between datagrams. The decompressor is made on first
// use; one that could not be made is tried again at the next datagram.
struct SocketZlibStreams
{
    DatagramDeflater compressor;
    libdeflate_decompressor* decompressor = nullptr;

    // Freeing null is allowed, which covers a socket that has not inflated a datagram.
    ~SocketZlibStreams() { libdeflate_free_decompressor(decompressor); }
};

Socket::Socket()
    : workBuffer(std::make_unique<char[]>(SEND_QUEUE_SIZE)), zlibStreams(std::make_unique<SocketZlibStreams>())
{
}

Socket::~Socket()
{
    // Subclasses disconnect in their own destructors; a thread still known here is joined
    // before its socket's memory goes.
    HandleReceiveThreadTermination();
    // Closing after the join matters: the system may reuse a closed descriptor number, and a
    // thread still running could then read from another socket.
    CloseHandle();
    bound = false;
}

// 100 becomes 128 and 70000 becomes 65535. The upper bound is below SEND_QUEUE_SIZE (65536), so a
// queue limit set from it fits the queue.
unsigned Socket::ClampMTU(long value)
{
    if (value < 128)
        return 128;
    if (value > 65535)
        return 65535;
    return static_cast<unsigned>(value);
}

unsigned Socket::GetConfiguredMTU()
{
    if (gEngine == nullptr)
        return 1400;
    Options* options = gEngine->GetOptions();
    return options != nullptr ? ClampMTU(options->GetInt(Options::networkMTU)) : 1400;
}

void Socket::SetSendQueueLimit(unsigned limit)
{
    sendQueueLimit = ClampMTU(limit);
}

void Socket::Update() {}

bool Socket::Bind(int port, unsigned long address)
{
    // CreateSocket belongs to the subclass. Its success is judged by the handle read back below,
    // not by its return value.
    if (SafeGetSocketHandle() == kInvalidHandle)
        CreateSocket();
    const int current = SafeGetSocketHandle();
    if (current == kInvalidHandle)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = static_cast<in_addr_t>(address);
    local.sin_port = htons(static_cast<uint16_t>(port));
    // The port's range is tested because the cast to 16 bits wraps: 65536 would become 0, which
    // asks the system to pick a port.
    if (port < 0 || port > 65535 || bind(current, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        return false;
    bound = true;
    return true;
}

int Socket::Listen()
{
    return 0;
}

bool Socket::Accept(Socket*)
{
    return false;
}

bool Socket::Connect(const char*, int)
{
    return false;
}

void Socket::Disconnect()
{
    bound = false;
}

int Socket::Send(const char* data, int length, int flags, bool queued)
{
    if (data == nullptr || length < 0)
        return 0;
    // Out-of-band data skips the queue even when queued is true, so it can leave before bytes
    // queued earlier.
    if (!queued || (flags & MSG_OOB) != 0)
    {
        if (length > static_cast<int>(SEND_QUEUE_SIZE))
            return 0;
        return InternalSend(data, length, flags);
    }
    // With a limit of 1400 and 1350 bytes waiting, 100 more would make 1450, so the 1350 are
    // flushed first and the 100 start a new batch. A total of exactly 1400 still fits.
    if (sendQueueLength + length > sendQueueLimit)
        FlushSendQueue();
    // Room is tested again because the flush is virtual and the base version empties nothing. A
    // block above the limit but within SEND_QUEUE_SIZE is still queued whole.
    if (sendQueueLength + length > SEND_QUEUE_SIZE)
        return 0;
    std::copy(data, data + length, sendQueue + sendQueueLength);
    sendQueueLength += length;
    return length;
}

int Socket::Receive(char*, int, int)
{
    return 0;
}

void Socket::FlushSendQueue() {}

void Socket::ReceiveThread() {}

NetPacket* Socket::GetPacket()
{
    return threaded ? GetPacketThreaded() : GetPacketNonThreaded();
}

int Socket::InternalSend(const char*, int, int)
{
    return 0;
}

NetPacket* Socket::GetPacketThreaded()
{
    return nullptr;
}

NetPacket* Socket::GetPacketNonThreaded()
{
    return nullptr;
}

// On entry length is the input's size, on success the stream's; on failure it is unchanged. 63
// bytes are stored and 64 are deflated, and both forms are valid zlib streams.
const char* Socket::Compress(const char* data, unsigned long& length)
{
    if (data == nullptr || length > SEND_QUEUE_SIZE)
        return nullptr;
    // 0: the stream does not fit the work buffer.
    const auto* in = reinterpret_cast<const uint8_t*>(data);
    auto* out = reinterpret_cast<uint8_t*>(workBuffer.get());
    const size_t written = length < kSmallestDeflatedDatagram
                               ? DatagramDeflater::Store(in, length, out, SEND_QUEUE_SIZE)
                               : zlibStreams->compressor.Compress(in, length, out, SEND_QUEUE_SIZE);
    if (written == 0)
        return nullptr;
    length = static_cast<unsigned long>(written);
    return workBuffer.get();
}

// Shares workBuffer with Compress, so data must not point to an earlier result of either. As
// there, length changes on success alone.
const char* Socket::Decompress(const char* data, unsigned long& length)
{
    SocketZlibStreams& streams = *zlibStreams;
    if (data == nullptr || length > 0xFFFFFFFFul)
        return nullptr;
    if (streams.decompressor == nullptr)
        streams.decompressor = libdeflate_alloc_decompressor();
    if (streams.decompressor == nullptr)
        return nullptr;
    // Whole streams only: a datagram that ends early, fails its check or does not fit is
    // refused. Bytes after the stream's end are ignored, as zlib's inflate ignores them.
    size_t consumed = 0;
    // Asking for the inflated size lets a shorter result succeed; without it libdeflate would
    // demand output of exactly SEND_QUEUE_SIZE bytes.
    size_t inflated = 0;
    if (libdeflate_zlib_decompress_ex(streams.decompressor, data, length, workBuffer.get(), SEND_QUEUE_SIZE,
                                      &consumed, &inflated) != LIBDEFLATE_SUCCESS)
        return nullptr;
    length = static_cast<unsigned long>(inflated);
    return workBuffer.get();
}

bool Socket::BuildAddress(sockaddr_in& address, const char* host, int port)
{
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (host == nullptr)
        return false;
    // A dotted address is tried first, which spares it the resolver; a name lookup can block the
    // calling thread.
    if (inet_pton(AF_INET, host, &address.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Copying the address alone keeps the port set above, since the lookup was made without a
    // service.
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

void Socket::SetRemoteAddress(const sockaddr_in& address)
{
    // Bytes queued for one host must not leave for another.
    const bool changed = remoteAddress.sin_addr.s_addr != address.sin_addr.s_addr ||
                         remoteAddress.sin_port != address.sin_port;
    // The flush has to come before the assignment below, while remoteAddress still holds the old
    // host. A change of port alone counts as a new host.
    if (changed && sendQueueLength != 0)
        FlushSendQueue();
    remoteAddress = address;
}

bool Socket::SafeGetTerminateThread()
{
    std::lock_guard<std::mutex> lock(terminateLock);
    return terminateThread;
}

void Socket::SafeSetTerminateThread(bool value)
{
    std::lock_guard<std::mutex> lock(terminateLock);
    terminateThread = value;
}

bool Socket::SafeGetShutdownFlag()
{
    std::lock_guard<std::mutex> lock(shutdownLock);
    return shutdownFlag;
}

void Socket::SafeSetShutdownFlag(bool value)
{
    std::lock_guard<std::mutex> lock(shutdownLock);
    shutdownFlag = value;
}

// The lock covers the read alone, so the number returned is good until CloseHandle runs.
int Socket::SafeGetSocketHandle()
{
    std::lock_guard<std::mutex> lock(handleLock);
    return handle;
}

// The old handle is replaced, not closed; a caller that still has one open must use CloseHandle
// first.
void Socket::SafeSetSocketHandle(int newHandle)
{
    std::lock_guard<std::mutex> lock(handleLock);
    handle = newHandle;
}

// Closing and resetting under one lock keeps other threads from fetching a closed number through
// SafeGetSocketHandle. It also makes a second call do nothing, as when the destructor follows an
// earlier close.
void Socket::CloseHandle()
{
    std::lock_guard<std::mutex> lock(handleLock);
    if (handle != kInvalidHandle)
        close(handle);
    handle = kInvalidHandle;
}

// The count is atomic so that GetErrorCount needs no lock. It is raised after the list is
// unlocked, so it may briefly lag behind.
void Socket::LogError(int code)
{
    {
        std::lock_guard<std::mutex> lock(errorLock);
        errors.push_back(code);
    }
    ++errorCount;
}

// Hands out a copy; the entries stay until ClearErrors.
void Socket::GetErrors(std::vector<int>& out)
{
    std::lock_guard<std::mutex> lock(errorLock);
    out = errors;
}

void Socket::ClearErrors()
{
    std::lock_guard<std::mutex> lock(errorLock);
    errors.clear();
    errorCount = 0;
}

bool Socket::StartReceiveThread()
{
    // A thread stays joinable after its function has returned, so HandleReceiveThreadTermination
    // must run before another can start.
    if (receiveThread.joinable())
        return false;
    // Both flags are reset before the thread exists. A threadDone left true from an earlier run
    // would end the next termination wait at once.
    SafeSetTerminateThread(false);
    {
        std::lock_guard<std::mutex> lock(threadEndLock);
        threadDone = false;
    }
    receiveThread = std::thread([this] { RunReceiveThread(); });
    return true;
}

void Socket::RunReceiveThread()
{
    SetThreadName("Receive Thread");
    UseWorkerProcessors();
    ReceiveThread();
    // Setting threadDone under the lock keeps the wakeup from falling between the waiter's test
    // and its sleep.
    std::lock_guard<std::mutex> lock(threadEndLock);
    threadDone = true;
    threadEnded.notify_all();
}

// Must be called from another thread, since a thread cannot join itself. The wait gives up after
// 1000 ms but the join has no limit, so ReceiveThread has to return for this to finish. Without a
// thread it returns at once.
void Socket::HandleReceiveThreadTermination()
{
    if (!receiveThread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(threadEndLock);
        threadEnded.wait_for(lock, std::chrono::milliseconds(kThreadWaitMilliseconds), [this] { return threadDone; });
    }
    // The owner shut the handle down both ways before this wait, so a blocked receive has
    // returned: the thread ends promptly and is joined, never left running on a freed socket.
    receiveThread.join();
}

bool Socket::GetInterfaceList(std::vector<InterfaceInfo>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    // The limit counts the entries kept, not those skipped. The system lists addresses rather than
    // devices, so an interface with two IPv4 addresses appears twice.
    for (const ifaddrs* entry = list; entry != nullptr && out.size() < kMaxInterfaces; entry = entry->ifa_next)
    {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char address[INET_ADDRSTRLEN] = {};
        char netmask[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, address, sizeof(address));
        if (entry->ifa_netmask != nullptr)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr, netmask,
                      sizeof(netmask));
        // The netmask stays an empty string when the system gives none.
        out.push_back({address, netmask});
    }
    freeifaddrs(list);
    return true;
}

void Socket::DumpInterfaceInfo(const std::string& prefix)
{
    std::vector<InterfaceInfo> interfaces;
    if (gEngine == nullptr)
        return;
    if (!GetInterfaceList(interfaces))
    {
        // errno still holds the getifaddrs failure here, because GetInterfaceList returns at once
        // when that call fails.
        gEngine->Log(LogPriority(1), "%sWSAIoctl returned error: %s", prefix.c_str(),
                     FormatNetworkErrorMessage(LastSocketError()).c_str());
        return;
    }
    // The byte figure is worked out from the list, 76 for each entry: 3 interfaces are logged as
    // 228 bytes.
    gEngine->Log(LogPriority(0), "%sWSAIoctl returned %d bytes.", prefix.c_str(),
                 static_cast<int>(interfaces.size() * 76));
    for (const InterfaceInfo& entry : interfaces)
    {
        gEngine->Log(LogPriority(0), "%sInterface:", prefix.c_str());
        gEngine->Log(LogPriority(0), "%s    Address: %s", prefix.c_str(), entry.address.c_str());
        gEngine->Log(LogPriority(0), "%s    Netmask: %s", prefix.c_str(), entry.netmask.c_str());
    }
}

} // namespace GAME

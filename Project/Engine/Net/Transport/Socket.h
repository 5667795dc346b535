#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GAME {

struct SocketZlibStreams;

class NetPacket;

// One POSIX socket handle for the engine: the base of the polled datagram socket that carries
// a game's packets (UdpSocket) and of the blocking stream socket of the remote log
// (TcpSocket). Errors are kept as socket error codes (NetworkErrors.h) for the owner to read.
class Socket
{
public:
    // The send queue's size and the largest block one Send accepts.
    static constexpr unsigned SEND_QUEUE_SIZE = 65536;
    static constexpr int kInvalidHandle = -1;
    // How long Disconnect waits for a receive thread to end.
    static constexpr int kThreadWaitMilliseconds = 1000;
    // The most packets a frame takes from one socket. A sender faster than the frame can
    // handle (a flood) leaves the rest for the next frame; without a bound the frame would
    // read for as long as it keeps sending, and nothing else in the game would run.
    static constexpr int kPacketsPerFrame = 1024;

    Socket();
    virtual ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    virtual bool CreateSocket() = 0;
    // Once a frame; a datagram socket sends what was queued.
    virtual void Update();
    // `address` in network order, 0 for any. Creates a handle when there is none.
    virtual bool Bind(int port, unsigned long address);
    virtual int Listen();
    virtual bool Accept(Socket* client);
    virtual bool Connect(const char* host, int port);
    virtual void Disconnect();
    // Direct (queued false, or MSG_OOB in flags): at most SEND_QUEUE_SIZE bytes, the result of
    // the send. Queued: the bytes join the send queue, which is sent first when they would take
    // it past its limit; returns the length, 0 when the queue cannot hold them.
    virtual int Send(const char* data, int length, int flags, bool queued);
    virtual int Receive(char* buffer, int size, int flags);
    virtual void FlushSendQueue();
    virtual void ReceiveThread();
    // The next received packet, or null; the caller owns it.
    virtual NetPacket* GetPacket();

    // Datagrams shorter than this are stored in their stream, not deflated: deflating saves them
    // a few bytes (next to the 28 of the IP and UDP headers) for as much work as a full datagram's
    // codes take.
    static constexpr unsigned kSmallestDeflatedDatagram = 64;

    // The zlib format into the work buffer (at most SEND_QUEUE_SIZE bytes out); null on failure, else
    // the buffer with `length` set to its bytes. The buffer serves both and lasts until the
    // next call.
    const char* Compress(const char* data, unsigned long& length);
    const char* Decompress(const char* data, unsigned long& length);

    // A dotted address or a host name (its first IPv4 address); false when it does not resolve.
    static bool BuildAddress(sockaddr_in& address, const char* host, int port);

    sockaddr_in* GetRemoteAddress() { return &remoteAddress; }
    // A datagram socket sends what it queued for the previous address first.
    void SetRemoteAddress(const sockaddr_in& address);
    void SetNetworkLogging(bool enable) { networkLogging = enable; }

    bool SafeGetTerminateThread();
    void SafeSetTerminateThread(bool value);
    bool SafeGetShutdownFlag();
    void SafeSetShutdownFlag(bool value);
    bool IsShutDown() { return SafeGetShutdownFlag(); }
    int SafeGetSocketHandle();
    void SafeSetSocketHandle(int handle);

    void LogError(int code);
    void GetErrors(std::vector<int>& out);
    void ClearErrors();
    int GetErrorCount() const { return errorCount.load(); }

    uint64_t GetBytesSentCompressed() const { return bytesSentCompressed; }
    uint64_t GetBytesSentUncompressed() const { return bytesSentUncompressed; }
    uint64_t GetBytesRecvCompressed() const { return bytesRecvCompressed; }
    uint64_t GetBytesRecvUncompressed() const { return bytesRecvUncompressed; }

    bool IsBound() const { return bound; }
    unsigned GetSendQueueLength() const { return sendQueueLength; }
    unsigned GetSendQueueLimit() const { return sendQueueLimit; }
    // The queue limit (the link's MTU), clamped to 128..65535.
    void SetSendQueueLimit(unsigned limit);
    static unsigned ClampMTU(long value);
    // The option networkMTU of the engine's options, clamped; 1400 without an engine.
    static unsigned GetConfiguredMTU();

    // Waits for the receive thread to end and forgets it.
    void HandleReceiveThreadTermination();
    bool HasReceiveThread() const { return receiveThread.joinable(); }

    // The interfaces of this machine (at most 20): address and netmask, dotted.
    struct InterfaceInfo
    {
        std::string address;
        std::string netmask;
    };
    static bool GetInterfaceList(std::vector<InterfaceInfo>& out);
    void DumpInterfaceInfo(const std::string& prefix);

protected:
    virtual int InternalSend(const char* data, int length, int flags);
    virtual NetPacket* GetPacketThreaded();
    virtual NetPacket* GetPacketNonThreaded();

    // Starts ReceiveThread on a thread named "Receive Thread"; false when one runs already.
    bool StartReceiveThread();
    void CloseHandle();

    bool bound = false;
    bool threaded = false;
    bool networkLogging = false;
    sockaddr_in remoteAddress{};
    char sendQueue[SEND_QUEUE_SIZE];
    unsigned sendQueueLength = 0;
    unsigned sendQueueLimit = 1400;
    uint64_t bytesSentCompressed = 0;
    uint64_t bytesSentUncompressed = 0;
    uint64_t bytesRecvCompressed = 0;
    uint64_t bytesRecvUncompressed = 0;

private:
    void RunReceiveThread();

    std::mutex terminateLock;
    std::mutex shutdownLock;
    std::mutex handleLock;
    std::mutex errorLock;
    bool terminateThread = false;
    bool shutdownFlag = false;
    int handle = kInvalidHandle;
    std::unique_ptr<char[]> workBuffer;
    // The compressor and decompressor, made once and kept: making them afresh
    // costs far more than a game datagram's own work.
    std::unique_ptr<SocketZlibStreams> zlibStreams;
    std::atomic<int> errorCount{0};
    std::vector<int> errors;

    std::thread receiveThread;
    std::mutex threadEndLock;
    std::condition_variable threadEnded;
    bool threadDone = false;
};

} // namespace GAME

/*
 * Checks how a UDP socket queues sends, compresses each datagram with zlib, and turns received
 * datagrams back into packets. The fixture's socket sends into a capturing filter, so its tests
 * inspect the exact wire bytes and feed datagrams in by hand; the loopback tests use bound sockets
 * and real traffic. Queued sends gather until the limit, an Update or a new remote address sends
 * them off. GetPacket hands out one packet a call, owned by the caller, and null when there is
 * none.
 */
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/LinkTestPackets.h"
#include "Support/LossyDatagramFilter.h"

namespace GAME {
namespace {

// Yields a packet as it lies in a datagram before compression: 24 bytes plus the payload, so a
// payload of 50 makes 74. PrepareOutBuffer has to run first, since it builds the buffer that is
// copied and returns its size.
std::vector<char> PacketBytes(uint32_t number, size_t payloadSize)
{
    NumberedTestPacket packet;
    packet.number = number;
    packet.payload.assign(payloadSize, static_cast<uint8_t>(number));
    const unsigned size = packet.PrepareOutBuffer();
    return std::vector<char>(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
}

// compressBound gives the largest size the result can have, so the output cannot run out of room;
// the vector is then cut to the real length.
std::vector<char> Deflate(const std::vector<char>& bytes)
{
    uLongf length = compressBound(bytes.size());
    std::vector<char> out(length);
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

// Has room for 131072 bytes, twice the socket's limit, and returns an empty vector when the stream
// is bad.
std::vector<char> Inflate(const std::vector<char>& bytes)
{
    std::vector<char> out(1 << 17);
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                   bytes.size()) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// Takes the port in host order and stores both address and port in network order.
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// The numbers of every packet the socket hands out now.
std::vector<uint32_t> Drain(UdpSocket& socket)
{
    // Each packet is owned here and freed after its number is read. The cast holds only while
    // every packet sent is a NumberedTestPacket.
    std::vector<uint32_t> numbers;
    while (NetPacket* packet = socket.GetPacket())
    {
        std::unique_ptr<NetPacket> owned(packet);
        numbers.push_back(static_cast<NumberedTestPacket*>(packet)->number);
    }
    return numbers;
}

// Waits up to two seconds; a timeout or an error gives false. It sees only datagrams still in the
// system's queue, not packets the socket has already split off and keeps.
bool WaitReadable(UdpSocket& socket)
{
    pollfd entry{socket.SafeGetSocketHandle(), POLLIN, 0};
    return poll(&entry, 1, 2000) == 1;
}

// The socket is never bound and its sends end in the capture, so the remote port 9 only has to be
// some address.
class UdpSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        socket.SetPacketCreator(&creator);
        socket.SetDatagramFilter(&capture);
        socket.SetRemoteAddress(Loopback(9));
    }

    // Members are destroyed in reverse order, so the socket goes first, while the creator and the
    // filter it points to still exist.
    LinkTestPacketCreator creator;
    CapturingDatagramFilter capture;
    UdpSocket socket;
};

TEST_F(UdpSocketTest, QueuedSendsLeaveTogetherUpToTheLimit)
{
    ASSERT_EQ(socket.GetSendQueueLimit(), 1400u);
    const std::vector<char> packet = PacketBytes(1, 600 - 24);
    ASSERT_EQ(packet.size(), 600u);
    // The first two sends fit together (1200 of 1400 bytes). The third would make 1800, so the
    // 1200 leave first and it waits alone for Update. Each call reports 600, queued or not.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(socket.Send(packet.data(), 600, 0, true), 600);
    ASSERT_EQ(capture.captured.size(), 1u);
    EXPECT_EQ(Inflate(capture.captured[0].bytes).size(), 1200u);
    socket.Update();
    ASSERT_EQ(capture.captured.size(), 2u);
    EXPECT_EQ(Inflate(capture.captured[1].bytes).size(), 600u);
    // With nothing queued, Update sends no datagram.
    socket.Update();
    EXPECT_EQ(capture.captured.size(), 2u);
    EXPECT_EQ(socket.GetBytesSentUncompressed(), 1800u);
}

TEST_F(UdpSocketTest, OversizedSendsWaitAloneOrAreRefused)
{
    const std::vector<char> small = PacketBytes(1, 100);
    const std::vector<char> large(2000, 'L');
    // These 124 bytes wait in the queue. The 2000 that follow exceed the 1400 limit even alone, so
    // they push the small packet out and then wait by themselves.
    socket.Send(small.data(), static_cast<int>(small.size()), 0, true);
    EXPECT_EQ(socket.Send(large.data(), 2000, 0, true), 2000);
    ASSERT_EQ(capture.captured.size(), 1u);
    EXPECT_EQ(Inflate(capture.captured[0].bytes), small);
    EXPECT_EQ(socket.GetSendQueueLength(), 2000u);

    // One byte over the 65536 the socket can take. Sent directly it is refused with 0, and nothing
    // leaves.
    const std::vector<char> tooMany(65537, 'x');
    EXPECT_EQ(socket.Send(tooMany.data(), 65537, 0, false), 0);
    EXPECT_EQ(capture.captured.size(), 1u);
    // Queued, it first sends what waits, then finds no room.
    EXPECT_EQ(socket.Send(tooMany.data(), 65537, 0, true), 0);
    ASSERT_EQ(capture.captured.size(), 2u);
    EXPECT_EQ(Inflate(capture.captured[1].bytes), large);
    EXPECT_EQ(socket.GetSendQueueLength(), 0u);

    // Random bytes do not shrink: the compressed form does not fit the work buffer.
    std::vector<char> noise(65536);
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    EXPECT_EQ(socket.Send(noise.data(), 65536, 0, false), 0);
    EXPECT_EQ(capture.captured.size(), 2u);
}

TEST_F(UdpSocketTest, ChangingTheRemoteAddressSendsWhatWasQueuedForTheOldOne)
{
    const std::vector<char> first = PacketBytes(1, 10);
    const std::vector<char> second = PacketBytes(2, 10);
    socket.SetRemoteAddress(Loopback(5001));
    socket.Send(first.data(), static_cast<int>(first.size()), 0, true);
    // Setting the same address again does not flush the queue; only the change to 5002 does, and
    // the waiting packet still goes to 5001.
    socket.SetRemoteAddress(Loopback(5001));
    EXPECT_TRUE(capture.captured.empty());
    socket.SetRemoteAddress(Loopback(5002));
    socket.Send(second.data(), static_cast<int>(second.size()), 0, true);
    socket.Update();
    ASSERT_EQ(capture.captured.size(), 2u);
    EXPECT_EQ(ntohs(capture.captured[0].to.sin_port), 5001);
    EXPECT_EQ(Inflate(capture.captured[0].bytes), first);
    EXPECT_EQ(ntohs(capture.captured[1].to.sin_port), 5002);
    EXPECT_EQ(Inflate(capture.captured[1].bytes), second);
}

TEST_F(UdpSocketTest, ADatagramIsSplitIntoItsPackets)
{
    auto join = [](std::initializer_list<std::vector<char>> parts) {
        std::vector<char> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The damaged packets are made by overwriting header bytes: the first two hold the size, low
    // byte first, and the third holds the type.
    std::vector<char> unknown = PacketBytes(3, 4);
    unknown[2] = 99;
    std::vector<char> shortHeader = PacketBytes(4, 4);
    shortHeader[0] = 8;
    shortHeader[1] = 0;
    std::vector<char> emptyHeader = PacketBytes(5, 4);
    emptyHeader[0] = emptyHeader[1] = 0;
    std::vector<char> tooLong = PacketBytes(6, 4);
    // The packet is 28 bytes long, so its size field now claims 255, far more than the datagram
    // holds.
    tooLong[0] = static_cast<char>(0xFF);

    // Splitting stops at the first packet that makes no sense: those before it are kept and those
    // after it are lost, since without a good size the next start is unknown. A size of zero must
    // stop it too, or the walk would never advance. A tail too short for a header is ignored.
    const struct
    {
        const char* name;
        std::vector<char> datagram;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"two packets", join({PacketBytes(1, 20), PacketBytes(2, 30)}), {1, 2}},
        {"ten trailing bytes", join({PacketBytes(1, 20), PacketBytes(2, 0), std::vector<char>(10, 'x')}), {1, 2}},
        {"unknown type", join({PacketBytes(1, 20), unknown, PacketBytes(2, 5)}), {1}},
        {"size below the header", join({PacketBytes(1, 20), shortHeader, PacketBytes(2, 5)}), {1}},
        {"size zero", join({emptyHeader, PacketBytes(2, 5)}), {}},
        {"size past the end", join({PacketBytes(1, 2), tooLong}), {1}},
    };
    sockaddr_in source = Loopback(4242);
    // The id is set before any datagram is accepted, and every packet split off carries it.
    socket.SetSenderHostID(3);
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const std::vector<char> wire = Deflate(entry.datagram);
        socket.AcceptDatagram(wire.data(), static_cast<int>(wire.size()), source);
        std::vector<uint32_t> numbers;
        while (NetPacket* packet = socket.GetPacket())
        {
            std::unique_ptr<NetPacket> owned(packet);
            numbers.push_back(static_cast<NumberedTestPacket*>(packet)->number);
            EXPECT_EQ(packet->GetSenderHostID(), 3);
            EXPECT_EQ(packet->GetHeader().sourcePort, 4242);
            // The buffer size is that of the single packet, not of the whole datagram.
            EXPECT_EQ(packet->GetReceiveBufferSize(), packet->GetHeader().size);
        }
        EXPECT_EQ(numbers, entry.expected);
    }
}

TEST_F(UdpSocketTest, DatagramsThatDoNotInflateOrInflateTooFarAreDropped)
{
    const std::vector<char> garbage(100, 'g');
    socket.AcceptDatagram(garbage.data(), static_cast<int>(garbage.size()), Loopback(1));
    EXPECT_EQ(socket.GetPacket(), nullptr);

    // 70 packets of 1000 bytes make 70000, over the 65536 limit. The datagram is dropped whole:
    // not even the packets that would have fitted come out, and the byte count stays at zero.
    std::vector<char> huge;
    for (int i = 0; i < 70; ++i)
    {
        const std::vector<char> packet = PacketBytes(static_cast<uint32_t>(i), 1000 - 24);
        huge.insert(huge.end(), packet.begin(), packet.end());
    }
    const std::vector<char> wire = Deflate(huge);
    socket.AcceptDatagram(wire.data(), static_cast<int>(wire.size()), Loopback(1));
    EXPECT_EQ(socket.GetPacket(), nullptr);
    EXPECT_EQ(socket.GetBytesRecvUncompressed(), 0u);
}

// zlib's one-shot calls with the socket's 65536-byte output limit; empty when they fail.
std::vector<char> OneShotCompress(const std::vector<char>& bytes)
{
    // Even a stream of no bytes has a header and a checksum, so an empty result can only mean
    // failure.
    std::vector<char> out(Socket::SEND_QUEUE_SIZE);
    uLongf length = out.size();
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                  bytes.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// Success is returned apart from the bytes, because a valid stream may inflate to none. After a
// failure `out` still has its full working size and must not be read.
bool OneShotUncompress(const std::vector<char>& bytes, std::vector<char>& out)
{
    out.assign(Socket::SEND_QUEUE_SIZE, 0);
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                   bytes.size()) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

// Bytes drawn evenly from `values` values (256: noise).
std::vector<char> VariedBytes(size_t count, uint32_t values, uint32_t seed)
{
    // The same seed gives the same bytes on every platform, so a case behaves alike on each run.
    std::mt19937 random(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random() % values);
    return bytes;
}

std::vector<char> NoiseBytes(size_t count, uint32_t seed)
{
    return VariedBytes(count, 256, seed);
}

// A stream that needs a preset dictionary to inflate.
std::vector<char> CompressWithDictionary(const std::vector<char>& bytes)
{
    // The dictionary has to be set after deflateInit and before the first deflate. It puts a
    // dictionary id into the stream's header, which the 16 extra bytes of output leave room for,
    // and a reader that was given no dictionary refuses the stream.
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    const Bytef dictionary[] = "a dictionary";
    deflateSetDictionary(&stream, dictionary, sizeof(dictionary));
    std::vector<char> out(compressBound(bytes.size()) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Packets of 20 to 200 bytes, as a frame of play sends them, up to about `total` bytes.
std::vector<char> GameSizedBytes(size_t total, uint32_t seed)
{
    // Payloads are 20 + (0 to 180) bytes, and each packet adds 24. Packets stay whole, so the
    // result may run past `total` by less than one packet of at most 224 bytes. Only eight byte
    // values occur, which lets the data shrink well.
    std::mt19937 random(seed);
    std::vector<char> bytes;
    for (uint32_t number = 1; bytes.size() < total; ++number)
    {
        NumberedTestPacket packet;
        packet.number = number;
        packet.payload.resize(20 + random() % 181);
        for (auto& value : packet.payload)
            value = static_cast<uint8_t>(random() % 8);
        const unsigned size = packet.PrepareOutBuffer();
        bytes.insert(bytes.end(), packet.GetOutBuffer(), packet.GetOutBuffer() + size);
    }
    return bytes;
}

// Every datagram is a zlib stream that zlib's own uncompress inflates to the bytes given, at
// most the queue's size, whatever the socket compressed before (a failure included), since
// the compressor is reused.
TEST_F(UdpSocketTest, EveryDatagramInflatesWithZlibToTheBytesSent)
{
    const struct
    {
        const char* name;
        std::vector<char> bytes;
        bool fits;
    } cases[] = {
        {"empty", {}, true},
        {"one byte", {'a'}, true},
        {"a frame of game packets", GameSizedBytes(1300, 1), true},
        {"another frame", GameSizedBytes(600, 2), true},
        {"1400 alike bytes", std::vector<char>(1400, 'z'), true},
        {"1400 random bytes", NoiseBytes(1400, 3), true},
        {"a full queue of text", std::vector<char>(Socket::SEND_QUEUE_SIZE, 't'), true},
        // Mostly literals: enough of them to end more than one block.
        {"60000 bytes of 64 values", VariedBytes(60000, 64, 5), true},
        // Stored blocks make it longer than its 65536 bytes: over the limit.
        {"a full queue of random bytes", NoiseBytes(Socket::SEND_QUEUE_SIZE, 4), false},
    };
    // The second pass starts right after the case that does not fit, so a compressor left unclean
    // by a failure would show in its first streams.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& entry : cases)
        {
            SCOPED_TRACE(entry.name);
            // An empty vector has no data pointer; the socket takes none.
            const char* data = entry.bytes.empty() ? "" : entry.bytes.data();
            // Goes in as the number of bytes given and comes back as the compressed length.
            unsigned long length = entry.bytes.size();
            const char* compressed = socket.Compress(data, length);
            if (!entry.fits)
            {
                // Both ways report the overflow: Compress returns null, and Send returns 0 without
                // a datagram.
                EXPECT_EQ(compressed, nullptr);
                EXPECT_EQ(socket.Send(data, static_cast<int>(entry.bytes.size()), 0, false), 0);
                continue;
            }
            ASSERT_NE(compressed, nullptr);
            ASSERT_LE(length, Socket::SEND_QUEUE_SIZE);
            // Copied at once, because the result lies in the socket's work buffer, which the
            // Decompress below overwrites.
            const std::vector<char> stream(compressed, compressed + length);
            std::vector<char> inflated;
            ASSERT_TRUE(OneShotUncompress(stream, inflated));
            EXPECT_EQ(inflated, entry.bytes);

            // The same through a send, with a read in between that shares the work buffer.
            const size_t before = capture.captured.size();
            std::vector<char> wire = OneShotCompress(entry.bytes);
            unsigned long wireLength = wire.size();
            ASSERT_NE(socket.Decompress(wire.data(), wireLength), nullptr);
            EXPECT_EQ(wireLength, entry.bytes.size());
            socket.Send(data, static_cast<int>(entry.bytes.size()), 0, false);
            // One send makes one datagram, even for the empty case: zero bytes still leave as a
            // valid stream.
            ASSERT_EQ(capture.captured.size(), before + 1);
            // The datagram must equal the earlier stream byte for byte, so what the reused
            // compressor did before leaves no trace.
            EXPECT_EQ(capture.captured.back().bytes, stream);
        }
}

// A datagram shorter than the smallest deflated one leaves with its bytes stored as they are
// (a one-block stream: 11 bytes more), however well they would shrink; from that size on the
// bytes are deflated, unless deflating saves less than a 32nd of them (200 values of 256 drawn
// evenly save about a 60th, 160 values about a 17th). Either way zlib's reader gets the bytes
// back.
TEST_F(UdpSocketTest, ShortDatagramsLeaveStoredAndLongerOnesDeflated)
{
    const unsigned smallest = Socket::kSmallestDeflatedDatagram;
    // The last two cases sit on either side of the saving rule. A 32nd of 1300 bytes is about 40;
    // 200 values save about 21 bytes, so the datagram is stored, while 160 values save about 76,
    // so it is deflated.
    const struct
    {
        const char* name;
        std::vector<char> bytes;
        bool stored;
    } cases[] = {
        {"one byte", {'a'}, true},
        {"a short run of zeros", std::vector<char>(20, 0), true},
        {"one byte short of the smallest deflated", std::vector<char>(smallest - 1, 0), true},
        {"the smallest deflated", std::vector<char>(smallest, 0), false},
        {"a frame of game packets", GameSizedBytes(1300, 6), false},
        {"a frame that deflating barely shrinks", VariedBytes(1300, 200, 7), true},
        {"a frame that deflating shrinks by more than a 32nd", VariedBytes(1300, 160, 7), false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The counter runs on across cases, so only the difference belongs to this datagram.
        const uint64_t sentBefore = socket.GetBytesSentCompressed();
        socket.Send(entry.bytes.data(), static_cast<int>(entry.bytes.size()), 0, false);
        ASSERT_FALSE(capture.captured.empty());
        const std::vector<char>& wire = capture.captured.back().bytes;
        EXPECT_EQ(socket.GetBytesSentCompressed() - sentBefore, wire.size());
        if (entry.stored)
        {
            // The 11 bytes are a 2-byte zlib header and a 5-byte block header in front, and a
            // 4-byte checksum behind. The payload therefore starts at byte 7 and ends 4 before the
            // end.
            ASSERT_EQ(wire.size(), entry.bytes.size() + 11);
            EXPECT_EQ(std::vector<char>(wire.begin() + 7, wire.end() - 4), entry.bytes);
        }
        else
            EXPECT_LT(wire.size(), entry.bytes.size());
        EXPECT_EQ(Inflate(wire), entry.bytes);
    }
}

// Reading accepts exactly what uncompress accepts, within the same 65536-byte limit.
TEST_F(UdpSocketTest, DatagramsInflateAsOneShotUncompressionDoes)
{
    const std::vector<char> frame = GameSizedBytes(1300, 5);
    const std::vector<char> good = OneShotCompress(frame);
    // One bit is flipped in the middle of the compressed data here, and one in the closing
    // checksum below; each alone must make the stream unreadable.
    std::vector<char> flippedData = good;
    flippedData[good.size() / 2] ^= 0x40;
    std::vector<char> flippedCheck = good;
    flippedCheck.back() ^= 0x01;
    std::vector<char> withTrailingBytes = good;
    withTrailingBytes.insert(withTrailingBytes.end(), {'x', 'y'});
    // Inflates to exactly 65536 bytes and must pass; the next one holds 65537 and must not.
    const std::vector<char> tooLarge = OneShotCompress(std::vector<char>(Socket::SEND_QUEUE_SIZE, 'q'));
    std::vector<char> tooLargeByOne = tooLarge;
    {
        // One byte more than the limit inflates to.
        std::vector<char> bytes(Socket::SEND_QUEUE_SIZE + 1, 'q');
        uLongf length = compressBound(bytes.size());
        tooLargeByOne.assign(length, 0);
        compress2(reinterpret_cast<Bytef*>(tooLargeByOne.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_DEFAULT_COMPRESSION);
        tooLargeByOne.resize(length);
    }

    // A stream ends where its own format says, so bytes after it do no harm, while one missing
    // byte does. An empty stream is valid and yields nothing; no bytes at all is not a stream.
    const struct
    {
        const char* name;
        std::vector<char> wire;
        bool accepted;
    } cases[] = {
        {"a frame", good, true},
        {"an empty stream", OneShotCompress({}), true},
        {"inflating to the limit", tooLarge, true},
        {"trailing bytes after the stream", withTrailingBytes, true},
        {"cut short by one byte", std::vector<char>(good.begin(), good.end() - 1), false},
        {"only its header", std::vector<char>(good.begin(), good.begin() + 2), false},
        {"a damaged byte", flippedData, false},
        {"a damaged checksum", flippedCheck, false},
        {"inflating past the limit", tooLargeByOne, false},
        {"needing a dictionary", CompressWithDictionary(frame), false},
        {"not a stream", std::vector<char>(100, 'g'), false},
        {"nothing", {}, false},
    };
    // On the second pass the good frame follows a run of refused streams, so a failure must not
    // spoil the reads after it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& entry : cases)
        {
            SCOPED_TRACE(entry.name);
            std::vector<char> expected;
            // First confirms that zlib itself agrees with the table, then holds the socket to the
            // same answer.
            ASSERT_EQ(OneShotUncompress(entry.wire, expected), entry.accepted);
            unsigned long length = entry.wire.size();
            const char* inflated = socket.Decompress(entry.wire.empty() ? "" : entry.wire.data(), length);
            // An accepted empty stream still gives a pointer, with length 0; null means refused.
            ASSERT_EQ(inflated != nullptr, entry.accepted);
            if (inflated != nullptr)
            {
                EXPECT_EQ(std::vector<char>(inflated, inflated + length), expected);
            }
        }
}

TEST(UdpSocketLoopbackTest, PacketsOfOneDatagramComeOutOneACallFromTheirSource)
{
    LinkTestPacketCreator creator;
    UdpSocket sender;
    UdpSocket receiver;
    receiver.SetPacketCreator(&creator);
    // Port 0 lets the system pick a free port, which GetLocalPort then reports, so parallel runs
    // do not collide.
    ASSERT_TRUE(sender.Bind(0, htonl(INADDR_LOOPBACK)));
    ASSERT_TRUE(receiver.Bind(0, htonl(INADDR_LOOPBACK)));
    // At least, not exactly: the system may grant more than was asked for, and Linux doubles the
    // value.
    EXPECT_GE(receiver.GetReceiveBufferSize(), UdpSocket::kBufferBytes);
    EXPECT_GE(receiver.GetSendBufferSize(), UdpSocket::kBufferBytes);

    // With nothing waiting the call returns null instead of blocking.
    EXPECT_EQ(receiver.GetPacket(), nullptr);
    sender.SetRemoteAddress(Loopback(receiver.GetLocalPort()));
    for (uint32_t number : {7u, 8u})
    {
        const std::vector<char> bytes = PacketBytes(number, 50);
        sender.Send(bytes.data(), static_cast<int>(bytes.size()), 0, true);
    }
    // The two packets of 74 bytes stay under the queue limit, so they leave here as one datagram.
    sender.Update();
    ASSERT_TRUE(WaitReadable(receiver));
    NetPacket* first = receiver.GetPacket();
    ASSERT_NE(first, nullptr);
    std::unique_ptr<NetPacket> owned(first);
    EXPECT_EQ(static_cast<NumberedTestPacket*>(first)->number, 7u);
    // The header gives the source port in host order but the source address in network order.
    EXPECT_EQ(first->GetHeader().sourcePort, sender.GetLocalPort());
    EXPECT_EQ(first->GetHeader().sourceAddress.s_addr, htonl(INADDR_LOOPBACK));
    // The second packet is taken without another wait, as it arrived in the same datagram.
    EXPECT_EQ(Drain(receiver), std::vector<uint32_t>{8});
    EXPECT_EQ(receiver.GetPacket(), nullptr);
    EXPECT_EQ(receiver.GetBytesRecvUncompressed(), 2 * 74u);
    EXPECT_EQ(receiver.GetBytesRecvCompressed(), sender.GetBytesSentCompressed());
    EXPECT_EQ(receiver.GetErrorCount(), 0);
}

TEST(UdpSocketLoopbackTest, WaitingDatagramsAreReadTogetherOnceTheQueuedPacketsAreOut)
{
    LinkTestPacketCreator creator;
    UdpSocket sender;
    UdpSocket receiver;
    receiver.SetPacketCreator(&creator);
    ASSERT_TRUE(sender.Bind(0, htonl(INADDR_LOOPBACK)));
    ASSERT_TRUE(receiver.Bind(0, htonl(INADDR_LOOPBACK)));
    sender.SetRemoteAddress(Loopback(receiver.GetLocalPort()));
    // Two frames of two packets, then (once those are out) a third; a loopback send is in the
    // receiver's queue when it returns.
    std::vector<uint64_t> sentAfterDatagram;
    // Notes the sender's running total after each frame, so entry 0 is the total after one
    // datagram and entry 2 after three. Matching the receiver's total against an entry tells how
    // many datagrams it has read.
    const auto sendFrame = [&](uint32_t first) {
        for (uint32_t number : {first, first + 1})
        {
            const std::vector<char> bytes = PacketBytes(number, 40);
            sender.Send(bytes.data(), static_cast<int>(bytes.size()), 0, true);
        }
        sender.Update();
        sentAfterDatagram.push_back(sender.GetBytesSentCompressed());
    };
    sendFrame(1);
    sendFrame(3);
    ASSERT_TRUE(WaitReadable(receiver));

    // The first call reads both waiting datagrams; no call reads while packets are queued, so
    // the third datagram is read only when the first two are used up, and all come in order.
    const struct
    {
        uint32_t number;
        size_t bytesRead; // datagrams read, as sentAfterDatagram's index
        bool sendThirdAfter;
    } calls[] = {{1, 1, true}, {2, 1, false}, {3, 1, false}, {4, 1, false}, {5, 2, false}, {6, 2, false}};
    // Call 1 reads datagrams one and two, so the total stands at entry 1. The third is sent right
    // after, but calls 2 to 4 take queued packets and leave the total alone; call 5 finds the
    // queue empty and reads it, moving to entry 2.
    for (const auto& call : calls)
    {
        std::unique_ptr<NetPacket> packet(receiver.GetPacket());
        ASSERT_NE(packet, nullptr) << call.number;
        EXPECT_EQ(static_cast<NumberedTestPacket*>(packet.get())->number, call.number);
        EXPECT_EQ(receiver.GetBytesRecvCompressed(), sentAfterDatagram.at(call.bytesRead)) << call.number;
        if (call.sendThirdAfter)
            sendFrame(5);
    }
    EXPECT_EQ(receiver.GetPacket(), nullptr);
}

TEST(UdpSocketLoopbackTest, BindingAUsedPortFailsAndLeavesTheSocketUnbound)
{
    UdpSocket first;
    ASSERT_TRUE(first.Bind(0, htonl(INADDR_LOOPBACK)));
    UdpSocket second;
    EXPECT_FALSE(second.Bind(first.GetLocalPort(), htonl(INADDR_LOOPBACK)));
    EXPECT_FALSE(second.IsBound());
    // 70000 is no valid port and must be refused; cut to 16 bits it would bind 4464 instead.
    EXPECT_FALSE(second.Bind(70000, 0));
}

TEST(UdpSocketLoopbackTest, AdoptsOnlyAnIPv4DatagramHandle)
{
    const int stream = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_GE(stream, 0);
    {
        UdpSocket adopted(stream);
        EXPECT_EQ(adopted.SafeGetSocketHandle(), Socket::kInvalidHandle);
        EXPECT_FALSE(adopted.IsBound());
    }
    // The refused handle still belongs to the test, which closes it after the socket object is
    // gone.
    close(stream);
    {
        UdpSocket invalid(-1);
        EXPECT_EQ(invalid.SafeGetSocketHandle(), Socket::kInvalidHandle);
    }
    const int datagram = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    UdpSocket adopted(datagram);
    EXPECT_EQ(adopted.SafeGetSocketHandle(), datagram);
    // An adopted datagram handle counts as bound, although bind was never called on it here.
    EXPECT_TRUE(adopted.IsBound());
}

TEST(UdpSocketLoopbackTest, BuildsAddressesFromDottedTextOrNames)
{
    sockaddr_in address{};
    ASSERT_TRUE(Socket::BuildAddress(address, "10.1.2.3", 80));
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("10.1.2.3"));
    EXPECT_EQ(ntohs(address.sin_port), 80);
    ASSERT_TRUE(Socket::BuildAddress(address, "localhost", 81));
    // The address is in network order, so on a little-endian machine its low byte is the first
    // number, 127. The rest is left open, as localhost may be any loopback address.
    EXPECT_EQ(address.sin_addr.s_addr & 0xFF, 127u);
    EXPECT_FALSE(Socket::BuildAddress(address, "no-such-host.invalid", 80));
    EXPECT_FALSE(Socket::BuildAddress(address, nullptr, 80));
}

TEST(UdpSocketLoopbackTest, ListsTheMachinesInterfaces)
{
    std::vector<Socket::InterfaceInfo> interfaces;
    ASSERT_TRUE(Socket::GetInterfaceList(interfaces));
    // The list holds 20 entries at most.
    EXPECT_LE(interfaces.size(), 20u);
    bool loopback = false;
    for (const auto& entry : interfaces)
        loopback = loopback || entry.address == "127.0.0.1";
    EXPECT_TRUE(loopback);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// Owns the filters that the sockets know only by plain pointer. Each is allocated on its own, so a
// growing vector does not move them.
std::vector<std::unique_ptr<CapturingDatagramFilter>> gMadeFilters;

// Called once for each socket made while it is set; the new filter is always the last one in the
// list.
DatagramFilter* MakeCapturingFilter(UdpSocket& /*socket*/)
{
    gMadeFilters.push_back(std::make_unique<CapturingDatagramFilter>());
    return gMadeFilters.back().get();
}

// A process-wide filter maker reaches the sockets made while it is set, and only those.
TEST(UdpSocketLoopbackTest, SocketsMadeWhileAFilterMakerIsSetSendThroughTheirOwnFilter)
{
    UdpSocket before;
    UdpSocket::SetFilterMaker(&MakeCapturingFilter);
    UdpSocket first;
    UdpSocket second;
    // Reset before the next sockets are made, so that neither they nor later tests get a filter.
    UdpSocket::SetFilterMaker(nullptr);
    UdpSocket after;
    ASSERT_EQ(gMadeFilters.size(), 2u);

    UdpSocket receiver;
    ASSERT_TRUE(receiver.Bind(0, htonl(INADDR_LOOPBACK)));
    const std::vector<char> bytes = PacketBytes(1, 20);
    for (UdpSocket* socket : {&before, &first, &second, &after})
    {
        ASSERT_TRUE(socket->Bind(0, htonl(INADDR_LOOPBACK)));
        socket->SetRemoteAddress(Loopback(receiver.GetLocalPort()));
        socket->Send(bytes.data(), static_cast<int>(bytes.size()), 0, true);
        socket->Update();
    }
    // The filters lie in the order the sockets were made: 0 belongs to `first` and 1 to `second`.
    EXPECT_EQ(gMadeFilters[0]->captured.size(), 1u);
    EXPECT_EQ(gMadeFilters[1]->captured.size(), 1u);
    // The unfiltered two arrive.
    LinkTestPacketCreator creator;
    receiver.SetPacketCreator(&creator);
    std::vector<uint32_t> arrived;
    // Both datagrams may be waiting at once or come one after the other, so it drains and waits
    // again. If one is lost, the wait times out and the comparison fails instead of hanging.
    while (arrived.size() < 2 && WaitReadable(receiver))
        for (uint32_t number : Drain(receiver))
            arrived.push_back(number);
    EXPECT_EQ(arrived, (std::vector<uint32_t>{1, 1}));
    // Emptied so that the count of two also holds when the test is repeated in the same process.
    gMadeFilters.clear();
}

} // namespace
} // namespace GAME

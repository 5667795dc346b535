/*
 * Checks the packet statistics of one network link: burst rates, tables by packet type, error
 * counts and the two reports made from them. Packets go in through ProcessReceive and
 * ProcessTransmit, which read the size from the packet header and the time from the time system.
 * Everything is whole-number arithmetic, so many expected values are truncated. The tests drive a
 * fake clock to get exact rates.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkErrors.h"
#include "Engine/Net/NetworkLinkStats.h"
#include "Support/FakeClock.h"

namespace GAME {
namespace {

TEST(NetworkRateCounterTest, ReportsTheBestBurstOnceOneIsWhole)
{
    // The rate is depth * 1000 / span, over the last depth packets. Five packets from 0 to 40 ms
    // give 5000 / 40 = 125, counting packets and not gaps. With depth 2 the window slides: 100 to
    // 104 gives 2000 / 4 = 500, which beats the 20 before it and is kept over the 10 after it. A
    // burst not yet full, or one with a span of zero, gives 0.
    const struct
    {
        const char* name;
        unsigned depth;
        std::vector<unsigned long> times;
        unsigned long rate;
    } cases[] = {
        {"four of five", 5, {0, 10, 20, 30}, 0},
        {"five over 40 ms", 5, {0, 10, 20, 30, 40}, 125},
        {"same stamps", 5, {7, 7, 7, 7, 7, 7}, 0},
        {"best burst kept", 2, {0, 100, 104, 300}, 500},
        {"slower later", 3, {0, 10, 20, 500, 1000}, 150},
        {"none", 10, {}, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        NetworkRateCounter counter(entry.depth);
        for (unsigned long time : entry.times)
            counter.ProcessPacket(time);
        EXPECT_EQ(counter.GetRate(), entry.rate);
    }
}

class NetworkLinkStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
    }
    void TearDown() override { ResetTimeSystem(); }

    // Takes a point in time, not a step, and advances the clock by the difference. Times have to
    // rise within a test, since an earlier one would ask for a negative step. UpdateTime then
    // makes the new time known to the time system.
    void At(int milliseconds)
    {
        clock.Advance(milliseconds - GetMachineTime());
        UpdateTime();
    }

    static NetPacket& Packet(int type, uint32_t size)
    {
        // Static, so the returned references stay valid after the call. Holding the packets by
        // pointer keeps their addresses fixed when the vector grows.
        static std::vector<std::unique_ptr<NetPacket>> packets;
        packets.push_back(std::make_unique<NetPacket>(static_cast<PACKET_TYPE>(type)));
        // Only the header claims this size; the packet has no content to match.
        packets.back()->GetHeader().size = size;
        return *packets.back();
    }

    FakeClock clock;
};

TEST_F(NetworkLinkStatsTest, RowsAverageStepByStepInWholeNumbers)
{
    NetworkLinkStats stats;
    for (uint32_t size : {100u, 101u})
        stats.ProcessReceive(Packet(40, size));
    // (100 + 101) / 2 truncates to 100.
    EXPECT_EQ(stats.GetReceiveTable().at(static_cast<PACKET_TYPE>(40)).averageSize, 100u);
    stats.ProcessReceive(Packet(40, 102));
    const NetPacketCounterEntry& row = stats.GetReceiveTable().at(static_cast<PACKET_TYPE>(40));
    EXPECT_EQ(row.name, "InspectRequestPacket");
    EXPECT_EQ(row.count, 3u);
    // The average goes on from the truncated 100: (2 * 100 + 102) / 3 is 100, whereas the total
    // 303 / 3 would give 101.
    EXPECT_EQ(row.averageSize, 100u);
    EXPECT_EQ(row.totalSize, 303u);
    EXPECT_EQ(row.minimumSize, 100u);
    EXPECT_EQ(row.maximumSize, 102u);
    EXPECT_EQ(stats.GetReceivePacketCount(), 3u);
    EXPECT_EQ(stats.GetReceiveByteCount(), 303u);

    stats.LogSocketError(10054);
    stats.LogSocketError(10054);
    EXPECT_EQ(stats.GetErrorTable().at(10054), 2u);
    EXPECT_EQ(stats.GetNumberOfErrors(), 2u);
}

TEST_F(NetworkLinkStatsTest, TablesAddUpByType)
{
    NetworkLinkStats link;
    link.ProcessTransmit(Packet(8, 20));
    link.ProcessTransmit(Packet(9, 40));
    link.ProcessTransmit(Packet(9, 50));
    NetPacketCounterTable into;
    // Type 9 is in both tables and gets merged; type 8 is only in the link's and gets a new row.
    into[static_cast<PACKET_TYPE>(9)] = {"HeartbeatResponsePacket", 1, 10, 10, 10, 10};
    link.AddTransmitPacketCounts(into);
    ASSERT_EQ(into.size(), 2u);
    const NetPacketCounterEntry& nine = into.at(static_cast<PACKET_TYPE>(9));
    EXPECT_EQ(nine.count, 3u);
    // 10 from the target plus 40 and 50 from the link; 100 / 3 truncates to 33. The minimum comes
    // from the target, the maximum from the link.
    EXPECT_EQ(nine.totalSize, 100u);
    EXPECT_EQ(nine.averageSize, 33u);
    EXPECT_EQ(nine.minimumSize, 10u);
    EXPECT_EQ(nine.maximumSize, 50u);
    EXPECT_EQ(into.at(static_cast<PACKET_TYPE>(8)).count, 1u);
}

TEST_F(NetworkLinkStatsTest, ReportsOfOneLink)
{
    NetworkLinkStats stats;
    // Three packets over 30 ms give the receive rate of 3000 / 30 = 100. The single transmit has
    // no span, so its rate is 0.
    At(0);
    stats.ProcessReceive(Packet(8, 20));
    At(10);
    stats.ProcessReceive(Packet(40, 30));
    At(30);
    stats.ProcessReceive(Packet(40, 31));
    stats.ProcessTransmit(Packet(9, 28));
    stats.LogPing(12);
    stats.LogRetransmitRequest(2);
    stats.LogDuplicatePacketReceived(1);
    stats.LogRetransmit(4);
    stats.LogSocketError(10054);
    stats.LogSocketError(10054);

    const std::string S = "+" + std::string(76, '-');
    // The burst rates are all 0 because three packets do not fill even the smallest burst of 5.
    // The error text is built by the same function the report uses, so its wording is not fixed
    // here, and the two equal errors share one line with a count. The report closes with an empty
    // line.
    const std::vector<std::string> expected = {
        S, "| Link Stats for link \"host 1\"", S, "|", "| Ping: 12", "|",
        "| Receive Stats:", "|", "| Packets Received: 3", "| Bytes Received: 81", "| Average Packet Size: 27",
        "| Average Packet Receive Rate: 100 pps", "|",
        "| Max. Packet Receive Rate over 5 packets: 0 pps", "| Max. Packet Receive Rate over 10 packets: 0 pps",
        "| Max. Packet Receive Rate over 50 packets: 0 pps", "| Max. Packet Receive Rate over 100 packets: 0 pps",
        "|", "| Retransmit Requests: 2", "| Duplicate Packets Received: 1", "|", "| Packet Reception by type:",
        "| Type HeartbeatPacket: Received: 1", "| Type InspectRequestPacket: Received: 2", "|", S,
        "| Transmit Stats:", "|", "| Packets Transmitted: 1", "| Bytes Transmitted: 28", "| Average Packet Size: 28",
        "| Average Packet Transmit Rate: 0 pps", "|",
        "| Max. Packet Transmit Rate over 5 packets: 0 pps", "| Max. Packet Transmit Rate over 10 packets: 0 pps",
        "| Max. Packet Transmit Rate over 50 packets: 0 pps", "| Max. Packet Transmit Rate over 100 packets: 0 pps",
        "|", "| Retransmitted Packets: 4", "|", "| Packet Transmission by type:",
        "| Type HeartbeatResponsePacket: Transmitted: 1", "|", S,
        "| Errors:", "|", "| Error " + FormatNetworkErrorMessage(10054) + ": Count: 2", "|", S, "",
    };
    EXPECT_EQ(stats.GetReportLines("host 1"), expected);

    // The dump is appended, so this text has to survive in front of it.
    std::string csv = "before\n";
    stats.DumpStatsToString("host 1", csv, true);
    // Sizes in a type row stand as minimum, average, maximum: 30 and 31 average to 30. The value 4
    // in the transmit part is the one given to LogRetransmit, while the 2 in the receive part
    // comes from LogRetransmitRequest.
    EXPECT_EQ(csv, "before\n"
                   "ReceiveStats,host 1,\n\n"
                   "Ping,12,\nPacket Count,3,\nByte Count,81,\nAvg. pkt size,27,\nAvg. pkt rate,100,\n"
                   "Max rate (5 pkt burst),0,\nMax rate (10 pkt burst),0,\nMax rate (50 pkt burst),0,\n"
                   "Max rate (100 pkt burst),0,\nRetransmit requests,2,\nDuplicate packets,1,\n"
                   "\nPacket Type,Count,Size(min),Size(avg),Size(max)\n"
                   "HeartbeatPacket,1,20,20,20,\nInspectRequestPacket,2,30,30,31,\n"
                   "\nTransmit Stats,host 1,\n\n"
                   "Ping,12,\nPacket Count,1,\nByte Count,28,\nAvg. pkt size,28,\nAvg. pkt rate,0,\n"
                   "Max rate (5 pkt burst),0,\nMax rate (10 pkt burst),0,\nMax rate (50 pkt burst),0,\n"
                   "Max rate (100 pkt burst),0,\nRetransmit requests,4,\n"
                   "\nPacket Type,Count,Size(min),Size(avg),Size(max)\n"
                   "HeartbeatResponsePacket,1,28,28,28,\n\n");
}

TEST_F(NetworkLinkStatsTest, ALinkThatSentNothingReportsZeros)
{
    NetworkLinkStats stats;
    std::string csv;
    stats.DumpStatsToString("idle", csv, false);
    // Searching from this position on keeps the same lines in the receive part from satisfying the
    // checks.
    const size_t transmit = csv.find("Transmit Stats");
    ASSERT_NE(transmit, std::string::npos);
    EXPECT_NE(csv.find("Packet Count,0,\n", transmit), std::string::npos);
    EXPECT_NE(csv.find("Avg. pkt rate,0,\n", transmit), std::string::npos);
    // A zero divisor gives 0, where a plain integer division would be undefined.
    EXPECT_EQ(NetworkLinkStats::SafeDivide(5, 0), 0u);
}

} // namespace
} // namespace GAME

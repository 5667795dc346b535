#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Net/Connections/StubConnectionManager.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/RecordedCommand.h"

namespace GAME {
namespace {

// A hosting manager that sends nothing and whose links report a fixed text.
class FixedStatsManager : public ConnectionManager
{
public:
    explicit FixedStatsManager(std::string stats) : stats(std::move(stats)) {}
    bool SendPacketToServer(NetPacket& /*packet*/) override { return true; }
    void DumpStatsToString(std::string& out) override { out += stats; }

private:
    std::string stats;
};

class NetworkShimStatsTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        ResetTimeSystem();
        InitializeTimeSystem();
    }
    void TearDown() override
    {
        ResetTimeSystem();
        InitializedEngineFixture::TearDown();
    }

    void Host(const std::string& linkStats)
    {
        engine->ReplaceConnectionManagers(new FixedStatsManager(""), new FixedStatsManager(linkStats));
        engine->SetAsNetworkServer();
        engine->SetNetworkStats(true);
    }

    // One command of the object, after the clock moved on.
    void SendAfter(int milliseconds, uint32_t objectId)
    {
        clock.Advance(milliseconds);
        engine->GetNetworkShim()->SendConfigCommand(new RecordedCommand(objectId, record, true, true));
    }

    std::string Dump()
    {
        EXPECT_TRUE(engine->GetNetworkShim()->DumpPacketStatsToFile(folder.Path("stats.csv").c_str()));
        return folder.ReadText("stats.csv");
    }

    static constexpr const char* kColumns =
        "Object Id,Parent Name,Packet Type,Max Pkt Rate (avg over 5 pkts),Max Pkt Rate (avg over 10 pkts),"
        "Max Pkt Rate (avg over 50 pkts),Max Pkt Rate (avg over 100 pkts),Total\n";

    FakeClock clock;
    CommandRecord record;
};

TEST_F(NetworkShimStatsTest, RatesArePeaksOverBurstsOfEachDepth)
{
    Host("");
    // Ten packets 10 ms apart, then five 2 ms apart: the five make the
    // fastest burst of five, the last ten the fastest of ten.
    for (int i = 0; i < 10; ++i)
        SendAfter(10, 77);
    for (int i = 0; i < 5; ++i)
        SendAfter(2, 77);
    // 5 × 1000 / 8 ms, 10 × 1000 / (4 × 10 + 5 × 2) ms; deeper bursts were never whole.
    EXPECT_EQ(Dump(), std::string("Verbose Packet Data\n") + kColumns +
                          "77,Unable to get object name,AttachItemConfigCmdPacket,625,200,0,0,15\n");
}

TEST_F(NetworkShimStatsTest, TheLinkStatisticsComeFirstWhenTheManagerHasAny)
{
    Host("host 0 (Server)\n| Pings: 3\n");
    SendAfter(1, 5);
    EXPECT_EQ(Dump(), std::string("Link Stats:\nhost 0 (Server)\n| Pings: 3\nVerbose Packet Data\n") + kColumns +
                          "5,Unable to get object name,AttachItemConfigCmdPacket,0,0,0,0,1\n");
}

} // namespace
} // namespace GAME

/*
 * Checks how two teams, each a side (major) and a minor, are judged foe or friend, and how a team
 * is filled from record names and carried in a packet. Engine-backed tests set the game info
 * first, because the verdict between two human minors depends on the player versus player setting
 * it holds. TeamManager is then asked the same questions about live characters by object id or
 * reference. The packet test writes a team, compares the payload bytes and reads them back, whole
 * and cut short.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/TypedPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/Team.h"
#include "Game/Rules/TeamManager.h"
#include "Support/EntityTestPeer.h"

namespace GAME {
namespace {

// Installs a fresh Engine in the global gEngine for each test, so game info set by one test cannot
// reach the next.
class TeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = new Engine();
        gEngine = engine;
    }
    void TearDown() override
    {
        // Objects go first, while the engine and the global pointer to it still exist; the pointer
        // is cleared last so it does not dangle between tests.
        DestroyAllObjects();
        delete engine;
        gEngine = nullptr;
    }

    // Player versus player as this machine sees it: the server asks its
    // hosted game, a client the game it joined.
    void SetPvP(bool server, bool hosted, bool joined)
    {
        GameInfo& info = engine->GetGameInfo();
        info.SetIsServer(server);
        info.SetPvP(hosted);
        info.SetJoinedGameIsPvP(joined);
    }

    Engine* engine = nullptr;
};

TEST_F(TeamTest, FoesAndFriendsFollowTheSidesAndThePlayerVersusPlayerSetting)
{
    struct Case
    {
        Team a;
        Team b;
        bool pvp;
        bool foe;
        bool friendly;
    };
    const Case cases[] = {
        {{3, 1}, {3, 1}, false, true, false},   // the monster foe of all monsters, even its own kind
        {{3, 0}, {3, 5}, false, false, true},   // minor 0 is at peace with every monster minor
        {{3, 2}, {3, 5}, false, true, false},
        {{3, 4}, {3, 4}, false, false, true},
        {{2, 3}, {2, 4}, false, false, false},  // humans of two minors: neither without PvP
        {{2, 3}, {2, 4}, true, true, false},
        {{2, 0}, {2, 4}, true, false, false},   // minor 0 never fights, yet the minors differ
        {{2, 4}, {2, 4}, true, false, true},
        {{2, 0}, {3, 0}, false, true, false},   // different sides
        {{0, 0}, {3, 2}, false, false, true},   // neutral
        {{0, 0}, {1, 7}, false, true, false},   // anything against the hostile, the invisible team too
        {{2, 0}, {1, 0}, false, true, false},
        {{1, 0}, {1, 0}, false, true, false},
    };
    // The machine is set up as a client with the hosted flag off, so the joined flag alone carries
    // the setting of the case.
    for (const Case& c : cases) {
        SetPvP(false, false, c.pvp);
        SCOPED_TRACE(testing::Message() << "(" << c.a.GetTeamMajor() << "," << c.a.GetTeamMinor() << ") vs ("
                                        << c.b.GetTeamMajor() << "," << c.b.GetTeamMinor() << ") pvp " << c.pvp);
        // Hostility is asked from both sides, since a rule that tests one team's major or minor
        // could easily hold in one direction and fail in the other.
        EXPECT_EQ(c.a.IsFoe(c.b), c.foe);
        EXPECT_EQ(c.b.IsFoe(c.a), c.foe);
        EXPECT_EQ(c.a.IsFriend(c.b), c.friendly);
    }
}

TEST_F(TeamTest, TheServerAsksItsHostedGameAndAClientTheJoinedOne)
{
    const Team a(2, 3);
    const Team b(2, 4);
    struct Case
    {
        bool server, hosted, joined, foe;
    };
    // Hosted and joined differ in every row, so reading the wrong one of the two flips the answer.
    const Case cases[] = {
        {true, true, false, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        SetPvP(c.server, c.hosted, c.joined);
        EXPECT_EQ(a.IsFoe(b), c.foe) << "server " << c.server << " hosted " << c.hosted << " joined " << c.joined;
    }
}

TEST_F(TeamTest, TheManagerComparesCharactersByIdAndNeverMakesOneItsOwnFoe)
{
    auto* first = DynamicCast<Character>(ObjectManager::Get()->CreateObjectFromClassName("Character"));
    auto* second = DynamicCast<Character>(ObjectManager::Get()->CreateObjectFromClassName("Character"));
    ASSERT_TRUE(first && second);
    first->SetTeam(Team(3, 1));
    second->SetTeam(Team(3, 1));
    TeamManager teams;
    // Both teams are (3, 1), which is a foe even of its equal. The false answers for one id
    // against itself below therefore come from the manager and not from the team rule.
    EXPECT_TRUE(teams.IsFoe(first->GetObjectId(), second->GetObjectId()));
    EXPECT_FALSE(teams.IsFoe(first->GetObjectId(), first->GetObjectId()));
    EXPECT_FALSE(teams.IsFriend(first->GetObjectId(), first->GetObjectId()));
    EXPECT_FALSE(teams.IsFoe(first->GetObjectId(), 0x0fffffffu)) << "a missing character";

    // An invisible character answers with the neutral team.
    second->SetInvisible(true);
    // The same pair was hostile a moment ago; with one side answering as neutral, the reference
    // overload must now say no.
    EXPECT_FALSE(teams.IsFoe(*first, *second));
    EXPECT_EQ(second->GetTeam(), TeamManager::InvisibleTeam());

    EXPECT_EQ(TeamManager::DefaultPlayerTeam(), Team(2, 0));
    EXPECT_EQ(TeamManager::DefaultMonsterTeam(), Team(3, 0));
}

TEST_F(TeamTest, RecordNamesSetTheSideAndTheMinor)
{
    struct Case
    {
        const char* major;
        const char* minor;
        Team want;
        bool initialized;
    };
    // Every case starts from (2, 5), initialised.
    const Case cases[] = {
        {"TeamMajor_Monster", "TeamMinorMonster_Violet", Team(3, 8), true},
        {"TeamMajor_Human", "TeamMinorHuman_Friendly", Team(2, 0), true},
        {"TeamMajor_Hostile", "", Team(1, 5), true},
        {"TeamMajor_Friendly", "TeamMinorMonster_Red", Team(0, 2), true},
        // The hostile minor unmarks the team and keeps the minor.
        {"TeamMajor_Monster", "TeamMinorMonster_Hostile", Team(3, 5), false},
        // Exact names only: no match leaves the value.
        {"teammajor_monster", "TeamMinorMonster_Orange", Team(2, 3), true},
        {"", "", Team(2, 5), true},
    };
    // The side and the minor are matched separately: "TeamMajor_Hostile" with an empty minor turns
    // (2, 5) into (1, 5), and an unmatched side with a known minor turns it into (2, 3).
    for (const Case& c : cases) {
        Team team(2, 5);
        team.ConvertFromHistoricalTeam(c.major, c.minor);
        SCOPED_TRACE(testing::Message() << c.major << " / " << c.minor);
        // Compared part by part, so the initialised flag is judged by itself; the hostile minor
        // clears it although the side has changed.
        EXPECT_EQ(team.GetTeamMajor(), c.want.GetTeamMajor());
        EXPECT_EQ(team.GetTeamMinor(), c.want.GetTeamMinor());
        EXPECT_EQ(team.IsInitialized(), c.initialized);
    }
    // Unmatched names must not mark a default team as initialised either.
    Team fresh;
    fresh.ConvertFromHistoricalTeam("Nobody", "Nothing");
    EXPECT_FALSE(fresh.IsInitialized());
}

// Returns the packet as sent, header included, so callers skip NetPacketHeader::Size() bytes to
// reach the team. Done() comes before the buffer and its size are read.
std::vector<uint8_t> Written(const Team& team)
{
    TypedPacket<200> packet;
    NetPacketOutBuffer out(&packet);
    team.AddToPacket(out);
    out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    return std::vector<uint8_t>(bytes, bytes + packet.GetOutBufferSize());
}

TEST_F(TeamTest, TheWireFormTakesOneOrFourBytesForTheMinorAndACutFormChangesNothing)
{
    struct Case
    {
        Team team;
        std::vector<uint8_t> payload;
    };
    // The first byte holds the major in bits 0 and 1, the initialised flag in bit 2 and the short
    // form in bit 3. Team(3, 8) gives 3 + 4 + 8 = 0x0f and one byte for 8. Minor 300 does not fit
    // a byte, so 2 + 4 = 0x06 is followed by 0x012c, low byte first.
    const Case cases[] = {
        {Team(3, 8), {0x0f, 8}},                      // monster, initialised, short minor
        {Team(2, 300), {0x06, 0x2c, 0x01, 0, 0}},     // no bit 3: four bytes follow
        {Team(), {0x08, 0}},                          // not initialised
        {Team(5, 255), {0x0d, 0xff}},                 // the major travels modulo 4
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Written(c.team);
        // Stops here if the header is incomplete, as the iterator below would otherwise start past
        // the end.
        ASSERT_GE(bytes.size(), NetPacketHeader::Size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + NetPacketHeader::Size(), bytes.end()), c.payload);

        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        Team read;
        read.RemoveFromPacket(in);
        EXPECT_TRUE(in.IsValid());
        EXPECT_EQ(read.GetTeamMajor(), c.team.GetTeamMajor() % 4);
        EXPECT_EQ(read.GetTeamMinor(), c.team.GetTeamMinor());
        EXPECT_EQ(read.IsInitialized(), c.team.IsInitialized());

        // Every cut: invalid, and the team keeps its values.
        for (std::size_t cut = NetPacketHeader::Size(); cut < bytes.size(); ++cut) {
            // The cuts run from no payload at all to one byte short of the full form, so they
            // include a flag byte whose minor is missing or partial.
            NetPacketInBuffer shortIn(&header, bytes.data(), static_cast<int>(cut));
            // Minor 77 occurs in none of the cases, so a minor stored before the read is known to
            // be complete would show.
            Team kept(1, 77);
            kept.RemoveFromPacket(shortIn);
            EXPECT_FALSE(shortIn.IsValid()) << "cut at " << cut;
            EXPECT_EQ(kept, Team(1, 77));
        }
    }
}

} // namespace
} // namespace GAME

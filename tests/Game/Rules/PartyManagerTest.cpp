/*
 * Drives the party rules of one GameEngine as a single player's machine would, with a recorder in
 * place of the network. A test fills the player list's cache, calls the PartyManager, the
 * GameEngine or the inbound interface, and then reads back the cached parties, the dialogs and the
 * notes of what was sent. A party is named by its leader's player id, and 0 means no party, so the
 * pair (kBo, kAna) puts Bo in the party Ana leads. The recorder applies a party change before it
 * returns, so a check right after the call sees the new membership.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

// Applies party changes here as a single player's machine does, and notes
// what the rules sent: "party player party", "invite player party",
// "message recipient subject tag".
class RecordingPartyNetwork : public GameEngineInboundInterface
{
public:
    // The note is taken first and the change then applied by the base class; without that second
    // step the cache would keep the old party and the membership checks would fail.
    void AddPlayerToParty(uint32_t player, int32_t party) override
    {
        sent.push_back("party " + std::to_string(player) + " " + std::to_string(party));
        GameEngineInboundInterface::AddPlayerToParty(player, party);
    }
    // Only noted: the invited player is on another machine, so nothing changes here.
    void InvitePlayerToParty(uint32_t player, int32_t party) override
    {
        sent.push_back("invite " + std::to_string(player) + " " + std::to_string(party));
    }
    // The unnamed flag is left out of the note, so the tests say nothing about its value.
    void DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool, const std::string& tag) override
    {
        sent.push_back("message " + std::to_string(recipient) + " " + std::to_string(subject) + " " + tag);
    }

    // In the order sent. Tests compare the whole list, so an extra or misplaced message fails them
    // too.
    std::vector<std::string> sent;
};

// Must build the same text as the recorder's AddPlayerToParty, character for character.
std::string Party(uint32_t player, int32_t party)
{
    return "party " + std::to_string(player) + " " + std::to_string(party);
}

// The counterpart of the recorder's DisplayMessageRemote: the recipient is who reads the message,
// the subject is the player it is about.
std::string Message(uint32_t recipient, uint32_t subject, const char* tag)
{
    return "message " + std::to_string(recipient) + " " + std::to_string(subject) + " " + tag;
}

// Players are made by hosts 1 to 4 (the top four bits of their ids).
constexpr uint32_t kAna = 0x10000001;
// The top four bits of 0x20000002 give host 2, and the lowest digit, also 2, goes into the name
// that Cache makes up.
constexpr uint32_t kBo = 0x20000002;
constexpr uint32_t kCy = 0x30000003;
constexpr uint32_t kDee = 0x40000004;

// Gives a test its own rules object, made the global one and wired to the recorder. The parties
// pointer belongs to the rules object and is valid only as long as that lives.
class PartyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
        // Installed before a test can call the rules, so that what they send ends up in the
        // recorder from the first call on.
        GameEngineTestPeer::SetNetworkInterface(*rules, &network);
        parties = rules->GetPartyManager();
    }
    void TearDown() override
    {
        // The rules go first, while the global and the game objects they may refer to still exist.
        // The global is a plain pointer and would dangle if it weren't cleared next.
        rules.reset();
        gGameEngine = nullptr;
        DestroyAllObjects();
    }

    // The player list's cache: (id, party) in order.
    void Cache(const std::vector<std::pair<uint32_t, int32_t>>& players)
    {
        std::vector<PlayerNetBasicInfo> list;
        for (const auto& [id, party] : players) {
            PlayerNetBasicInfo info;
            info.heartbeat.playerId = id;
            info.heartbeat.partyId = party;
            // The lowest hex digit of the id is added to '0', so kCy, 0x30000003, is named P3.
            info.name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + (id & 0xf)));
            list.push_back(info);
        }
        // The list is handed over in one piece and in the given order, which decides who comes
        // first when a leader is replaced. A later call overwrites the party of the players it
        // names.
        rules->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    }

    // A real main player object, cached with the given party among the others.
    uint32_t MakeMainPlayer(int32_t party, std::vector<std::pair<uint32_t, int32_t>> others)
    {
        auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
        EXPECT_NE(player, nullptr);
        const uint32_t id = player->GetObjectId();
        // The id is known only once the object exists, so the main player is added here, ahead of
        // the others, and not by the caller.
        others.insert(others.begin(), {id, party});
        Cache(others);
        // Done after the caching, so the main player is already in the list when it is named.
        rules->GetPlayerManagerClient()->SetMainPlayer(id);
        return id;
    }

    // Plays the part of the user closing the question. The response carries the party manager's
    // own dialog id so that its Update can pick it up; nothing is decided before that Update.
    void Answer(bool yes)
    {
        DialogManager& dialogs = rules->GetDialogManager();
        dialogs.AddResponse({PartyManager::kInvitationParty, yes});
        // The answered dialog has to go before Update, which may put up the next invitation;
        // removing the top one afterwards would take away the new question.
        dialogs.RemoveTopDialog();
        parties->Update();
    }

    RecordingPartyNetwork network;
    std::unique_ptr<GameEngine> rules;
    PartyManager* parties = nullptr;
};

TEST_F(PartyManagerTest, MembershipIsReadFromThePlayerListsCache)
{
    Cache({{kAna, kAna}, {kBo, kAna}, {kCy, 0}, {kDee, 0}});
    struct Together
    {
        uint32_t first, second;
        bool together;
    };
    // A player is together with himself, even without a party or a place in the cache (99).
    // Sharing party 0 is not being together: Cy and Dee both have 0 and are still apart.
    const Together cases[] = {
        {kCy, kCy, true},   {kCy, kDee, false}, {kAna, kBo, true},
        {kBo, kCy, false},  {99, 99, true},     {99, 98, false},
    };
    for (const Together& c : cases)
        EXPECT_EQ(parties->AreInPartyTogether(c.first, c.second), c.together) << c.first << " " << c.second;

    // Cy and Dee both have party 0, yet the count is 1: no party means a player alone, not a group
    // of all loners.
    EXPECT_EQ(parties->GetNumPlayersInParty(0), 1);
    EXPECT_EQ(parties->GetNumPlayersInParty(static_cast<int>(kAna)), 2);
    EXPECT_EQ(parties->GetNumInPlayersParty(kCy), 1);
    EXPECT_EQ(parties->GetNumInPlayersParty(kBo), 2);
    // Ana leads because her party id is her own id; Bo has the same party id but it isn't his.
    EXPECT_TRUE(parties->IsPartyLeader(kAna));
    EXPECT_FALSE(parties->IsPartyLeader(kBo));
    EXPECT_TRUE(parties->IsNotInParty(kCy));
    // A member's faction is the party id, a loner's is his own id, so two loners do not share one.
    EXPECT_EQ(parties->GetPlayerFaction(kBo), kAna);
    EXPECT_EQ(parties->GetPlayerFaction(kCy), kCy);

    // The 7 put in beforehand shows that the call clears the list and doesn't just add nothing.
    std::vector<uint32_t> members{7};
    parties->GetPlayersInParty(0, members);
    EXPECT_TRUE(members.empty()) << "party 0 empties the list";
    parties->GetPartyMembers(kBo, members);
    EXPECT_EQ(members, (std::vector<uint32_t>{kAna, kBo}));
    members.clear();
    // A loner's members are the player alone, not an empty list.
    parties->GetPartyMembers(kDee, members);
    EXPECT_EQ(members, std::vector<uint32_t>{kDee});
}

TEST_F(PartyManagerTest, MembersNearAPointAreCountedByTheirCachedPositions)
{
    Region region{nullptr, 0, "region", ABBox(Vec3(), Vec3(100, 100, 100)), IntVec3(), RegionId(), 0, 0};
    std::vector<PlayerNetBasicInfo> list(3);
    const uint32_t ids[] = {kAna, kBo, kCy};
    // Measured from the origin: Ana at 0 and Bo at 10 share a party, while Cy at 1 is nearer than
    // Bo but has none and must not be counted.
    const float x[] = {0.0f, 10.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        list[i].heartbeat.playerId = ids[i];
        list[i].heartbeat.partyId = i < 2 ? static_cast<int32_t>(kAna) : 0;
        list[i].heartbeat.position = WorldVec3(&region, Vec3(x[i], 0.0f, 0.0f));
    }
    rules->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    const WorldVec3 origin(&region, Vec3());
    EXPECT_EQ(parties->GetNumPlayersInPartyNear(static_cast<int>(kAna), origin, 10.0f), 2) << "the edge counts";
    // Bo's distance of 10 is now outside the radius, which leaves Ana.
    EXPECT_EQ(parties->GetNumPlayersInPartyNear(static_cast<int>(kAna), origin, 9.9f), 1);
    // Party 0 stands for one player alone here too, even with a radius of 0.
    EXPECT_EQ(parties->GetNumPlayersInPartyNear(0, origin, 0.0f), 1);
}

TEST_F(PartyManagerTest, ThePartySharesTheDamageItDidForExperience)
{
    Cache({{kAna, kAna}, {kBo, kAna}, {kCy, 0}});
    constexpr uint32_t kVictim = 4242;
    // The victim takes 50 + 20 + 30 = 100 in all. Cy's share is 30 / 100 = 0.3; Bo gets his
    // party's share, (50 + 20) / 100 = 0.7, and not his own 0.2. Dee did no damage and gets 0.
    rules->RegisterDamage(kVictim, kAna, 50.0f);
    rules->RegisterDamage(kVictim, kBo, 20.0f);
    rules->RegisterDamage(kVictim, kCy, 30.0f);
    EXPECT_FLOAT_EQ(parties->GetPartyExperienceMultiplier(kCy, kVictim), 0.3f) << "a loner's own share";
    EXPECT_FLOAT_EQ(parties->GetPartyExperienceMultiplier(kBo, kVictim), 0.7f);
    EXPECT_FLOAT_EQ(parties->GetPartyExperienceMultiplier(kDee, kVictim), 0.0f);
}

TEST_F(PartyManagerTest, InvitationsWaitTheirTurnAndANoShowsTheNext)
{
    const uint32_t me = MakeMainPlayer(0, {{kAna, kAna}, {kBo, 0}, {kDee, 0}});
    parties->HandlePartyInvite(kCy, static_cast<int32_t>(kAna)); // not the main player
    EXPECT_FALSE(parties->IsInvitationShowing());

    // An invitation carries the inviter's id as the party. Bo has no party yet, so his id names
    // the one that would come into being.
    parties->HandlePartyInvite(me, static_cast<int32_t>(kAna));
    parties->HandlePartyInvite(me, static_cast<int32_t>(kBo));
    EXPECT_TRUE(parties->IsInvitationShowing());
    EXPECT_EQ(parties->GetShownInviter(), kAna);
    // The invitation on screen is not counted as pending; only Bo's is still waiting.
    EXPECT_EQ(parties->GetNumPendingInvitations(), 1u);
    ASSERT_EQ(rules->GetDialogManager().GetNumDialog(), 1) << "one question at a time";
    EXPECT_EQ(rules->GetDialogManager().PeekTopDialog().party, PartyManager::kInvitationParty);
    EXPECT_EQ(rules->GetDialogManager().PeekTopDialog().type, 1);

    parties->Update();
    EXPECT_TRUE(network.sent.empty()) << "no answer yet";

    Answer(false);
    // Only the inviter hears of the refusal, and no party change is sent.
    EXPECT_EQ(network.sent, std::vector<std::string>{Message(kAna, me, "tagMessageDeny")});
    // The Update that handles the refusal also brings up the next invitation.
    EXPECT_EQ(parties->GetShownInviter(), kBo);
    EXPECT_EQ(parties->GetNumPendingInvitations(), 0u);
    EXPECT_EQ(rules->GetDialogManager().GetNumDialog(), 1);

    network.sent.clear();
    Answer(true);
    // Joining takes two changes: the main player enters the party named by Bo's id, and Bo is put
    // in it as well, since he had party 0 and would otherwise not be in the party he leads.
    EXPECT_EQ(network.sent,
              (std::vector<std::string>{Party(me, kBo), Party(kBo, kBo), Message(kBo, me, "tagMessageJoin")}));
    EXPECT_FALSE(parties->IsInvitationShowing());
    EXPECT_TRUE(parties->AreInPartyTogether(me, kBo));

    // In a party now: further invitations are not shown.
    parties->HandlePartyInvite(me, static_cast<int32_t>(kDee));
    EXPECT_FALSE(parties->IsInvitationShowing());
}

TEST_F(PartyManagerTest, AcceptingDropsTheWaitingInvitationsAndTellsEachOtherMemberOnce)
{
    const uint32_t me = MakeMainPlayer(0, {{kAna, kAna}, {kBo, kAna}, {kCy, 0}});
    parties->HandlePartyInvite(me, static_cast<int32_t>(kAna));
    parties->HandlePartyInvite(me, static_cast<int32_t>(kCy));
    Answer(true);
    // The inviter is set to his own party even though Ana already leads it. She is told once
    // although she is both inviter and member, the new member is not told, and Cy, whose
    // invitation is dropped, gets no refusal.
    EXPECT_EQ(network.sent, (std::vector<std::string>{Party(me, kAna), Party(kAna, kAna),
                                                      Message(kAna, me, "tagMessageJoin"),
                                                      Message(kBo, me, "tagMessageJoin")}));
    EXPECT_EQ(parties->GetNumPendingInvitations(), 0u);
    EXPECT_EQ(rules->GetDialogManager().GetNumDialog(), 0);
    // Ana, Bo and the main player.
    EXPECT_EQ(parties->GetNumInPlayersParty(me), 3);
}

TEST_F(PartyManagerTest, InvitingTellsTheInviterAloneOrItsParty)
{
    const uint32_t me = MakeMainPlayer(0, {{kAna, 0}, {kBo, 0}});
    // The inviter has no party, so he is the only one told; the message is about the invited
    // player, not to him.
    rules->InvitePlayerToParty(kAna, static_cast<int32_t>(me));
    EXPECT_EQ(network.sent, (std::vector<std::string>{Message(me, kAna, "tagInviteSend"),
                                                      "invite " + std::to_string(kAna) + " " + std::to_string(me)}));
    network.sent.clear();
    // Now the main player leads Ana, so both are told, in list order, before the invitation itself
    // goes out.
    Cache({{me, static_cast<int32_t>(me)}, {kAna, static_cast<int32_t>(me)}, {kBo, 0}});
    rules->InvitePlayerToParty(kBo, static_cast<int32_t>(me));
    EXPECT_EQ(network.sent, (std::vector<std::string>{Message(me, kBo, "tagInviteSend"),
                                                      Message(kAna, kBo, "tagInviteSend"),
                                                      "invite " + std::to_string(kBo) + " " + std::to_string(me)}));
}

TEST_F(PartyManagerTest, KickingFromATwoPlayerPartyDissolvesIt)
{
    const uint32_t me = MakeMainPlayer(0, {{kAna, 0}});
    // The party is named by the main player's id, which exists only after MakeMainPlayer, so the
    // real parties are cached in a second step.
    Cache({{me, static_cast<int32_t>(me)}, {kAna, static_cast<int32_t>(me)}});
    parties->AttemptToKickFromLocalParty(kAna);
    EXPECT_EQ(network.sent.front(), Message(me, kAna, "tagMessageLeave"));
    // Removing Ana would leave a single member, which is not a party, so the leader's own party
    // goes back to 0 too.
    EXPECT_TRUE(parties->IsNotInParty(me));
    EXPECT_TRUE(parties->IsNotInParty(kAna));
    EXPECT_TRUE(rules->GetUINotifications().empty());
}

TEST_F(PartyManagerTest, OnlyTheLeaderKicksAndNeverHimself)
{
    const uint32_t me = MakeMainPlayer(0, {{kAna, 0}});
    // First refusal: the main player is a mere member of Ana's party and tries to kick Bo.
    Cache({{me, static_cast<int32_t>(kAna)}, {kAna, static_cast<int32_t>(kAna)}, {kBo, static_cast<int32_t>(kAna)}});
    parties->AttemptToKickFromLocalParty(kBo);
    // Second refusal: now he does lead, but the target is himself.
    Cache({{me, static_cast<int32_t>(me)}, {kAna, static_cast<int32_t>(me)}});
    parties->AttemptToKickFromLocalParty(me);
    EXPECT_TRUE(network.sent.empty());
    // Both refusals give the same message, shown once.
    ASSERT_EQ(rules->GetUINotifications().size(), 1u);
    EXPECT_EQ(rules->GetUINotifications()[0].type, 6);
    EXPECT_EQ(rules->GetUINotifications()[0].texts,
              std::vector<std::u16string>{u"You do not have permission to kick that person."});
    // Ana's party is as cached, so the refused kick left the membership alone.
    EXPECT_EQ(parties->GetParty(kAna), static_cast<int>(me));
}

TEST_F(PartyManagerTest, WhenALeaderLeavesTheFirstRemainingMemberLeads)
{
    // Bo stands before Cy in the list, so he is the first remaining member and his id becomes the
    // party id for both. Dee, outside the party, keeps 0.
    Cache({{kAna, kAna}, {kBo, kAna}, {kCy, kAna}, {kDee, 0}});
    parties->CleanUpForPlayerLeave(kAna);
    EXPECT_EQ(parties->GetParty(kBo), static_cast<int>(kBo));
    EXPECT_EQ(parties->GetParty(kCy), static_cast<int>(kBo));
    EXPECT_EQ(parties->GetParty(kDee), 0);

    // One member left over has no party any more.
    Cache({{kAna, kAna}, {kBo, kAna}});
    parties->CleanUpForPlayerLeave(kAna);
    EXPECT_EQ(parties->GetParty(kBo), 0);

    // The main player leading its party and joining another hands its party on.
    const uint32_t me = MakeMainPlayer(0, {});
    // The main player leads Bo and Cy, and Dee leads a party of her own for him to join.
    Cache({{me, static_cast<int32_t>(me)}, {kBo, static_cast<int32_t>(me)}, {kCy, static_cast<int32_t>(me)},
           {kDee, static_cast<int32_t>(kDee)}});
    // No separate clean-up call is made: adding the leader to another party has to hand over the
    // old one by itself.
    rules->AddPlayerToParty(me, static_cast<int32_t>(kDee));
    EXPECT_EQ(parties->GetParty(me), static_cast<int>(kDee));
    EXPECT_EQ(parties->GetParty(kBo), static_cast<int>(kBo));
    EXPECT_EQ(parties->GetParty(kCy), static_cast<int>(kBo));
}

TEST_F(PartyManagerTest, TheInvitationSoundLivesWithTheGamesResources)
{
    GameRecordWriter records;
    records.Record(PartyManager::kInviteSoundRecord, {{"Class", std::string("SoundPak")}});
    ASSERT_TRUE(records.Mount());
    EXPECT_EQ(parties->GetInviteSoundId(), 0u);
    // The sound's object comes with enabling the game; before that the id is 0.
    rules->EnableGameEngine();
    const uint32_t sound = parties->GetInviteSoundId();
    ASSERT_NE(sound, 0u);
    EXPECT_NE(ObjectManager::Get()->GetObject(sound), nullptr);
    // Enabling again must keep the object, or the first one would be left behind with no id
    // pointing to it.
    rules->EnableGameEngine();
    EXPECT_EQ(parties->GetInviteSoundId(), sound) << "made once";
    rules->ExitPlayingMode();
    EXPECT_EQ(parties->GetInviteSoundId(), 0u);
    // Leaving play forgets the id at once, but the object may only be queued for destruction; this
    // empties the queue so that the lookup below can show it gone.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetObject(sound), nullptr);
}

// The receiving server checks the host at the other end of the link, never
// the packet: a host changes its own player, the members of the party its
// player leads, and the inviter of an invitation its player received.
TEST_F(PartyManagerTest, ReceivedPartyChangesAreAppliedOnlyForAHostWithTheRight)
{
    auto* inbound = static_cast<GameEngineInboundInterface*>(rules->GetInboundNetworkInterface());
    struct Case
    {
        const char* what;
        // Matched against the host in a player's id: host 3 speaks for kCy, 0x30000003. The -1
        // stands for a change that came over no link.
        int host;
        uint32_t player;
        int32_t party;
        bool applied;
    };
    // Ana (host 1) leads Bo; Cy and Dee have no party.
    const Case cases[] = {
        {"own player joins", 3, kCy, static_cast<int32_t>(kAna), true},
        {"own player leaves", 2, kBo, 0, true},
        {"leader kicks a member", 1, kBo, 0, true},
        {"member kicks the leader", 2, kAna, 0, false},
        {"stranger kicks a member", 4, kBo, 0, false},
        {"stranger pulls a loner in", 4, kCy, static_cast<int32_t>(kDee), false},
        {"stranger makes a leader", 4, kCy, static_cast<int32_t>(kCy), false},
        {"no link", -1, kCy, 0, false},
    };
    for (const Case& c : cases) {
        // The cache is set afresh for each case, so a change applied in one can't give rights or
        // membership to the next.
        Cache({{kAna, kAna}, {kBo, kAna}, {kCy, 0}, {kDee, 0}});
        const int before = parties->GetParty(c.player);
        EXPECT_EQ(inbound->ReceiveAddPlayerToParty(c.host, c.player, c.party), c.applied) << c.what;
        // A refused change must also leave the party as it was, not merely return false.
        EXPECT_EQ(parties->GetParty(c.player), c.applied ? c.party : before) << c.what;
    }

    // Dee accepts Cy's invitation: Dee's host may then make Cy a leader, once.
    Cache({{kAna, kAna}, {kBo, kAna}, {kCy, 0}, {kDee, 0}});
    // Host 4 passes on an invitation in Cy's name, but Cy belongs to host 3. It is refused and
    // leaves no right behind, as the next line shows.
    EXPECT_FALSE(inbound->ReceiveInvitePlayerToParty(4, kDee, static_cast<int32_t>(kCy))) << "not Cy's host";
    EXPECT_FALSE(inbound->ReceiveAddPlayerToParty(4, kCy, static_cast<int32_t>(kCy)));
    // Now it comes from Cy's own host, which gives Dee's host the right to one change of Cy's
    // party.
    EXPECT_TRUE(inbound->ReceiveInvitePlayerToParty(3, kDee, static_cast<int32_t>(kCy)));
    EXPECT_TRUE(inbound->ReceiveAddPlayerToParty(4, kDee, static_cast<int32_t>(kCy)));
    // Host 4 changes a player that isn't its own; only the invitation allows this, and the change
    // uses it up.
    EXPECT_TRUE(inbound->ReceiveAddPlayerToParty(4, kCy, static_cast<int32_t>(kCy)));
    EXPECT_TRUE(parties->AreInPartyTogether(kCy, kDee));
    EXPECT_FALSE(inbound->ReceiveAddPlayerToParty(4, kCy, 0)) << "the invitation is used up";
    EXPECT_EQ(parties->GetParty(kCy), static_cast<int>(kCy));

    // The hosting player's own invitation is answered the same way.
    const uint32_t me = MakeMainPlayer(0, {{kBo, 0}});
    // Without an invitation from the main player, Bo's host may not touch him.
    EXPECT_FALSE(inbound->ReceiveAddPlayerToParty(2, me, static_cast<int32_t>(me)));
    // An invitation sent from here gives the same right as one received from another host: Bo's
    // host may add Bo and then make the main player leader.
    rules->InvitePlayerToParty(kBo, static_cast<int32_t>(me));
    EXPECT_TRUE(inbound->ReceiveAddPlayerToParty(2, kBo, static_cast<int32_t>(me)));
    EXPECT_TRUE(inbound->ReceiveAddPlayerToParty(2, me, static_cast<int32_t>(me)));
    EXPECT_TRUE(parties->AreInPartyTogether(me, kBo));
}

} // namespace
} // namespace GAME

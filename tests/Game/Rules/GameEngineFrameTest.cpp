/*
 * Drives GameEngine::Update with chosen millisecond steps and checks what one frame does with
 * dialog answers, tracked music characters, tutorial counters and debug frustums. Each test builds
 * its own engine, puts it into a state through public calls or GameEngineTestPeer, runs Update and
 * reads the state back. Event manager, object manager, jukebox, localization and debug renderer
 * are reached through global accessors and outlive a single engine, so tests that change them also
 * clean them up.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

// Counts the tutorial pages announced while it lives.
class TutorialPageListener : public EventHandlerInterface
{
public:
    // Registration hands out a raw pointer to this object, so the destructor must withdraw it
    // under the same event id.
    TutorialPageListener() { EventManager::Get()->Register(kTutorialPageUnlockedEventId, this); }
    ~TutorialPageListener() override { EventManager::Get()->UnRegister(kTutorialPageUnlockedEventId, this); }
    // The cast relies on the listener being registered for the tutorial event alone; under another
    // id the event would have a different type.
    void HandleEvent(const GameEvent* event) override
    {
        pages.push_back(static_cast<int>(static_cast<const GameEvent_TutorialPageUnlocked*>(event)->page));
    }
    const char* GetHandlerTypeName() const override { return "TutorialPageListener"; }

    // Kept in order of arrival and with repeats, so a page announced twice shows up as two
    // entries.
    std::vector<int> pages;
};

// Fills in the id and the name; the other fields keep their defaults.
PlayerNetBasicInfo CachedPlayer(uint32_t id, const std::u16string& name)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.name = name;
    return info;
}

// The caller does not delete the result; the tests release it with DestroyAllObjects. They also
// check it for null, which the cast passes through.
Player* MakePlayer()
{
    return static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
}

} // namespace

// Party 5 carries the portal's answer. The object id changes from 100 to 101 between the two
// questions, so the final check shows that the refused request left nothing behind.
TEST(GameEngineFrameTest, AnsweredPortalQuestionSendsTheStoredRequestOnlyOnYes)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    DialogManager& dialogs = rules.GetDialogManager();
    GameEngineTestPeer::WaitForPortalAnswer(rules, WorldCoords(), 7, 100, "tagVale");
    rules.Update(16);
    EXPECT_TRUE(rules.IsWaitingOnTeleportConfirm()) << "no answer yet";

    // Another party's answer is not the portal's.
    dialogs.AddResponse({6, true});
    rules.Update(16);
    EXPECT_TRUE(rules.IsWaitingOnTeleportConfirm());
    // The answer for party 6 must still be queued, so Update may take out no more than the answers
    // it is waiting for.
    EXPECT_EQ(dialogs.GetNumResponsesFor(6), 1);

    dialogs.AddResponse({5, false});
    rules.Update(16);
    EXPECT_FALSE(rules.IsWaitingOnTeleportConfirm());
    EXPECT_TRUE(rules.GetTeleportInfoList().empty()) << "no replaces nothing";

    GameEngineTestPeer::WaitForPortalAnswer(rules, WorldCoords(), 7, 101, "tagVale");
    dialogs.AddResponse({5, true});
    rules.Update(16);
    EXPECT_FALSE(rules.IsWaitingOnTeleportConfirm());
    ASSERT_EQ(rules.GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules.GetTeleportInfoList()[0].objectId, 101u);
    EXPECT_EQ(rules.GetTeleportInfoList()[0].owner, 7u);
    EXPECT_EQ(rules.GetTeleportInfoList()[0].sectorTag, "tagVale");
}

// Asks to ban player 2 twice, answering no and then yes through party 4. Player 3 has the same
// name, so a ban by name would show up in the list of banned ids.
TEST(GameEngineFrameTest, ConfirmedBanTellsTheOtherPlayersAndBansById)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    PlayerManagerClient* players = rules.GetPlayerManagerClient();
    // Two players share a name: only the one asked about is banned.
    players->HandlePlayerUpdate({CachedPlayer(1, u"Ana"), CachedPlayer(2, u"Bo"), CachedPlayer(3, u"Bo")});
    // Supplies the text for the ban message; %t0 is replaced by the player's name, giving "Bo was
    // banned".
    LocalizationManager::Instance()->AddTagToMap("tagMessageBan=%t0 was banned", "test", false);
    DialogManager& dialogs = rules.GetDialogManager();

    rules.BanPlayer(2, true);
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().type, 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, 4);
    EXPECT_EQ(rules.GetPendingBan(), 2u);
    rules.Update(16);
    EXPECT_EQ(rules.GetPendingBan(), 2u) << "still waiting for the answer";

    dialogs.AddResponse({4, false});
    rules.Update(16);
    // Zero stands for no pending ban, and a refusal has to restore it.
    EXPECT_EQ(rules.GetPendingBan(), 0u);
    EXPECT_TRUE(players->GetBannedPlayerIds().empty());

    rules.BanPlayer(2, true);
    dialogs.AddResponse({4, true});
    rules.Update(16);
    EXPECT_EQ(rules.GetPendingBan(), 0u);
    EXPECT_EQ(players->GetBannedPlayerIds(), std::vector<uint32_t>{2});
    // Single-player play applies the message here: a bubble for each other
    // player, equal ones shown once; the message still names the player.
    ASSERT_EQ(rules.GetUINotifications().size(), 1u);
    EXPECT_EQ(rules.GetUINotifications()[0].type, 6);
    EXPECT_EQ(rules.GetUINotifications()[0].texts, std::vector<std::u16string>{u"Bo was banned"});
    // Drops the global manager so that the tag added here does not reach later tests.
    LocalizationManager::Destroy();
}

TEST(GameEngineFrameTest, TheMusicLearnsWhetherItsPlayerAndBossAreDead)
{
    // Starts from a new jukebox, free of characters tracked by earlier tests.
    Jukebox::Destroy();
    GameEngine rules;
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Jukebox* jukebox = Jukebox::Get();
    jukebox->SetTrackedPlayer(player->GetObjectId());
    jukebox->SetTrackedBoss(987654); // no such character
    rules.Update(16);
    EXPECT_FALSE(jukebox->IsTrackedPlayerDead());
    EXPECT_TRUE(jukebox->IsTrackedBossDead());

    // The jukebox was given an id, not a pointer, so the next Update can look for the player and
    // find it gone.
    DestroyAllObjects();
    rules.Update(16);
    EXPECT_TRUE(jukebox->IsTrackedPlayerDead()) << "a player gone counts as dead";
    Jukebox::Destroy();
}

TEST(GameEngineFrameTest, TutorialTimersUnlockTheirPages)
{
    using Counters = GameEngine::TutorialCounters;
    // One row is a single Update of the given length after the setup. The expected pages are in
    // unlock order and are compared with both the engine's list and the announcements.
    struct Case
    {
        const char* name;
        std::function<void(Counters&)> setup;
        unsigned playerSkillPoints;
        unsigned playerModifierPoints;
        int milliseconds;
        std::vector<int> pages;
    };
    // Rows come in pairs around a limit: 300000 ms unlocks page 29 and 299999 does not; 600001 ms
    // unlocks 31 and 28, while exactly 600000 gives 28 alone.
    const Case cases[] = {
        {"five idle minutes with skill points", [](Counters& c) { c.regularSkillPoints = 1; }, 0, 0, 300000, {29}},
        {"just under five minutes", [](Counters& c) { c.regularSkillPoints = 1; }, 0, 0, 299999, {}},
        {"customized hot slots",
         [](Counters& c) {
             c.regularSkillPoints = 1;
             c.hotSlotsCustomized = true;
         },
         0, 0, 300000, {}},
        {"nine mastery points spent out", [](Counters& c) { c.masteryPoints = 9; }, 0, 0, 16, {32}},
        {"eight mastery points", [](Counters& c) { c.masteryPoints = 8; }, 0, 0, 16, {}},
        {"mastery points with skill points left",
         [](Counters& c) {
             c.masteryPoints = 9;
             // One skill point left is enough to hold back page 32, although the nine mastery
             // points are reached.
             c.regularSkillPoints = 1;
         },
         0, 0, 16, {}},
        {"unspent skill points over ten minutes", [](Counters&) {}, 1, 0, 600001, {31, 28}},
        {"unspent attribute points over ten minutes", [](Counters&) {}, 0, 1, 600001, {31, 28}},
        {"exactly ten minutes", [](Counters&) {}, 1, 0, 600000, {28}},
        {"sixteen items picked up", [](Counters& c) { c.itemsPickedUp = 16; }, 0, 0, 16, {28}},
        {"fifteen items picked up", [](Counters& c) { c.itemsPickedUp = 15; }, 0, 0, 16, {}},
        {"three deaths and an unused potion",
         [](Counters& c) {
             c.deaths = 3;
             c.potionPickedUp = true;
         },
         0, 0, 16, {30}},
        {"a potion used",
         [](Counters& c) {
             c.deaths = 3;
             c.potionPickedUp = true;
             c.potionUsed = true;
         },
         0, 0, 16, {}},
        {"two deaths",
         [](Counters& c) {
             c.deaths = 2;
             c.potionPickedUp = true;
         },
         0, 0, 16, {}},
    };
    for (const Case& test : cases) {
        // A new engine for each row keeps counters and unlocked pages from carrying over.
        GameEngine rules;
        Player* player = MakePlayer();
        ASSERT_NE(player, nullptr);
        player->AddSkillPoints(test.playerSkillPoints);
        player->AddModifierPoints(test.playerModifierPoints);
        rules.SetPlayer(player);
        test.setup(rules.GetTutorialCounters());
        TutorialPageListener listener;
        rules.Update(test.milliseconds);
        EXPECT_EQ(rules.GetTutorialUnlockList(), test.pages) << test.name;
        EXPECT_EQ(listener.pages, test.pages) << test.name;
        // The conditions still hold next frame, but a page unlocks once.
        rules.Update(0);
        EXPECT_EQ(listener.pages, test.pages) << test.name;
        // The engine is detached first so that it holds no pointer to the player destroyed on the
        // next line.
        rules.SetPlayer(nullptr);
        DestroyAllObjects();
    }
}

TEST(GameEngineFrameTest, TutorialPagesUnlockOnceAndResetClearsThem)
{
    GameEngine rules;
    TutorialPageListener listener;
    rules.UnlockTutorialPage(41, true);
    rules.UnlockTutorialPage(5, true);
    rules.UnlockTutorialPage(5, true);
    // With false the page enters the unlocked list but no event is sent.
    rules.UnlockTutorialPage(40, false);
    EXPECT_EQ(listener.pages, std::vector<int>{5}) << "page 41 is none; page 40 unlocked quietly";
    EXPECT_EQ(rules.GetTutorialUnlockList(), (std::vector<int>{5, 40}));
    // Moves the flag and a counter off their defaults, so the checks after the reset can tell that
    // it cleared them.
    rules.SetDisableTutorialAutoPop(true);
    rules.GetTutorialCounters().deaths = 4;
    rules.ResetTutorialState();
    EXPECT_TRUE(rules.GetTutorialUnlockList().empty());
    EXPECT_FALSE(rules.IsTutorialPageUnlocked(5));
    EXPECT_FALSE(rules.GetDisableTutorialAutoPop());
    EXPECT_EQ(rules.GetTutorialCounters().deaths, 0);
}

TEST(GameEngineFrameTest, DebugFrustumsAreDrawnWhileShownUntilTheirTimeRunsOut)
{
    DebugRenderManager::Destroy();
    DebugRenderManager* debug = DebugRenderManager::Get();
    GameEngine rules;
    // Lasts 1500 ms of shown time: the hidden frame uses none, the next leaves 1500 - 1000 = 500,
    // and the one after reaches 0 and removes it.
    GameEngineTestPeer::AddDebugFrustum(rules, Frustum(), Color(1.0f, 0.3f, 0.3f, 1.0f), 1500);
    rules.Update(1000);
    EXPECT_EQ(debug->GetQueuedCount(), 0u) << "hidden";
    ASSERT_EQ(rules.GetDebugFrustums().size(), 1u);
    EXPECT_EQ(rules.GetDebugFrustums().front().milliseconds, 1500) << "time runs only while shown";

    rules.SetShowDebugVolumes(true);
    rules.Update(1000);
    EXPECT_EQ(debug->GetQueuedCount(), 1u);
    EXPECT_EQ(rules.GetDebugFrustums().front().milliseconds, 500);
    rules.Update(500);
    EXPECT_EQ(debug->GetQueuedCount(), 2u) << "drawn in its last frame too";
    EXPECT_TRUE(rules.GetDebugFrustums().empty());
    // The queued count adds up over frames, so staying at 2 proves that nothing more was drawn.
    rules.Update(16);
    EXPECT_EQ(debug->GetQueuedCount(), 2u);
    DebugRenderManager::Destroy();
}

} // namespace GAME

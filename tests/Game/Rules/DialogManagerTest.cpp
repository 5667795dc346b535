/*
 * Checks the queue of dialogs and the separate queue of yes/no responses that parties collect by
 * number. The fixture loads three text tags so that the expected dialog texts can be spelled out
 * exactly. Two tests use a game engine as well: one for its player list, the other for the dialog
 * manager it owns.
 */
#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

using Response = DialogManager::YesNoResponse;

class DialogManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalizationManager* text = LocalizationManager::Instance();
        // %s0 and %t0 are where the text goes in: "Portal ready" becomes "- Portal ready -", and
        // the invite starts with the player's name.
        text->AddTagToMap("SimpleStringFormat=- %s0 -", "test", false);
        text->AddTagToMap("tagInviteMessage=%t0 invites you", "test", false);
        text->AddTagToMap("tagPortalReady=Portal ready", "test", false);
    }
    // The localization manager is a shared instance, so it is destroyed to keep these tags out of
    // later tests.
    void TearDown() override { LocalizationManager::Destroy(); }

    DialogManager dialogs;
};

TEST_F(DialogManagerTest, EachPartyTakesItsOwnResponsesOldestFirst)
{
    dialogs.AddResponse({6, true});
    dialogs.AddResponse({5, false});
    dialogs.AddResponse({6, false});
    EXPECT_EQ(dialogs.GetNumResponsesFor(6), 2);
    EXPECT_EQ(dialogs.GetNumResponsesFor(5), 1);

    // The queue holds 6 yes, 5 no, 6 no. Taking party 5's answer lifts the middle entry out and
    // leaves the order of the other two.
    const Response portal = dialogs.GetResponseFor(5);
    EXPECT_EQ(portal.party, 5);
    EXPECT_FALSE(portal.answer);
    EXPECT_EQ(dialogs.GetNumResponsesFor(6), 2) << "party 6's answers stay queued";

    EXPECT_TRUE(dialogs.GetResponseFor(6).answer) << "oldest first";
    EXPECT_FALSE(dialogs.GetResponseFor(6).answer);
    EXPECT_EQ(dialogs.GetNumResponsesFor(6), 0);
}

TEST_F(DialogManagerTest, AskingAPartyWithoutResponsesGivesNoAndChangesNothing)
{
    dialogs.AddResponse({6, true});
    const Response none = dialogs.GetResponseFor(4);
    // Party 0 tells this empty reply from a real "no", which would carry the number of the party
    // that asked.
    EXPECT_EQ(none.party, 0);
    EXPECT_FALSE(none.answer);
    EXPECT_EQ(dialogs.GetNumResponsesFor(6), 1);
    EXPECT_EQ(dialogs.GetNumResponsesFor(4), 0);
}

TEST_F(DialogManagerTest, ATaggedDialogNamesThePlayerOrFallsBackToTheSimpleFormat)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    PlayerNetBasicInfo player;
    player.heartbeat.playerId = 0x10000005;
    player.name = u"Ariadne";
    // The player must be listed before the dialog is added, as the dialog is given just the id and
    // the name comes from this entry.
    rules.GetPlayerManagerClient()->HandlePlayerUpdate({player});

    dialogs.AddDialog(1, true, 6, std::string("tagInviteMessage"), true, 0x10000005u, true);
    dialogs.AddDialog(0, false, 12, std::string("tagPortalReady"), false, 0u, false);
    ASSERT_EQ(dialogs.GetNumDialog(), 2);
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"Ariadne invites you");
    EXPECT_EQ(dialogs.PeekTopDialog().party, 6);
    dialogs.RemoveTopDialog();
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"- Portal ready -") << "player 0: the tag's text, simply formatted";
    dialogs.RemoveTopDialog();
    // With both dialogs gone, the top party is still 12, that of the dialog removed last.
    EXPECT_EQ(dialogs.GetTopInterestedParty(), 12) << "empty";
}

TEST_F(DialogManagerTest, LeavingPlayDropsQuestionsAndAnswersOfTheGameThatEnded)
{
    GameEngine rules;
    // This is the engine's own manager, not the fixture's, because ExitPlayingMode has to reach
    // it.
    DialogManager& queue = rules.GetDialogManager();
    queue.AddDialog(1, true, 5, u"Replace your portal?", true, false);
    queue.AddResponse({6, true});
    rules.ExitPlayingMode();
    EXPECT_EQ(queue.GetNumDialog(), 0);
    EXPECT_EQ(queue.GetNumResponsesFor(6), 0);
}

} // namespace
} // namespace GAME

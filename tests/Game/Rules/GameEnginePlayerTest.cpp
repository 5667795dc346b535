/*
 * Checks three separate parts of the rules object without any engine fixture: handing a backup
 * request to an attached interface, the difficulty setting and its names, and finding the main
 * player. Each test builds its own GameEngine on the stack. The last one also goes through the
 * global ObjectManager, so it destroys its objects before it ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/EntityTestPeer.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

namespace {

} // namespace

TEST(GameEnginePlayerTest, BackupGoesToTheInterfaceWhenThereIsOne)
{
    GameEngine rules;
    EXPECT_FALSE(rules.BackupGame());
    RecordingGameUI ui;
    rules.SetUI(&ui);
    EXPECT_TRUE(rules.BackupGame());
    // From here the false result comes from the interface's own answer, while the first false came
    // from having no interface at all.
    ui.result = false;
    EXPECT_FALSE(rules.BackupGame());
    // Three requests leave two entries, because the one made before SetUI had no interface to
    // reach.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"BackupGame", "BackupGame"}));
}

TEST(GameEnginePlayerTest, DifficultyNamesAreTheSaveFolderNames)
{
    GameEngine rules;
    EXPECT_EQ(rules.GetGameDifficulty(), GameDifficultyNormal);
    rules.SetGameDifficulty(GameDifficultyLegendary);
    EXPECT_EQ(rules.GetGameDifficulty(), GameDifficultyLegendary);
    EXPECT_STREQ(GameEngine::GetGameDifficultyAsString(GameDifficultyNormal), "Normal");
    EXPECT_STREQ(GameEngine::GetGameDifficultyAsString(GameDifficultyEpic), "Epic");
    EXPECT_STREQ(GameEngine::GetGameDifficultyAsString(GameDifficultyLegendary), "Legendary");
}

TEST(GameEnginePlayerTest, TheMainPlayerIsTheListedIdLookedUpAmongTheObjects)
{
    GameEngine rules;
    EXPECT_EQ(rules.GetPlayerId(), 0u);
    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    // A player object alone is not the main player: the list names none.
    EXPECT_EQ(rules.GetMainPlayer(), nullptr);
    rules.SetPlayer(player);
    EXPECT_EQ(rules.GetMainPlayer(), player);
    EXPECT_EQ(rules.GetPlayerId(), player->GetObjectId());
    EXPECT_EQ(rules.GetCamera()->GetPlayer(), player);
    rules.SetPlayer(nullptr);
    EXPECT_EQ(rules.GetPlayerId(), 0u);
    EXPECT_EQ(rules.GetMainPlayer(), nullptr);
    DestroyAllObjects();
}

} // namespace GAME

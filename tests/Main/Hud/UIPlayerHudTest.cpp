#include <gtest/gtest.h>

#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {

// The display has no windows yet: it refuses every window and, asked to
// reallocate masteries, tells the player there is nothing to reallocate.
TEST(PlayerHudTest, WindowRequestsAreRefusedAndAReallocationIsAnswered)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    UIPlayerHud hud;
    rules.SetUI(&hud);

    EXPECT_FALSE(rules.DisplaySkillReallocationWindow(7));
    DialogManager& dialogs = rules.GetDialogManager();
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, 13);
    EXPECT_EQ(dialogs.PeekTopDialog().type, 0);

    EXPECT_FALSE(rules.DisplayEnchanterWindow(7));
    EXPECT_FALSE(rules.DisplayCaravanWindow(3));
    EXPECT_FALSE(rules.GiveArtifactToEnchanterWindow(9));
    EXPECT_FALSE(hud.IsNpcDialogShowing());
    EXPECT_FALSE(hud.IsNpcDialogFor(nullptr));
    EXPECT_FALSE(rules.SaveGame()) << "no application to save";
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
    rules.SetUI(nullptr);
}

} // namespace GAME

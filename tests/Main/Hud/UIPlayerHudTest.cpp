#include <gtest/gtest.h>

#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Quests/QuestRepository.h"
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

// Until the dialog window exists, an NPC's conversation shows as its line
// being spoken: the pack counts as shown until the line ends, then the
// window closes and the actions waiting for it may run. A pack handed over
// by its NPC is the HUD's to delete.
TEST(PlayerHudTest, AnNpcDialogShowsWhileItsLineIsSpoken)
{
    UIPlayerHud hud;
    NpcDialogPak* pack = NpcDialogPak::Spawn();
    auto* line = new Dialog();
    line->SetTextTag("tagHello");
    pack->AddDialog(line);
    QuestRepository::Get()->SetDialogWindowOpen(true);

    hud.OpenNpcDialog(5, 6, pack);
    EXPECT_TRUE(hud.IsNpcDialogShowing());
    EXPECT_TRUE(hud.IsNpcDialogFor(pack));
    EXPECT_TRUE(line->HasBeenPlayed());
    hud.Update(Dialog::kSilenceMs - 1);
    EXPECT_TRUE(hud.IsNpcDialogShowing());
    hud.Update(1);
    EXPECT_FALSE(hud.IsNpcDialogShowing());
    EXPECT_FALSE(QuestRepository::Get()->IsDialogWindowOpen());

    hud.OpenNpcDialog(5, 6, pack);
    hud.CloseNpcDialog(pack); // the HUD deletes it
    EXPECT_FALSE(hud.IsNpcDialogFor(pack));
    QuestRepository::Destroy();
}

} // namespace GAME

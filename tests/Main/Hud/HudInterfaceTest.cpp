#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextBlocks/UIFadingText.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

// Without masteries to reallocate the player is told so for party 13 and the
// windows stay as they are; the windows that come later refuse.
TEST(HudInterfaceTest, AReallocationWithoutMasteriesIsAnsweredAndChangesNoWindow)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    UIWindow quest;
    UIPlayerHud hud;
    hud.SetWindow(HudWindow::Quest, &quest);
    quest.SetVisible(true);
    rules.SetUI(&hud);

    EXPECT_FALSE(rules.DisplaySkillReallocationWindow(7));
    DialogManager& dialogs = rules.GetDialogManager();
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, 13);
    EXPECT_EQ(dialogs.PeekTopDialog().type, 0);
    EXPECT_TRUE(quest.IsVisible());

    EXPECT_FALSE(rules.GiveArtifactToEnchanterWindow(9)) << "the enchanter window is closed";
    EXPECT_FALSE(hud.IsNpcDialogShowing());
    EXPECT_FALSE(hud.IsNpcDialogFor(nullptr));
    EXPECT_FALSE(rules.SaveGame()) << "no application to save";
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
    rules.SetUI(nullptr);
    hud.SetWindow(HudWindow::Quest, nullptr);
}

// An NPC's conversation box shows while its line is spoken; when the line
// ends the actions waiting for it may run and the box fades out over a
// second. A pack handed over by its NPC is the window's to delete; closing
// another pack leaves it shown.
TEST(HudInterfaceTest, AnNpcDialogShowsWhileItsLineIsSpoken)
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
    EXPECT_FALSE(QuestRepository::Get()->IsDialogWindowOpen());
    EXPECT_TRUE(hud.IsNpcDialogShowing()) << "fading out";
    hud.Update(1000);
    EXPECT_FALSE(hud.IsNpcDialogShowing());

    hud.OpenNpcDialog(5, 6, pack);
    NpcDialogPak* other = NpcDialogPak::Spawn();
    hud.CloseNpcDialog(other);
    EXPECT_TRUE(hud.IsNpcDialogFor(pack)) << "another pack closes nothing";
    EXPECT_FALSE(hud.IsNpcDialogFor(other));
    NpcDialogPak::Destroy(other);
    hud.CloseNpcDialog(pack); // the HUD deletes it
    EXPECT_FALSE(hud.IsNpcDialogFor(pack));
    QuestRepository::Destroy();
}

// A portal used by anyone closes whatever conversation is shown; other
// fixed items do not.
TEST(HudInterfaceTest, UsingAPortalClosesTheConversation)
{
    UIPlayerHud hud;
    NpcDialogPak* pack = NpcDialogPak::Spawn();
    pack->AddDialog(new Dialog());
    hud.OpenNpcDialog(5, 6, pack);
    auto* chest = ObjectManager::Get()->CreateObjectFromClassName("FixedItem");
    auto* portal = ObjectManager::Get()->CreateObjectFromClassName("FixedItemTeleport");
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(portal, nullptr);

    GameEvent_FixedItemUse use;
    use.objectId = chest->GetObjectId();
    EventManager::Get()->Send(&use, kFixedItemUseEventId);
    EXPECT_TRUE(hud.IsNpcDialogShowing());
    use.objectId = portal->GetObjectId();
    EventManager::Get()->Send(&use, kFixedItemUseEventId);
    EXPECT_FALSE(hud.IsNpcDialogShowing());

    NpcDialogPak::Destroy(pack);
    DestroyAllObjects();
    QuestRepository::Destroy();
}

// A debug text floats at the position in its colour: 400 ms in, held, 400
// ms out, then it leaves the HUD.
TEST(HudInterfaceTest, ADebugTextFloatsAndLeaves)
{
    UIPlayerHud hud;
    hud.ShowDebugText(u"hello", Color(1.0f, 0.0f, 0.0f, 1.0f), Vec2(100.0f, 100.0f));
    ASSERT_EQ(hud.GetWidgets().size(), 1u);
    auto* text = static_cast<UIFadingText*>(hud.GetWidgets()[0]);
    EXPECT_TRUE(text->IsActive());
    hud.Update(200);
    EXPECT_NEAR(text->GetFadeLevel(), 0.5f, 0.01f);
    int elapsed = 200;
    while (elapsed < 5000 && !hud.GetWidgets().empty()) {
        hud.Update(100);
        elapsed += 100;
    }
    EXPECT_GE(elapsed, 3100) << "400 + 2300 + 400 ms";
    EXPECT_LE(elapsed, 3200);
}

// Without the in-game screen and the application the level end, the menu
// switch and the saves do nothing.
TEST(HudInterfaceTest, TheApplicationCallsNeedTheApplication)
{
    UIPlayerHud hud;
    hud.LevelCompleted();
    hud.GoToPlayMenu();
    EXPECT_FALSE(hud.SaveQuest(true));
    EXPECT_FALSE(hud.BackupGame());
}

} // namespace
} // namespace GAME

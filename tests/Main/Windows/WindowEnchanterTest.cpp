#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowEnchanter.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

// The HUD's own enchanter window, registered as the game's interface.
class WindowEnchanterTest : public EnchanterTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        hud = ui->GetPlayerHud();
        window = hud->GetEnchanterWindow();
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord(kEnchanterWindow);
        hud->SetPlayer(hero->GetObjectId());
        gGameEngine->SetUI(hud);
        hero->AddMoney(10000);
    }
    void TearDown() override
    {
        gGameEngine->SetUI(nullptr);
        EnchanterTest::TearDown();
    }

    UIEnchanterArtifactTab& Artifacts() { return window->GetArtifactTab(); }

    UIPlayerHud* hud = nullptr;
    UIWindowEnchanter* window = nullptr;
};

TEST_F(WindowEnchanterTest, TheHudOpensItBesideTheCharacterWindowWithTheNpcsName)
{
    EXPECT_TRUE(gGameEngine->DisplayEnchanterWindow(hero->GetObjectId()));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(hud->IsWindowVisible(HudWindow::Character));
    EXPECT_EQ(window->GetEnchanterNpc(), hero->GetObjectId());
    EXPECT_EQ(window->GetNameText().GetText(), hero->GetGameDescription(false, false));
    EXPECT_TRUE(Artifacts().IsTabShown());

    // An id that names no character leaves the name empty.
    window->SetEnchanterNpc(Make(kRing)->GetObjectId());
    EXPECT_TRUE(window->GetNameText().GetText().empty());
}

TEST_F(WindowEnchanterTest, ClosingPutsFormulaAndReagentsBackIntoTheBags)
{
    window->SetVisible(true);
    Drop(window->GetArtifactTab(), 120, 120, Make(kFormula));
    Item* ring = Make(kRing);
    Drop(window->GetArtifactTab(), 220, 120, ring);
    const uint32_t formulaId = Artifacts().GetFormulaBox().GetItem();
    ASSERT_NE(formulaId, 0u);
    EXPECT_TRUE(window->HandleEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(InBags(formulaId));
    EXPECT_TRUE(Kept(ring->GetObjectId()));
    EXPECT_FALSE(window->HandleEscape());
}

TEST_F(WindowEnchanterTest, AnArtifactArrivingOnTheRecoveryTabSwitchesToTheArtifactTab)
{
    window->SetVisible(true);
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetRecoveryTabButton());
    EXPECT_EQ(window->GetCurrentTab(), 1);
    Item* artifact = Make(kArtifact);
    EXPECT_TRUE(gGameEngine->GiveArtifactToEnchanterWindow(artifact->GetObjectId()));
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(Artifacts().IsTabShown());
    EXPECT_FALSE(window->GetRecoveryTab().IsTabShown());
    EXPECT_EQ(Artifacts().GetArtifactBox().GetItem(), artifact->GetObjectId());

    Item* result = Make(kSword);
    EXPECT_TRUE(gGameEngine->GiveRecoveredItemToEnchanterWindow(result->GetObjectId()));
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->GetRecoveryTab().GetBox().GetItem(), result->GetObjectId());
    EXPECT_TRUE(Kept(artifact->GetObjectId())) << "leaving the artifact tab gave its artifact back";
}

TEST_F(WindowEnchanterTest, AnArtifactFinishedAfterTheWindowClosedGoesIntoTheBags)
{
    window->SetVisible(true);
    Drop(Artifacts(), 120, 120, Make(kFormula));
    Artifacts().Update(16);
    Drop(Artifacts(), 220, 120, Make(kRing));
    Drop(Artifacts(), 300, 120, Make(kHelm));
    Drop(Artifacts(), 380, 120, Make(kSword, kPrefix));
    Artifacts().OnButtonEvent(UIButtonListener::EventPressed, &Artifacts().GetCreateButton());
    Answer(UIEnchanterArtifactTab::kCreateParty, true);
    window->Update(16);
    ASSERT_EQ(Artifacts().GetFormulaBox().GetItem(), 0u) << "the command was sent";

    window->SetVisible(false);
    StepFrames(2, 16);
    ASSERT_TRUE(hero->HasItem(std::string(kArtifact)));
    EXPECT_NE(KeptOfRecord(kArtifact), 0u) << "the finished artifact went to the hero";
    EXPECT_EQ(Artifacts().GetArtifactBox().GetItem(), 0u);
    EXPECT_FALSE(gGameEngine->GiveRecoveredItemToEnchanterWindow(Make(kSword)->GetObjectId()));
}

TEST_F(WindowEnchanterTest, WhileShownItTakesEveryMouseEvent)
{
    EXPECT_FALSE(Click(*window, 900, 700, InputDevice::MouseEvent::TypeState));
    window->SetVisible(true);
    for (int type : {InputDevice::MouseEvent::TypeState, InputDevice::MouseEvent::TypeLeftDown,
                     InputDevice::MouseEvent::TypeRightDown})
        EXPECT_TRUE(Click(*window, 900, 700, type));
}

} // namespace
} // namespace GAME

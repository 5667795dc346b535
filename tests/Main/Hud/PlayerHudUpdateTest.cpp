#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Framework/Engine.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/PlayStats.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "PlayerHudFixture.h"

namespace GAME {
namespace {

class PlayerHudUpdateTest : public PlayerHudFixture
{
protected:
    void StartHud()
    {
        hero = StartWithHero();
        ASSERT_NE(hero, nullptr);
        ASSERT_FALSE(rules->IsGameWaiting());
        hud = std::make_unique<UIPlayerHud>();
        hud->LoadLayout();
        hud->SetPlayer(hero->GetObjectId());
    }
    void TearDown() override
    {
        hud.reset();
        PlayerHudFixture::TearDown();
    }

    Player* hero = nullptr;
    std::unique_ptr<UIPlayerHud> hud;
};

// The bar shows the part of the way from the current level's threshold to
// the next one (levels at 100, 200, 300, 400) and is full at the top level.
TEST_F(PlayerHudUpdateTest, TheExperienceBarShowsTheWayToTheNextLevel)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    struct Case
    {
        unsigned level;
        unsigned experience;
        float fraction;
    };
    const Case cases[] = {
        {1, 50, 0.5f}, {2, 100, 0.0f}, {2, 150, 0.5f}, {3, 275, 0.75f}, {5, 400, 1.0f}, {5, 0, 1.0f},
    };
    for (const Case& row : cases) {
        hero->GetLevelControl().SetLevel(row.level);
        hero->GetLevelControl().SetExperience(row.experience);
        hud->Update(10);
        EXPECT_FLOAT_EQ(hud->GetExperienceBar().GetFraction(), row.fraction)
            << "level " << row.level << ", " << row.experience;
    }
}

// Life at or below the layout's ratio (0.25) makes the bar flash and shows
// the low-health indicator; the bar carries the life and its maximum.
TEST_F(PlayerHudUpdateTest, LowLifeFlashesTheHealthBar)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    hud->Update(10);
    EXPECT_FLOAT_EQ(hud->GetHealthBar().GetFraction(), 1.0f);
    EXPECT_EQ(hud->GetHealthBar().GetMaximum(), 100u);
    EXPECT_FALSE(hud->IsLowHealth());
    EXPECT_FLOAT_EQ(hud->GetManaBar().GetFraction(), 1.0f);
    EXPECT_EQ(hud->GetManaBar().GetMaximum(), 40u);

    hero->SubtractLife(74.0f, PlayStatsDamageType{}, true);
    hud->Update(10);
    EXPECT_FLOAT_EQ(hud->GetHealthBar().GetFraction(), 0.26f);
    EXPECT_EQ(hud->GetHealthBar().GetValue(), 26);
    EXPECT_FALSE(hud->IsLowHealth());
    hero->SubtractLife(1.0f, PlayStatsDamageType{}, true);
    hud->Update(10);
    EXPECT_TRUE(hud->IsLowHealth()) << "at the ratio";
}

// With no teleporter known both portal buttons are hidden and disabled;
// knowing one shows the ordinary button while the hero has no portal of
// its own.
TEST_F(PlayerHudUpdateTest, PortalButtonsNeedAKnownTeleporter)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    hud->Update(10);
    EXPECT_TRUE(hud->GetTeleportButton().IsHidden());
    EXPECT_TRUE(hud->GetTeleportButton().IsDisabled());
    EXPECT_TRUE(hud->GetOrangeTeleportButton().IsHidden());
    EXPECT_TRUE(hud->GetOrangeTeleportButton().IsDisabled());

    hero->AddTeleportUID(UniqueId(1, 2, 3, 4));
    hud->Update(10);
    EXPECT_FALSE(hud->GetTeleportButton().IsHidden());
    EXPECT_FALSE(hud->GetTeleportButton().IsDisabled());
    EXPECT_TRUE(hud->GetOrangeTeleportButton().IsHidden());
    EXPECT_TRUE(hud->GetWeaponSwapButton().IsDisabled()) << "no second weapon set";
}

// Tutorial page 26 unlocks on the twentieth update of a networked game, and
// never in single player.
TEST_F(PlayerHudUpdateTest, TheNetworkTutorialPageComesOnTheTwentiethUpdate)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    auto unlocked = [this] {
        const std::vector<int>& pages = rules->GetTutorialUnlockList();
        return std::find(pages.begin(), pages.end(), 26) != pages.end();
    };
    for (int update = 0; update < 25; ++update)
        hud->Update(10);
    EXPECT_FALSE(unlocked()) << "single player";

    engine->SetAsNetworkServer();
    UIPlayerHud networked;
    networked.SetPlayer(hero->GetObjectId());
    for (int update = 1; update < 20; ++update)
        networked.Update(10);
    EXPECT_FALSE(unlocked());
    networked.Update(10);
    EXPECT_TRUE(unlocked());
}

// A level gained by the local player pulses the character button (and
// unlocks tutorial page 14), new skill points the skills button, in step
// with it; another character's level does nothing, and opening the window
// through its button stops the pulse.
TEST_F(PlayerHudUpdateTest, LevelAndSkillPointEventsPulseTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    GameEvent_LevelReached other;
    other.objectId = hero->GetObjectId() + 1000;
    EventManager::Get()->Send(&other, kLevelReachedEventId);
    EXPECT_FALSE(hud->IsButtonPulsing(2));

    GameEvent_LevelReached level;
    level.objectId = hero->GetObjectId();
    EventManager::Get()->Send(&level, kLevelReachedEventId);
    EXPECT_TRUE(hud->IsButtonPulsing(2)) << "character";
    const std::vector<int>& pages = rules->GetTutorialUnlockList();
    EXPECT_NE(std::find(pages.begin(), pages.end(), 14), pages.end());
    hud->Update(10);
    GameEvent_SkillPointsChanged points;
    points.objectId = hero->GetObjectId();
    EventManager::Get()->Send(&points, kSkillPointsChangedEventId);
    EXPECT_TRUE(hud->IsButtonPulsing(3)) << "skills";

    UIWindow character;
    hud->SetWindow(HudWindow::Character, &character);
    EXPECT_TRUE(hud->HandleAction(1, false, false, false));
    EXPECT_TRUE(character.IsVisible());
    EXPECT_FALSE(hud->IsButtonPulsing(2));
    EXPECT_TRUE(hud->IsButtonPulsing(3));
    hud->SetWindow(HudWindow::Character, nullptr);
}

// The secondary-slot keys step through the current bar's slots that hold
// something, wrapping at its ends, and give up after one round.
TEST_F(PlayerHudUpdateTest, SecondarySlotKeysStepThroughTheFilledSlotsOfTheBar)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    for (unsigned slot = 0; slot < PlayerHotSlotCtrl::kNumSlots; ++slot)
        slots.SetHotSlot(slot, nullptr);
    HotSlotOptionPotion health(HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    HotSlotOptionPotion mana(HotSlotOption::SLOT_TYPE_MANA_POTION);
    health.SetPlayer(hero);
    mana.SetPlayer(hero);
    slots.SetHotSlot(3, &health);
    slots.SetHotSlot(7, &mana);
    slots.SetHotSlot(16, &mana);

    const struct
    {
        int action;
        int slot;
    } steps[] = {{19, 3}, {19, 7}, {19, 3}, {20, 7}, {20, 3}};
    for (const auto& step : steps) {
        EXPECT_TRUE(hud->HandleAction(step.action, false, false, false));
        EXPECT_EQ(hud->GetSecondarySlot(), step.slot);
        ASSERT_NE(slots.GetSecondarySlot(), nullptr);
        EXPECT_EQ(slots.GetSecondarySlot()->GetType(), slots.GetHotSlotOption(step.slot)->GetType());
    }

    InGameUI ui(nullptr);
    hud->SetInGameUI(&ui);
    InputDevice::ButtonEvent press;
    press.key = static_cast<uint32_t>(ui.GetKeyBindings().GetKey(40, 0));
    ASSERT_NE(press.key, 0u) << "ToggleHotSlotBar has a default key";
    hud->HandleKeyEvent(press);
    ASSERT_EQ(hud->GetCurrentBar(), 1);
    hud->HandleAction(20, false, false, false);
    EXPECT_EQ(hud->GetSecondarySlot(), 16) << "the second bar's slots 14 to 23";
    slots.SetHotSlot(16, nullptr);
    hud->HandleAction(19, false, false, false);
    EXPECT_EQ(hud->GetSecondarySlot(), 16) << "an empty bar leaves the slot";
    hud->SetInGameUI(nullptr);
}

// Over the health bar the HUD itself is the rollover's source and answers
// with the bar's rollover at the mouse; over the world, nothing.
TEST_F(PlayerHudUpdateTest, TheHealthBarsRolloverComesFromTheHud)
{
    ASSERT_NO_FATAL_FAILURE(StartHud());
    hud->Update(10);
    InputDevice::MouseEvent move;
    move.x = 200.0f;
    move.y = 605.0f;
    EXPECT_TRUE(hud->HandleMouseEvent(move, Vec2(), nullptr));
    EXPECT_EQ(hud->GetRollover()->GetSource(), hud.get());
    UIRolloverRequest request;
    hud->GetRollover(request);
    EXPECT_EQ(request.styleRecord, "Records/Test/Hud/Panel.dbr");
    EXPECT_EQ(request.lines.size(), 1u);
    EXPECT_EQ(request.anchorRect.x, 200.0f);
    EXPECT_EQ(request.anchorRect.y, 605.0f);

    move.y = 300.0f;
    EXPECT_FALSE(hud->HandleMouseEvent(move, Vec2(), nullptr));
    EXPECT_EQ(hud->GetRollover()->GetSource(), nullptr);
}

} // namespace
} // namespace GAME

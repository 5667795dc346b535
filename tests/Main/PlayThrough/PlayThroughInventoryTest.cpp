// The play-through's inventory step inside the test's own process: the real program on a copy
// of the demo, headless, on a test clock, the player's hand SDL's own mouse events. A ring in
// the hero's bag is dragged onto its finger through the character window, opened with the
// toolbar's character button; the hero wears it and the save keeps it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Engine/Display/EWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kInventoryStepRing = "Records/Items/Ring.dbr";

class PlayThroughInventoryTest : public ProgramFixture
{
protected:
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }
    // A click of the left button at a window point: pressed for one frame.
    void Click(const Vec2& at)
    {
        pointer->MoveTo(static_cast<int>(at.x), static_cast<int>(at.y));
        Frames(1);
        pointer->Press(WindowPointer::Button::Left);
        Frames(1);
        pointer->Release(WindowPointer::Button::Left);
        Frames(1);
    }

    FakeClock clock;
    std::unique_ptr<WindowPointer> pointer;
};

TEST_F(PlayThroughInventoryTest, ARingDraggedOntoTheFingerIsWornAndSaved)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(3);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    Item* ring = ObjectManager::Get()->CreateObjectFromFile<Item>(kInventoryStepRing);
    ASSERT_NE(ring, nullptr);
    hero->GetInventory().AddItemToInventory(ring->GetObjectId(), true);
    // A hero just made may carry no bag yet.
    if (controller->GetInventoryCtrl().GetNumberOfSacks() == 0)
        ASSERT_TRUE(controller->GetInventoryCtrl().AddSack());
    ASSERT_TRUE(controller->GetInventoryCtrl().AddItem(Vec2(0, 0), ring->GetObjectId(), 0));

    // The toolbar's character button opens the window.
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIBitmapButton* button = hud->GetWindowButton(1);
    ASSERT_NE(button, nullptr);
    const Vec2 corner = button->GetScreenPosition(false);
    Click(Vec2(corner.x + button->GetSize().x / 2, corner.y + button->GetSize().y / 2));
    UIWindowCharacter* window = hud->GetCharacterWindow();
    ASSERT_TRUE(window->IsVisible()) << "the character button did not open the window";
    Frames(2);

    // From the bag's first cell onto the first ring box (demo layout: grid at (18, 380), first
    // ring box 32 x 32 at (258, 112) of the window).
    const Rect& at = window->GetWindowRect();
    Click(Vec2(at.x + 18 + 16, at.y + 380 + 16));
    ASSERT_NE(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr) << "the ring was not picked up";
    Click(Vec2(at.x + 258 + 16, at.y + 112 + 16));
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), ring->GetObjectId());
    EXPECT_EQ(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr);

    // Closed with its button (demo layout: 20 x 20 at (392, 6)), the window saves the hero.
    Click(Vec2(at.x + 392 + 10, at.y + 6 + 10));
    EXPECT_FALSE(window->IsVisible());
    ASSERT_TRUE(game->SaveGame());
    std::ifstream file(UserPath("SaveData/Main/_Demo/Player.chr"), std::ios::binary);
    const std::string save((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(save.find("Ring.dbr"), std::string::npos) << "the worn ring is not in the save";
}

} // namespace
} // namespace GAME

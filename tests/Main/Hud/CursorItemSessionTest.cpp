// An item held on the cursor when the session ends is not lost: it goes back
// to the hero before the last save, which the next start reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kCursorSessionRing = "Records/Items/Ring.dbr";

class CursorItemSessionTest : public ProgramFixture
{
protected:
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }

    FakeClock clock;
};

TEST_F(CursorItemSessionTest, AnItemHeldWhenTheSessionEndsIsInTheSavedHero)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(3);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    Item* ring = ObjectManager::Get()->CreateObjectFromFile<Item>(kCursorSessionRing);
    ASSERT_NE(ring, nullptr);
    hero->GetInventory().AddItemToInventory(ring->GetObjectId(), true);
    ASSERT_TRUE(controller->GiveItemToPlayer(ring->GetObjectId()));
    ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), ring->GetObjectId());

    // The ring taken off onto the cursor, as a click on its box does.
    InGameUI* screen = game->GetInGameUI();
    ASSERT_NE(screen, nullptr);
    auto* handler = new CursorHandlerItemMove();
    handler->SetPlayer(hero);
    handler->SetEquipId(EquipmentCtrlLocation_Finger1, ring->GetObjectId());
    screen->GetCursorItem()->SetCursorHandler(handler, true);
    ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), 0u);

    // The session ends (as on a lost connection): the save it takes on the way
    // out holds the ring.
    game->RequestExitToMainMenu("");
    Frames(3);
    ASSERT_EQ(game->GetInGameUI(), nullptr) << "the session did not end";
    std::ifstream file(UserPath("SaveData/Main/_Demo/Backup/Player.chr"), std::ios::binary);
    const std::string save((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(save.empty());
    EXPECT_NE(save.find("Ring.dbr"), std::string::npos) << "the held ring is not in the saved hero";
    StopGame();
}

} // namespace
} // namespace GAME

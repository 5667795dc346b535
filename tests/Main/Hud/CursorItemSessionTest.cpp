// What the hero gained since the last save is not lost when the session ends
// (a lost connection, a won game): the next start reads the main save, so the
// session's end writes it, and an item held on the cursor goes back to the
// hero before that.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameStrings.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kCursorSessionRing = "Records/Items/Ring.dbr";

// Whether a hero read from its file wears or carries an item of the record.
bool CursorSessionHolds(const Player& hero, const std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    auto* controller = objects->GetObject<ControllerPlayer>(hero.GetControllerId());
    if (controller == nullptr)
        return false;
    auto named = [&](uint32_t id) {
        const Item* item = objects->GetObject<Item>(id);
        return item != nullptr && IsSamePath(item->GetObjectName(), record);
    };
    for (int location = EquipmentCtrlLocation_Head; location <= EquipmentCtrlLocation_Artifact; ++location)
        if (named(controller->GetEquipmentCtrl().GetItem(static_cast<EquipmentCtrlLocation>(location))))
            return true;
    PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    for (unsigned sack = 0; sack < bags.GetNumberOfSacks(); ++sack)
        for (const auto& entry : bags.GetInventoryInSack(static_cast<int>(sack)))
            if (named(entry.first))
                return true;
    return false;
}

// Whether the ring is still held on the cursor when the session ends.
class CursorItemSessionTest : public ProgramFixture, public ::testing::WithParamInterface<bool>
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

TEST_P(CursorItemSessionTest, ARingGainedSinceTheLastSaveIsInTheHeroTheNextStartReads)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(3);
    ASSERT_TRUE(game->SaveGame());
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    Item* ring = ObjectManager::Get()->CreateObjectFromFile<Item>(kCursorSessionRing);
    ASSERT_NE(ring, nullptr);
    hero->GetInventory().AddItemToInventory(ring->GetObjectId(), true);
    ASSERT_TRUE(controller->GiveItemToPlayer(ring->GetObjectId()));
    ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), ring->GetObjectId());
    if (GetParam()) {
        // Taken off onto the cursor, as a click on its box does.
        InGameUI* screen = game->GetInGameUI();
        ASSERT_NE(screen, nullptr);
        auto* handler = new CursorHandlerItemMove();
        handler->SetPlayer(hero);
        handler->SetEquipId(EquipmentCtrlLocation_Finger1, ring->GetObjectId());
        screen->GetCursorItem()->SetCursorHandler(handler, true);
        ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), 0u);
    }

    // The session ends without the exit menu's save, as on a lost connection.
    game->RequestExitToMainMenu("");
    Frames(3);
    ASSERT_EQ(game->GetInGameUI(), nullptr) << "the session did not end";

    // The next start's load: the character folder's main file, read whole.
    Player* loaded = game->LoadPlayerFile(UserPath("SaveData/Main/_Demo/Player.chr"), true, "", "", "", true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(CursorSessionHolds(*loaded, kCursorSessionRing)) << "the ring is lost";
    // The hero read back belongs to nobody but this test.
    ObjectManager::Get()->DestroyObjectEx(loaded, __FILE__, __LINE__);
    StopGame();
}

INSTANTIATE_TEST_SUITE_P(HeldOrWorn, CursorItemSessionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HeldOnTheCursor" : "Worn";
                         });

} // namespace
} // namespace GAME

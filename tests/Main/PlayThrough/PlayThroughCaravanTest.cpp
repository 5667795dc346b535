// The caravan, played by the player's clicks on the real program and the demo: a click on
// the caravan driver opens the caravan beside the character window, a ring dragged from the
// bag into the stash and another into the transfer tab stay there, the window's close button
// stores them, and the next start of the program finds each where it was put.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npcs/NpcCaravan.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/CaravanStorageFile.h"
#include "Main/Windows/UICaravanWindow.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/CaravanFileWriter.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaravanStepRing = "Records/Items/Ring.dbr";

NpcCaravan* CaravanStepFindDriver()
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* driver = DynamicCast<NpcCaravan>(entity))
            return driver;
    return nullptr;
}

// The rings in the stash, or in the transfer area.
int CaravanStepRingsInStash(bool transfer = false)
{
    int rings = 0;
    const InventorySack& sack = transfer ? gGameEngine->GetPlayerTransfer() : gGameEngine->GetPlayerStash();
    for (const auto& [id, place] : sack.GetInventory()) {
        const Item* item = ObjectManager::Get()->GetObject<Item>(id);
        std::string name = item != nullptr ? item->GetObjectName() : "";
        for (char& c : name)
            c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
        rings += name == "records/items/ring.dbr" ? 1 : 0;
    }
    return rings;
}

class PlayThroughCaravanTest : public InProcessPlayTest
{
protected:
    UIPlayerHud& Hud() { return *game->GetInGameUI()->GetPlayerHud(); }
    // Clicks the driver until the caravan opens (a few seconds of game time at most).
    void OpenCaravan(Player& hero)
    {
        NpcCaravan* driver = CaravanStepFindDriver();
        ASSERT_NE(driver, nullptr) << "no caravan driver in the demo";
        ASSERT_NO_FATAL_FAILURE(WalkUntilInView(hero, *driver));
        ASSERT_TRUE(InWindow(BodyOnScreen(*driver))) << "the driver stands in view";
        Click(BodyOnScreen(*driver));
        for (int frame = 0; frame < 100 && !Hud().IsWindowVisible(HudWindow::Caravan); ++frame)
            Frame();
        ASSERT_TRUE(Hud().IsWindowVisible(HudWindow::Caravan)) << "the driver did not open the caravan";
        Frames(2);
    }
};

TEST_F(PlayThroughCaravanTest, RingsPutInTheStashAndTheTransferAreaAreThereAfterARestart)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    if (controller->GetInventoryCtrl().GetNumberOfSacks() == 0) {
        ASSERT_TRUE(controller->GetInventoryCtrl().AddSack());
    }
    // Two rings in the bag's first two cells.
    for (float x : {0.0f, 32.0f}) {
        Item* ring = ObjectManager::Get()->CreateObjectFromFile<Item>(kCaravanStepRing);
        ASSERT_NE(ring, nullptr);
        hero->GetInventory().AddItemToInventory(ring->GetObjectId(), true);
        ASSERT_TRUE(controller->GetInventoryCtrl().AddItem(Vec2(x, 0), ring->GetObjectId(), 0));
    }

    ASSERT_NO_FATAL_FAILURE(OpenCaravan(*hero));
    UIWindowCharacter* character = Hud().GetCharacterWindow();
    ASSERT_TRUE(character->IsVisible()) << "the character window opens beside the caravan";
    auto* caravan = static_cast<UICaravanWindow*>(Hud().GetWindow(HudWindow::Caravan));
    ASSERT_EQ(CaravanStepRingsInStash(), 0);

    // From the bag's first cell (demo layout: grid at (18, 380) of the character window) into
    // the stash's first cell (demo layout: tab at (16, 100), grid at (48, 0) of the tab).
    const Rect& bag = character->GetWindowRect();
    Click(Vec2(bag.x + 18 + 16, bag.y + 380 + 16));
    ASSERT_NE(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr) << "the ring was not picked up";
    const Rect& stash = caravan->GetWindowRect();
    Click(Vec2(stash.x + 16 + 48 + 16, stash.y + 100 + 16));
    EXPECT_EQ(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr);
    ASSERT_EQ(CaravanStepRingsInStash(), 1) << "the ring did not go into the stash";

    // The transfer tab (demo layout: 116 x 24 at (140, 70)), where the second ring goes from
    // the bag's second cell into the first cell of the grid (the stash grid's place).
    Click(Vec2(stash.x + 140 + 58, stash.y + 70 + 12));
    ASSERT_EQ(caravan->GetCurrentTab(), UICaravanWindow::kTransferTab);
    Click(Vec2(bag.x + 18 + 32 + 16, bag.y + 380 + 16));
    ASSERT_NE(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr) << "the second ring was not picked up";
    Click(Vec2(stash.x + 16 + 48 + 16, stash.y + 100 + 16));
    EXPECT_EQ(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr);
    ASSERT_EQ(CaravanStepRingsInStash(true), 1) << "the ring did not go into the transfer area";

    // The close button (demo layout: 20 x 20 at (372, 6)) stores the stash and saves the game.
    Click(Vec2(stash.x + 372 + 10, stash.y + 6 + 10));
    EXPECT_FALSE(caravan->IsVisible());
    EXPECT_FALSE(character->IsVisible());
    const fs::path folder = Game::GetPlayerFolder(hero);
    EXPECT_TRUE(fs::is_regular_file(folder / "winsys.dxg"));
    EXPECT_TRUE(fs::is_regular_file(folder / "winsys.dxb"));
    EXPECT_TRUE(fs::is_regular_file(Game::GetSaveDataFolder() + "Sys/winsys.dxg"));
    ASSERT_TRUE(game->SaveGame());
    StopGame();

    // The next start: the stash is read when the caravan opens.
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    EXPECT_EQ(CaravanStepRingsInStash(), 0);
    EXPECT_EQ(CaravanStepRingsInStash(true), 0);
    ASSERT_NO_FATAL_FAILURE(OpenCaravan(*hero));
    EXPECT_EQ(CaravanStepRingsInStash(), 1) << "the ring is not in the stash after the restart";
    EXPECT_EQ(CaravanStepRingsInStash(true), 1) << "the ring is not in the transfer area after the restart";
}

// A stash kept on a screen of 1024 x 768 opens on one of 800 x 600, where the cells are
// smaller, with every item in its cell, and is kept again in cells.
TEST_F(PlayThroughCaravanTest, AStashKeptOnAnotherScreenSizeKeepsItsCells)
{
    const fs::path demo = InstallDemo();
    {
        std::ifstream in(demo / "Settings" / "defaults.txt");
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = settings.find("resolution");
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, settings.find('\n', at) - at, "resolution = 800 600");
        std::ofstream(demo / "Settings" / "defaults.txt", std::ios::trunc) << settings;
    }
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(3);
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    gGameEngine->GetInventoryCellSize(cellWidth, cellHeight);
    ASSERT_LT(cellWidth, 32.0f) << "the screen is not the smaller one";

    const std::string file = Game::GetPlayerFolder(hero) + "winsys.dxg";
    CaravanFileWriter kept;
    kept.fileName = file;
    kept.items = {{0, kCaravanStepRing, "", "", "", "", 5, 0, 3.0f, 2.0f}};
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_TRUE(CaravanFileWriter::WriteTo(file, kept.File()));

    // What a click on the driver ends in.
    NpcCaravan* driver = CaravanStepFindDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(gGameEngine->DisplayCaravanWindow(driver->GetObjectId()));
    Frames(2);
    const InventorySack& stash = gGameEngine->GetPlayerStash();
    ASSERT_EQ(stash.GetInventory().size(), 1u);
    const Vec2 place = stash.GetItemPosition(stash.GetFirstItem());
    EXPECT_EQ(place.x, 3.0f * cellWidth);
    EXPECT_EQ(place.y, 2.0f * cellHeight);

    Hud().ShowWindow(HudWindow::Caravan, false);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CaravanStorageContent content;
    ASSERT_TRUE(CaravanStorageFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), file, content));
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_EQ(content.items[0].column, 3.0f);
    EXPECT_EQ(content.items[0].row, 2.0f);
}

} // namespace
} // namespace GAME

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/DialogManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/CaravanStorageFile.h"
#include "Main/Windows/UICaravanWindow.h"
#include "Main/Windows/UIStorageExpandWindow.h"
#include "Main/Windows/UIStorageWindow.h"
#include "Support/CaravanFileWriter.h"
#include "Support/Game/CarryingHero.h"
#include "Support/NullCanvas.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// The caravan window of the carrying hero "Ava": a stash of 8 columns that
// grows through 4, 6 and 8 rows for 1000 and 5000 gold, and a transfer area
// of 8 x 4; the user folder lies in a folder of the test's own and the
// game's save requests are noted.
class CaravanWindowTest : public CarryingHeroTest
{
protected:
    static constexpr const char* kWindow = "Records/Test/UI/Caravan.dbr";
    static constexpr const char* kStash = "Records/Test/UI/CaravanStash.dbr";
    static constexpr const char* kTransfer = "Records/Test/UI/CaravanTransfer.dbr";
    static constexpr const char* kStashGrid = "Records/Test/UI/CaravanStashGrid.dbr";
    static constexpr const char* kTransferGrid = "Records/Test/UI/CaravanTransferGrid.dbr";

    void WriteRecords() override
    {
        records.Record(kStashGrid, {{"inventoryX", 10}, {"inventoryY", 40}, {"inventoryXSize", 256},
                                    {"inventoryYSize", 256}});
        records.Record(kTransferGrid, {{"inventoryX", 10}, {"inventoryY", 40}, {"inventoryXSize", 256},
                                       {"inventoryYSize", 128}});
        records.Record(kStash, {{"WindowLocationX", 20}, {"WindowLocationY", 30},
                                {"InventoryDBR", std::string(kStashGrid)},
                                {"InventoryHeightArray", std::vector<int32_t>{4, 6, 8}},
                                {"InventoryCostArray", std::vector<int32_t>{1000, 5000, 9999}},
                                {"CanAffordFontStyle", std::string("Records/Test/UI/Afford.dbr")},
                                {"CannotAffordFontStyle", std::string("Records/Test/UI/NoAfford.dbr")}});
        records.Record(kTransfer, {{"WindowLocationX", 20}, {"WindowLocationY", 30},
                                   {"InventoryDBR", std::string(kTransferGrid)}});
        records.Record(kWindow, {{"windowDefaultX", 100}, {"windowDefaultY", 50}, {"windowDefaultExtentX", 400},
                                 {"windowDefaultExtentY", 500}, {"StashWindow", std::string(kStash)},
                                 {"TransferWindow", std::string(kTransfer)}});
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CarryingHeroTest::SetUp());
        hero->SetPlayerName(u"Ava");
        for (const char16_t* line : {u"xtagStorageSaveFailed=Not stored: %t0", u"SimpleStringFormat=%s0",
                                     u"xtagStorageError01=Too little gold"})
            LocalizationManager::Instance()->AddTagToMap(std::u16string(line), "test", false);
        gGameEngine->SetUI(&rules);
        window.LoadFromRecord(kWindow);
        window.SetInGameUI(ui.get());
    }

    void TearDown() override
    {
        Cursor().SetCursorHandler(nullptr);
        gGameEngine->SetUI(nullptr);
        gGameEngine->GetPlayerStash().DestroyAllItems();
        gGameEngine->GetPlayerTransfer().DestroyAllItems();
        CarryingHeroTest::TearDown();
    }

    UIStorageExpandWindow& StashTab() { return window.GetStashWindow(); }
    InventorySack& Stash() { return gGameEngine->GetPlayerStash(); }
    uint32_t StashPebble(int column, int row)
    {
        Item* pebble = ObjectManager::Get()->CreateObjectFromFile<Item>(kPebble);
        if (pebble == nullptr || !Stash().AddItem(Vec2(column * kCell, row * kCell), pebble, true))
            return 0;
        return pebble->GetObjectId();
    }
    InventorySack& Transfer() { return gGameEngine->GetPlayerTransfer(); }
    // A stack of that many potions in the stash at the cell.
    uint32_t StashPotions(unsigned count, int column, int row)
    {
        auto* potion = ObjectManager::Get()->CreateObjectFromFile<OneShot_Potion>(kPotion);
        if (potion == nullptr)
            return 0;
        potion->SetStackCount(count - 1);
        if (!Stash().AddItem(Vec2(column * kCell, row * kCell), potion, true))
            return 0;
        return potion->GetObjectId();
    }
    // The sack as "record xcount @column,row" in map order.
    static std::vector<std::string> CaravanRows(const InventorySack& sack)
    {
        std::vector<std::string> rows;
        for (const auto& [id, place] : sack.GetInventory()) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            const auto* potion = DynamicCast<OneShot_Potion>(item);
            rows.push_back(std::string(item != nullptr ? item->GetObjectName() : "?") + " x" +
                           std::to_string(potion != nullptr ? potion->GetNumberInStack() + 1 : 1) + " @" +
                           std::to_string(static_cast<int>(place.x / kCell)) + "," +
                           std::to_string(static_cast<int>(place.y / kCell)));
        }
        return rows;
    }
    // A bag item picked up onto the cursor, as the bag grid does it.
    uint32_t HoldFromBag(const char* record)
    {
        const uint32_t id = InBag(record, 0, 0);
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        CursorHandler* handler = item != nullptr ? item->CreatePrimaryCursorHandler(hero) : nullptr;
        if (handler == nullptr)
            return 0;
        handler->SetPlayer(hero);
        handler->SetId(id);
        Cursor().SetCursorHandler(handler, true);
        return id;
    }
    uint32_t Held() { return Cursor().GetCursorHandler() != nullptr ? Cursor().GetCursorHandler()->GetId() : 0; }
    // The next move of the mouse lets go of a handler whose item was put down.
    void LetGo() { Cursor().UpdateMousePosition(Mouse(1, 1)); }
    // A mouse event on a cell of the current tab's grid, through its tab
    // window at the caravan window's place: the grids lie 30 + 10 across and
    // 40 + 30 down from it. Whether the grid took it.
    bool OnCell(int column, int row, int type)
    {
        const Rect& place = window.GetWindowRect();
        const InputDevice::MouseEvent event =
            Mouse(place.x + 30 + column * kCell + 5, place.y + 70 + row * kCell + 5, type);
        UIWidget* taker = nullptr;
        if (window.GetCurrentTab() == UICaravanWindow::kStashTab)
            StashTab().HandleMouseEvent(event, Vec2(place.x, place.y), &taker);
        else
            window.GetTransferWindow().HandleMouseEvent(event, Vec2(place.x, place.y), &taker);
        return taker != nullptr;
    }
    void SetMoney(unsigned amount)
    {
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(amount);
    }
    int SaveRequests() const { return static_cast<int>(std::count(rules.calls.begin(), rules.calls.end(), "SaveGame")); }
    // The items a storage file holds; -1 when it cannot be read.
    static int ItemsIn(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CaravanStorageContent content;
        if (!CaravanStorageFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), path, content))
            return -1;
        return static_cast<int>(content.items.size());
    }

    TempFolder folder;
    ScopedEnvironment home{"HOME", folder.Path("home").c_str()};
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};
    RecordingGameUI rules;
    UICaravanWindow window;
};

TEST_F(CaravanWindowTest, EachHeightHasItsCostAndItsCoverPlate)
{
    struct Case
    {
        int rows;
        int cost;
        int plate; // 0 none, 1 small, 2 large
    };
    GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    window.SetVisible(true);
    // A new stash starts at the first height.
    EXPECT_EQ(StashTab().GetGrid().GetRows(), 4u);
    EXPECT_EQ(StashTab().GetGrid().GetColumns(), 8u);
    for (const Case& c : {Case{4, 1000, 2}, Case{6, 5000, 1}, Case{8, 0, 0}}) {
        SCOPED_TRACE(c.rows);
        StashTab().GetGrid().SetSackSize(8, c.rows);
        EXPECT_EQ(StashTab().GetExpansionCost(), c.cost);
        StashTab().Render(canvas, Vec2(), 1.0f);
        EXPECT_EQ(StashTab().GetDrawnCoverPlate(), c.plate);
    }
}

TEST_F(CaravanWindowTest, RowsAreBoughtOnlyWithTheMoneyForThem)
{
    window.SetVisible(true);
    UIBitmapButton& increase = StashTab().GetIncreaseButton();

    // Too little gold: the button is off and the cost shows it.
    SetMoney(999);
    window.Update(0);
    EXPECT_TRUE(increase.IsDisabled());
    EXPECT_EQ(StashTab().GetCostText().GetStyleName(), "Records/Test/UI/NoAfford.dbr");

    // Enough: the press buys two rows.
    SetMoney(1500);
    window.Update(0);
    EXPECT_FALSE(increase.IsDisabled());
    EXPECT_EQ(StashTab().GetCostText().GetStyleName(), "Records/Test/UI/Afford.dbr");
    StashTab().OnButtonEvent(UIButtonListener::EventPressed, &increase);
    EXPECT_EQ(StashTab().GetGrid().GetRows(), 6u);
    EXPECT_EQ(hero->GetCurrentMoney(), 500u);
    EXPECT_EQ(gGameEngine->GetDialogManager().GetNumDialog(), 0);

    // The money fell after the button was enabled: told, nothing changes.
    SetMoney(6000);
    window.Update(0);
    ASSERT_FALSE(increase.IsDisabled());
    SetMoney(4999);
    StashTab().OnButtonEvent(UIButtonListener::EventPressed, &increase);
    EXPECT_EQ(StashTab().GetGrid().GetRows(), 6u);
    EXPECT_EQ(hero->GetCurrentMoney(), 4999u);
    ASSERT_EQ(gGameEngine->GetDialogManager().GetNumDialog(), 1);
    EXPECT_EQ(gGameEngine->GetDialogManager().PeekTopDialog().party, 12);
    EXPECT_EQ(gGameEngine->GetDialogManager().PeekTopDialog().text, u"Too little gold");

    // At the last height the button does nothing.
    StashTab().GetGrid().SetSackSize(8, 8);
    SetMoney(100000);
    StashTab().OnButtonEvent(UIButtonListener::EventPressed, &increase);
    EXPECT_EQ(StashTab().GetGrid().GetRows(), 8u);
    EXPECT_EQ(hero->GetCurrentMoney(), 100000u);
}

TEST_F(CaravanWindowTest, OpeningLoadsAndClosingSavesBothStoragesAndTheGame)
{
    const std::vector<std::string> stashFiles = UICaravanInventory::GetStashFiles();
    CaravanFileWriter stored;
    stored.fileName = stashFiles[0];
    stored.sackHeight = 6;
    stored.items = {{0, kPebble, "", "", "", "", 0, 0, 2.0f, 5.0f}};
    fs::create_directories(fs::path(stashFiles[0]).parent_path());
    ASSERT_TRUE(CaravanFileWriter::WriteTo(stashFiles[0], stored.File()));

    window.SetVisible(true);
    EXPECT_FALSE(gGameEngine->IsSaveEnabled());
    EXPECT_EQ(window.GetCurrentTab(), UICaravanWindow::kStashTab);
    EXPECT_EQ(Stash().GetInventory().size(), 1u);
    EXPECT_EQ(StashTab().GetGrid().GetRows(), 6u);
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(36));
    EXPECT_FALSE(gGameEngine->IsTransferOpen());

    window.OnButtonEvent(UIButtonListener::EventPressed, &window.GetTransferButton());
    window.Update(0);
    EXPECT_EQ(window.GetCurrentTab(), UICaravanWindow::kTransferTab);
    EXPECT_TRUE(gGameEngine->IsTransferOpen());
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(37));

    // Modal: the mouse is taken wherever it is.
    InputDevice::MouseEvent far = Mouse(1000, 700, InputDevice::MouseEvent::TypeLeftDown);
    EXPECT_TRUE(window.HandleMouseEvent(far, Vec2(), nullptr));

    EXPECT_TRUE(window.HandleEscape());
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(gGameEngine->IsTransferOpen());
    EXPECT_TRUE(gGameEngine->IsSaveEnabled());
    EXPECT_EQ(SaveRequests(), 1);
    EXPECT_EQ(ItemsIn(stashFiles[0]), 1);
    EXPECT_EQ(ItemsIn(stashFiles[1]), 1);
    const std::vector<std::string> transferFiles = UICaravanInventory::GetTransferFiles();
    EXPECT_EQ(ItemsIn(transferFiles[0]), 0);
    EXPECT_EQ(ItemsIn(transferFiles[1]), 0);
    EXPECT_FALSE(window.HandleEscape());

    window.SetVisible(true);
    EXPECT_EQ(window.GetCurrentTab(), UICaravanWindow::kStashTab);
    window.SetVisible(false);
}

TEST_F(CaravanWindowTest, AStorageThatCannotBeWrittenIsNamedAndTheGameIsNotSaved)
{
    window.SetVisible(true);
    const uint32_t pebble = StashPebble(1, 2);
    ASSERT_NE(pebble, 0u);
    // A file where the character's folder should be: nothing can be written.
    const std::string characterFolder = Game::GetSaveDataFolder() + "Main/_Ava";
    fs::create_directories(fs::path(characterFolder).parent_path());
    std::ofstream(characterFolder) << "in the way";

    window.SetVisible(false);
    EXPECT_EQ(SaveRequests(), 0);
    EXPECT_TRUE(gGameEngine->IsSaveEnabled());
    ASSERT_EQ(gGameEngine->GetDialogManager().GetNumDialog(), 1);
    const DialogManager::Dialog& told = gGameEngine->GetDialogManager().PeekTopDialog();
    EXPECT_EQ(told.party, 12);
    const std::string file = characterFolder + "/winsys.dxg";
    EXPECT_NE(told.text.find(std::u16string(file.begin(), file.end())), std::u16string::npos);
    EXPECT_TRUE(Stash().ContainsItem(pebble));
    EXPECT_FALSE(window.SaveUnsavedStorage());

    // Reopened, the stash in memory is kept over the old files; once the
    // folder can be made, the next close writes it.
    window.SetVisible(true);
    EXPECT_TRUE(Stash().ContainsItem(pebble));
    fs::remove(characterFolder);
    window.SetVisible(false);
    EXPECT_EQ(SaveRequests(), 1);
    EXPECT_EQ(ItemsIn(characterFolder + "/winsys.dxg"), 1);
    EXPECT_EQ(ItemsIn(characterFolder + "/winsys.dxb"), 1);
    EXPECT_TRUE(window.SaveUnsavedStorage());
}

TEST_F(CaravanWindowTest, ItemsMovedByHandAreKeptAndTheTransferAreaServesEveryCharacterOfTheUser)
{
    using Event = InputDevice::MouseEvent;
    window.SetVisible(true);
    const std::string potions = std::string(kPotion) + " x3 @2,0";
    const std::string pebble = std::string(kPebble) + " x1 @3,1";

    // A stack of three potions is picked up whole and put down two cells on.
    ASSERT_NE(StashPotions(3, 0, 0), 0u);
    EXPECT_TRUE(OnCell(0, 0, Event::TypeLeftDown));
    ASSERT_NE(Held(), 0u);
    EXPECT_TRUE(Stash().GetInventory().empty());
    EXPECT_TRUE(OnCell(2, 0, Event::TypeLeftDown));
    EXPECT_EQ(CaravanRows(Stash()), std::vector<std::string>{potions});
    LetGo();

    // A pebble from the bag into the transfer area: the right button drops nothing.
    window.OnButtonEvent(UIButtonListener::EventPressed, &window.GetTransferButton());
    const uint32_t fromBag = HoldFromBag(kPebble);
    ASSERT_NE(fromBag, 0u);
    EXPECT_TRUE(OnCell(3, 1, Event::TypeRightDown));
    EXPECT_EQ(Held(), fromBag);
    EXPECT_TRUE(Transfer().GetInventory().empty());
    EXPECT_TRUE(OnCell(3, 1, Event::TypeLeftDown));
    EXPECT_EQ(CaravanRows(Transfer()), std::vector<std::string>{pebble});
    EXPECT_FALSE(InBags(fromBag));
    LetGo();
    window.SetVisible(false);

    // Another character of the user: a stash of its own, empty, and the same
    // transfer area, from which it takes the pebble into its stash.
    hero->SetPlayerName(u"Bo");
    window.SetVisible(true);
    EXPECT_TRUE(Stash().GetInventory().empty());
    EXPECT_EQ(CaravanRows(Transfer()), std::vector<std::string>{pebble});
    window.OnButtonEvent(UIButtonListener::EventPressed, &window.GetTransferButton());
    EXPECT_TRUE(OnCell(3, 1, Event::TypeLeftDown));
    EXPECT_NE(Held(), 0u);
    EXPECT_TRUE(Transfer().GetInventory().empty());
    window.OnButtonEvent(UIButtonListener::EventPressed, &window.GetStashButton());
    EXPECT_TRUE(OnCell(3, 1, Event::TypeLeftDown));
    LetGo();
    window.SetVisible(false);

    // Back to the first: its potions, and the area as the other left it.
    hero->SetPlayerName(u"Ava");
    window.SetVisible(true);
    EXPECT_EQ(CaravanRows(Stash()), std::vector<std::string>{potions});
    EXPECT_TRUE(Transfer().GetInventory().empty());
    window.SetVisible(false);
    hero->SetPlayerName(u"Bo");
    window.SetVisible(true);
    EXPECT_EQ(CaravanRows(Stash()), std::vector<std::string>{pebble});
    window.SetVisible(false);
}

TEST_F(CaravanWindowTest, AHeldItemMovedOverAGridShowsWhereItWouldGoBeneathTheItems)
{
    using Event = InputDevice::MouseEvent;
    window.SetVisible(true);
    ASSERT_NE(StashPebble(0, 0), 0u);
    ASSERT_NE(HoldFromBag(kPebble), 0u);
    UICaravanInventory& grid = StashTab().GetGrid();
    NullDeviceControl* device = GetNullDevice();
    ASSERT_NE(device, nullptr);
    // The shapes of the grid drawn at the caravan window's place.
    const auto drawn = [&] {
        device->ClearCalls();
        const Rect& place = window.GetWindowRect();
        grid.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(place.x + 20, place.y + 30), 1.0f);
        return ShapesOf(device);
    };
    const Rect& place = window.GetWindowRect();

    struct Case
    {
        const char* name;
        int column;
        int row;
        Color fill;
    };
    // Over the stashed pebble the two would swap; over an empty cell it lands.
    for (const Case& c : {Case{"swap", 0, 0, Color(0.0f, 0.0f, 1.0f, 0.5f)},
                          Case{"place", 3, 2, Color(0.0f, 1.0f, 0.0f, 0.5f)}}) {
        SCOPED_TRACE(c.name);
        // Shown while the mouse keeps moving over the grid.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(OnCell(c.column, c.row, Event::TypeState));
            window.Update(0);
        }
        const std::vector<NullDeviceCall> shapes = drawn();
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(ColorOf(shapes.front()), c.fill) << "drawn first, beneath the items";
        EXPECT_EQ(RectOf(shapes.front()),
                  Rect(place.x + 30 + c.column * kCell, place.y + 70 + c.row * kCell, kCell, kCell));
    }
    // The mouse gone from the grid: no highlight at the next frame.
    window.Update(0);
    for (const NullDeviceCall& call : drawn())
        EXPECT_NE(ColorOf(call).alpha, 0.5f);
    // Nothing held: nothing to show.
    Cursor().SetCursorHandler(nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(OnCell(3, 2, Event::TypeState));
        window.Update(0);
    }
    for (const NullDeviceCall& call : drawn())
        EXPECT_NE(ColorOf(call).alpha, 0.5f);
}

TEST_F(CaravanWindowTest, TheDriverOpensTheCaravanBesideTheCharacterWindow)
{
    UIPlayerHud& hud = *ui->GetPlayerHud();
    gGameEngine->SetUI(&hud);
    EXPECT_TRUE(gGameEngine->DisplayCaravanWindow(77));
    EXPECT_EQ(gGameEngine->GetCaravanId(), 77u);
    EXPECT_TRUE(hud.IsWindowVisible(HudWindow::Caravan));
    EXPECT_TRUE(hud.IsWindowVisible(HudWindow::Character));
    EXPECT_FALSE(gGameEngine->IsSaveEnabled());

    hud.ShowWindow(HudWindow::Caravan, false);
    EXPECT_FALSE(hud.IsWindowVisible(HudWindow::Character));
    EXPECT_TRUE(gGameEngine->IsSaveEnabled());
    EXPECT_EQ(gGameEngine->GetCaravanId(), 0u);
    gGameEngine->SetUI(&rules);
}

} // namespace
} // namespace GAME

// The play-through's inventory step inside the test's own process: the real program on a copy
// of the demo, headless, on a test clock, the player's hand SDL's own keyboard and mouse events.
// A ring in the hero's bag is dragged onto its finger through the character window, opened with
// the toolbar's character button; the satyr's sword, taken from the ground after the fight, is
// dragged from the bag into the weapon box of the window opened by its key. The box shows it,
// the hero wears it and the next start of the program still does.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/SdlKeyMap.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWorldDescManager.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

constexpr const char* kInventoryStepRing = "Records/Items/Ring.dbr";
constexpr const char* kInventoryStepSword = "records/items/sword.dbr";
constexpr const char* kInventoryStepSatyr = "records/demo/creatures/satyr.dbr";
// The action the character window's keys are bound to.
constexpr int kInventoryStepCharacterAction = 1;

// Record names are compared without regard to case or slash direction.
std::string InventoryStepRecord(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

Vec2 InventoryStepMiddle(const Rect& rect) { return Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2); }

class PlayThroughInventoryTest : public InProcessPlayTest
{
protected:
    void TearDown() override
    {
        gameRolls.reset();
        aiRolls.reset();
        if (NullDeviceControl* control = GetNullDevice())
            control->SetRecording(false);
        InProcessPlayTest::TearDown();
    }

    ControllerPlayer* HeroController(const Player& hero) const
    {
        return ObjectManager::Get()->GetObject<ControllerPlayer>(hero.GetControllerId());
    }
    UIPlayerHud& Hud() const { return *game->GetInGameUI()->GetPlayerHud(); }

    static std::vector<Entity*> WorldEntities()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        return entities;
    }
    static Monster* FindSatyr()
    {
        for (Entity* entity : WorldEntities())
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr && InventoryStepRecord(monster->GetObjectName()) == kInventoryStepSatyr)
                return monster;
        return nullptr;
    }
    // The sword lying nearest the point: the slab's sword lies elsewhere in the world.
    static Item* SwordLyingNear(const WorldVec3& point)
    {
        Item* nearest = nullptr;
        float best = 0.0f;
        for (Entity* entity : WorldEntities())
            if (auto* item = DynamicCast<Item>(entity); item != nullptr && item->IsInWorld() &&
                                                         InventoryStepRecord(item->GetObjectName()) == kInventoryStepSword) {
                const float distance = (item->GetCoords().GetOrigin().GetRegionPosition() - point.GetRegionPosition()).Length();
                if (nearest == nullptr || distance < best) {
                    nearest = item;
                    best = distance;
                }
            }
        return nearest;
    }

    // The satyr brought into view, the left button held on it, following it, until it falls.
    void KillTheSatyr(Player& hero, WorldVec3& fellAt)
    {
        Monster* satyr = FindSatyr();
        ASSERT_NE(satyr, nullptr);
        ASSERT_NO_FATAL_FAILURE(WalkUntilInView(hero, *satyr));
        ASSERT_TRUE(InWindow(BodyOnScreen(*satyr))) << "the satyr never came into view";
        MoveTo(BodyOnScreen(*satyr));
        pointer->Press(WindowPointer::Button::Left);
        const float whole = satyr->GetCurrentLife();
        for (int frame = 0; frame < 400 && satyr->IsAlive(); ++frame) {
            Frame();
            if (InWindow(BodyOnScreen(*satyr)))
                MoveTo(BodyOnScreen(*satyr));
            // A press that missed the walking satyr (the ground took it) is made again on it.
            if (frame % 50 == 49 && satyr->GetCurrentLife() >= whole) {
                pointer->Release(WindowPointer::Button::Left);
                Frame();
                if (!InWindow(BodyOnScreen(*satyr))) {
                    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(hero, *satyr));
                }
                MoveTo(BodyOnScreen(*satyr));
                pointer->Press(WindowPointer::Button::Left);
            }
        }
        pointer->Release(WindowPointer::Button::Left);
        ASSERT_FALSE(satyr->IsAlive()) << "the satyr still stands with " << satyr->GetCurrentLife() << " life";
        ASSERT_TRUE(hero.IsAlive());
        fellAt = satyr->GetCoords().GetOrigin();
        // Its gear falls as it dies.
        Frames(20);
    }

    // The window's key as the game's key bindings hold it, pressed.
    UIWindowCharacter* OpenCharacterWindowByKey()
    {
        const int key = game->GetInGameUI()->GetKeyBindings().GetKey(kInventoryStepCharacterAction, 0);
        EXPECT_NE(key, 0) << "the character window has a key";
        const int scancode = KeyCodeToSdlScancode(static_cast<uint32_t>(key));
        EXPECT_NE(scancode, SDL_SCANCODE_UNKNOWN) << "key " << key;
        TypeKey(static_cast<SDL_Scancode>(scancode));
        UIWindowCharacter* window = Hud().GetCharacterWindow();
        // It slides to its place.
        Frames(5);
        return window != nullptr && window->IsVisible() ? window : nullptr;
    }

    // Where the grid of the main sack shows the item on the screen; empty when it does not.
    static Rect CellOf(UIWindowCharacter& window, uint32_t itemId)
    {
        UIInventory& grid = window.GetGrid(0);
        for (const auto& [fails, icon] : grid.GetIcons())
            if (icon->GetItemId() == itemId) {
                const Rect& at = icon->GetIconRect();
                return Rect(window.GetWindowRect().x + grid.GetGridRect().x + at.x,
                            window.GetWindowRect().y + grid.GetGridRect().y + at.y, at.width, at.height);
            }
        return Rect();
    }

    // The pictures of that texture the next frame draws inside the rectangle: textured
    // rectangles of the texture's size drawn while it is bound (the device notes a bound
    // texture by its width).
    std::vector<Rect> PicturesDrawnInside(const Rect& box, const RenderTexture& texture)
    {
        NullDeviceControl* control = GetNullDevice();
        if (control == nullptr)
            return {};
        control->ClearCalls();
        Frame();
        std::vector<Rect> found;
        double boundWidth = -1.0;
        for (const NullDeviceCall& call : control->GetCalls()) {
            if (call.name == "SetTexture" && call.values.size() >= 2 && call.values[0] == 0.0)
                boundWidth = call.values[1];
            if (call.name != "DrawTexturedRect" || boundWidth != static_cast<double>(texture.GetWidth()))
                continue;
            const Rect drawn = RectOf(call);
            if (drawn.width == static_cast<float>(texture.GetWidth()) &&
                drawn.height == static_cast<float>(texture.GetHeight()) && drawn.x >= box.x && drawn.y >= box.y &&
                drawn.x + drawn.width <= box.x + box.width && drawn.y + drawn.height <= box.y + box.height)
                found.push_back(drawn);
        }
        control->ClearCalls();
        control->SetRecording(false);
        return found;
    }

    std::unique_ptr<ScopedRand15Seed> aiRolls;
    std::unique_ptr<ScopedGameSeed> gameRolls;
};

TEST_F(PlayThroughInventoryTest, ARingDraggedOntoTheFingerIsWornAndSaved)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(3);
    ControllerPlayer* controller = HeroController(*hero);
    ASSERT_NE(controller, nullptr);
    Item* ring = ObjectManager::Get()->CreateObjectFromFile<Item>(kInventoryStepRing);
    ASSERT_NE(ring, nullptr);
    hero->GetInventory().AddItemToInventory(ring->GetObjectId(), true);
    // A hero just made may carry no bag yet.
    if (controller->GetInventoryCtrl().GetNumberOfSacks() == 0) {
        ASSERT_TRUE(controller->GetInventoryCtrl().AddSack());
    }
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
    ASSERT_TRUE(Holding()) << "the ring was not picked up";
    Click(Vec2(at.x + 258 + 16, at.y + 112 + 16));
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), ring->GetObjectId());
    EXPECT_FALSE(Holding());

    // Closed with its button (demo layout: 20 x 20 at (392, 6)), the window saves the hero.
    Click(Vec2(at.x + 392 + 10, at.y + 6 + 10));
    EXPECT_FALSE(window->IsVisible());
    ASSERT_TRUE(game->SaveGame());
    std::ifstream file(UserPath("SaveData/Main/_Demo/Player.chr"), std::ios::binary);
    const std::string save((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(save.find("Ring.dbr"), std::string::npos) << "the worn ring is not in the save";
}

// The satyr killed by the left button held on it; a click on the sword it left takes it into
// the bag; the window opened by its key; the sword dragged from its cell into the right hand's
// box, which then draws its picture; the window closed by its button; the next start of the
// program finds the sword in the hero's hand.
TEST_F(PlayThroughInventoryTest, TheSatyrsSwordDraggedFromTheBagIntoTheWeaponBoxIsShownWornAndKept)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The rolls of the fight pinned: the same fight every run.
    aiRolls = std::make_unique<ScopedRand15Seed>(29);
    gameRolls = std::make_unique<ScopedGameSeed>(29);
    Frames(3);
    ControllerPlayer* controller = HeroController(*hero);
    ASSERT_NE(controller, nullptr);

    WorldVec3 fellAt;
    ASSERT_NO_FATAL_FAILURE(KillTheSatyr(*hero, fellAt));
    Item* sword = SwordLyingNear(fellAt);
    ASSERT_NE(sword, nullptr) << "the satyr left no sword";
    const uint32_t swordId = sword->GetObjectId();

    // A click on the sword: the hero walks up to it and takes it into the bag.
    // The satyr's body may lie over it a while as it dissolves: clicked again then.
    WorldVec3 onSword = sword->GetCoords().GetOrigin();
    onSword.TranslateInRegion(Vec3(0.0f, 0.1f, 0.0f));
    bool taken = false;
    for (int attempt = 0; attempt < 4 && !taken; ++attempt) {
        ASSERT_TRUE(InWindow(OnScreen(onSword))) << "the sword lies out of view";
        // Held Alt names the things on the ground: the sword's name is clicked where it shows.
        ClickOnItemName(swordId, OnScreen(onSword));
        taken = FramesUntil(50, [&] { return !sword->IsInWorld(); });
    }
    ASSERT_TRUE(taken) << "the sword still lies there";
    Frames(2);
    // A weapon picked up with the hand empty goes into the hand.
    const bool inHand = controller->GetEquipmentCtrl().GetItem_HandRight() == swordId;
    ASSERT_TRUE(inHand || controller->GetInventoryCtrl().GetInventoryInSack(0).count(swordId) == 1u)
        << "the sword is neither in the hand nor in the bag";

    UIWindowCharacter* window = OpenCharacterWindowByKey();
    ASSERT_NE(window, nullptr) << "the character window's key did not open it";
    UIEquipBox& box = window->GetWeaponSetBox().GetRightBox();
    const Rect boxRect(window->GetWindowRect().x + box.GetItemRect().x, window->GetWindowRect().y + box.GetItemRect().y,
                       box.GetItemRect().width, box.GetItemRect().height);
    if (inHand) {
        // Taken from the hand's box into the bag's first cell first.
        Click(InventoryStepMiddle(boxRect));
        ASSERT_TRUE(Holding()) << "the sword was not taken from the hand";
        UIInventory& grid = window->GetGrid(0);
        Click(Vec2(window->GetWindowRect().x + grid.GetGridRect().x + 16,
                   window->GetWindowRect().y + grid.GetGridRect().y + 16));
        ASSERT_FALSE(Holding());
        Frames(1);
        ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_HandRight(), 0u);
        ASSERT_EQ(controller->GetInventoryCtrl().GetInventoryInSack(0).count(swordId), 1u) << "the sword is not in the bag";
    }
    const Rect cell = CellOf(*window, swordId);
    ASSERT_GT(cell.width, 0.0f) << "the bag's grid does not show the sword";
    ASSERT_NE(sword->GetBitmap(), nullptr);
    const RenderTexture* picture = sword->GetBitmap()->GetTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(PicturesDrawnInside(boxRect, *picture).empty()) << "the empty box draws a sword";

    // Dragged from its cell into the right hand's box.
    Click(InventoryStepMiddle(cell));
    ASSERT_TRUE(Holding()) << "the sword was not picked up from its cell";
    Click(InventoryStepMiddle(boxRect));
    EXPECT_FALSE(Holding()) << "the sword stayed on the cursor";
    ASSERT_EQ(controller->GetEquipmentCtrl().GetItem_HandRight(), swordId) << "the hero does not hold the sword";
    EXPECT_EQ(controller->GetInventoryCtrl().GetInventoryInSack(0).count(swordId), 0u) << "the sword is still in the bag";

    // The box draws the picture, whole, in its middle.
    const std::vector<Rect> drawn = PicturesDrawnInside(boxRect, *picture);
    ASSERT_EQ(drawn.size(), 1u) << "the box does not show the sword";
    EXPECT_NEAR(drawn[0].x + drawn[0].width / 2, boxRect.x + boxRect.width / 2, 1.0f);
    EXPECT_NEAR(drawn[0].y + drawn[0].height / 2, boxRect.y + boxRect.height / 2, 1.0f);

    // The close button saves; the next start of the program reads the hero back.
    UIBitmapButton* close = window->GetButton("characterCloseButton");
    ASSERT_NE(close, nullptr);
    const Vec2 corner = close->GetScreenPosition(false);
    Click(Vec2(corner.x + close->GetSize().x / 2, corner.y + close->GetSize().y / 2));
    EXPECT_FALSE(window->IsVisible());
    gameRolls.reset();
    aiRolls.reset();
    StopGame();
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(3);
    controller = HeroController(*hero);
    ASSERT_NE(controller, nullptr);
    const Item* held = ObjectManager::Get()->GetObject<Item>(controller->GetEquipmentCtrl().GetItem_HandRight());
    ASSERT_NE(held, nullptr) << "the hero's hand is empty after the restart";
    EXPECT_EQ(InventoryStepRecord(held->GetObjectName()), kInventoryStepSword);
    for (const auto& [id, place] : controller->GetInventoryCtrl().GetInventoryInSack(0))
        if (const Item* item = ObjectManager::Get()->GetObject<Item>(id)) {
            EXPECT_NE(InventoryStepRecord(item->GetObjectName()), kInventoryStepSword) << "a sword in the bag too";
        }
}

} // namespace
} // namespace GAME

// The play-through's item-code step inside the test's own process: the real program on a copy
// of the demo, headless, on a test clock, the player's keys and mouse SDL's own events. Escape
// opens the in-game menu, its Import button the item-code window; the demo's code typed and
// confirmed lays its gifts at the hero's feet, and only once: the crown's recipe, a sword, a ring
// and three storm shards, enough for a new hero to have the crown made. The enchanter by the
// spawn point, clicked, opens its window beside the character window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Windows/UIEnchanterItemBox.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIItemSpawnWindow.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowEnchanter.h"
#include "Support/FakeClock.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kItemCodeStepCode = "VALEGIFT";
constexpr const char* kItemCodeStepFormula = "records/items/artifacts/valecrownformula.dbr";
constexpr const char* kItemCodeStepSword = "records/items/sword.dbr";
constexpr const char* kItemCodeStepRing = "records/items/ring.dbr";
constexpr const char* kItemCodeStepShard = "records/items/relics/stormshard.dbr";
constexpr const char* kItemCodeStepCrown = "records/items/artifacts/valecrown.dbr";
const std::vector<std::string> kItemCodeStepItems = {kItemCodeStepFormula, kItemCodeStepSword, kItemCodeStepRing,
                                                     kItemCodeStepShard,   kItemCodeStepShard, kItemCodeStepShard};
// What the recipe asks on top of its reagents.
constexpr unsigned kItemCodeStepCrownCost = 40;

Vec2 ItemCodeStepMiddle(const Rect& rect) { return Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2); }

std::string ItemCodeStepName(const Entity& entity)
{
    std::string name = entity.GetObjectName();
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class PlayThroughItemCodeTest : public InProcessPlayTest
{
protected:
    void Button(UIButton& button)
    {
        const Vec2 corner = button.GetScreenPosition(false);
        Click(Vec2(corner.x + button.GetSize().x / 2, corner.y + button.GetSize().y / 2));
    }
    // A key as the keyboard driver sends it: down with its typed text, then up.
    void Key(SDL_Scancode scancode, const char* text)
    {
        auto* window = static_cast<SDL_Window*>(game->GetWindow()->GetSystemWindow());
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = SDL_GetWindowID(window);
        down.key.state = SDL_PRESSED;
        down.key.keysym.scancode = scancode;
        SDL_PushEvent(&down);
        if (text != nullptr) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.windowID = down.key.windowID;
            SDL_strlcpy(typed.text.text, text, sizeof(typed.text.text));
            SDL_PushEvent(&typed);
        }
        Frames(1);
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        SDL_PushEvent(&up);
        Frames(1);
    }
    // Items of the kinds the code gives lying within 3 m of the hero.
    std::vector<Item*> GiftsLying(const Player& hero)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Item*> found;
        const Vec3 feet = hero.GetCoords().GetOrigin().GetRegionPosition();
        for (Entity* entity : entities) {
            auto* item = DynamicCast<Item>(entity);
            if (item == nullptr || entity->GetRegion() != hero.GetRegion())
                continue;
            const Vec3 at = entity->GetCoords().GetOrigin().GetRegionPosition();
            const float dx = at.x - feet.x;
            const float dz = at.z - feet.z;
            const std::string name = ItemCodeStepName(*entity);
            if (std::find(kItemCodeStepItems.begin(), kItemCodeStepItems.end(), name) != kItemCodeStepItems.end() &&
                dx * dx + dz * dz < 9.0f)
                found.push_back(item);
        }
        return found;
    }
    size_t GiftsAtFeet(const Player& hero) { return GiftsLying(hero).size(); }

    // Where the character window shows a carried item: its cell in the main bag or the box of
    // the place it is worn; empty when it shows nowhere.
    static Rect WhereCarried(UIWindowCharacter& window, uint32_t itemId)
    {
        const Rect& at = window.GetWindowRect();
        UIInventory& grid = window.GetGrid(0);
        for (const auto& [fails, icon] : grid.GetIcons())
            if (icon->GetItemId() == itemId) {
                const Rect& cell = icon->GetIconRect();
                return Rect(at.x + grid.GetGridRect().x + cell.x, at.y + grid.GetGridRect().y + cell.y, cell.width,
                            cell.height);
            }
        for (int place = EquipmentCtrlLocation_Head; place <= EquipmentCtrlLocation_Artifact; ++place)
            if (UIEquipBox* box = window.GetBox(place); box != nullptr && box->GetItem() == itemId)
                return Rect(at.x + box->GetItemRect().x, at.y + box->GetItemRect().y, box->GetItemRect().width,
                            box->GetItemRect().height);
        return Rect();
    }
    static Rect BoxOnScreen(UIWindowEnchanter& window, UIEnchanterItemBox& box)
    {
        const Rect& at = window.GetWindowRect();
        return Rect(at.x + box.GetItemRect().x, at.y + box.GetItemRect().y, box.GetItemRect().width,
                    box.GetItemRect().height);
    }
    void Redeem()
    {
        Key(SDL_SCANCODE_ESCAPE, nullptr);
        UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
        auto* exit = dynamic_cast<UIWindowExit*>(hud->GetWindow(HudWindow::Exit));
        ASSERT_NE(exit, nullptr);
        ASSERT_TRUE(exit->IsVisible()) << "Escape did not open the menu";
        Frames(1);
        Button(exit->GetImportButton());
        UIItemSpawnWindow* codes = hud->GetItemSpawnWindow();
        ASSERT_TRUE(codes->IsVisible()) << "Import did not open the item-code window";
        Frames(1);
        for (const char* letter = kItemCodeStepCode; *letter != '\0'; ++letter) {
            const char typed[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(*letter))), '\0'};
            Key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (typed[0] - 'a')), typed);
        }
        Frames(1);
        ASSERT_FALSE(codes->GetOkButton().IsDisabled()) << "the typed code is not known";
        Button(codes->GetOkButton());
        EXPECT_FALSE(codes->IsVisible());
        EXPECT_FALSE(exit->IsVisible()) << "OK closes the menu as well";
    }
};

NpcEnchanter* ItemCodeStepFindEnchanter()
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* npc = DynamicCast<NpcEnchanter>(entity);
            npc != nullptr && ItemCodeStepName(*entity) == "records/demo/creatures/enchanter.dbr")
            return npc;
    return nullptr;
}

TEST_F(PlayThroughItemCodeTest, TheDemoCodeLaysItsItemsAtTheHerosFeetOnce)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(3);
    const size_t before = GiftsAtFeet(*hero);

    ASSERT_NO_FATAL_FAILURE(Redeem());
    Frames(5);
    EXPECT_EQ(GiftsAtFeet(*hero), before + kItemCodeStepItems.size());

    // The same hero asks again: nothing more.
    ASSERT_NO_FATAL_FAILURE(Redeem());
    Frames(5);
    EXPECT_EQ(GiftsAtFeet(*hero), before + kItemCodeStepItems.size());
}

TEST_F(PlayThroughItemCodeTest, TheEnchanterClickedOpensItsWindowBesideTheCharacterWindow)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    NpcEnchanter* enchanter = ItemCodeStepFindEnchanter();
    ASSERT_NE(enchanter, nullptr) << "the demo's enchanter stands in the world";
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *enchanter));
    ASSERT_TRUE(InWindow(BodyOnScreen(*enchanter)));

    Click(BodyOnScreen(*enchanter));
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWindowEnchanter* window = hud->GetEnchanterWindow();
    for (int frame = 0; frame < 150 && !window->IsVisible(); ++frame)
        Frames(1);
    ASSERT_TRUE(window->IsVisible()) << "the enchanter's window did not open";
    EXPECT_TRUE(hud->IsWindowVisible(HudWindow::Character));
    EXPECT_EQ(window->GetNameText().GetText(), u"Enchanter of the Vale");
    EXPECT_EQ(window->GetCurrentTab(), 0);
    Frames(2);

    Button(window->GetCloseButton());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(hud->IsWindowVisible(HudWindow::Character)) << "the pair closes together";
}

// The code's gifts picked up from the ground by their names; in the character window the three
// shards made one whole relic with the right button; the enchanter clicked; the recipe, the sword,
// the ring and the relic dragged into its boxes; Create and Yes: the crown comes into the artifact
// box, the gifts and the crown's price are gone, and the crown dragged from the box lies in the bag.
TEST_F(PlayThroughItemCodeTest, TheCodesFormulaAndReagentsMakeTheCrownAtTheEnchanter)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The gifts' seeds, and so where each falls, the same every run.
    const ScopedRand15Seed rolls(7);
    Frames(3);
    ObjectManager& objects = *ObjectManager::Get();
    ControllerPlayer* controller = objects.GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    const unsigned goldBefore = hero->GetCurrentMoney();
    EXPECT_EQ(goldBefore, 50u) << "a new hero's purse";
    ASSERT_EQ(GiftsAtFeet(*hero), 0u);

    ASSERT_NO_FATAL_FAILURE(Redeem());
    Frames(10);
    std::vector<uint32_t> gifts;
    for (Item* item : GiftsLying(*hero))
        gifts.push_back(item->GetObjectId());
    ASSERT_EQ(gifts.size(), kItemCodeStepItems.size()) << "the gifts did not all arrive";

    // Each taken up by a click on its name, Alt held; the hero walks to it. Names of things lying
    // close together may overlap, and a click meant for one may take another.
    for (uint32_t id : gifts) {
        Item* item = objects.GetObject<Item>(id);
        ASSERT_NE(item, nullptr);
        bool taken = !item->IsInWorld();
        for (int attempt = 0; attempt < 4 && !taken; ++attempt) {
            WorldVec3 at = item->GetCoords().GetOrigin();
            at.TranslateInRegion(Vec3(0.0f, 0.1f, 0.0f));
            ASSERT_TRUE(InWindow(OnScreen(at))) << ItemCodeStepName(*item) << " lies out of view";
            ClickOnItemName(id, OnScreen(at));
            taken = FramesUntil(50, [&] { return !item->IsInWorld(); });
        }
        ASSERT_TRUE(taken) << ItemCodeStepName(*item) << " still lies there";
    }
    Frames(2);
    uint32_t formula = 0, sword = 0, ring = 0;
    std::vector<uint32_t> shards;
    for (uint32_t id : gifts) {
        const std::string name = ItemCodeStepName(*objects.GetObject<Item>(id));
        if (name == kItemCodeStepFormula)
            formula = id;
        else if (name == kItemCodeStepSword)
            sword = id;
        else if (name == kItemCodeStepRing)
            ring = id;
        else
            shards.push_back(id);
    }
    ASSERT_NE(formula, 0u);
    ASSERT_NE(sword, 0u);
    ASSERT_NE(ring, 0u);
    ASSERT_EQ(shards.size(), 3u);

    // The character window by its toolbar button; a shard on the right button, put onto
    // another, twice: one whole relic.
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIBitmapButton* characterButton = hud->GetWindowButton(1);
    ASSERT_NE(characterButton, nullptr);
    Button(*characterButton);
    UIWindowCharacter* character = hud->GetCharacterWindow();
    ASSERT_TRUE(character != nullptr && character->IsVisible()) << "the character button did not open the window";
    Frames(5);
    for (int piece : {0, 2}) {
        const Rect from = WhereCarried(*character, shards[piece]);
        const Rect onto = WhereCarried(*character, shards[1]);
        ASSERT_GT(from.width, 0.0f) << "shard " << piece << " is not in the bag";
        ASSERT_GT(onto.width, 0.0f) << "shard 1 is not in the bag";
        Click(ItemCodeStepMiddle(from), WindowPointer::Button::Right);
        ASSERT_TRUE(Holding()) << "the right button did not take shard " << piece;
        Click(ItemCodeStepMiddle(onto));
        EXPECT_TRUE(FramesUntil(10, [&] { return objects.GetObject<Item>(shards[piece]) == nullptr; }))
            << "shard " << piece << " did not join the other";
        EXPECT_FALSE(Holding());
    }
    const auto* relic = objects.GetObject<ItemRelic>(shards[1]);
    ASSERT_NE(relic, nullptr);
    ASSERT_TRUE(relic->IsComplete()) << "the relic holds " << relic->GetRelicLevel() << " pieces";
    Button(*characterButton);
    ASSERT_FALSE(character->IsVisible());
    Frames(5);

    // The enchanter clicked: its window opens beside the character window.
    NpcEnchanter* enchanter = ItemCodeStepFindEnchanter();
    ASSERT_NE(enchanter, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *enchanter));
    ASSERT_TRUE(InWindow(BodyOnScreen(*enchanter)));
    Click(BodyOnScreen(*enchanter));
    UIWindowEnchanter* window = hud->GetEnchanterWindow();
    ASSERT_TRUE(FramesUntil(150, [&] { return window->IsVisible(); })) << "the enchanter's window did not open";
    ASSERT_TRUE(character->IsVisible());
    Frames(5);

    // Each gift dragged from where the hero carries it into its box.
    UIEnchanterArtifactTab& tab = window->GetArtifactTab();
    const struct
    {
        uint32_t item;
        UIEnchanterItemBox& box;
        const char* what;
    } drags[] = {{formula, tab.GetFormulaBox(), "the recipe"},
                 {sword, tab.GetReagentBox(0), "the sword"},
                 {ring, tab.GetReagentBox(1), "the ring"},
                 {shards[1], tab.GetReagentBox(2), "the relic"}};
    for (const auto& drag : drags) {
        const Rect from = WhereCarried(*character, drag.item);
        ASSERT_GT(from.width, 0.0f) << drag.what << " shows nowhere in the character window";
        Click(ItemCodeStepMiddle(from));
        ASSERT_TRUE(Holding()) << drag.what << " was not taken up";
        Click(ItemCodeStepMiddle(BoxOnScreen(*window, drag.box)));
        EXPECT_FALSE(Holding()) << drag.what << " stayed on the cursor";
        ASSERT_EQ(drag.box.GetItem(), drag.item) << drag.what << " is not in its box";
    }
    Frames(2);
    EXPECT_EQ(tab.GetCostNumber().GetText(), u"40");
    ASSERT_FALSE(tab.GetCreateButton().IsDisabled()) << "Create stays off with everything in place";

    // Create asks; Yes makes the crown.
    Button(tab.GetCreateButton());
    Frames(2);
    UIDialogWindow& dialog = hud->GetDialogWindow();
    ASSERT_TRUE(dialog.IsDialogShown()) << "Create did not ask";
    Button(dialog.GetYesButton());
    UIEnchanterArtifactBox& artifactBox = tab.GetArtifactBox();
    ASSERT_TRUE(FramesUntil(50, [&] { return artifactBox.HasItem(); })) << "no crown came";
    const uint32_t crown = artifactBox.GetItem();
    ASSERT_NE(objects.GetObject<Item>(crown), nullptr);
    EXPECT_EQ(ItemCodeStepName(*objects.GetObject<Item>(crown)), kItemCodeStepCrown);
    EXPECT_EQ(hero->GetCurrentMoney(), goldBefore - kItemCodeStepCrownCost);
    for (const auto& drag : drags)
        EXPECT_EQ(objects.GetObject<Item>(drag.item), nullptr) << drag.what << " was not used up";

    // From the artifact box into the bag's first cell.
    Click(ItemCodeStepMiddle(BoxOnScreen(*window, artifactBox)));
    ASSERT_TRUE(Holding()) << "the crown was not taken from its box";
    EXPECT_FALSE(artifactBox.HasItem());
    UIInventory& grid = character->GetGrid(0);
    Click(Vec2(character->GetWindowRect().x + grid.GetGridRect().x + 16,
               character->GetWindowRect().y + grid.GetGridRect().y + 16));
    EXPECT_FALSE(Holding()) << "the crown stayed on the cursor";
    EXPECT_EQ(controller->GetInventoryCtrl().GetInventoryInSack(0).count(crown), 1u) << "the crown is not in the bag";

    Button(window->GetCloseButton());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(controller->GetInventoryCtrl().GetInventoryInSack(0).count(crown), 1u) << "closing took the crown";
}

} // namespace
} // namespace GAME

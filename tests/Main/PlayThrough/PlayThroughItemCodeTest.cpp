// The play-through's item-code step inside the test's own process: the real program on a copy
// of the demo, headless, on a test clock, the player's keys and mouse SDL's own events. Escape
// opens the in-game menu, its Import button the item-code window; the demo's code typed and
// confirmed lays its three items at the hero's feet, and only once. The enchanter by the spawn
// point, clicked, opens its window beside the character window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Windows/UIItemSpawnWindow.h"
#include "Main/Windows/UIWindowEnchanter.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kItemCodeStepCode = "VALEGIFT";
const std::vector<std::string> kItemCodeStepItems = {"records/items/healthpotion.dbr", "records/items/ring.dbr",
                                                     "records/items/shield.dbr"};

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
    // Demo items of the code lying within 3 m of the hero.
    size_t GiftsAtFeet(const Player& hero)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        size_t count = 0;
        const Vec3 feet = hero.GetCoords().GetOrigin().GetRegionPosition();
        for (Entity* entity : entities) {
            if (DynamicCast<Item>(entity) == nullptr || entity->GetRegion() != hero.GetRegion())
                continue;
            const Vec3 at = entity->GetCoords().GetOrigin().GetRegionPosition();
            const float dx = at.x - feet.x;
            const float dz = at.z - feet.z;
            const std::string name = ItemCodeStepName(*entity);
            for (const std::string& gift : kItemCodeStepItems)
                if (name == gift && dx * dx + dz * dz < 9.0f)
                    ++count;
        }
        return count;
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

} // namespace
} // namespace GAME

// The play-through's loot-label step inside the test's own process: the real program on a copy
// of the demo, headless, on a test clock, the player's hand SDL's own keyboard and mouse events.
// Held Alt names the magical sword on its slab in the magical colour; a click on that name sends
// the hero to pick the sword up.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "Engine/Display/EWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameRuleTables.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Windows/UIWorldDescManager.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

// Record names are kept in the database's normal form, whatever their letter case.
bool PlayThroughLootLabelIsSword(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("sword.dbr") != std::string::npos;
}

using PlayThroughLootLabelTest = InProcessPlayTest;

TEST_F(PlayThroughLootLabelTest, HeldAltNamesTheSwordAndAClickOnTheNamePicksItUp)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The pointer rests on the toolbar, away from the world's things.
    pointer->MoveTo(512, 750);
    Frames(3);
    InGameUI* ui = game->GetInGameUI();
    ASSERT_NE(ui, nullptr);
    UIWorldDescManager* labels = ui->GetWorldLabels();
    ASSERT_NE(labels, nullptr);

    TypeAlt(true);
    // The labels are made again every frame: the sword's is copied.
    UIWorldDescManager::WorldLabel found;
    const UIWorldDescManager::WorldLabel* sword = nullptr;
    for (int frame = 0; frame < 20 && sword == nullptr; ++frame) {
        Frames(1);
        for (const UIWorldDescManager::WorldLabel& label : labels->GetLabels())
            if (const auto* item = ObjectManager::Get()->GetObject<Item>(label.object);
                item != nullptr && PlayThroughLootLabelIsSword(item->GetObjectName())) {
                found = label;
                sword = &found;
            }
    }
    ASSERT_NE(sword, nullptr) << "no label over the sword while Alt is held: " << labels->GetLabels().size()
                              << " labels, showing all " << labels->IsShowingAll() << ", disabled "
                              << labels->IsDisabled();
    const std::u16string magical = gGameEngine->GetItemColorText(ItemClassificationMagical);
    ASSERT_FALSE(magical.empty()) << "the demo gives magical items a colour";
    EXPECT_EQ(sword->text.rfind(magical, 0), 0u) << "the name is in the magical colour";
    const uint32_t swordId = sword->object;
    const Viewport& view = ui->GetViewport();
    const int x = static_cast<int>(static_cast<float>(view.x) + sword->rect.x + sword->rect.width / 2);
    const int y = static_cast<int>(static_cast<float>(view.y) + sword->rect.y + sword->rect.height / 2);

    pointer->MoveTo(x, y);
    Frames(1);
    pointer->Press(WindowPointer::Button::Left);
    Frames(1);
    pointer->Release(WindowPointer::Button::Left);
    TypeAlt(false);

    bool taken = false;
    for (int frame = 0; frame < 100 && !taken; ++frame) {
        Frames(1);
        const auto* item = ObjectManager::Get()->GetObject<Item>(swordId);
        taken = item == nullptr || !item->IsInWorld();
    }
    EXPECT_TRUE(taken) << "the sword still lies on the slab after 10 s";
}

} // namespace
} // namespace GAME

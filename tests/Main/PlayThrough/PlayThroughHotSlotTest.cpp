// The play-through's hot-slot step, in the test's own process: the real program on a copy of the
// demo, headless on the Null device, on a test clock. The player right-clicks the first hot slot,
// picks the demo's attack spell in the chooser, walks towards the satyr, presses the slot's key
// and clicks the satyr: the spell flies. In the second case the player points at the satyr (its
// name box and outline), fells it with the slot's key and clicks on it, then, with Alt held,
// picks up the ring it dropped by a click on the ring's name.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIActorHighlighter.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Windows/UIWorldDescManager.h"
#include "Support/FakeClock.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kHotSlotSpell = "Records/Skills/Demo/StormBolt.dbr";

// Record names compared without case or slash direction.
std::string HotSlotPlayNormalName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class PlayThroughHotSlotTest : public InProcessPlayTest
{
protected:
    static Monster* FindSatyr()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr &&
                HotSlotPlayNormalName(monster->GetObjectName()) == "records/demo/creatures/satyr.dbr")
                return monster;
        return nullptr;
    }

    // The items of a record lying in the world.
    static std::vector<Item*> ItemsLying(const std::string& record)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Item*> items;
        for (Entity* entity : entities)
            if (auto* item = DynamicCast<Item>(entity); item != nullptr && item->IsInWorld() &&
                                                         HotSlotPlayNormalName(item->GetObjectName()) ==
                                                             HotSlotPlayNormalName(record))
                items.push_back(item);
        return items;
    }

    static size_t ProjectilesOf(uint32_t skillId, std::set<uint32_t>& seen)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects)
            if (auto* projectile = DynamicCast<ProjectileBase>(object);
                projectile != nullptr && projectile->GetInfo().skillId == skillId)
                seen.insert(projectile->GetObjectId());
        return seen.size();
    }

    // Frames until the condition holds or the test clock has run that many seconds on.
    template <typename Condition>
    bool FramesUntil(Condition done, int seconds)
    {
        const uint32_t start = clock.GetMillisecondTicks();
        while (!done()) {
            if (clock.GetMillisecondTicks() - start >= static_cast<uint32_t>(seconds) * 1000u)
                return false;
            Frame();
        }
        return true;
    }

    // In the world, the player right-clicks the first slot of the bar and picks the demo's spell
    // in the chooser that opens over it: the slot then holds the spell.
    void ChooseTheSpellForTheFirstSlot(Player& hero, uint32_t spellId)
    {
        UIPlayerHud& hud = *game->GetInGameUI()->GetPlayerHud();
        const Rect slotRect = hud.GetHotSlot(0, 0)->GetButtonRect();
        Click(Vec2(slotRect.x + slotRect.width / 2.0f, slotRect.y + slotRect.height / 2.0f),
              WindowPointer::Button::Right);
        UIWindowHudSlotSelect* chooser = hud.GetSlotSelectWindow();
        ASSERT_TRUE(chooser->IsVisible()) << "the chooser opens on the right click";

        // The spell's icon, where it is drawn, clicked.
        const UIHotSlotOptionIcon* spellIcon = nullptr;
        for (const auto& column : chooser->GetColumns())
            for (const auto& icon : column.icons)
                if (icon->GetOption() != nullptr && icon->GetOption()->GetSkillId() == spellId)
                    spellIcon = icon.get();
        ASSERT_NE(spellIcon, nullptr) << "the chooser offers the spell";
        const Rect iconRect = spellIcon->GetBounds();
        Click(Vec2(iconRect.x + 10.0f, iconRect.y + 10.0f));
        EXPECT_FALSE(chooser->IsVisible());
        const HotSlotOption* chosen = hero.GetPlayerHotSlotCtrl().GetHotSlotOption(0);
        ASSERT_NE(chosen, nullptr) << "the slot holds the pick";
        EXPECT_EQ(chosen->GetSkillId(), spellId);
    }

    // A click on a character that may be moving: the pointer goes onto it, and onto it again
    // where it has got to before the button goes down.
    void ClickOn(const Character& character)
    {
        MoveTo(BodyOnScreen(character));
        Frame();
        MoveTo(BodyOnScreen(character));
        pointer->Press(WindowPointer::Button::Left);
        Frame();
        pointer->Release(WindowPointer::Button::Left);
        Frame();
    }

    // Clicks on the ground towards the character until it stands well inside the view, away
    // from the window's edges where the pointer's pick reaches only part of its body.
    void WalkUntilWellInView(Player& hero, const Character& character)
    {
        const auto wellInView = [](const Vec2& at) { return at.x > 200 && at.x < 824 && at.y > 150 && at.y < 560; };
        WalkUntilInView(hero, character, wellInView);
        ASSERT_TRUE(wellInView(BodyOnScreen(character))) << "the satyr never came well into view";
    }
};

class PlayThroughHotSlotKillTest : public PlayThroughHotSlotTest
{
};

TEST_F(PlayThroughHotSlotTest, TheSpellChosenForAHotSlotFliesAtTheSatyrOnTheSlotsKey)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(31);
    ScopedGameSeed gameRolls(31);
    const uint32_t spellId = hero->GetSkillManager().FindSkillId(kHotSlotSpell);
    ASSERT_NE(spellId, 0u) << "the demo hero knows its spell";
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    ASSERT_NO_FATAL_FAILURE(ChooseTheSpellForTheFirstSlot(*hero, spellId));

    // Towards the satyr's round until it shows.
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilWellInView(*hero, *satyr));

    // The slot's key: the spell waits for its target; a click on the satyr throws it.
    const float manaBefore = hero->GetCurrentMana();
    TypeKey(SDL_SCANCODE_1);
    EXPECT_TRUE(slots.IsAnyActiveTargetingNeeded()) << "the key readies the spell";
    ClickOn(*satyr);
    std::set<uint32_t> thrown;
    for (int wait = 0; wait < 30 && ProjectilesOf(spellId, thrown) == 0; ++wait)
        Frame();
    for (int wait = 0; wait < 5; ++wait) {
        ProjectilesOf(spellId, thrown);
        Frame();
    }
    EXPECT_EQ(thrown.size(), 1u) << "one projectile of the spell was seen";
    EXPECT_LT(hero->GetCurrentMana(), manaBefore) << "the spell was paid for";
    EXPECT_FALSE(slots.IsAnySlotActive());
}

TEST_F(PlayThroughHotSlotKillTest, TheSpellChosenForAHotSlotFellsTheSatyrAndItsRingIsPickedUpByItsName)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(31);
    ScopedGameSeed gameRolls(31);
    InGameUI* ui = game->GetInGameUI();
    ASSERT_NE(ui, nullptr);
    const uint32_t spellId = hero->GetSkillManager().FindSkillId(kHotSlotSpell);
    ASSERT_NE(spellId, 0u) << "the demo hero knows its spell";
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    ASSERT_NO_FATAL_FAILURE(ChooseTheSpellForTheFirstSlot(*hero, spellId));

    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    const uint32_t satyrId = satyr->GetObjectId();
    ASSERT_NO_FATAL_FAILURE(WalkUntilWellInView(*hero, *satyr));

    // Pointed at, the satyr is described with its bars and outlined. The world is picked under
    // the pointer every frame and the satyr and its scouts shift about the hero: the pointer
    // follows the satyr, as a player's hand does.
    FramesUntil(
        [&] {
            MoveTo(BodyOnScreen(*satyr));
            Frame();
            return ui->GetActorDescription().GetActor() == satyrId;
        },
        3);
    EXPECT_EQ(ui->GetActorDescription().GetActor(), satyrId);
    EXPECT_FALSE(ui->GetActorDescription().IsNameOnly()) << "a monster's box has its level and bars";
    EXPECT_EQ(ui->GetActorHighlighter().GetHovered(), satyrId);

    // The slot's key readies the spell; a click on the satyr throws it. Again until it falls.
    const float manaBefore = hero->GetCurrentMana();
    float lowestMana = manaBefore;
    const float satyrLife = satyr->GetCurrentLife();
    std::set<uint32_t> thrown;
    int readied = 0;
    const bool felled = FramesUntil(
        [&] {
            if (!satyr->IsAlive())
                return true;
            TypeKey(SDL_SCANCODE_1);
            if (slots.IsAnyActiveTargetingNeeded()) {
                ++readied;
                ClickOn(*satyr);
                // A bolt at close range lives a frame or two: looked for every frame.
                for (int frame = 0; frame < 8; ++frame) {
                    ProjectilesOf(spellId, thrown);
                    lowestMana = std::min(lowestMana, hero->GetCurrentMana());
                    Frame();
                }
            }
            ProjectilesOf(spellId, thrown);
            return !satyr->IsAlive();
        },
        90);
    EXPECT_GT(readied, 0) << "the key readies the spell; the satyr had " << satyrLife << " life";
    EXPECT_GT(thrown.size(), 0u) << "the spell flew";
    EXPECT_LT(lowestMana, manaBefore) << "the spell was paid for";
    ASSERT_TRUE(felled) << "the satyr still stands with " << satyr->GetCurrentLife() << " life after "
                        << thrown.size() << " bolts";
    EXPECT_TRUE(hero->IsAlive());

    // Its ring on the ground, named while Alt is held; a click on the name picks it up. The click
    // waits until the name has stood still for half a second: the names of the loot still coming
    // to rest around the ring move it.
    std::vector<Item*> rings;
    ASSERT_TRUE(FramesUntil(
        [&] {
            rings = ItemsLying("Records/Items/Ring.dbr");
            return !rings.empty();
        },
        10))
        << "the satyr dropped no ring";
    const uint32_t ringId = rings[0]->GetObjectId();
    MoveTo(Vec2(512.0f, 750.0f));
    TypeAlt(true);
    UIWorldDescManager::WorldLabel ringLabel;
    int framesStill = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            bool shown = false;
            for (const UIWorldDescManager::WorldLabel& label : ui->GetWorldLabels()->GetLabels())
                if (label.object == ringId) {
                    const bool same = framesStill > 0 && label.rect.x == ringLabel.rect.x &&
                                      label.rect.y == ringLabel.rect.y;
                    framesStill = same ? framesStill + 1 : 1;
                    ringLabel = label;
                    shown = true;
                }
            if (!shown)
                framesStill = 0;
            return framesStill > 5;
        },
        10))
        << "no label standing still over the ring while Alt is held";
    EXPECT_NE(ringLabel.text.find(u"Copper Ring"), std::u16string::npos) << "the label names the ring";
    const Viewport& view = ui->GetViewport();
    Click(Vec2(static_cast<float>(view.x) + ringLabel.rect.x + ringLabel.rect.width / 2,
               static_cast<float>(view.y) + ringLabel.rect.y + ringLabel.rect.height / 2));
    TypeAlt(false);
    EXPECT_TRUE(FramesUntil(
        [&] {
            const auto* ring = ObjectManager::Get()->GetObject<Item>(ringId);
            return ring == nullptr || !ring->IsInWorld();
        },
        15))
        << "the ring still lies on the ground";
}

} // namespace
} // namespace GAME

// The hero's attack skills, aura, pet and shield used in play, in the test's own process: the
// hero gains levels, buys a mastery and three of its skills in the skills window, puts each on
// a slot of the bar through the slot's chooser and uses it by the slot's key near the satyr. For
// the spread the hero first takes a bow in hand through the character window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UISkillButton.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

// The choice page lists the masteries by skill tree.
constexpr size_t kHeroSkillsWarfareChoice = 0;
constexpr size_t kHeroSkillsStormChoice = 3;
// Experience that takes a new hero to its third level: one mastery and six points.
constexpr unsigned kHeroSkillsExperience = 2000;
constexpr const char* kHeroSkillsBow = "Records/Items/Bow.dbr";

std::string HeroSkillsRecordName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class PlayThroughHeroSkillsTest : public InProcessPlayTest
{
protected:
    // The world's first monster made from the record, alive or not; null without one.
    static Monster* FindMonster(const std::string& record, uint32_t leader = 0)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr && HeroSkillsRecordName(monster->GetObjectName()) == record &&
                (leader == 0 || monster->GetLeader() == leader))
                return monster;
        return nullptr;
    }
    static Monster* FindSatyr() { return FindMonster("records/demo/creatures/satyr.dbr"); }

    static Skill* SkillOf(uint32_t id) { return ObjectManager::Get()->GetObject<Skill>(id); }

    void ClickButton(const UIButton& button)
    {
        const Vec2 corner = button.GetScreenPosition(false);
        const Vec2 size = button.GetSize();
        Click(Vec2(corner.x + size.x / 2, corner.y + size.y / 2));
    }



    // The game's seed goes back to the engine that set it, before the program ends.
    void TearDown() override
    {
        gameRolls.reset();
        aiRolls.reset();
        InProcessPlayTest::TearDown();
    }

    // In the world with the pointer, the game's rolls fixed, and the skill ids of the records.
    void Enter(const std::vector<std::string>& records)
    {
        hero = EnterWorld(&clock);
        ASSERT_NE(hero, nullptr);
        pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
        aiRolls = std::make_unique<ScopedRand15Seed>(41);
        gameRolls = std::make_unique<ScopedGameSeed>(41);
        for (const std::string& record : records) {
            ids.push_back(hero->GetSkillManager().FindSkillId(record));
            ASSERT_NE(ids.back(), 0u) << "the hero's trees hold " << record;
        }
        Frames(2);
    }

    // Experience as from kills, then the skills window: the mastery of that choice chosen and
    // bought, then one point in each skill of `ids` after the mastery's, by their buttons.
    void LearnInTheWindow(size_t choiceIndex)
    {
        hero->ReceiveExperience(kHeroSkillsExperience, false);
        Frames(3);
        ASSERT_EQ(hero->GetSkillManager().GetSkillMasteriesAllowed(), 1u);
        ASSERT_GE(hero->GetSkillPoints(), static_cast<unsigned>(ids.size()));
        UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
        UIWindowSkills* window = hud->GetSkillsWindow();
        ASSERT_NE(window, nullptr);
        ClickButton(*hud->GetWindowButton(2));
        Frames(2);
        ASSERT_TRUE(window->IsVisible()) << "the skills button did not open the window";
        auto* choice = dynamic_cast<UIMasteryPane*>(window->GetPane(0));
        ASSERT_NE(choice, nullptr);
        ASSERT_GT(choice->GetEntries().size(), choiceIndex);
        ClickButton(*choice->GetEntries()[choiceIndex].button);
        Frames(2);
        auto* tree = dynamic_cast<UISkillPane*>(window->GetPane(0));
        ASSERT_NE(tree, nullptr) << "the choice did not open the tree";
        for (uint32_t id : ids) {
            UISkillButton* button = nullptr;
            for (const UISkillPane::SkillButtonEntry& entry : tree->GetEntries())
                if (entry.skillId == id)
                    button = entry.button.get();
            ASSERT_NE(button, nullptr) << SkillOf(id)->GetObjectName() << " has no button in its tree";
            ASSERT_FALSE(button->IsDisabled()) << SkillOf(id)->GetObjectName() << " waits for its mastery";
            ClickButton(*button);
            Frames(1);
            EXPECT_EQ(SkillOf(id)->GetSkillLevel(), 1) << SkillOf(id)->GetObjectName();
        }
        ClickButton(window->GetCloseButton());
        Frames(2);
        ASSERT_FALSE(window->IsVisible());
    }

    // The slot's chooser opened by a right click on it, and the skill's icon picked.
    void PutOnSlot(int slot, uint32_t skillId)
    {
        UIPlayerHud& hud = *game->GetInGameUI()->GetPlayerHud();
        const Rect slotRect = hud.GetHotSlot(0, slot)->GetButtonRect();
        Click(Vec2(slotRect.x + slotRect.width / 2.0f, slotRect.y + slotRect.height / 2.0f), WindowPointer::Button::Right);
        UIWindowHudSlotSelect* chooser = hud.GetSlotSelectWindow();
        ASSERT_TRUE(chooser->IsVisible()) << "the chooser opens on the right click";
        const UIHotSlotOptionIcon* icon = nullptr;
        for (const auto& column : chooser->GetColumns())
            for (const auto& each : column.icons)
                if (each->GetOption() != nullptr && each->GetOption()->GetSkillId() == skillId)
                    icon = each.get();
        ASSERT_NE(icon, nullptr) << "the chooser offers " << SkillOf(skillId)->GetObjectName();
        const Rect iconRect = icon->GetBounds();
        Click(Vec2(iconRect.x + 10.0f, iconRect.y + 10.0f));
        const HotSlotOption* held = hero->GetPlayerHotSlotCtrl().GetHotSlotOption(static_cast<unsigned>(slot));
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->GetSkillId(), skillId);
    }

    // Well inside the world's part of the window: a foe there cannot walk out of it in the frames
    // between the key and the click.
    static bool WellInWindow(const Vec2& at) { return at.x > 200 && at.x < 824 && at.y > 150 && at.y < 590; }

    // A click on the ground a few steps towards the character, stopping short of it (a click on it
    // would be an attack), and a few frames to walk.
    void StepTowards(const Character& character)
    {
        const WorldVec3 from = hero->GetCoords().GetOrigin();
        Vec3 towards = character.GetCoords().GetOrigin() - from;
        towards.y = 0.0f;
        const float step = std::min(3.0f, towards.Length() - 2.0f);
        if (step <= 0.5f)
            return;
        const WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards.Unit() * step);
        if (!InWindow(OnScreen(ground)))
            return;
        Click(OnScreen(ground));
        Frames(10);
    }

    // The slot's key; a skill aimed at a foe then waits for the click on the satyr: on its body,
    // or at its feet for a skill that goes for the point on the ground (the ground behind the
    // body, as the pointer sees it, lies off to one side of a foe standing close).
    void UseSlot(int slot, const Character* target, bool atFeet = false)
    {
        // The satyr walks its round (and round the cairn or the pen its path may leave the view a
        // while): follow it until it stands well inside the view before the key readies the skill.
        for (int attempt = 0; target != nullptr && attempt < 6 && !WellInWindow(BodyOnScreen(*target)); ++attempt) {
            if (!InWindow(BodyOnScreen(*target))) {
                ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *target));
            }
            for (int frame = 0; frame < 20 && !WellInWindow(BodyOnScreen(*target)); ++frame)
                Frame();
            if (!WellInWindow(BodyOnScreen(*target)))
                StepTowards(*target);
        }
        TypeKey(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + slot));
        if (target == nullptr)
            return;
        ASSERT_TRUE(hero->GetPlayerHotSlotCtrl().IsAnyActiveTargetingNeeded()) << "the key readies the skill";
        for (int frame = 0; frame < 30 && !InWindow(BodyOnScreen(*target)); ++frame)
            Frame();
        ASSERT_TRUE(InWindow(BodyOnScreen(*target))) << "the satyr walked out of view";
        Click(atFeet ? OnScreen(target->GetCoords().GetOrigin()) : BodyOnScreen(*target));
    }

    // Frames until the condition holds or the count runs out; whether it held.
    template <typename Condition>
    bool FramesUntil(int count, Condition condition)
    {
        for (int frame = 0; frame < count; ++frame) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    // The satyr brought into view, and near enough for it to come for the hero.
    Monster* MeetTheSatyr()
    {
        Monster* satyr = FindSatyr();
        if (satyr == nullptr)
            return nullptr;
        WalkUntilInView(*hero, *satyr);
        return InWindow(BodyOnScreen(*satyr)) ? satyr : nullptr;
    }

    // The bow put in the hero's bag, then dragged from the bag's first cell onto the left hand
    // box of the character window (demo layout: grid at (18, 380), the left hand 64 x 128 at
    // (338, 112), the close button 20 x 20 at (392, 6)); the hero holds it. Its id.
    uint32_t HoldTheBow()
    {
        auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        EXPECT_NE(controller, nullptr);
        Item* bow = ObjectManager::Get()->CreateObjectFromFile<Item>(kHeroSkillsBow);
        EXPECT_NE(bow, nullptr);
        if (controller == nullptr || bow == nullptr)
            return 0;
        hero->GetInventory().AddItemToInventory(bow->GetObjectId(), true);
        if (controller->GetInventoryCtrl().GetNumberOfSacks() == 0) {
            EXPECT_TRUE(controller->GetInventoryCtrl().AddSack());
        }
        EXPECT_TRUE(controller->GetInventoryCtrl().AddItem(Vec2(0, 0), bow->GetObjectId(), 0));
        UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
        ClickButton(*hud->GetWindowButton(1));
        UIWindowCharacter* window = hud->GetCharacterWindow();
        EXPECT_TRUE(window->IsVisible()) << "the character button did not open the window";
        Frames(2);
        const Rect& at = window->GetWindowRect();
        Click(Vec2(at.x + 18 + 16, at.y + 380 + 48));
        EXPECT_NE(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr) << "the bow was not picked up";
        Click(Vec2(at.x + 338 + 32, at.y + 112 + 64));
        EXPECT_EQ(controller->GetEquipmentCtrl().GetItem_HandLeft(), bow->GetObjectId()) << "the bow is not in hand";
        Click(Vec2(at.x + 392 + 10, at.y + 6 + 10));
        EXPECT_FALSE(window->IsVisible());
        Frames(2);
        return bow->GetObjectId();
    }

    Player* hero = nullptr;
    std::vector<uint32_t> ids;
    std::unique_ptr<ScopedRand15Seed> aiRolls;
    std::unique_ptr<ScopedGameSeed> gameRolls;
};

TEST_F(PlayThroughHeroSkillsTest, TheStormsChainAndWaveStrikeTheSatyrAndItsSpriteFightsIt)
{
    ASSERT_NO_FATAL_FAILURE(Enter({"Records/Skills/Demo/StormMastery.dbr", "Records/Skills/Demo/StormChain.dbr",
                                   "Records/Skills/Demo/StormWave.dbr", "Records/Skills/Demo/StormSprite.dbr"}));
    ASSERT_NO_FATAL_FAILURE(LearnInTheWindow(kHeroSkillsStormChoice));
    const uint32_t chain = ids[1];
    const uint32_t wave = ids[2];
    const uint32_t sprite = ids[3];
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(0, chain));
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(1, wave));
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(2, sprite));
    EXPECT_EQ(hero->GetPlayerHotSlotCtrl().GetSecondarySlot()->GetSkillId(),
              hero->GetSkillManager().FindSkillId("Records/Skills/Demo/StormBolt.dbr"))
        << "the right button keeps the bolt";

    Monster* satyr = MeetTheSatyr();
    ASSERT_NE(satyr, nullptr) << "the satyr never came into view";

    // The chain: its bolt runs to the satyr and strikes it, paid for.
    float life = satyr->GetCurrentLife();
    float mana = hero->GetCurrentMana();
    ASSERT_NO_FATAL_FAILURE(UseSlot(0, satyr));
    EXPECT_TRUE(FramesUntil(40, [&] { return satyr->GetCurrentLife() < life; })) << "the chain never struck the satyr";
    EXPECT_LT(hero->GetCurrentMana(), mana) << "the chain was paid for";
    Frames(15);

    // The wave: cast at the ground where the satyr stands, its band sweeps over it. The satyr
    // walking across the band's path can step out of it: the wave is cast again then, three
    // times at most.
    ASSERT_TRUE(satyr->IsAlive());
    mana = hero->GetCurrentMana();
    bool waveStruck = false;
    for (int use = 0; use < 3 && !waveStruck && satyr->IsAlive(); ++use) {
        life = satyr->GetCurrentLife();
        ASSERT_NO_FATAL_FAILURE(UseSlot(1, satyr, true));
        waveStruck = FramesUntil(40, [&] { return satyr->GetCurrentLife() < life; });
    }
    EXPECT_TRUE(waveStruck) << "the wave never struck the satyr";
    EXPECT_LT(hero->GetCurrentMana(), mana) << "the wave was paid for";
    Frames(10);

    // The sprite: the key alone summons it beside the hero; it joins him and goes for the satyr.
    ASSERT_TRUE(satyr->IsAlive());
    ASSERT_NO_FATAL_FAILURE(UseSlot(2, nullptr));
    Monster* pet = nullptr;
    EXPECT_TRUE(FramesUntil(30, [&] {
        pet = FindMonster("records/demo/creatures/stormsprite.dbr", hero->GetObjectId());
        return pet != nullptr;
    })) << "no sprite came";
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(hero->GetPetPen().HasPet(pet->GetObjectId()));
    EXPECT_EQ(hero->GetPetPen().GetNumPetsFromSkill(sprite), 1);
    life = satyr->GetCurrentLife();
    const bool struck = FramesUntil(200, [&] {
        return pet->GetAttackTargetId() == satyr->GetObjectId() && satyr->GetCurrentLife() < life;
    });
    EXPECT_TRUE(struck || !satyr->IsAlive()) << "the sprite never struck the satyr; its state "
                                            << (pet->GetMonsterController() != nullptr
                                                    ? pet->GetMonsterController()->GetExecutingStateName()
                                                    : "none");
}

TEST_F(PlayThroughHeroSkillsTest, WarfaresChargeStrikesTheSatyrItsShieldTakesTheBlowsAndItsCryStrengthensTheHero)
{
    ASSERT_NO_FATAL_FAILURE(Enter({"Records/Skills/Demo/WarfareMastery.dbr", "Records/Skills/Demo/WarfareCharge.dbr",
                                   "Records/Skills/Demo/WarfareShield.dbr", "Records/Skills/Demo/WarfareCryBuff.dbr"}));
    ASSERT_NO_FATAL_FAILURE(LearnInTheWindow(kHeroSkillsWarfareChoice));
    const uint32_t charge = ids[1];
    const uint32_t shield = ids[2];
    const uint32_t cry = ids[3];
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(0, charge));
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(1, shield));
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(2, cry));

    // The cry: switched on by its key, its pulses hand the hero its strength; the key again ends it.
    const float strength = hero->GetTotalCharAttribute(CharAttributeType_Strength);
    ASSERT_NO_FATAL_FAILURE(UseSlot(2, nullptr));
    EXPECT_TRUE(FramesUntil(40, [&] { return hero->GetTotalCharAttribute(CharAttributeType_Strength) >= strength + 10.0f; }))
        << "the cry's strength never reached the hero: " << hero->GetTotalCharAttribute(CharAttributeType_Strength);
    EXPECT_TRUE(SkillOf(cry)->IsTrackable(hero->GetObjectId()));

    Monster* satyr = MeetTheSatyr();
    ASSERT_NE(satyr, nullptr) << "the satyr never came into view";

    // The charge: the hero goes for the satyr and strikes it with the charge, paid for. A swing
    // can miss by the combat's roll and the satyr's own blows come meanwhile: each fall of the
    // satyr's life is put down to the attack the hero was making then, and the charge is used
    // again once it has cooled down, four times at most.
    const float mana = hero->GetCurrentMana();
    float life = satyr->GetCurrentLife();
    bool struck = false;
    for (int use = 0; use < 4 && !struck && satyr->IsAlive(); ++use) {
        ASSERT_NO_FATAL_FAILURE(UseSlot(0, satyr));
        struck = FramesUntil(30, [&] {
            uint32_t target = 0;
            uint32_t attack = 0;
            WorldVec3 at;
            hero->GetCurrentAttackTarget(target, at, attack);
            // The attack in hand goes by the skill's reference number.
            const bool byCharge = satyr->GetCurrentLife() < life &&
                                  hero->GetSkillManager().GetSkillIdFromReference(attack) == charge;
            life = satyr->GetCurrentLife();
            return byCharge;
        });
    }
    EXPECT_TRUE(struck) << "the charge never struck the satyr";
    Frames(2); // the cost follows the strike by a frame
    EXPECT_LT(hero->GetCurrentMana(), mana) << "the charge was paid for";

    // The shield: raised by its key, the satyr's blows wear it down while the hero's life holds.
    ASSERT_TRUE(satyr->IsAlive());
    Skill* shieldSkill = SkillOf(shield);
    ASSERT_NO_FATAL_FAILURE(UseSlot(1, nullptr));
    ASSERT_TRUE(FramesUntil(20, [&] { return shieldSkill->IsTrackable(hero->GetObjectId()); })) << "the shield never rose";
    const int whole = shieldSkill->TrackableTotalTime(hero->GetObjectId());
    EXPECT_GT(whole, 0);
    const float heroLife = hero->GetCurrentLife();
    EXPECT_TRUE(FramesUntil(150, [&] { return shieldSkill->TrackableRemainingTime(hero->GetObjectId()) < whole; }))
        << "no blow reached the shield";
    EXPECT_GE(hero->GetCurrentLife(), heroLife) << "a blow the shield could hold hurt the hero";
}

// A shot of the spread as the hero's machine made it: the arrow's aim, and the hero's bearing and
// bow hand then.
struct HeroSkillsArrow
{
    int use = 0;
    ProjectileInfo info;
    WorldCoords shooter;
    WorldVec3 hand;
};

TEST_F(PlayThroughHeroSkillsTest, WarfaresSpreadLoosesThreeArrowsFromTheBowAtTheSatyr)
{
    ASSERT_NO_FATAL_FAILURE(Enter({"Records/Skills/Demo/WarfareMastery.dbr", "Records/Skills/Demo/WarfareSpread.dbr"}));
    ASSERT_NO_FATAL_FAILURE(LearnInTheWindow(kHeroSkillsWarfareChoice));
    const uint32_t spread = ids[1];
    const uint32_t bow = HoldTheBow();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(hero->GetSkillManager().GetLeftHandWeapon(), bow);
    EXPECT_TRUE(hero->GetSkillManager().IsRangedWeapon()) << "the bow makes the hero a shooter";
    ASSERT_NO_FATAL_FAILURE(PutOnSlot(0, spread));

    Monster* satyr = MeetTheSatyr();
    ASSERT_NE(satyr, nullptr) << "the satyr never came into view";

    // Each use looses three arrows at once, each noted as it first flies. The satyr walking its
    // round can step out of their way: the spread is used again once cooled down, three times
    // at most, until an arrow strikes.
    const float mana = hero->GetCurrentMana();
    std::map<uint32_t, HeroSkillsArrow> arrows;
    bool struck = false;
    for (int use = 0; use < 3 && !struck && satyr->IsAlive(); ++use) {
        const float life = satyr->GetCurrentLife();
        ASSERT_NO_FATAL_FAILURE(UseSlot(0, satyr));
        struck = FramesUntil(40, [&] {
            std::vector<Object*> objects;
            ObjectManager::Get()->GetObjectList(objects);
            for (Object* object : objects)
                if (auto* arrow = DynamicCast<ProjectileBase>(object);
                    arrow != nullptr && arrow->GetInfo().skillId == spread && arrows.count(arrow->GetObjectId()) == 0)
                    arrows[arrow->GetObjectId()] = {use, arrow->GetInfo(), hero->GetCoords(),
                                                    hero->GetAttachedCoords(Name::Create("L Hand")).GetOrigin()};
            return satyr->GetCurrentLife() < life;
        });
    }
    EXPECT_TRUE(struck) << "no arrow of the spread struck the satyr; arrows seen " << arrows.size() << " mana " << mana << " -> " << hero->GetCurrentMana() << " state " << (int)hero->GetActionState();
    EXPECT_LT(hero->GetCurrentMana(), mana) << "the spread was paid for";

    // By threes, in the order they were made: the first at the satyr, the second drifted to the
    // hero's right and the third to its left, each forward, by the record's drift of 0.5 to 1.5.
    // (An arrow that strikes a foe at arm's length can be gone before the next frame notes it:
    // the uses whose three were all seen are checked. A click that found the ground beside the
    // walking satyr aims at that ground: such a use is not checked either.)
    std::map<int, std::vector<HeroSkillsArrow>> byUse;
    for (const auto& [id, arrow] : arrows)
        byUse[arrow.use].push_back(arrow);
    size_t whole = 0;
    for (const auto& [use, order] : byUse) {
        SCOPED_TRACE(use);
        ASSERT_LE(order.size(), 3u) << "three arrows to a use";
        const ProjectileInfo& aimed = order[0].info;
        if (order.size() < 3 || aimed.targetId != satyr->GetObjectId())
            continue;
        ++whole;
        EXPECT_EQ(aimed.weaponId, bow) << "the bow's own arrow";
        // The hero's bearing is noted on the frame the arrows are first seen; on a slow frame
        // the hero may have turned since it shot. The two drifted arrows must fit together at
        // one bearing within 45 degrees of the noted one (sides swapped or a drift out of its
        // range fit at none).
        const float sides[] = {1.0f, -1.0f};
        std::string misfit;
        bool fits = false;
        for (int degrees = 0; degrees <= 90 && !fits; ++degrees) {
            const float turn = static_cast<float>((degrees % 2 == 0 ? degrees : -degrees - 1) / 2) * 3.14159265f / 180.0f;
            fits = true;
            for (size_t k = 1; k < 3 && fits; ++k) {
                const HeroSkillsArrow& arrow = order[k];
                const Vec3 right = arrow.shooter.GetXAxis() * std::cos(turn) - arrow.shooter.GetZAxis() * std::sin(turn);
                const Vec3 forward = arrow.shooter.GetXAxis() * std::sin(turn) + arrow.shooter.GetZAxis() * std::cos(turn);
                // The drift starts from the satyr, or, for a satyr nearer than twice the bow
                // hand's distance from the hero, from that far straight ahead and one up.
                const WorldVec3 from = arrow.shooter.GetOrigin();
                const float nearest = 2.0f * (from - arrow.hand).Length();
                WorldVec3 base = aimed.targetPosition;
                if ((base - from).Length() < nearest) {
                    base = from;
                    base.TranslateInRegion(forward * nearest + Vec3(0.0f, 1.0f, 0.0f));
                }
                const Vec3 drift = arrow.info.targetPosition - base;
                const float aside = drift.Dot(right) * sides[k - 1];
                const float ahead = drift.Dot(forward);
                fits = aside >= 0.5f - 0.05f && aside <= 1.5f + 0.05f && ahead >= 0.5f - 0.05f && ahead <= 1.5f + 0.05f;
                if (turn == 0.0f && !fits && misfit.empty())
                    misfit = "arrow " + std::to_string(k) + " aside " + std::to_string(aside) + " ahead " +
                             std::to_string(ahead) + " at the noted bearing";
            }
        }
        for (size_t k = 1; k < 3; ++k) {
            EXPECT_EQ(order[k].info.targetId, 0u) << "only the first is aimed at the foe";
            EXPECT_EQ(order[k].info.weaponId, bow);
        }
        EXPECT_TRUE(fits) << "the two drifted arrows fit no bearing near the hero's: " << misfit;
    }
    EXPECT_GE(whole, 1u) << "no use showed its three arrows";

    // The plain attack of a click on the satyr shoots the bow's own arrow too.
    if (!satyr->IsAlive())
        return;
    bool shot = false;
    for (int click = 0; click < 3 && !shot && satyr->IsAlive(); ++click) {
        if (!InWindow(BodyOnScreen(*satyr)))
            ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *satyr));
        Click(BodyOnScreen(*satyr));
        shot = FramesUntil(30, [&] {
            std::vector<Object*> objects;
            ObjectManager::Get()->GetObjectList(objects);
            for (Object* object : objects)
                if (auto* arrow = DynamicCast<ProjectileBase>(object); arrow != nullptr &&
                    arrow->GetInfo().skillId != spread && arrow->GetInfo().weaponId == bow &&
                    HeroSkillsRecordName(arrow->GetObjectName()) == "records/items/arrow.dbr")
                    return true;
            return false;
        });
    }
    EXPECT_TRUE(shot || !satyr->IsAlive()) << "a click with the bow loosed no arrow";
}

} // namespace
} // namespace GAME



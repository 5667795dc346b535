// The play-through inside the test's own process: the real program on a copy of the demo,
// entered into the world, headless on the Null device, on a test clock. The player's hand is
// SDL's own mouse events, which the engine's input layer turns into the world's clicks; the
// test reads what the game then holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Main/App/Game.h"
#include "Support/FakeClock.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/ProgramFixture.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// Whether a record name is the satyr's, without regard to case or slash direction.
bool SatyrRecordNamed(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name == "records/demo/creatures/satyr.dbr";
}

// The engine's "character killed" events, as they are sent, with the state the killed
// character's controller is in when its event comes.
class KilledEvents : public EventHandlerInterface
{
public:
    KilledEvents() { EventManager::Get()->Register(kCharacterKilledEventId, this); }
    ~KilledEvents() override { EventManager::Get()->UnRegister(kCharacterKilledEventId, this); }
    KilledEvents(const KilledEvents&) = delete;
    KilledEvents& operator=(const KilledEvents&) = delete;

    void HandleEvent(const GameEvent* event) override
    {
        const uint32_t id = static_cast<const GameEvent_CharacterKilled*>(event)->objectId;
        killed.push_back(id);
        const auto* monster = ObjectManager::Get()->GetObject<Monster>(id);
        const ControllerMonster* controller = monster != nullptr ? monster->GetMonsterController() : nullptr;
        const char* state = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
        statesAtEvent.emplace_back(state != nullptr ? state : "");
    }
    const char* GetHandlerTypeName() const override { return "KilledEvents"; }

    std::vector<uint32_t> killed;
    std::vector<std::string> statesAtEvent;
};

// The states a controller went through, each change once.
struct StateTrail
{
    void Note(const char* state)
    {
        if (state != nullptr && (states.empty() || states.back() != state))
            states.emplace_back(state);
    }
    // Whether `first` was entered and `second` after it.
    bool Went(const std::string& first, const std::string& second) const
    {
        const auto at = std::find(states.begin(), states.end(), first);
        return at != states.end() && std::find(at, states.end(), second) != states.end();
    }
    bool Has(const std::string& state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    std::string Text() const
    {
        std::string text;
        for (const std::string& state : states)
            text += state + " ";
        return text;
    }

    std::vector<std::string> states;
};

class PlayThroughInProcessTest : public ProgramFixture
{
protected:
    // A frame of 100 ms, after which the states of the hero's and the monster's controllers
    // and the hero's life are noted.
    void Frame()
    {
        clock.Advance(100);
        game->RunPass();
        if (heroController != nullptr) {
            heroStates.Note(heroController->GetExecutingStateName());
            lowestLife = std::min(lowestLife, heroController->GetPlayer()->GetCurrentLife());
        }
        if (const ControllerMonster* controller = monster != nullptr ? monster->GetMonsterController() : nullptr)
            monsterStates.Note(controller->GetExecutingStateName());
    }

    // Where a point of the world shows in the window: the game camera's view of the whole canvas,
    // as the world's clicks are picked.
    Vec2 OnScreen(const WorldVec3& point) const
    {
        const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
        return gGameEngine->GetCamera()->GetRegionCamera().Project(point.GetRegionPosition(),
                                                                   Viewport(0, 0, canvas.GetWidth(), canvas.GetHeight()));
    }
    static bool InWindow(const Vec2& at) { return at.x > 40 && at.x < 984 && at.y > 40 && at.y < 728; }

    // The middle of a character's body on the screen.
    Vec2 BodyOnScreen(const Character& character) const
    {
        WorldVec3 middle = character.GetCoords().GetOrigin();
        middle.TranslateInRegion(Vec3(0.0f, 0.9f, 0.0f));
        return OnScreen(middle);
    }

    // A part of the character's body that shows beside the hero's: its middle, or when the two
    // stand close on the screen, as a player aims past the hero's own body, the point of a few
    // on the body (middle, chest, knees, a little to either side) farthest from the hero's middle.
    Vec2 ClearOfTheHero(const Character& character) const
    {
        const Vec2 hero = BodyOnScreen(*heroController->GetPlayer());
        const Vec2 middle = BodyOnScreen(character);
        // The body's width on the screen, by the length of its lower half there.
        const float halfHeight = (middle - OnScreen(character.GetCoords().GetOrigin())).Length();
        // Apart on the screen, the middle shows.
        if ((middle - hero).Length() > 1.5f * halfHeight)
            return middle;
        Vec2 best = middle;
        float farthest = -1.0f;
        for (float height : {0.9f, 1.4f, 0.5f})
            for (float side : {0.0f, -0.3f, 0.3f}) {
                WorldVec3 part = character.GetCoords().GetOrigin();
                part.TranslateInRegion(Vec3(0.0f, height, 0.0f));
                const Vec2 at = OnScreen(part) + Vec2(side * halfHeight, 0.0f);
                if (const float away = (at - hero).Length(); away > farthest) {
                    farthest = away;
                    best = at;
                }
            }
        return best;
    }

    void MoveTo(const Vec2& at) { pointer->MoveTo(static_cast<int>(at.x), static_cast<int>(at.y)); }

    // A click of the button at a window point: pressed for one frame.
    void Click(const Vec2& at, WindowPointer::Button button)
    {
        MoveTo(at);
        pointer->Press(button);
        Frame();
        pointer->Release(button);
        Frame();
    }

    // The patrolling satyr, by its record: the world holds other monsters too.
    static Monster* FindMonster()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr && SatyrRecordNamed(monster->GetObjectName()))
                return monster;
        return nullptr;
    }

    // The projectiles of a skill in flight.
    static std::vector<ProjectileBase*> ProjectilesOf(uint32_t skillId)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::vector<ProjectileBase*> found;
        for (Object* object : objects)
            if (auto* projectile = DynamicCast<ProjectileBase>(object);
                projectile != nullptr && projectile->GetInfo().skillId == skillId)
                found.push_back(projectile);
        return found;
    }

    // Record names compared without case or slash direction.
    static std::vector<Item*> ItemsLying(const std::string& record)
    {
        const auto normal = [](std::string text) {
            for (char& c : text)
                c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Item*> items;
        for (Entity* entity : entities)
            if (auto* item = DynamicCast<Item>(entity); item != nullptr && item->IsInWorld() &&
                                                         normal(item->GetObjectName()) == normal(record))
                items.push_back(item);
        return items;
    }

    // The whole fight, from the spawn to the monster's loot on the ground.
    void FightTheMonster();

    FakeClock clock;
    std::unique_ptr<WindowPointer> pointer;
    ControllerPlayer* heroController = nullptr;
    Monster* monster = nullptr;
    StateTrail heroStates;
    StateTrail monsterStates;
    float lowestLife = 0.0f;
};

// The hero from the spawn: it walks towards the monster's round by clicks on the ground until
// the monster shows. A right click on the monster throws the spell of the right button; then the
// player holds the left button on it. The hero walks up and strikes with the skill of its primary
// slot; the monster comes for it and strikes back; the monster dies within bounded frames and
// leaves its gear on the ground, and the hero lives.
void PlayThroughInProcessTest::FightTheMonster()
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The rolls of the fight pinned: the same fight every run.
    ScopedRand15Seed aiRolls(29);
    ScopedGameSeed gameRolls(29);
    heroController = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(heroController, nullptr);
    monster = FindMonster();
    ASSERT_NE(monster, nullptr);
    const float startLife = hero->GetCurrentLife();
    lowestLife = startLife;
    const uint32_t monsterId = monster->GetObjectId();
    KilledEvents events;

    // The monster's round lies beyond the view of the spawn: a few steps towards it.
    for (int step = 0; step < 5 && !InWindow(BodyOnScreen(*monster)); ++step) {
        const WorldVec3 from = hero->GetCoords().GetOrigin();
        Vec3 towards = monster->GetCoords().GetOrigin() - from;
        towards.y = 0.0f;
        WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards.Unit() * 5.0f);
        ASSERT_TRUE(InWindow(OnScreen(ground)));
        Click(OnScreen(ground), WindowPointer::Button::Left);
        for (int frame = 0; frame < 30; ++frame)
            Frame();
    }
    ASSERT_TRUE(InWindow(BodyOnScreen(*monster))) << "the monster never came into view";

    // A right click on it: the spell of the right button throws its projectile, once.
    const HotSlotOption* rightButton = hero->GetPlayerHotSlotCtrl().GetSecondarySlot();
    ASSERT_NE(rightButton, nullptr) << "a new hero's right button holds its spell";
    const uint32_t spellId = rightButton->GetSkillId();
    const Skill* spell = ObjectManager::Get()->GetObject<Skill>(spellId);
    ASSERT_NE(spell, nullptr);
    EXPECT_STREQ(spell->GetObjectName(), "Records/Skills/Demo/StormBolt.dbr");
    const float manaBefore = hero->GetCurrentMana();

    Click(BodyOnScreen(*monster), WindowPointer::Button::Right);
    std::set<uint32_t> thrown;
    for (int wait = 0; wait < 30; ++wait) {
        for (const ProjectileBase* projectile : ProjectilesOf(spellId))
            thrown.insert(projectile->GetObjectId());
        Frame();
    }
    EXPECT_EQ(thrown.size(), 1u) << "one projectile of the spell was seen";
    EXPECT_LT(hero->GetCurrentMana(), manaBefore) << "the spell was paid for";

    // Held on the monster, following it as it moves, until it falls or the frames run out. A
    // press that did not take the monster (it landed on the ground or the hero's own body) is
    // given again, as a player would, after a second.
    MoveTo(ClearOfTheHero(*monster));
    pointer->Press(WindowPointer::Button::Left);
    int frame = 0;
    int untaken = 0;
    for (; frame < 300 && monster->IsAlive(); ++frame) {
        Frame();
        untaken = heroController->GetRepeatTarget() == monsterId ? 0 : untaken + 1;
        if (untaken >= 10) {
            pointer->Release(WindowPointer::Button::Left);
            Frame();
            MoveTo(ClearOfTheHero(*monster));
            pointer->Press(WindowPointer::Button::Left);
            untaken = 0;
            continue;
        }
        MoveTo(ClearOfTheHero(*monster));
    }
    pointer->Release(WindowPointer::Button::Left);
    for (int rest = 0; rest < 40; ++rest)
        Frame();

    EXPECT_TRUE(heroStates.Has("UseSkill")) << heroStates.Text();
    EXPECT_TRUE(monsterStates.Went("Pursue", "Attack")) << monsterStates.Text();
    EXPECT_LT(lowestLife, startLife) << "the monster struck back";
    EXPECT_LT(frame, 300) << "the monster still stands with " << monster->GetCurrentLife() << " life, "
                          << (monster->GetCoords().GetOrigin().GetRegionPosition() -
                              hero->GetCoords().GetOrigin().GetRegionPosition())
                                 .Length()
                          << " units from the hero; the hero went " << heroStates.Text() << "; the monster went "
                          << monsterStates.Text();
    EXPECT_LE(monster->GetCurrentLife(), 0.0f);
    ASSERT_EQ(events.killed, std::vector<uint32_t>{monsterId});
    EXPECT_EQ(events.statesAtEvent[0], "Dying") << "its controller as its death is told";
    EXPECT_EQ(monsterStates.states.back(), "Dead") << monsterStates.Text();
    EXPECT_EQ(ItemsLying("Records/Items/HealthPotion.dbr").size(), 1u) << "its potion on the ground";
    EXPECT_EQ(ItemsLying("Records/Items/Sword.dbr").size(), 2u) << "its sword beside the one on the slab";
    EXPECT_TRUE(hero->IsAlive());
}

TEST_F(PlayThroughInProcessTest, TheHeroKillsTheMonsterThatFightsBack)
{
    ASSERT_NO_FATAL_FAILURE(FightTheMonster());
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetDeviceName(), "Null");
}

// The same fight drawn: with an X display the program takes the OpenGL device, and every frame
// of the fight goes through the real renderer.
class PlayThroughInProcessOnOpenGLTest : public PlayThroughInProcessTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayThroughInProcessTest::SetUp());
        xvfb = std::make_unique<XvfbDisplay>();
        if (!xvfb->Start())
            GTEST_SKIP() << "no X display: " << xvfb->GetFailure();
    }
    void TearDown() override
    {
        // The game's window goes before its display.
        if (game != nullptr)
            StopGame();
        xvfb.reset();
        PlayThroughInProcessTest::TearDown();
    }

    std::unique_ptr<XvfbDisplay> xvfb;
};

TEST_F(PlayThroughInProcessOnOpenGLTest, TheHeroKillsTheMonsterThatFightsBack)
{
    ASSERT_NO_FATAL_FAILURE(FightTheMonster());
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetDeviceName(), "OpenGL");
}

} // namespace
} // namespace GAME

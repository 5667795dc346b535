#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Creatures/FixedItemControllers/FixedItemContainerController.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Items/Player.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

// Keeps the users and items of every fixed item use it hears (event 18).
class ContainerUseLog : public EventHandlerInterface
{
public:
    ContainerUseLog() { EventManager::Get()->Register(kFixedItemUseEventId, this); }
    ~ContainerUseLog() override { EventManager::Get()->UnRegister(kFixedItemUseEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        const auto* used = static_cast<const GameEvent_FixedItemUse*>(event);
        heard.push_back({used->userId, used->objectId});
    }
    const char* GetHandlerTypeName() const override { return "ContainerUseLog"; }
    std::vector<std::pair<uint32_t, uint32_t>> heard;
};

constexpr const char* kContainerOpenSound = "Records/Sounds/ChestOpen.dbr";
constexpr const char* kContainerLockedGlow = "Records/Fx/LockedGlow.dbr";

// Real containers on the movement world's floor, the real hero and monsters of each
// classification around them.
class ContainerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        records.Record(kContainerOpenSound, {Text("Class", "RecordingSoundPak")});
        records.Record(kContainerLockedGlow, {Text("Class", "EffectEntity")});
        for (const char* kind : {"Common", "Champion", "Hero", "Boss", "Quest"})
            records.Record(MonsterRecord(kind), {Text("Class", "Monster"), {"characterLife", 50.0f},
                                                 {"unloadedBoundingBoxExtents", 0.5f},
                                                 Text("monsterClassification", kind)});
        RecordingSoundPak::Played().clear();
    }

    static std::string MonsterRecord(const std::string& kind) { return "Records/Creatures/Monster_" + kind + ".dbr"; }

    // A container of the record's fields after its class, at (10, 10), after its first update.
    FixedItemContainer* Place(const std::string& name, std::vector<GameRecordWriter::Field> fields)
    {
        fields.insert(fields.begin(), Text("Class", "FixedItemContainer"));
        records.Record("Records/Items/" + name + ".dbr", fields);
        Mount();
        auto* made = ObjectManager::Get()->CreateObjectFromFile<FixedItemContainer>("Records/Items/" + name + ".dbr", 0, true);
        EXPECT_NE(made, nullptr);
        if (made == nullptr)
            return nullptr;
        EXPECT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
        made->Update(1);
        return made;
    }
};

// "LockedRadius" and "LockedClassification": a living monster of the classification or above
// within the radius keeps the container locked; each check (every 500 ms until it is opened)
// sets the lock both ways, so a record's lock is lifted by the first clear check; a dead one
// or one farther away does not count; 0 never locks; "Quest" and unknown text are out of reach
// of a common monster.
TEST_F(ContainerTest, TheRadiusLockFollowsTheStrongMonstersAround)
{
    const struct
    {
        const char* name;
        float radius;
        const char* classification;
        const char* monster;
        float away;
        bool dead;
        bool locked;
    } cases[] = {
        {"a hero near a Hero lock", 10.0f, "Hero", "Hero", 5.0f, false, true},
        {"a boss near a Hero lock", 10.0f, "Hero", "Boss", 5.0f, false, true},
        {"a quest monster near a Hero lock", 10.0f, "Hero", "Quest", 5.0f, false, true},
        {"a champion near a Hero lock", 10.0f, "Hero", "Champion", 5.0f, false, false},
        {"a hero beyond the radius", 10.0f, "Hero", "Hero", 12.0f, false, false},
        {"a dead hero", 10.0f, "Hero", "Hero", 5.0f, true, false},
        {"radius 0", 0.0f, "Common", "Boss", 1.0f, false, false},
        {"a common monster near a Quest lock", 10.0f, "Quest", "Common", 3.0f, false, false},
        {"a boss near an unknown lock", 10.0f, "Overlord", "Boss", 3.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeGameEngine();
        Character* monster = Spawn(MonsterRecord(c.monster), Vec3(10.0f + c.away, 0, 10));
        ASSERT_NE(monster, nullptr);
        if (c.dead)
            monster->SetLifeState(Character_LifeStateDead);
        // Locked by its record: only a radius check can lift that.
        FixedItemContainer* chest = Place(std::string("Chest") + std::to_string(&c - cases),
                                          {{"locked", true}, {"LockedRadius", c.radius},
                                           Text("LockedClassification", c.classification)});
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->IsRadiusLockEnabled(), c.radius > 0.0f);
        if (std::string(c.classification) == "Overlord") {
            EXPECT_EQ(chest->GetLockClassification(), FixedItemContainer::kUnknownClassification);
        }
        EXPECT_EQ(chest->IsLocked(), c.radius > 0.0f ? c.locked : true) << "after the first check";
        if (c.radius <= 0.0f || !c.locked)
            continue;
        // Once the monster goes, the next check unlocks the container.
        world.RemoveEntity(monster);
        chest->Update(400);
        EXPECT_TRUE(chest->IsLocked()) << "400 ms: not checked yet";
        chest->Update(100);
        EXPECT_FALSE(chest->IsLocked()) << "500 ms: checked";
    }
}

// The hero opens a closed container: the open sound, the use event with the opener, the
// controller's loot at "lootGen"; it opens once and no more radius checks lock it. A locked one
// only plays the hero's locked chest voice.
TEST_F(ContainerTest, TheHeroOpensItOnceAndALockedOneAnswersWithTheVoice)
{
    MakeGameEngine();
    auto* hero = static_cast<Player*>(Spawn(kHero, Vec3(8, 0, 10)));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(DynamicCast<Player>(static_cast<Character*>(hero)), nullptr);
    FixedItemContainer* locked = Place("Locked", {{"locked", true}, Text("openSound", kContainerOpenSound)});
    FixedItemContainer* chest = Place("Chest", {Text("openSound", kContainerOpenSound), {"LockedRadius", 10.0f},
                                                Text("LockedClassification", "Champion")});
    ASSERT_TRUE(locked && chest);
    EXPECT_EQ(chest->GetFixedItemState(), FixedItemState_Closed);
    EXPECT_TRUE(chest->IsOfInterest());
    ASSERT_NE(chest->GetController(), nullptr);

    ContainerUseLog uses;
    const int voices = hero->GetLockedVoxCount();
    locked->RequestToUse(hero->GetObjectId());
    locked->Update(16);
    EXPECT_EQ(locked->GetFixedItemState(), FixedItemState_Closed);
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
    EXPECT_TRUE(uses.heard.empty());
    EXPECT_EQ(hero->GetLockedVoxCount(), voices + (hero->IsControllingCharacter() ? 1 : 0));

    chest->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(chest->GetFixedItemState(), FixedItemState_Open);
    EXPECT_FALSE(chest->IsOfInterest());
    EXPECT_FALSE(chest->IsNotYetOpened());
    EXPECT_EQ(chest->GetOpener(), hero->GetObjectId());
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kContainerOpenSound});
    EXPECT_EQ(uses.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{hero->GetObjectId(), chest->GetObjectId()}}));
    // A champion arriving after the opening locks nothing any more.
    ASSERT_NE(Spawn(MonsterRecord("Boss"), Vec3(12, 0, 10)), nullptr);
    chest->Update(600);
    EXPECT_FALSE(chest->IsLocked());
    chest->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u) << "opened once";
}

// The hero's use action (what its controller hands over on a click) asks the container to
// open; a dead hero's asks nothing.
TEST_F(ContainerTest, TheHerosUseActionOpensItUnlessTheHeroIsDead)
{
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "alive" : "dead");
        TearDown();
        SetUp();
        MakeGameEngine();
        Character* hero = Spawn(kHero, Vec3(8, 0, 10));
        ASSERT_NE(hero, nullptr);
        FixedItemContainer* chest = Place("Chest", {Text("openSound", kContainerOpenSound)});
        ASSERT_NE(chest, nullptr);
        if (!alive)
            hero->SetLifeState(Character_LifeStateDead);
        ContainerUseLog uses;
        int budget = 100;
        hero->GetActionHandler()->Execute(new UseAction(hero->GetObjectId(), chest->GetObjectId()), budget);
        EXPECT_EQ(chest->GetFixedItemState(), alive ? FixedItemState_Open : FixedItemState_Closed);
        EXPECT_EQ(uses.heard.size(), alive ? 1u : 0u);
    }
}

// While locked the container carries its locked effect; unlocked, the effect is left in the
// world where it stood and stops emitting. Once open, the effects still on it stop emitting 8 s
// later.
TEST_F(ContainerTest, ItsEffectsShowTheLockAndStopEightSecondsAfterOpening)
{
    MakeGameEngine();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    FixedItemContainer* chest = Place("Glowing", {{"locked", true}, Text("LockedEffect", kContainerLockedGlow)});
    ASSERT_NE(chest, nullptr);
    const uint32_t glowId = chest->GetLockedEffectId();
    ASSERT_NE(glowId, 0u);
    auto* glow = ObjectManager::Get()->GetObject<EffectEntity>(glowId);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetParent(), chest);
    EXPECT_TRUE(glow->IsEmitting());

    chest->SetLock(false);
    chest->Update(16);
    EXPECT_EQ(chest->GetLockedEffectId(), 0u);
    // Left to fade where it stood, or gone where the world would not take it back.
    glow = ObjectManager::Get()->GetObject<EffectEntity>(glowId);
    if (glow != nullptr) {
        EXPECT_EQ(glow->GetParent(), nullptr);
        EXPECT_FALSE(glow->IsEmitting());
    }

    // An effect of its own on the open chest.
    auto* sparkle = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(kContainerLockedGlow);
    ASSERT_NE(sparkle, nullptr);
    sparkle->StartEmitting();
    chest->Attach(sparkle, Coords(), Name(), false, false);
    chest->RequestToUse(hero->GetObjectId());
    ASSERT_EQ(chest->GetFixedItemState(), FixedItemState_Open);
    for (int elapsed = 0; elapsed < 7900; elapsed += 100)
        chest->Update(100);
    EXPECT_TRUE(sparkle->IsEmitting()) << "7.9 s";
    chest->Update(100);
    EXPECT_FALSE(sparkle->IsEmitting()) << "8 s";
}

} // namespace
} // namespace GAME

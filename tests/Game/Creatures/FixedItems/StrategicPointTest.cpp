#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/StrategicMovementRespawnShrine.h"
#include "Game/Creatures/StrategicMovementTeleportShrine.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

constexpr const char* kPointRespawn = "Records/Shrines/Respawn.dbr";
constexpr const char* kPointHealing = "Records/Shrines/Healing.dbr";
constexpr const char* kPointTeleport = "Records/Shrines/Teleport.dbr";
constexpr const char* kPointChime = "Records/Sounds/Chime.dbr";

// Strategic points on the movement world's floor, listed in the world's instance data, and
// the real hero as the local, controlled player, far from them at first.
class StrategicPointTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        records.Record(kPointChime, {Text("Class", "RecordingSoundPak")});
        records.Record(kPointRespawn, {Text("Class", "StrategicMovementRespawnShrine"), {"bindDistance", 3.0f},
                                       Text("dormantToActiveSound", kPointChime)});
        records.Record(kPointHealing, {Text("Class", "StrategicMovementRespawnShrine"), {"bindDistance", 4.0f},
                                       {"healthPercent", 10.0f}});
        records.Record(kPointTeleport, {Text("Class", "StrategicMovementTeleportShrine"), {"bindDistance", 3.0f}});
        MakeGameEngine();
        rules->Initialize(); // the instance group types
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(1, 0, 1), 0.0f));
        ASSERT_NE(hero, nullptr);
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        hero->SetIsControllingCharacter(true);
        RecordingSoundPak::Played().clear();
    }

    // A point of the record at the place, listed in a group of its type unless asked not to,
    // after its first update.
    template <typename T>
    T* Place(const char* record, const Vec3& at, const char* groupType)
    {
        auto* point = ObjectManager::Get()->CreateObjectFromFile<T>(record, 0, true);
        EXPECT_NE(point, nullptr);
        if (point == nullptr)
            return nullptr;
        // As a level gives it, the group's entry (the region and place of the point's unique
        // id) exists before the point is placed: a stand-in of the same id records it.
        if (groupType != nullptr) {
            auto* standIn = ObjectManager::Get()->CreateObjectFromClassName("Tile");
            auto* placed = DynamicCast<Entity>(standIn);
            EXPECT_NE(placed, nullptr);
            if (placed == nullptr)
                return nullptr;
            EXPECT_TRUE(world.AddEntity(placed, WorldCoords(region, Coords::FromOrigin(at)), true));
            InstanceGroup* group = InstanceGroupManager::Get()->CreateNewGroup();
            group->SetType("Any Entity");
            group->AddEntity(placed);
            EXPECT_EQ(group->GetNumID(), 1);
            const UniqueId id = placed->GetUniqueID();
            world.RemoveEntity(placed);
            ObjectManager::Get()->DestroyObjectEx(placed, __FILE__, __LINE__);
            point->SetUniqueID(id);
        }
        EXPECT_TRUE(world.AddEntity(point, WorldCoords(region, Coords::FromOrigin(at)), true));
        point->Update(1);
        return point;
    }
    void Walk(const Vec3& to)
    {
        world.SetCoords(hero, WorldCoords(region, Coords::FromOrigin(to)));
    }
    static void Step(StrategicMovementBase& point, int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            point.Update(50);
    }

    Player* hero = nullptr;
};

// Respawn shrines: unlisted, one is unqualified and never discovered; walking near one makes it
// current (with its activation sound), and the other goes dormant within a quarter second; a
// known shrine comes back only by a click, not by walking near it.
TEST_F(StrategicPointTest, TheRespawnShrineNearestWalkedOrClickedIsTheCurrentOne)
{
    auto* first = Place<StrategicMovementRespawnShrine>(kPointRespawn, Vec3(5, 0, 5), "RespawnShrine");
    auto* second = Place<StrategicMovementRespawnShrine>(kPointRespawn, Vec3(15, 0, 5), "RespawnShrine");
    auto* stray = Place<StrategicMovementRespawnShrine>(kPointRespawn, Vec3(5, 0, 15), nullptr);
    ASSERT_TRUE(first && second && stray);
    EXPECT_EQ(first->GetState(), StrategicMovementState_Dormant);
    EXPECT_EQ(stray->GetState(), StrategicMovementState_Unqualified);
    EXPECT_FALSE(stray->IsOfInterest());

    Walk(Vec3(5, 0, 6));
    Step(*first);
    EXPECT_EQ(first->GetState(), StrategicMovementState_Active);
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(first->GetUniqueID()));
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kPointChime});

    Walk(Vec3(15, 0, 6));
    Step(*second);
    EXPECT_EQ(second->GetState(), StrategicMovementState_Active);
    Step(*first, 5);
    EXPECT_EQ(first->GetState(), StrategicMovementState_Dormant) << "re-evaluated within 250 ms";

    Walk(Vec3(5, 0, 6));
    Step(*first, 10);
    EXPECT_EQ(first->GetState(), StrategicMovementState_Dormant) << "known: walking near is not enough";
    first->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(first->GetState(), StrategicMovementState_Active);
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(first->GetUniqueID()));
    Step(*second, 6);
    EXPECT_EQ(second->GetState(), StrategicMovementState_Dormant);

    Walk(Vec3(5, 0, 15));
    Step(*stray, 5);
    EXPECT_EQ(stray->GetState(), StrategicMovementState_Unqualified) << "never discovered";
}

// A healing shrine heals every character within its bind distance once a second (a tenth of
// its life at once here), monsters included; one without amounts heals nobody.
TEST_F(StrategicPointTest, AHealingShrineHealsEveryoneNearOnceASecond)
{
    Character* goblin = Spawn(kGoblin, Vec3(10, 0, 11), 0.0f);
    Character* far = Spawn(kGoblin, Vec3(10, 0, 18), 0.0f);
    ASSERT_TRUE(goblin && far);
    Walk(Vec3(11, 0, 10));
    auto* healing = Place<StrategicMovementRespawnShrine>(kPointHealing, Vec3(10, 0, 10), "RespawnShrine");
    ASSERT_NE(healing, nullptr);
    for (Character* character : {static_cast<Character*>(hero), goblin, far})
        character->GetCharacterBio().SubtractLife(20.0f);
    const float heroLife = hero->GetCharacterBio().GetCurrentLife();
    const float goblinLife = goblin->GetCharacterBio().GetCurrentLife();
    const float farLife = far->GetCharacterBio().GetCurrentLife();
    Step(*healing, 19); // 950 ms
    EXPECT_FLOAT_EQ(hero->GetCharacterBio().GetCurrentLife(), heroLife);
    Step(*healing);
    EXPECT_FLOAT_EQ(hero->GetCharacterBio().GetCurrentLife(), heroLife + 5.0f);
    EXPECT_FLOAT_EQ(goblin->GetCharacterBio().GetCurrentLife(), goblinLife + 5.0f);
    EXPECT_FLOAT_EQ(far->GetCharacterBio().GetCurrentLife(), farLife);

    auto* plain = Place<StrategicMovementRespawnShrine>(kPointRespawn, Vec3(10, 0, 10), "RespawnShrine");
    ASSERT_NE(plain, nullptr);
    world.RemoveEntity(healing);
    const float before = goblin->GetCharacterBio().GetCurrentLife();
    Step(*plain, 40);
    EXPECT_FLOAT_EQ(goblin->GetCharacterBio().GetCurrentLife(), before);
}

// A teleport shrine is discovered once (tutorial page 9 then), stays active, opens the teleport
// window for the local player only; restored active it shows its pose silently, its animation
// sounds waiting for the animation's End.
TEST_F(StrategicPointTest, ATeleportShrineIsDiscoveredOnceAndOpensTheWindow)
{
    auto* shrine = Place<StrategicMovementTeleportShrine>(kPointTeleport, Vec3(10, 0, 10), "TeleportShrine");
    ASSERT_NE(shrine, nullptr);
    EXPECT_EQ(shrine->GetState(), StrategicMovementState_Dormant);
    EXPECT_FALSE(rules->IsTutorialPageUnlocked(StrategicMovementTeleportShrine::kTutorialPage));
    Walk(Vec3(10, 0, 11));
    Step(*shrine);
    EXPECT_EQ(shrine->GetState(), StrategicMovementState_Active);
    EXPECT_TRUE(hero->IsTeleportUIDKnown(shrine->GetUniqueID()));
    EXPECT_TRUE(rules->IsTutorialPageUnlocked(StrategicMovementTeleportShrine::kTutorialPage));
    Walk(Vec3(1, 0, 1));
    Step(*shrine, 10);
    EXPECT_EQ(shrine->GetState(), StrategicMovementState_Active) << "known: stays active";
    EXPECT_EQ(shrine->GetLightFadeInMs(), 1) << "no fade-in time: 1 ms";

    struct WindowLog : EventHandlerInterface
    {
        WindowLog() { EventManager::Get()->Register(kOpenTeleportWindowEventId, this); }
        ~WindowLog() override { EventManager::Get()->UnRegister(kOpenTeleportWindowEventId, this); }
        void HandleEvent(const GameEvent* event) override
        {
            opened.push_back(static_cast<const GameEvent_OpenTeleportWindow*>(event)->objectId);
        }
        const char* GetHandlerTypeName() const override { return "WindowLog"; }
        std::vector<uint32_t> opened;
    } windows;
    shrine->RequestToUse(hero->GetObjectId() + 1);
    shrine->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(windows.opened, std::vector<uint32_t>{shrine->GetObjectId()});

    BinaryWriter writer(256u);
    shrine->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    auto* restored = ObjectManager::Get()->CreateObjectFromFile<StrategicMovementTeleportShrine>(kPointTeleport, 0, true);
    ASSERT_NE(restored, nullptr);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    restored->RestoreState(reader);
    EXPECT_EQ(restored->GetState(), StrategicMovementState_Active);
    EXPECT_TRUE(restored->AreSoundsSuppressed());
    restored->AnimationCallback(0, Name::Create("End"));
    EXPECT_FALSE(restored->AreSoundsSuppressed());
    ObjectManager::Get()->DestroyObjectEx(restored, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME

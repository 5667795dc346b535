#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "Game/Items/EquipmentCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "HeroGearFixture.h"

namespace GAME {
namespace {

// The hero under its player controller in the fight world, with two swords
// of fixed damage and a shield anyone may hold.
class HeroInWorldTest : public HeroGearTest
{
protected:
    static constexpr const char* kLightSword = "Records/Gear/LightSword.dbr";
    static constexpr const char* kHeavySword = "Records/Gear/HeavySword.dbr";
    static constexpr const char* kGuard = "Records/Gear/Guard.dbr";
    static constexpr const char* kGreatSword = "Records/Gear/GreatSword.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        for (const auto& [path, damage] : {std::pair{kLightSword, 12.0f}, {kHeavySword, 30.0f}})
            items.Sword({{"offensivePhysicalMin", damage},
                         {"offensivePhysicalMax", damage},
                         {"levelRequirement", int32_t{0}},
                         {"characterStrength", std::vector<float>{}}},
                        path);
        items.Shield({{"levelRequirement", int32_t{0}}}, kGuard);
        items.Sword({{"levelRequirement", int32_t{0}}, {"strengthRequirement", int32_t{50}}}, kGreatSword);
        Mount();
    }
    EquipmentCtrl& Gear() { return controller->GetEquipmentCtrl(); }
    // Built as loot is, so its damage is rolled from its record.
    uint32_t Forge(const char* record)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }
};

// The character window's figures: one hand's damage, or the mean of both
// hands when two weapons are held; a shield counts as no weapon.
TEST_F(HeroInWorldTest, UIDamageIsTheWeaponsOrTheMeanOfBothHands)
{
    struct Case
    {
        const char* name;
        const char* right;
        const char* left;
        uint32_t damage;
    };
    const Case cases[] = {
            {"a sword alone", kLightSword, nullptr, 12},
            {"a sword and a shield", kLightSword, kGuard, 12},
            {"two swords", kLightSword, kHeavySword, 21},
            {"a sword in the left hand alone", nullptr, kHeavySword, 30},
    };
    Gear().SetAllowDualWeapons(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t none = 0;
        Gear().PlaceItem_HandRight(none, false, true);
        if (none != 0)
            ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(none), __FILE__, __LINE__);
        none = 0;
        Gear().PlaceItem_HandLeft(none, false, true);
        if (none != 0)
            ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(none), __FILE__, __LINE__);
        for (const auto& [record, right] : {std::pair{c.right, true}, {c.left, false}}) {
            if (record == nullptr)
                continue;
            uint32_t id = Forge(record);
            if (right)
                Gear().PlaceItem_HandRight(id, false, true);
            else
                Gear().PlaceItem_HandLeft(id, false, true);
            ASSERT_EQ(id, 0u);
        }
        uint32_t damage = 99;
        uint32_t bonus = 99;
        hero->CalculateUIDamageValues(damage, bonus);
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(bonus, 0u) << "no skill adds to it";
    }
}

// Under its player controller the hero switches its weapon sets and the
// tutorial tells of them; driven from elsewhere it only keeps the flag.
TEST_F(HeroInWorldTest, TheAlternateConfigSwitchesTheSetsOnlyUnderThePlayerController)
{
    ASSERT_NE(gGameEngine, nullptr);
    hero->SetAlternateConfig(true);
    EXPECT_TRUE(hero->GetAlternateConfig());
    EXPECT_TRUE(Gear().GetAlternateEquipment());
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(17));
    hero->SetAlternateConfig(false);
    EXPECT_FALSE(Gear().GetAlternateEquipment());

    hero->SetIsControllingCharacter(false);
    ASSERT_EQ(ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()), nullptr);
    hero->SetAlternateConfig(true);
    EXPECT_TRUE(hero->GetAlternateConfig());
    controller = nullptr;
}

// Something the hero calls up stands on a free spot beside it that it can
// walk to, never on the hero itself.
TEST_F(HeroInWorldTest, ANearSpawnSpotIsAFreeReachableSpotBesideTheHero)
{
    const WorldCoords own = hero->GetCoords();
    const WorldCoords near = hero->GetNearSpawnCoords();
    ASSERT_EQ(near.GetRegion(), own.GetRegion());
    const Vec3 offset = near.GetOrigin().GetRegionPosition() - own.GetOrigin().GetRegionPosition();
    const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    EXPECT_GT(distance, 0.5f);
    EXPECT_LT(distance, 8.0f);
    EXPECT_TRUE(hero->CanMoveTo(near.GetOrigin(), 0.5f));
}

// Gear the hero keeps in a slot without wearing it (too weak for it, or in
// the set not in use) is the hero's: it goes when the hero goes.
TEST_F(HeroInWorldTest, GearKeptButNotWornGoesWithTheHero)
{
    uint32_t kept = Forge(kGreatSword);
    const uint32_t keptId = kept;
    Gear().PlaceItem_HandRight(kept, false, true);
    ASSERT_EQ(kept, 0u);
    uint32_t spare = Forge(kLightSword);
    const uint32_t spareId = spare;
    Gear().PlaceItem_HandRight(spare, true, true);
    ASSERT_EQ(spare, 0u);
    ASSERT_TRUE(Worn(keptId));
    hero->IncrementBaseAttribute(CharAttributeType_Strength, -30.0f);
    StepFrames(40, 16);
    ASSERT_FALSE(Worn(keptId)) << "too weak to wear it";
    ASSERT_EQ(Gear().GetItem_HandRight(), keptId) << "yet it stays in its slot";
    ASSERT_FALSE(Worn(spareId));

    world.RemoveEntity(hero);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    hero = nullptr;
    controller = nullptr;
    EXPECT_EQ(ObjectManager::Get()->GetObject(keptId), nullptr);
    EXPECT_EQ(ObjectManager::Get()->GetObject(spareId), nullptr);
}

} // namespace
} // namespace GAME

// The demo's two strong monsters in the running program: Cerberus, the meadows' boss, shows
// the mark of its rank over its heads; it and the satyr chief have gear rolled from their loot
// tables, and when slain drop that gear, a potion and piles of gold.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DemoSatyrFixture.h"
#include "Engine/World/Region.h"
#include "Game/Control/Bosses/Cerberus.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {
namespace {

constexpr const char* kCerberus = "Records/Demo/Creatures/Cerberus.dbr";
constexpr const char* kChief = "Records/Demo/Creatures/SatyrChief.dbr";

class DemoBossTest : public DemoSatyrFixture
{
protected:
    // Entered, with the meadows loaded behind the vale and a few frames run.
    void StartWithBothRegions()
    {
        ASSERT_NO_FATAL_FAILURE(StartOnTestClock());
        Frames(5);
        gEngine->GetWorld()->GetRegion(1)->WaitForLoadingToFinish();
        Frames(5);
    }
    // The game's own journey to a point near the monster when it stands in another region: the
    // world updates only the regions around the hero.
    void TravelNear(const Monster& monster)
    {
        Region* region = monster.GetCoords().GetRegion();
        if (game->GetPlayer()->GetCoords().GetRegion() == region)
            return;
        const IntVec3& offset = region->GetOffsetFromWorld();
        const Vec3 at = monster.GetCoords().GetOrigin().GetRegionPosition();
        gGameEngine->InitiatePlayerTeleport(offset.x + static_cast<int>(at.x) - 10, offset.y,
                                            offset.z + static_cast<int>(at.z) + 8);
        const auto arrived = [&] {
            return game->GetPlayer()->GetCoords().GetRegion() == region && !gGameEngine->IsGameWaiting();
        };
        for (int frame = 0; frame < 400 && !arrived(); ++frame)
            Frames(1);
        ASSERT_TRUE(arrived()) << "the hero did not reach " << region->GetName();
        Frames(5);
    }
    static Monster* MonsterOf(const std::string& record)
    {
        for (Entity* entity : EntitiesOf(record))
            if (auto* monster = DynamicCast<Monster>(entity); monster != nullptr)
                return monster;
        return nullptr;
    }
    // A record's name with forward slashes, as the records are written here.
    static std::string RecordName(std::string name)
    {
        for (char& c : name)
            c = c == '\\' ? '/' : c;
        return name;
    }
    // The records of the items lying in the world within `reach` of the entity.
    static std::multiset<std::string> ItemsAround(const Entity& around, float reach)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::multiset<std::string> found;
        const WorldVec3 at = around.GetCoords().GetOrigin();
        for (Entity* entity : entities) {
            const auto* item = DynamicCast<Item>(entity);
            if (item == nullptr || !item->IsInWorld() || item->GetCoords().GetRegion() != at.GetRegion())
                continue;
            if ((item->GetCoords().GetOrigin().GetRegionPosition() - at.GetRegionPosition()).Length() <= reach)
                found.insert(RecordName(item->GetObjectName()));
        }
        return found;
    }
};

// Only the boss has a mark: the icon set names one for "Boss" alone. It hangs from the mesh's
// "Prey_Effect" point, above the heads, and goes with the boss.
TEST_F(DemoBossTest, TheBossWearsItsClassificationIconOverItsHeads)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBothRegions());
    auto* cerberus = DynamicCast<Cerberus>(MonsterOf(kCerberus));
    ASSERT_NE(cerberus, nullptr) << "Cerberus stands in the meadows";
    ASSERT_NO_FATAL_FAILURE(TravelNear(*cerberus));
    EXPECT_EQ(cerberus->GetCoords().GetRegion(), gEngine->GetWorld()->GetRegion(1));
    EXPECT_EQ(cerberus->GetClassification(), MonsterClassificationBoss);
    EXPECT_EQ(cerberus->GetClassificationIcon(), "Records/Demo/Icons/BossIcon.dbr");
    const Entity* icon = ObjectManager::Get()->GetObject<Entity>(cerberus->GetClassificationIconEntity());
    ASSERT_NE(icon, nullptr) << "the icon's effect was made";
    EXPECT_EQ(icon->GetParent(), cerberus);
    const Vec3 feet = cerberus->GetCoords().GetOrigin().GetRegionPosition();
    const Vec3 mark = icon->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_GT(mark.y - feet.y, 2.2f) << "above its heads, not at its feet";

    Monster* chief = MonsterOf(kChief);
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(chief->GetClassification(), MonsterClassificationChampion);
    EXPECT_TRUE(chief->GetClassificationIcon().empty());
    EXPECT_EQ(chief->GetClassificationIconEntity(), 0u);
}

// Each has the gear its tables rolled, and its death leaves that gear, its potion and its gold
// on the ground around it.
TEST_F(DemoBossTest, TheBossAndTheChiefWearTheirGearAndDropItWithGoldWhenSlain)
{
    // The chief carries its gear rather than wearing it: what a monster wears falls where each
    // machine sees it stand, what it carries the server lays down for all.
    const struct
    {
        const char* record;
        std::multiset<std::string> worn;
        std::multiset<std::string> gear;
        // Cerberus's gold is split three ways, but a first pile that leaves too little for two
        // more of the least size takes all but one: two piles, or three.
        size_t fewestPiles;
        size_t mostPiles;
    } rows[] = {
        {kChief, {}, {"Records/Items/BodyArmor.dbr", "Records/Items/Shield.dbr"}, 1, 1},
        {kCerberus, {"Records/Items/BodyArmor.dbr"}, {"Records/Items/BodyArmor.dbr"}, 2, 3},
    };
    ASSERT_NO_FATAL_FAILURE(StartWithBothRegions());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        Monster* monster = MonsterOf(row.record);
        ASSERT_NE(monster, nullptr);
        ASSERT_NO_FATAL_FAILURE(TravelNear(*monster));
        std::multiset<std::string> worn;
        for (const auto& attached : monster->GetAttachedItems())
            if (const Item* item = ObjectManager::Get()->GetObject<Item>(attached.itemId); item != nullptr)
                worn.insert(RecordName(item->GetObjectName()));
        EXPECT_EQ(worn, row.worn);
        EXPECT_TRUE(ItemsAround(*monster, 6.0f).empty()) << "nothing lies there before";

        monster->SubtractLife(monster->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
        Frames(40);
        EXPECT_FALSE(monster->IsAlive());
        EXPECT_TRUE(monster->GetAttachedItems().empty()) << "its gear left it";
        // (Farther than before: a big body's piles are tossed wide.)
        std::multiset<std::string> dropped = ItemsAround(*monster, 10.0f);
        for (const std::string& gear : row.gear) {
            const auto at = dropped.find(gear);
            ASSERT_NE(at, dropped.end()) << gear << " is not on the ground";
            dropped.erase(at);
        }
        EXPECT_EQ(dropped.count("Records/Items/HealthPotion.dbr"), 1u);
        const size_t piles = dropped.count("Records/Items/Loot/GoldPile.dbr");
        EXPECT_GE(piles, row.fewestPiles);
        EXPECT_LE(piles, row.mostPiles);
        EXPECT_EQ(dropped.size(), 1u + piles) << "nothing else";
    }
}

} // namespace
} // namespace GAME

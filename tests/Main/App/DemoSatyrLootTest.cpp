// The demo's satyr in the running program: it wears the gear its record
// rolls, and when it is slain its sword falls to the ground and its potion
// drops beside it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DemoSatyrFixture.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayStats.h"

namespace GAME {
namespace {

class DemoSatyrLootTest : public DemoSatyrFixture
{
protected:
    // The items of that record lying in the world.
    static std::vector<Item*> LyingAround(const std::string& record)
    {
        std::vector<Item*> items;
        for (Entity* entity : EntitiesOf(record))
            if (Item* item = DynamicCast<Item>(entity); item != nullptr)
                items.push_back(item);
        return items;
    }
};

TEST_F(DemoSatyrLootTest, TheSatyrWearsItsSwordAndDropsItWithItsPotionWhenSlain)
{
    StartOnTestClock();
    Frames(6);
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    ASSERT_EQ(satyr->GetAttachedItems().size(), 1u) << "its rolled sword";
    const uint32_t swordId = satyr->GetAttachedItems()[0].itemId;
    ASSERT_TRUE(LyingAround("Records/Items/Sword.dbr").size() <= 1u);
    const std::size_t swordsBefore = LyingAround("Records/Items/Sword.dbr").size();

    satyr->SubtractLife(satyr->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
    Frames(40);
    EXPECT_FALSE(satyr->IsAlive());
    EXPECT_TRUE(satyr->GetAttachedItems().empty());
    const std::vector<Item*> swords = LyingAround("Records/Items/Sword.dbr");
    ASSERT_EQ(swords.size(), swordsBefore + 1);
    bool worn = false;
    for (const Item* sword : swords)
        worn = worn || sword->GetObjectId() == swordId;
    EXPECT_TRUE(worn) << "the very sword it wore lies on the ground";
    EXPECT_EQ(LyingAround("Records/Items/HealthPotion.dbr").size(), 1u);
}

} // namespace
} // namespace GAME

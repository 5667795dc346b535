// The demo's satyr in the running program: it wears the gear its record
// rolls, and when it is slain its sword falls to the ground and its potion
// drops beside it.
#include <gtest/gtest.h>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayStats.h"
#include "ProgramFixture.h"

namespace GAME {
namespace {

class DemoSatyrLootTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        Registry::WriteString(kBaseGameKey, kInstallLocationValue, kDemo);
        std::filesystem::current_path(kDemo);
    }

    // The items of that record lying in the world (record names compared
    // without case).
    static std::vector<Item*> LyingAround(const std::string& record)
    {
        const auto lower = [](std::string text) {
            for (char& c : text)
                c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Item*> items;
        for (Entity* entity : entities)
            if (Item* item = DynamicCast<Item>(entity); item != nullptr && lower(item->GetObjectName()) == lower(record))
                items.push_back(item);
        return items;
    }

    const std::string kDemo = std::string(BUILD_ROOT) + "/demo";
};

TEST_F(DemoSatyrLootTest, TheSatyrWearsItsSwordAndDropsItWithItsPotionWhenSlain)
{
    FakeClock clock;
    StartGame({}, [&clock](TestGame& program) { program.clock = &clock; });
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    };
    frames(6);
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    Monster* satyr = nullptr;
    for (Entity* entity : entities)
        if (auto* monster = DynamicCast<Monster>(entity); monster != nullptr)
            satyr = monster;
    ASSERT_NE(satyr, nullptr);
    ASSERT_EQ(satyr->GetAttachedItems().size(), 1u) << "its rolled sword";
    const uint32_t swordId = satyr->GetAttachedItems()[0].itemId;
    ASSERT_TRUE(LyingAround("Records/Items/Sword.dbr").size() <= 1u);
    const std::size_t swordsBefore = LyingAround("Records/Items/Sword.dbr").size();

    satyr->SubtractLife(satyr->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
    frames(40);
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

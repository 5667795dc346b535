// The demo's satyr in the running program leaves a heap of bones where it
// falls, once.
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
#include "Game/Items/PlayStats.h"
#include "ProgramFixture.h"

namespace GAME {
namespace {

class DemoSatyrRemainsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        Registry::WriteString(kBaseGameKey, kInstallLocationValue, kDemo);
        std::filesystem::current_path(kDemo);
    }

    static std::vector<Entity*> Bones()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Entity*> bones;
        for (Entity* entity : entities) {
            std::string name = entity->GetObjectName();
            for (char& c : name)
                c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
            if (name == "records/demo/satyrbones.dbr")
                bones.push_back(entity);
        }
        return bones;
    }

    const std::string kDemo = std::string(BUILD_ROOT) + "/demo";
};

TEST_F(DemoSatyrRemainsTest, TheSlainSatyrLeavesOneHeapOfBonesWhereItFell)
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
    EXPECT_TRUE(Bones().empty()) << "nothing before it dies";

    satyr->SubtractLife(satyr->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
    frames(40);
    ASSERT_FALSE(satyr->IsAlive());
    const std::vector<Entity*> bones = Bones();
    ASSERT_EQ(bones.size(), 1u);
    const Vec3 off = bones[0]->GetCoords().GetOrigin() - satyr->GetCoords().GetOrigin();
    EXPECT_LT(off.x * off.x + off.z * off.z, 1.0f) << "where it fell";
}

} // namespace
} // namespace GAME

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Plane.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {

// A block the server would send to the clients that see it.
class SpawnedBlock : public WorldBlock
{
    GAME_DECLARE_CLASS(SpawnedBlock)

public:
    bool ShouldServerSpawn() const override { return true; }
    float GetExtents() const override { return 2.5f; }
};

GAME_REGISTER_CLASS(SpawnedBlock, WorldBlock)

namespace {

// The six faces of a box, facing in.
Frustum BoxFrustum(const Vec3& low, const Vec3& high)
{
    Frustum frustum;
    frustum.AddPlane(Plane(Vec3(1, 0, 0), -low.x));
    frustum.AddPlane(Plane(Vec3(-1, 0, 0), high.x));
    frustum.AddPlane(Plane(Vec3(0, 1, 0), -low.y));
    frustum.AddPlane(Plane(Vec3(0, -1, 0), high.y));
    frustum.AddPlane(Plane(Vec3(0, 0, 1), -low.z));
    frustum.AddPlane(Plane(Vec3(0, 0, -1), high.z));
    return frustum;
}

class EntityListDebugRenderTest : public InitializedEngineFixture
{
protected:
    void TearDown() override
    {
        DebugRenderManager::Get()->ClearQueue();
        InitializedEngineFixture::TearDown();
    }

    // A block placed in the world; spawned or not.
    Entity* Place(Region* region, const Vec3& at, bool spawned)
    {
        auto* block = DynamicCast<WorldBlock>(
            ObjectManager::Get()->CreateObjectFromClassName(spawned ? "SpawnedBlock" : "WorldBlock"));
        if (block == nullptr || !engine->GetWorld()->AddEntity(block, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        block->UpdateBoundingBox();
        return block;
    }
};

TEST_F(EntityListDebugRenderTest, ServerDrawsEachHostsViewAndItsSpawnedEntitiesInTheHostsColour)
{
    World* world = engine->GetWorld();
    WorldBuilder build(*world);
    Region* region = build.Loaded("home", IntVec3());
    ASSERT_NE(Place(region, Vec3(10.0f, 0.0f, 0.0f), true), nullptr);
    ASSERT_NE(Place(region, Vec3(-10.0f, 0.0f, 0.0f), false), nullptr);
    ASSERT_NE(Place(region, Vec3(20.0f, 0.0f, 5.0f), true), nullptr);

    DebugRenderManager* drawer = DebugRenderManager::Get();
    drawer->ClearQueue();
    engine->SetAsNetworkServer();
    NetworkEntityList* list = engine->GetNetworkEntityList();
    ASSERT_NE(list, nullptr);
    // A view around all three blocks.
    for (int host : {1, 6})
    {
        list->CreateNewClient(host);
        list->GetClient(host)->frustum = WorldFrustum(region, BoxFrustum(Vec3(-40, -10, -40), Vec3(40, 10, 40)));
    }
    list->DebugRender();

    struct Expected
    {
        int host;
        Color color; // red: bit 2 clear, green: bit 1 clear, blue: bit 0 clear
    };
    const Expected expected[] = {{1, Color(1.0f, 1.0f, 0.0f, 1.0f)}, {6, Color(0.0f, 0.0f, 1.0f, 1.0f)}};
    const std::vector<DebugQueuedBox> boxes = drawer->GetQueuedBoxes();
    ASSERT_EQ(boxes.size(), 4u) << "two spawned blocks for each host";
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const Expected& e = expected[i / 2];
        SCOPED_TRACE(e.host);
        EXPECT_EQ(boxes[i].color, e.color);
        EXPECT_EQ(boxes[i].region, region);
        EXPECT_EQ(boxes[i].box.halfExtents, Vec3(2.5f, 2.5f, 2.5f));
    }
    // Two frustums (the view and its widened form) per host besides the boxes.
    EXPECT_EQ(drawer->GetQueuedCount(), 4u + 2u * 2u);

    // Not the server any more: the same list draws nothing.
    drawer->ClearQueue();
    engine->SetAsNetworkClient();
    list->DebugRender();
    EXPECT_EQ(drawer->GetQueuedCount(), 0u);
}

} // namespace
} // namespace GAME

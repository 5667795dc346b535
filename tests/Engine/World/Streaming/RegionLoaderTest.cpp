#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/World/Streaming/ForegroundRegionLoader.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "StreamingFixture.h"
#include "Support/TestResource.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

class RegionLoaderTest : public StreamingFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StreamingFixture::SetUp());
        resources.SetFileSource(&files);
        WriteLevel("levels/a.lvl");
        WriteLevel("levels/b.lvl");
        a = AddRegion("levels/a.lvl");
        b = AddRegion("levels/b.lvl", IntVec3(1000, 0, 0));
    }

    void TearDown() override
    {
        resources.StopThread();
        StreamingFixture::TearDown();
    }

    // A loader with its thread stopped until the test starts it.
    ResourceLoader resources;
    TestResourceFiles files;
    TestResourceLog log;
    TestResourceManager manager{&resources, &log};
    Region* a = nullptr;
    Region* b = nullptr;
};

TEST_F(RegionLoaderTest, LoadedRegionsAreDoneOnceTheResourceLoaderPassesTheirMarkers)
{
    ASSERT_TRUE(a->LoadLevel(false));
    ASSERT_TRUE(b->LoadLevel(false));
    // A resource asked for before the loader's markers holds them back.
    resources.EnqueueResource(manager.Load("waiting.tex"), ResourcePriority::High);

    RegionLoader loader(&resources, {a, b}, false);
    loader.Update(0);
    EXPECT_TRUE(loader.GetAreLevelsLoaded());
    EXPECT_FALSE(loader.GetIsDone());
    loader.Update(0);
    EXPECT_FALSE(loader.GetIsDone()) << "the marker is behind the queued resource";

    resources.StartThread();
    EXPECT_TRUE(WaitUntil([&] {
        loader.Update(0);
        return loader.GetIsDone();
    }));
    EXPECT_TRUE(loader.GetAreLevelsLoaded());

    // While it is kept, the loader keeps its regions in use.
    for (int frame = 0; frame < 700; ++frame)
    {
        a->UpdateUsage();
        loader.Update(0);
    }
    EXPECT_TRUE(a->IsLevelLoaded());
}

TEST_F(RegionLoaderTest, TheForegroundLoaderLoadsOnTheCallingThread)
{
    ForegroundRegionLoader loader(&resources, {a, b}, true);
    EXPECT_FALSE(a->IsLevelLoaded());
    loader.Update(0);
    ASSERT_TRUE(a->IsLevelLoaded());
    ASSERT_TRUE(b->IsLevelLoaded());
    EXPECT_TRUE(a->GetLevel(true)->HasLoadedRenderData());
    EXPECT_NE(Probes(a)[0]->createdOn, "Level Loading Thread");
    EXPECT_TRUE(loader.GetAreLevelsLoaded());
    EXPECT_FALSE(loader.GetIsDone()) << "markers are taken on this update";
    loader.Update(0);
    EXPECT_TRUE(loader.GetIsDone());
}

TEST_F(RegionLoaderTest, BackgroundLoadsWaitForTheWorldsRegionTable)
{
    // Regions added by hand: the world read no region table, so nothing is asked for.
    RegionLoader loader(&resources, {a, b}, false);
    for (int frame = 0; frame < 3; ++frame)
        loader.Update(0);
    EXPECT_FALSE(a->IsLevelLoading());
    EXPECT_FALSE(a->IsLoadingFinished());
    EXPECT_FALSE(loader.GetAreLevelsLoaded());
    EXPECT_FALSE(loader.GetIsDone());
}

TEST_F(RegionLoaderTest, AViewChoosesTheRegionsNearIt)
{
    struct Case
    {
        float viewX; // region a spans -100 to 100, region b 900 to 1100
        unsigned regions;
    };
    const Case cases[] = {
        {850.0f, 1u},  // 40 units short of b, 740 past a
        {500.0f, 0u},  // 390 units from each
        {140.0f, 1u},  // 30 past a
    };
    for (const Case& c : cases)
    {
        const RegionLoader loader(WorldFrustum(a, BoxView(Vec3(c.viewX, 0.0f, 0.0f), 10.0f)), false);
        EXPECT_EQ(loader.GetNumRegions(), c.regions) << c.viewX;
        EXPECT_EQ(loader.GetFrustum().GetRegion(), a);
    }
}

} // namespace
} // namespace GAME

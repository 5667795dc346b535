#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EntityTestPeer.h"
#include "Support/TestSceneRenderer.h"

namespace GAME {

// An entity whose box is its origin +/- its half size, with switches for the
// questions levels ask.
class BoxProbe : public Entity
{
    GAME_DECLARE_CLASS(BoxProbe)

public:
    void UpdateBoundingBox() override;
    bool ShouldSaveState() const override { return saveState; }
    bool ShouldServerSpawn() const override { return serverSpawn; }
    bool UseExistingObjectForRestore() const override { return useExisting; }
    bool GetIsPartOfLevel() const override { return partOfLevel; }
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped) const override;
    void OnAddToLevel(Level* level) override;
    bool PreLoad(int elapsedMs, bool force) override
    {
        ++preLoads;
        return Entity::PreLoad(elapsedMs, force);
    }
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum* /*frustum*/) override { ++scenes; }
    bool IncludeInMinimap() const override { return onMap; }
    bool GetCollisionProxy(OBBox& box) const override;
    int GetNumCollisionBoxes() const override { return 1; }
    OBBox GetCollisionBox(int index) const override;
    void Write(BinaryWriter& writer) const override;
    void Read(BinaryReader& reader) override;
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;

    Vec3 half{1.0f, 1.0f, 1.0f};
    bool saveState = false;
    bool serverSpawn = false;
    bool useExisting = false;
    bool partOfLevel = true;
    std::string payload;     // Write/Read
    std::string state;       // SaveState/RestoreState
    int addedToLevel = 0;
    int preLoads = 0;
    int scenes = 0;
    bool onMap = false;
};

// A probe that restores its saved state into an existing object of its
// record when there is one.
class KeeperProbe : public BoxProbe
{
    GAME_DECLARE_CLASS(KeeperProbe)

public:
    KeeperProbe() { useExisting = true; }
};

// Object manager with entity hooks, a world of one region ("levels/test.lvl",
// box 100 in every direction) and a database whose records make BoxProbes
// ("records/box.dbr", "records/keeper.dbr"), KeeperProbes
// ("records/existing.dbr") and plain entities.
class LevelsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
    BoxProbe* NewProbe(const Vec3& at, const Vec3& half = Vec3(1.0f, 1.0f, 1.0f));

    EntityObjectHooks hooks;
    World world;
    Region* region = nullptr;
    DatabaseArchive archive;
};

} // namespace GAME

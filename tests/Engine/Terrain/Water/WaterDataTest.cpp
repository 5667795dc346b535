// The water data through our writer: loading, saving, slot counts, queries,
// collisions and disturbances.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "Support/WaterFixture.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

using W = WaterWriter;

W::Type NamedType(const char* name, float speed = 1.0f)
{
    W::Type type;
    type.name = name;
    type.scrollSpeed = speed;
    return type;
}

// A pond of one type over blocks 0 and 1 at height 2 (ground is 0), a river
// of another along X and a wave set: one of every record.
W::Data EveryKind()
{
    W::Data data;
    // The type records repeat one name on purpose: a file carries a type record for each layer and
    // path that uses one, so two ponds and a river make three.
    data.types = {NamedType("Pond"), NamedType("Pond"), NamedType("River", 3.0f)};
    W::Layer a;
    a.type = "Pond";
    a.height = 2.0f;
    a.sizeX = a.sizeZ = 18.0f;
    // The second block is painted with 7 so that tests can tell it from the others after loading.
    a.blocks = {W::FilledBlock(0), W::FilledBlock(1, 7)};
    // Copying the first layer keeps type and size equal, so the two differ only in height and
    // blocks.
    W::Layer b = a;
    b.height = 1.0f;
    b.blocks = {W::FilledBlock(3)};
    data.layers = {a, b};
    W::Path river;
    river.type = "River";
    river.height = 1.5f;
    // With width 2 around z = 9 the river covers z from 7 to 11, so it overlaps the pond's block 1
    // on one side and the low layer's block 3 on the other.
    river.points = {W::StraightPoint(0, 9, 3, 2), W::StraightPoint(9, 9, 3, 2), W::StraightPoint(17, 9, 3, 2)};
    data.paths = {river};
    W::WaveSet surf;
    surf.height = 0.5f;
    surf.spacing = 2.0f;
    surf.flags = 2;
    surf.points = {W::StraightPoint(0, 1, 4, 3), W::StraightPoint(16, 1, 4, 3)};
    data.waveSets = {surf};
    return data;
}

class WaterDataTest : public WaterFixture
{
protected:
    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
};

TEST_F(WaterDataTest, EveryRecordKindLoadsAndSavesByteForByte)
{
    const std::vector<uint8_t> bytes = W::WaterData(EveryKind());
    bool loaded = false;
    auto water = LoadWater(bytes, 18, 18, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(water->GetNumLayers(), 2u);
    EXPECT_EQ(water->GetNumPaths(), 1u);
    EXPECT_EQ(water->GetNumWaveSets(), 1u);
    ASSERT_NE(water->GetLayer(0), nullptr);
    ASSERT_NE(water->GetLayer(1), nullptr);
    // Two records of one name: one shared type, held once per layer.
    EXPECT_EQ(water->GetLayer(0)->GetWaterType(), water->GetLayer(1)->GetWaterType());
    // The count is 2 because each layer holds the shared type once. The references the loader
    // itself took while reading must have been given back.
    EXPECT_EQ(WaterTypeManager::Get()->GetReferenceCount(water->GetLayer(0)->GetWaterType()), 2);
    EXPECT_EQ(water->GetLayer(0)->GetNumBlocks(), 2u);
    EXPECT_EQ(water->GetPath(0)->GetNumSegments(), 2u);
    EXPECT_EQ(water->GetWaveSet(0)->GetNumSegments(), 1u);
    EXPECT_EQ(water->GetWaveSet(0)->GetWaveParams()->flags, 2u);
    // Saving must write the pond type twice again, once per layer, although only one object exists
    // in memory. Writing each type once would make the file shorter than the input.
    EXPECT_EQ(SaveWater(*water), bytes);
}

TEST_F(WaterDataTest, TypesNoElementTookAreGoneAfterTheLoad)
{
    W::Data data = EveryKind();
    // No layer or path names this type, so nothing holds it once the loader lets go of its own
    // reference.
    data.types.push_back(NamedType("Unused"));
    auto water = LoadWater(W::WaterData(data));
    EXPECT_FALSE(WaterTypeManager::Get()->IsWaterType("Unused"));
    EXPECT_TRUE(WaterTypeManager::Get()->IsWaterType("River"));
}

TEST_F(WaterDataTest, VersionOneHasNoWaveSetsAndStillLoads)
{
    W::Data data = EveryKind();
    // The same content is written as version 1, so the wave set in the data must not turn up,
    // while the records before it still do.
    data.version = 1;
    bool loaded = false;
    auto water = LoadWater(W::WaterData(data), 18, 18, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(water->GetNumWaveSets(), 0u);
    EXPECT_EQ(water->GetNumPaths(), 1u);
}

TEST_F(WaterDataTest, ATypeAlreadyHeldKeepsItsValues)
{
    // The lower case name still matches the file's River, so the lookup ignores case. The speed of
    // 7 differs from the file's 3 and shows which values win.
    WaterType* held = WaterTypeManager::Get()->CreateWaterType("river");
    held->ScrollSpeed() = 7.0f;
    auto water = LoadWater(W::WaterData(EveryKind()));
    ASSERT_NE(water->GetPath(0), nullptr);
    EXPECT_EQ(water->GetPath(0)->GetWaterType(), held);
    EXPECT_EQ(held->ScrollSpeed(), 7.0f);
}

TEST_F(WaterDataTest, DamagedDataLoadsNothing)
{
    const W::Data whole = EveryKind();
    const std::vector<uint8_t> bytes = W::WaterData(whole);
    // These are the offsets at which each field of the file ends. The last one is the full size,
    // so the loop below stops before it and each cut really lacks data.
    const std::vector<std::size_t> ends = W::FieldEnds(whole);
    ASSERT_EQ(ends.back(), bytes.size());
    for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(ends[i]));
        // The flag starts as true so that the loader has to report the failure itself.
        bool loaded = true;
        auto water = LoadWater(cut, 18, 18, &loaded);
        EXPECT_FALSE(loaded) << "cut after field " << i;
        // A failed load must also undo what it had already built, for instance both layers when
        // the cut comes within the river. The types it created have to go as well.
        EXPECT_EQ(water->GetNumLayers() + water->GetNumPaths() + water->GetNumWaveSets(), 0u) << i;
        EXPECT_FALSE(WaterTypeManager::Get()->IsWaterType("Pond")) << i;
    }

    struct Case
    {
        const char* what;
        // The lambdas below capture nothing, which is why they convert to this plain function
        // pointer.
        void (*damage)(W::Data&);
    };
    // The declared counts are changed while the records stay as they are. The wave set has two
    // points and is the last record, so declaring three sends the read just past the end. The huge
    // counts must be refused without first reserving room for them.
    const Case cases[] = {
        {"magic", [](W::Data& d) { d.magic = 0xFEEDCBA8; }},
        {"129 layers", [](W::Data& d) { d.declaredLayers = 129; }},
        {"129 paths", [](W::Data& d) { d.declaredPaths = 129; }},
        {"257 wave sets", [](W::Data& d) { d.declaredWaveSets = 257; }},
        {"more types", [](W::Data& d) { d.declaredTypes = 1000000; }},
        {"a name past the end", [](W::Data& d) { d.types[2].declaredNameLength = 100000; }},
        {"block count past the end", [](W::Data& d) { d.layers[0].declaredBlocks = 40000000; }},
        {"point count past the end", [](W::Data& d) { d.paths[0].declaredPoints = 0x10000000; }},
        {"wave points past the end", [](W::Data& d) { d.waveSets[0].declaredPoints = 3; }},
    };
    for (const Case& c : cases)
    {
        // Each case damages a fresh copy, so one kind of damage cannot hide another.
        W::Data data = EveryKind();
        c.damage(data);
        bool loaded = true;
        auto water = LoadWater(W::WaterData(data), 18, 18, &loaded);
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(water->GetLayer(0), nullptr) << c.what;
    }
}

TEST_F(WaterDataTest, ABlockOutsideTheGridIsPassedOverWithItsMask)
{
    // The unknown block is put between blocks 0 and 1. If its mask were not skipped too, block 1
    // and everything after it would be read from the wrong place.
    W::Data data = EveryKind();
    // A 2 × 2 grid has blocks 0 to 3.
    data.layers[0].blocks.insert(data.layers[0].blocks.begin() + 1, W::FilledBlock(4));
    bool loaded = false;
    auto water = LoadWater(W::WaterData(data), 18, 18, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(water->GetLayer(0)->GetNumBlocks(), 2u);
    ASSERT_NE(water->GetLayer(0)->GetBlock(1, 0), nullptr);
    // The painted value 7 and the river below show that reading went on at the right offset after
    // the skipped block.
    EXPECT_EQ(water->GetLayer(0)->GetBlock(1, 0)->GetMask(3, 3), 7);
    EXPECT_EQ(water->GetNumPaths(), 1u);
}

TEST_F(WaterDataTest, CurvesOfFewerThanTwoPointsLoadWithoutSegmentsAndSavingDropsThem)
{
    W::Data data = EveryKind();
    // The river keeps one point and the wave set none, the two sizes too small for a segment.
    data.paths[0].points.resize(1);
    data.waveSets[0].points.clear();
    bool loaded = false;
    auto water = LoadWater(W::WaterData(data), 18, 18, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_NE(water->GetPath(0), nullptr);
    EXPECT_EQ(water->GetPath(0)->GetNumSegments(), 0u);
    EXPECT_EQ(water->GetWaveSet(0)->GetNumSegments(), 0u);
    // A single point is no river: rays pass.
    Intersection hit;
    // The ray may still meet a layer here, so a hit is allowed as long as it is not at 1.5, the
    // height of the river.
    EXPECT_FALSE(water->GetIntersection(Ray(Vec3(0.5f, 5, 9), Vec3(0, -1, 0)), hit, PhysicsSurface::Stone) &&
                 hit.point.y == 1.5f);

    // Saving removes the short curves from the water as well as from the file, which the two
    // counts after it confirm.
    const std::vector<uint8_t> saved = SaveWater(*water);
    EXPECT_EQ(water->GetNumPaths(), 0u);
    EXPECT_EQ(water->GetNumWaveSets(), 0u);
    BinaryReader reader(saved.data(), static_cast<uint32_t>(saved.size()));
    // The first 8 bytes come before the counts. Then follow the numbers of types, layers, paths
    // and wave sets, in that order.
    reader.Skip(8);
    EXPECT_EQ(reader.ReadUInt32(), 2u); // the two layers' types only
    EXPECT_EQ(reader.ReadUInt32(), 2u);
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    EXPECT_EQ(reader.ReadUInt32(), 0u);
}

TEST_F(WaterDataTest, SavingCleansTheWaterItself)
{
    auto water = MakeWater(18, 18);
    WaterTypeManager::Get()->CreateWaterType("Pond");
    // This layer never gets any area painted, so it has no blocks when the water is saved.
    WaterLayer* dry = water->AddWaterLayer("Pond", 1.0f);
    WaterLayer* wet = water->AddWaterLayer("Pond", 1.0f);
    ASSERT_NE(dry, nullptr);
    // A circle of radius 3 around (4, 4) reaches from 1 to 7 and so stays within the first block.
    wet->UpdateArea(Vec3(4, 0, 4), 3.0f, true);
    ASSERT_EQ(wet->GetNumBlocks(), 1u);
    SaveWater(*water);
    EXPECT_EQ(water->GetLayer(0), nullptr);
    // The layer left over keeps slot 1 and does not move down. The count stays 2, because it is
    // one more than the highest slot in use and not the number of layers.
    EXPECT_EQ(water->GetLayer(1), wet);
    EXPECT_EQ(water->GetNumLayers(), 2u);
}

TEST_F(WaterDataTest, CountsFollowTheHighestSlotAndFullListsRefuse)
{
    auto water = MakeWater(18, 18);
    std::vector<WaterLayer*> layers;
    for (int i = 0; i < 8; ++i)
        layers.push_back(water->AddWaterLayer("Unknown", 1.0f));
    ASSERT_NE(layers[7], nullptr);
    EXPECT_EQ(layers[7]->GetWaterType(), nullptr);
    // The pointer is passed by reference and set to null, so the caller keeps no pointer to the
    // removed layer. Slot 7 is still in use, which leaves the count at 8.
    water->RemoveWaterLayer(layers[5]);
    EXPECT_EQ(layers[5], nullptr);
    EXPECT_EQ(water->GetNumLayers(), 8u);
    // Now slot 6 is the highest in use, so the count drops to 7 although only six layers exist.
    water->RemoveWaterLayer(layers[7]);
    EXPECT_EQ(water->GetNumLayers(), 7u);
    // The freed slot 5 is taken first.
    EXPECT_EQ(water->AddWaterLayer("Unknown", 2.0f)->GetIndex(), 5u);

    // Slot 5 has just been filled again, so slots 0 to 6 are taken and the loop can fill the rest
    // up to the limit.
    for (uint32_t i = water->GetNumLayers(); i < Water::kMaxLayers; ++i)
        ASSERT_NE(water->AddWaterLayer("Unknown", 1.0f), nullptr);
    WaterLayer* first = water->GetLayer(0);
    // Slot 0 is free after this, but the last slot still holds the count at its maximum, and that
    // is what makes the next call refuse.
    water->RemoveWaterLayer(first);
    EXPECT_EQ(water->AddWaterLayer("Unknown", 1.0f), nullptr);

    // A path needs a known type; a wave set none.
    const ControlPoint point;
    EXPECT_EQ(water->AddWaterPath("Unknown", 1.0f, point), nullptr);
    EXPECT_NE(water->AddWaveSet(1.0f, point), nullptr);
    // The value 5 is no curve kind that AddWaterCurve can make, so it returns null.
    EXPECT_EQ(water->AddWaterCurve("Unknown", 1.0f, point, static_cast<WaterCurve::CurveType>(5)), nullptr);
}

TEST_F(WaterDataTest, RaysFindTheNearestSurfaceAndALayerWinsATie)
{
    W::Data data = EveryKind();
    // Level with the river, the pond makes a tie, which decides whose flow is reported where the
    // two overlap.
    data.layers[0].height = 1.5f; // level with the river
    auto water = LoadWater(W::WaterData(data));
    struct Case
    {
        Vec3 origin;
        Vec3 direction;
        PhysicsSurface surface;
        bool hit;
        float y;
    };
    // The surface argument works as a filter: Stone and None let the ray meet water, while 0 and
    // Water itself do not. The last ray runs level at height 10 and never reaches a surface.
    const Case cases[] = {
        {{4, 10, 4}, {0, -1, 0}, PhysicsSurface::Stone, true, 1.5f},   // block 0 of the pond
        {{4, -3, 4}, {0, 1, 0}, PhysicsSurface::Stone, true, 1.5f},    // from below
        {{4, 10, 4}, {0, -1, 0}, PhysicsSurface(0), false, 0.0f},
        {{4, 10, 4}, {0, -1, 0}, PhysicsSurface::None, true, 1.5f},
        {{4, 10, 4}, {0, -1, 0}, PhysicsSurface::Water, false, 0.0f},
        {{13, 10, 9}, {0, -1, 0}, PhysicsSurface::Stone, true, 1.5f},  // the river
        {{13, 10, 15}, {0, -1, 0}, PhysicsSurface::Stone, true, 1.0f}, // block 3 of the low layer
        {{13, 10, 2}, {0, -1, 0}, PhysicsSurface::Stone, true, 1.5f},  // block 1, painted 7
        {{13, 10, 12.5f}, {1, 0, 0}, PhysicsSurface::Stone, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Intersection hit;
        const bool found = water->GetIntersection(Ray(c.origin, c.direction), hit, c.surface);
        EXPECT_EQ(found, c.hit) << c.origin.x << " " << c.origin.z;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(hit.point.y, c.y);
            EXPECT_EQ(hit.surface, PhysicsSurface::Water);
        }
        else
            EXPECT_EQ(hit.distance, std::numeric_limits<float>::infinity());
    }
    // Where the pond's block 1 and the river overlap at one height, the
    // pond's flow (speed 1 along X) is reported, not the river's (3).
    Vec3 surface, velocity;
    // At (12, 8) the point lies in block 1 of the pond and also within the river's band from z = 7
    // to 11. Both surfaces are at 1.5, above the queried height of 0.
    ASSERT_TRUE(water->GetWaterPointInfo(Vec3(12, 0, 8), surface, velocity));
    EXPECT_FLOAT_EQ(surface.y, 1.5f);
    EXPECT_FLOAT_EQ(velocity.x, 1.0f);
    // Past the pond, above the low layer, the river flows at 3 along X.
    ASSERT_TRUE(water->GetWaterPointInfo(Vec3(12, 1.2f, 10), surface, velocity));
    EXPECT_NEAR(velocity.x, 3.0f, 1e-3f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
    // At height 3 the point is above both surfaces, so it is not in water. A coordinate that is no
    // number is refused as well.
    EXPECT_FALSE(water->GetWaterPointInfo(Vec3(12, 3, 8), surface, velocity));
    EXPECT_FALSE(water->GetWaterPointInfo(Vec3(NAN, 0, 8), surface, velocity));
}

TEST_F(WaterDataTest, ABoxCrossingTheSurfaceHasOneContact)
{
    auto water = LoadWater(W::WaterData(EveryKind()));
    struct Case
    {
        float bottom;
        PhysicsSurface surface;
        int contacts;
    };
    // The box is 2 units tall, so its top is at bottom + 2. It has a contact when the surface at
    // height 2 lies between the two: a bottom of 1 reaches to 3 and crosses, while -1.5 ends at
    // 0.5.
    const Case cases[] = {
        {1.0f, PhysicsSurface::Stone, 1},  {1.0f, PhysicsSurface::None, 1},
        {1.0f, PhysicsSurface(0), 0},      {1.0f, PhysicsSurface::Water, 0},
        {2.5f, PhysicsSurface::Stone, 0},  // bottom above the water
        {-1.5f, PhysicsSurface::Stone, 0}, // top (0.5) below it
    };
    for (const Case& c : cases)
    {
        const OBBox box(Vec3(0.5f, 1.0f, 0.5f), Coords::FromOrigin(Vec3(4, c.bottom + 1.0f, 4)));
        // There is room for two contacts, so a count of 1 is the real number and not the limit of
        // the array.
        CollisionContact contacts[2];
        contacts[0].depth = -1.0f;
        ASSERT_EQ(water->FindCollisions(box, contacts, 2, c.surface), c.contacts) << c.bottom;
        if (c.contacts == 1)
        {
            EXPECT_EQ(contacts[0].normal, Vec3(0, 1, 0));
            EXPECT_EQ(contacts[0].surface, PhysicsSurface::Water);
            // The depth is how far the bottom lies under the surface, 2 - 1 = 1 for the crossing
            // box. The contact point is at the height of the surface and not at the bottom of the
            // box.
            EXPECT_FLOAT_EQ(contacts[0].depth, 2.0f - c.bottom);
            EXPECT_FLOAT_EQ(contacts[0].point.y, 2.0f);
            EXPECT_EQ(contacts[0].other, nullptr);
        }
    }
    CollisionContact one;
    const OBBox box(Vec3(0.5f, 1.0f, 0.5f), Coords::FromOrigin(Vec3(4, 2, 4)));
    // This box crosses the surface, so only the room for zero contacts keeps the result at 0.
    EXPECT_EQ(water->FindCollisions(box, &one, 0, PhysicsSurface::Stone), 0);
    // The cast picks the overload for entities, since a bare null would not say which one is
    // meant.
    EXPECT_EQ(water->FindCollisions(static_cast<const Entity*>(nullptr), &one, 1, PhysicsSurface::Stone), 0);
}

TEST_F(WaterDataTest, DisturbancesRippleWithinTwoUnitsAndSplashAsTheirKindSays)
{
    ArzWriter records;
    records.AddRecord("records\\watertype\\waterinteraction.dbr",
                      ArzRecord(records).Strings("WakeSplashEffect", {"fx\\wake.dbr"}).Strings("BodySplashEffect",
                                                                                              {"fx\\body.dbr"}));
    records.AddRecord("fx\\wake.dbr", ArzRecord(records).Strings("Class", {"EffectEntity"}));
    records.AddRecord("fx\\body.dbr", ArzRecord(records).Strings("Class", {"EffectEntity"}));
    const std::vector<uint8_t> archiveBytes = records.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(archiveBytes.data(), static_cast<uint32_t>(archiveBytes.size()), false));
    // The archive is set before the water is loaded and used, and the cache is cleared so that
    // records looked up earlier do not stand in for these.
    Objects().GetTableDepot().SetDatabaseArchive(&archive);
    Objects().ClearCache();

    auto water = LoadWater(W::WaterData(EveryKind()));
    EXPECT_EQ(water->GetSplashEffect(SplashType(1)), "fx\\wake.dbr");
    EXPECT_EQ(water->GetSplashEffect(SplashType(2)), "");
    WaterRippleSet& ripples = water->GetRippleSet();
    struct Case
    {
        float y;
        float strength;
        int type;
        int ripples;
        unsigned splashes;
    };
    // The pond's surface at (4, 4) is at height 2.
    const Case cases[] = {
        {4.5f, 5, 1, 0, 0},  // more than 2 above
        {-0.5f, 5, 3, 0, 0}, // more than 2 below
        {3.0f, 5, 1, 1, 0},  // above: no wake
        {1.0f, 5, 1, 1, 1},  // under: a wake
        {1.0f, 0.5f, 3, 0, 1},
        {1.0f, 0.5f, 2, 0, 0}, // no object effect named
        {NAN, 5, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Ripples and deleted objects add up over the cases, so each case compares the change and
        // not the total.
        const int before = ripples.GetActiveCount();
        const unsigned deleted = Objects().GetNumDeletedObjects();
        water->CreateRipple(Vec3(4, c.y, 4), 1.5f, c.strength, SplashType(c.type));
        EXPECT_EQ(ripples.GetActiveCount() - before, c.ripples) << c.y << " " << c.type;
        // Without a world to join, a started effect goes again at once.
        EXPECT_EQ(Objects().GetNumDeletedObjects() - deleted, c.splashes) << c.y << " " << c.type;
    }
    const WaterRippleSet::WaterRipple& ripple = ripples.GetRipple(0);
    EXPECT_NEAR(ripple.radius, 0.5f, 0.2f);
    EXPECT_NEAR(ripple.maximumRadius, 6.0f, 0.2f);
    // The ripple is placed 0.01 above the surface at height 2, whatever height was passed in.
    EXPECT_FLOAT_EQ(ripple.position.y, 2.01f);
    Objects().DestroyPendingObjects(100);
    // The archive is a local of this test, so the depot has to drop its pointer before it goes out
    // of scope. Clearing the cache afterwards keeps its records from later tests.
    Objects().GetTableDepot().SetDatabaseArchive(nullptr);
    Objects().ClearCache();
}

} // namespace
} // namespace GAME

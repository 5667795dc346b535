/*
 * Tests the entity that places a particle effect in the world: reading its record, obtaining the
 * shared resource, making the effect, reporting a bounding box and removing itself when finished.
 * There are two ways in. A record merely names the file, so the effect appears at an update after
 * the resource is ready, whereas Load with a file name makes it at once. From then on Tick plays
 * frames by advancing time, updating the entity and drawing its emitters. Removal is deferred, so
 * tests keep the object id and flush the pending objects before asking whether the entity still
 * exists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/Effect.h"
#include "Engine/Render/Particles/EffectData.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Text/TextParser.h"
#include "ParticleFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/WaitUntil.h"
#include "Writers/EffectFileWriter.h"

namespace GAME {
namespace {

constexpr const char* kFlame = "Effects/flame.pfx";

// Adds a current world and two effect files to the particle fixture: one that plays, and one with
// version 102, which loads as an effect without emitters.
class EffectEntityTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up would otherwise return here and let the rest run on a
        // half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ParticleFixture::SetUp());
        World::SetCurrent(&world);
        // 80 particles a second living half a second.
        EffectEmitter flame = DefaultEffectEmitter("flame");
        flame.floats[0] = 0.5f;
        WriteData(kFlame, WriteEffectFile({flame}));
        WriteData("Effects/wrong.pfx", WriteEffectFile({flame}, 102));
    }

    // Undoes SetUp in reverse: the objects go while the world is still current, and the base
    // fixture is taken down last.
    void TearDown() override
    {
        DestroyAllObjects();
        World::SetCurrent(nullptr);
        ParticleFixture::TearDown();
    }

    // Reports a failed creation with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The object manager keeps track of the entity, and TearDown destroys those
    // still left.
    EffectEntity* Make()
    {
        auto* entity = DynamicCast<EffectEntity>(ObjectManager::Get()->CreateObjectFromClassName("EffectEntity"));
        EXPECT_NE(entity, nullptr);
        return entity;
    }

    // Feeds the entity a record written as "key,value," lines, through the same parser and table
    // that a record's text passes through.
    static void LoadRecord(EffectEntity& entity, const std::string& text)
    {
        LoadTable table;
        BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
        table.Deserialize(parser);
        entity.Load(table);
    }

    // One frame: time, the entity's update, and its emitters drawn.
    void Tick(EffectEntity& entity, int ms = 100)
    {
        Step(ms);
        entity.Update(ms);
        // Asked for after the update, because the first update may be what creates the effect;
        // until then it is null.
        if (Effect* effect = entity.GetEffect())
            for (int i = 0; i < effect->GetNumEmitters(); ++i)
                Draw(*effect->GetEmitter(i));
    }

    // Looks the object up by id, so it can be used after the entity's own pointer has become
    // invalid.
    bool Exists(uint32_t id) const { return ObjectManager::Get()->GetObject(id) != nullptr; }
};

TEST_F(EffectEntityTest, RecordKeys)
{
    EffectEntity* entity = Make();
    LoadRecord(*entity, "effectFile," + std::string(kFlame) +
                            ",\nemitterType,AllBones,\nAnchored,1,\nlocalOrientFix,1,\nboneList,hand;head;tail,\n");
    ASSERT_NE(entity->GetResource(), nullptr);
    EXPECT_EQ(entity->GetResource()->GetFileName(), kFlame);
    EXPECT_TRUE(entity->GetAnchored());
    EXPECT_TRUE(entity->GetLocalOrientFix());
    EXPECT_EQ(entity->GetBoneNames(), (std::vector<std::string>{"hand", "head", "tail"}));
    EXPECT_EQ(entity->GetEffect(), nullptr) << "made by the first update once the resource is ready";

    struct Case
    {
        const char* type;
        bool useBones, allBones;
    };
    // The order of the rows matters, as one entity loads them in turn. "Bones" turns bones on but
    // leaves the all-bones flag as it found it: true after "AllBones", false after "BoneList". The
    // other types set both flags.
    const Case cases[] = {
        {"Bones", true, true}, {"BoneList", true, false}, {"Bones", true, false},
        {"Standard", false, false}, {"AllBones", true, true}, {"", false, false},
    };
    for (const Case& c : cases)
    {
        LoadRecord(*entity, std::string("emitterType,") + c.type + ",\n");
        EXPECT_EQ(entity->GetUseBones(), c.useBones) << c.type;
        EXPECT_EQ(entity->GetAllBones(), c.allBones) << c.type;
    }
    // The last record named nothing but an emitter type, so the values from the first record must
    // have been reset, not carried over.
    EXPECT_FALSE(entity->GetAnchored());
    EXPECT_TRUE(entity->GetBoneNames().empty());
    EXPECT_EQ(entity->GetResource(), nullptr) << "a record without a file has none";
}

// Before its first update an effect has no measured extent, so the entity reports a box reaching 3
// units each way around its position. The first update replaces it with the box of the particles.
TEST_F(EffectEntityTest, TheBoxIsAGuessUntilTheEffectFirstUpdates)
{
    EffectEntity* entity = Make();
    entity->AddToWorld(At(Vec3(5, 1, 0)), false);
    ASSERT_EQ(entity->GetRegion(), region);
    entity->Load(std::string(kFlame));
    EXPECT_EQ(entity->GetRegionBoundingBox(false).centre, Vec3(5, 1, 0));
    EXPECT_EQ(entity->GetRegionBoundingBox(false).halfExtents, Vec3(3, 3, 3));
    Tick(*entity);
    ASSERT_NE(entity->GetEffect(), nullptr);
    EXPECT_GT(entity->GetEffect()->GetNumParticles(), 0);
    const ABBox& box = entity->GetRegionBoundingBox(false);
    EXPECT_NEAR(box.centre.x, 5.0f, 0.5f);
    EXPECT_LT(box.halfExtents.x, 3.0f);
}

// Each update of 100 ms takes 0.1 off the multiplier: 0.9 after the first, 0 after the tenth. The
// two further updates show that it stays at zero and does not turn negative.
TEST_F(EffectEntityTest, FadeLightStepsDownToZero)
{
    EffectEntity* entity = Make();
    entity->FadeLight();
    std::vector<float> steps;
    for (int i = 0; i < 12; ++i)
    {
        entity->Update(100);
        steps.push_back(entity->GetLightMultiplier());
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(steps[static_cast<std::size_t>(i)], i < 10 ? 0.9f - 0.1f * static_cast<float>(i) : 0.0f, 1e-5f)
            << i;
    EXPECT_EQ(steps.back(), 0.0f);
}

TEST_F(EffectEntityTest, ASelfRemovingEntityGoesOnceItsLastParticleHasDied)
{
    EffectEntity* entity = Make();
    // Taken now because the entity may not be touched once it has been destroyed.
    const uint32_t id = entity->GetObjectId();
    entity->AddToWorld(At(Vec3(1, 0, 1)), true);
    entity->Load(std::string(kFlame));
    ASSERT_NE(entity->GetEffect(), nullptr);
    for (int i = 0; i < 3; ++i)
        Tick(*entity);
    entity->StopEmitting();
    int updates = 0;
    // The bound of 20 keeps a particle that does not die from hanging the test.
    while (entity->HasActiveParticles() && updates < 20)
    {
        EXPECT_EQ(entity->GetRegion(), region) << "not before its particles have died";
        Tick(*entity);
        ++updates;
    }
    // The youngest particles were born in the last tick before the stop. Half a second is five
    // ticks of 100 ms, and the tick of birth counts as the first, which leaves four.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(entity->GetRegion(), nullptr);
    // Leaving the region comes first; the object itself lives on until the pending objects are
    // destroyed.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_FALSE(Exists(id));
}

TEST_F(EffectEntityTest, SelfRemovalWithFilesThatCannotPlay)
{
    struct Case
    {
        const char* what;
        const char* file;
        bool selfRemove;
        bool gone;
    };
    // A file that cannot play counts as finished, so a self-removing entity goes at its first
    // update inside a region. Without self-removal it stays, and so does one whose file is still
    // playing.
    const Case cases[] = {
        {"wrong version", "Effects/wrong.pfx", true, true},
        {"missing file", "Effects/missing.pfx", true, true},
        {"missing file, staying", "Effects/missing.pfx", false, false},
        {"playing file", kFlame, true, false},
    };
    for (const Case& c : cases)
    {
        EffectEntity* entity = Make();
        const uint32_t id = entity->GetObjectId();
        entity->Load(std::string(c.file));
        entity->Update(100);
        EXPECT_TRUE(Exists(id)) << "outside a region it waits";
        entity->AddToWorld(At(Vec3()), c.selfRemove);
        Tick(*entity);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        EXPECT_EQ(!Exists(id), c.gone) << c.what;
    }
}

// Entities naming the same file share one resource object. A record leaves that resource unloaded
// until PreLoad hands it to the loader thread.
TEST_F(EffectEntityTest, OneSharedResourcePerFileLoadedOnTheLoaderThread)
{
    EffectEntity* first = Make();
    EffectEntity* second = Make();
    EffectEntity* other = Make();
    LoadRecord(*first, "effectFile," + std::string(kFlame) + ",\n");
    LoadRecord(*second, "effectFile," + std::string(kFlame) + ",\n");
    other->Load(std::string("Effects/wrong.pfx"));
    ASSERT_NE(first->GetResource(), nullptr);
    EXPECT_EQ(first->GetResource(), second->GetResource());
    EXPECT_NE(first->GetResource(), other->GetResource());
    ASSERT_NE(other->GetEffect(), nullptr) << "Load makes the effect at once";
    EXPECT_EQ(other->GetEffect()->GetNumEmitters(), 0);

    const EffectResource* resource = first->GetResource();
    EXPECT_FALSE(resource->GetIsReadyToUse());
    ResourceLoader* loader = engine->GetResourceLoader();
    // PreLoad relies on this thread; without it the wait below could not succeed.
    ASSERT_TRUE(loader->IsThreadRunning());
    first->AddToWorld(At(Vec3()), false);
    ASSERT_TRUE(first->PreLoad(Entity::kForcePreLoad, true));
    // The loading happens on another thread, so the tick that makes the effect has to wait until
    // the resource reports itself ready.
    ASSERT_TRUE(WaitUntil([&] { return resource->GetIsReadyToUse(); }));
    Tick(*first);
    ASSERT_NE(first->GetEffect(), nullptr);
    EXPECT_EQ(first->GetEffect()->GetNumEmitters(), 1);

    // Any bytes initialise: an effect without emitters at worst.
    EffectResource loose(nullptr, "loose.pfx");
    const uint8_t junk[3] = {1, 2, 3};
    EXPECT_EQ(loose.Initialize(junk, 3), Resource::InitResultSuccess);
}

// Each line becomes an emitter bone with its length worked out: from (0,0,0) to (0,3,4) it is 5.
// The second line is just 0.01 long, so its end is set to the start plus 0.001 on each axis.
TEST_F(EffectEntityTest, DynamicLinesBecomeSegmentsAndParentBonesNeedAnActor)
{
    EffectEntity* entity = Make();
    entity->SetDynamicLines({{Vec3(0, 0, 0), Vec3(0, 3, 4)}, {Vec3(1, 1, 1), Vec3(1, 1, 1.01f)}}, {true, false});
    const std::vector<EmitterBone>& bones = entity->GetBoneList();
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_FLOAT_EQ(bones[0].length, 5.0f);
    EXPECT_TRUE(bones[0].active);
    EXPECT_EQ(bones[1].secondPoint, Vec3(1.001f, 1.001f, 1.001f)) << "too short an end moves off the start";
    EXPECT_FALSE(bones[1].active);

    // Without a parent actor the call reports failure and leaves the caller's list as it was.
    std::vector<EmitterBone> pulled(1);
    EXPECT_FALSE(entity->PullParentBones(pulled));
    EXPECT_EQ(pulled.size(), 1u);
}

} // namespace
} // namespace GAME

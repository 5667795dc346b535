/*
 * Follows a single decal through its life: its values come from a record, it fades in, stays,
 * fades out, leaves the world and is destroyed. DecalEntityTest writes a few records, and its
 * tests place decals from them and advance their age frame by frame, since age comes from updates
 * alone. Picking, joining a scene and drawing are checked at fixed positions. The device test at
 * the end uses a decal with a ready-made face to watch when the vertex declaration is created and
 * destroyed.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Render/Effects/Decal.h"

namespace GAME {
namespace {

class DecalEntityTest : public EffectDrawFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the shader text is built from the generation
        // name of the graphics engine.
        ASSERT_NO_FATAL_FAILURE(EffectDrawFixture::SetUp());
        WriteData(Decal::kDefaultShader, EffectShader(graphics->GetGenerationName()));
        ArzWriter writer;
        auto add = [&](const char* path, ArzRecord record) {
            writer.AddRecord(path, record.Strings("Class", {"Decal"}));
        };
        add("records\\plain.dbr", ArzRecord(writer));
        add("records\\soft.dbr", ArzRecord(writer).Reals("opacity", {0.8f}).Reals("size", {2.0f}));
        add("records\\lasting.dbr",
            ArzRecord(writer).Reals("beginFadeSeconds", {0.0f}).Reals("endFadeSeconds", {0.0f}));
        add("records\\sudden.dbr",
            ArzRecord(writer).Reals("beginFadeSeconds", {10.0f}).Reals("endFadeSeconds", {10.0f}));
        ASSERT_NO_FATAL_FAILURE(UseRecords(writer));
    }

    // Gives null when the record yields no decal or the world refuses it, so callers check the
    // result before use.
    Decal* Place(const char* record, const Vec3& at)
    {
        auto* decal = ObjectManager::Get()->CreateObjectFromFile<Decal>(record);
        if (decal != nullptr && !world.AddEntity(decal, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        return decal;
    }

    // Ages the decal to the given milliseconds, in frames of at most 1 s.
    static void AgeTo(Decal& decal, int ms)
    {
        // A decal that does not fade does not age either, so without the second condition the loop
        // would never end for one.
        while (decal.GetAge() < ms && decal.IsFading())
            decal.Update(std::min(1000, ms - decal.GetAge()));
    }
};

TEST_F(DecalEntityTest, TheRecordsFadeTimesReplaceTheConstructedOnes)
{
    // Without a record the times are 55 and 60 and no fade runs. Loading a record that names no
    // times still replaces them, with 30 and 45, and starts the fade.
    Decal constructed;
    EXPECT_EQ(constructed.GetBeginFadeSeconds(), 55.0f);
    EXPECT_EQ(constructed.GetEndFadeSeconds(), 60.0f);
    EXPECT_FALSE(constructed.IsFading());

    Decal* plain = Place("records/plain.dbr", Vec3());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBeginFadeSeconds(), 30.0f);
    EXPECT_EQ(plain->GetEndFadeSeconds(), 45.0f);
    EXPECT_TRUE(plain->IsFading());
    EXPECT_EQ(plain->GetTextureFileName(), Decal::kDefaultTexture);
    EXPECT_EQ(plain->GetShader2(0, Name())->GetFileName(), Decal::kDefaultShader);
    EXPECT_EQ(plain->GetSize(), 1.0f);
    EXPECT_EQ(plain->GetOpacityValue(), 1.0f);
}

TEST_F(DecalEntityTest, OpacityFadesInAndOut)
{
    struct Case
    {
        int ageMs;
        float opacity;
    };
    // The ages must rise from case to case, because one decal serves them all. Opacity climbs to
    // the record's 0.8 within 100 ms and falls between 30 s and 45 s: at 44000 ms, 1000 of 15000
    // ms are left, which gives 0.8 / 15.
    const Case cases[] = {{0, 0.0f},      {50, 0.4f},      {100, 0.8f},    {29999, 0.8f},
                          {30000, 0.8f},  {37500, 0.4f},   {44000, 0.8f / 15}};
    Decal* decal = Place("records/soft.dbr", Vec3());
    ASSERT_NE(decal, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageMs);
        AgeTo(*decal, c.ageMs);
        ASSERT_EQ(decal->GetAge(), c.ageMs);
        EXPECT_NEAR(decal->GetFadedOpacity(), c.opacity, 1e-5f);
    }

    // Both times are 10 s, so the fade-out has no length. Opacity stays full up to the last
    // millisecond, and a frame of 0 ms must not change that.
    Decal* sudden = Place("records/sudden.dbr", Vec3());
    ASSERT_NE(sudden, nullptr);
    AgeTo(*sudden, 9999);
    EXPECT_EQ(sudden->GetFadedOpacity(), 1.0f);
    sudden->Update(0);
    EXPECT_EQ(sudden->GetFadedOpacity(), 1.0f);
}

TEST_F(DecalEntityTest, AtTheEndFadeItLeavesTheWorldUnlessBothTimesAreZero)
{
    Decal* plain = Place("records/plain.dbr", Vec3(1, 0, 1));
    Decal* lasting = Place("records/lasting.dbr", Vec3(2, 0, 2));
    ASSERT_TRUE(plain != nullptr && lasting != nullptr);
    EXPECT_FALSE(lasting->IsFading());
    // Taken now, because the pointer cannot be used once the object is destroyed at the end of the
    // test.
    const uint32_t plainId = plain->GetObjectId();
    AgeTo(*plain, 44000);
    EXPECT_EQ(plain->GetRegion(), region);
    // 46 s is longer than the 45 s after which the plain decal ends, yet the lasting one does not
    // even count its age.
    for (int frame = 0; frame < 46; ++frame)
        lasting->Update(1000);
    EXPECT_EQ(lasting->GetAge(), 0);
    EXPECT_EQ(lasting->GetRegion(), region) << "never leaves";

    // This frame reaches 45 s. The decal leaves the world at once, but the object lives until the
    // pending objects are destroyed, so its state can still be read.
    plain->Update(1000);
    EXPECT_FALSE(plain->IsFading());
    EXPECT_EQ(plain->GetRegion(), nullptr) << "out of the world";
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetObject(plainId), nullptr) << "and destroyed";
}

TEST_F(DecalEntityTest, OnlyTheEditorPicksDecalsWithASurface)
{
    Decal* decal = Place("records/soft.dbr", Vec3(0, 0, 10)); // size 2
    ASSERT_NE(decal, nullptr);
    const Ray ray(Vec3(), Vec3(0, 0, 1));
    struct Case
    {
        bool editor;
        PhysicsSurface surface;
        bool hit;
    };
    // Each of the first two cases lacks one condition: the editor, then a surface.
    const Case cases[] = {{false, PhysicsSurface::Grass, false},
                          {true, PhysicsSurface(0), false},
                          {true, PhysicsSurface::Grass, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        engine->SetEditorMode(c.editor);
        Intersection hit;
        decal->GetIntersection(ray, hit, c.surface);
        ASSERT_EQ(hit.IsHit(), c.hit);
        if (c.hit) {
            // Size 2 gives a box that reaches 2 to each side of z = 10, so the ray meets its near
            // face at 8.
            EXPECT_FLOAT_EQ(hit.distance, 8.0f);
            EXPECT_EQ(hit.point, Vec3(0, 0, 8));
        }
    }
    engine->SetEditorMode(false);
}

TEST_F(DecalEntityTest, ItJoinsScenesWithDecalsButHasNothingToDraw)
{
    Decal* decal = Place("records/soft.dbr", Vec3(3, 4, 5));
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetRegionBoundingBox(false).halfExtents, Vec3(2, 2, 2));
    EXPECT_EQ(decal->GetRenderPassSortOrder(0, Name(), RenderGenerationId{}), 2000);
    // The scene takes the decal by its render flag, although the decal has no faces yet.
    for (const bool decals : {false, true}) {
        TestSceneRenderer scene;
        scene.SetFlags(decals ? RenderFlagDecals : 0u);
        scene.Admit(region);
        decal->AddToScene(scene, nullptr);
        EXPECT_EQ(scene.GetNumRenderables(), decals ? 1 : 0);
    }
    decal->CreateGeometry();
    EXPECT_TRUE(decal->GetFaces().empty());
    ASSERT_NO_FATAL_FAILURE(Draw(*decal, 0, Name::Create("Effect")));
    EXPECT_TRUE(Draws().empty());
}

// A decal with one face to draw, as a projection would give it.
class FacedDecal : public Decal
{
public:
    // CreateGeometry alone leaves a decal without faces, so one triangle is put straight into the
    // list to give RenderPass something to draw.
    FacedDecal()
    {
        faces.resize(1);
        faces[0].vertices[1].position = Vec3(1, 0, 0);
        faces[0].vertices[2].position = Vec3(0, 0, 1);
    }
};

// An engine that is brought up inside the test, after a decal exists.
class DecalDeviceTest : public EngineFixture
{
protected:
    // One pass of the decal inside its shader's first style.
    void Draw(Decal& decal)
    {
        GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
        const Name style = Name::Create("Effect");
        GraphicsShader2* shader = decal.GetShader2(0, style);
        ASSERT_NE(shader, nullptr);
        // The decal's pass is drawn between Begin and End, so a shader that fails to begin ends
        // the helper here.
        ASSERT_TRUE(shader->Begin(0));
        RenderablePass pass;
        pass.renderable = &decal;
        decal.RenderPass(pass, style, canvas, scene);
        shader->End();
    }

    TestSceneRenderer scene;
};

TEST_F(DecalDeviceTest, TheVertexDeclarationComesFromTheDeviceThatDrawsAndGoesBackToIt)
{
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // Built while the engine is not yet up, so the constructor cannot get anything from a device.
    auto early = std::make_unique<FacedDecal>();
    Initialize();
    WriteData(Decal::kDefaultShader, EffectShader(engine->GetGraphicsEngine()->GetGenerationName()));
    // An empty table leaves the decal with its defaults, the default shader among them, so that
    // shader file has to be written first.
    early->Load(LoadTable());
    // Drops the calls of the start-up and the load, so that the counts below belong to the two
    // draws.
    control->ClearCalls();
    ASSERT_NO_FATAL_FAILURE(Draw(*early));
    ASSERT_NO_FATAL_FAILURE(Draw(*early));
    EXPECT_EQ(control->GetCalls("DrawIndexedPrimitives").size(), 2u);
    EXPECT_EQ(control->GetCalls("CreateVertexDeclaration").size(), 1u) << "made at the first pass, then kept";
    control->ClearCalls();
    early.reset();
    EXPECT_EQ(control->GetCalls("DestroyVertexDeclaration").size(), 1u);

    // Made under a device that goes before it does: it holds nothing of the
    // device, so nothing is left behind.
    const int live = control->GetLiveObjectCount();
    control->ClearCalls();
    auto late = std::make_unique<FacedDecal>();
    EXPECT_TRUE(control->GetCalls("CreateVertexDeclaration").empty());
    EXPECT_EQ(control->GetLiveObjectCount(), live);
    // The engine goes first on purpose, and the cleared pointer keeps later code from using the
    // deleted one.
    delete engine;
    engine = nullptr;
    late.reset();
}

} // namespace
} // namespace GAME

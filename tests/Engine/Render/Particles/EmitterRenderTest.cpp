/*
 * Checks what an emitter sends to the graphics device, using a null device that records calls and
 * keeps the vertex and index data readable. A frame first updates the emitter; tests may then
 * overwrite single particles, so that the drawn values are known; Draw turns them into vertices,
 * indices and draw calls. Further tests cover the conditions under which nothing is drawn or added
 * to a scene, and the lines shown in the editor.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "ParticleFixture.h"
#include "Support/EntityTestPeer.h"

namespace GAME {
namespace {

using EmitterRenderTest = ParticleFixture;

// Particles are grouped by texture frame, with one draw call for each frame that has any. The
// vertices stay in particle order; it is the indices that are sorted into groups.
TEST_F(EmitterRenderTest, ParticlesAreDrawnOneCallPerFrameInUse)
{
    EmitterData data;
    data.SetTextureName(kFourFrames);
    Flat(data, EmitterData::kRateCurve, 30.0f);
    Flat(data, EmitterData::kSizeCurve, 0.4f);
    Emitter emitter(&data);
    ASSERT_NE(emitter.GetVertexDeclaration(), nullptr);
    EXPECT_EQ(emitter.GetVertexDeclaration()->GetVertexSize(), Emitter::kVertexBytes);
    // 30 particles a second over 100 ms gives the three expected below.
    Frame(emitter, data, 100);
    ASSERT_EQ(emitter.GetNumParticles(), 3);
    // Frame 0 holds particle 1, frame 2 holds particles 0 and 2, and frames 1 and 3 stay empty, so
    // two calls are due.
    const int frames[3] = {2, 0, 2};
    for (int i = 0; i < 3; ++i)
        emitter.GetParticle(i).frame = frames[i];
    ASSERT_NO_FATAL_FAILURE(Draw(emitter));

    const std::vector<NullDeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The first call starts at index 0 and draws 2 triangles for one particle; the second starts
    // at index 6 and draws 4 for two. Both see the same 12 vertices, four for each of the three
    // particles.
    EXPECT_EQ(draws[0].values, (std::vector<double>{0, 0, 12, 2, 0, 0}));
    EXPECT_EQ(draws[1].values, (std::vector<double>{0, 6, 12, 4, 0, 0}));
    // Six indices make the two triangles of a particle. The first six use vertices 4 to 7, because
    // particle 1 is alone in the lowest frame; particles 0 and 2 follow.
    EXPECT_EQ(std::vector<uint32_t>(indices, indices + 18),
              (std::vector<uint32_t>{6, 5, 4, 4, 7, 6, 2, 1, 0, 0, 3, 2, 10, 9, 8, 8, 11, 10}));
    EXPECT_EQ(control->GetCalls("SetVertexDeclaration").size(), 1u);

    // Four vertices a particle sharing its values, the corners counting round.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Particle& second = emitter.GetParticle(1);
    for (int corner = 0; corner < 4; ++corner)
    {
        // Particle 1 owns vertices 4 to 7, even though it is drawn first.
        const ParticleVertex vertex = VertexAt(4 + corner);
        EXPECT_EQ(vertex.Position(), second.position);
        EXPECT_EQ(vertex.values[3], corners[corner][0]);
        EXPECT_EQ(vertex.values[4], corners[corner][1]);
        EXPECT_EQ(Vec3(vertex.values[5], vertex.values[6], vertex.values[7]), Vec3(0, 1, 0));
        // Particles keep their rotation in degrees and the vertex holds radians, so the factor is
        // pi / 180.
        EXPECT_FLOAT_EQ(vertex.values[9], second.rotation * 0.017453292f);
        EXPECT_FLOAT_EQ(vertex.values[10], 0.4f);
        EXPECT_FLOAT_EQ(vertex.Colour().alpha, 1.0f);
        EXPECT_FLOAT_EQ(vertex.Colour().red, 0.5f);
    }
}

TEST_F(EmitterRenderTest, DeadColourStretchSpeedAndVelocityAxis)
{
    EmitterData data;
    Flat(data, EmitterData::kRateCurve, 30.0f);
    Emitter emitter(&data);
    Frame(emitter, data, 100);
    ASSERT_EQ(emitter.GetNumParticles(), 3);
    struct Case
    {
        const char* what;
        float stretch;
        bool dead;
        Vec3 velocity;
        float speed;
        Color colour;
    };
    // Row i is applied to particle i. The speed is the length of the velocity, 5 for (3, 4, 0),
    // and is written only when the stretch is above 0.01. A dead particle gets a fully transparent
    // black.
    const Case cases[] = {
        {"lifetime reached", 0.0f, true, Vec3(3, 4, 0), 0.0f, Color(0, 0, 0, 0)},
        {"stretch 0.01 writes no speed", 0.01f, false, Vec3(3, 4, 0), 0.0f, Color(0.5f, 0.5f, 0.5f, 1)},
        {"stretch 0.011 writes the speed", 0.011f, false, Vec3(3, 4, 0), 5.0f, Color(0.5f, 0.5f, 0.5f, 1)},
    };
    for (int i = 0; i < 3; ++i)
    {
        Particle& particle = emitter.GetParticle(i);
        particle.stretch = cases[i].stretch;
        particle.velocity = cases[i].velocity;
        if (cases[i].dead)
            particle.lifetime = particle.age;
    }
    ASSERT_NO_FATAL_FAILURE(Draw(emitter));
    for (int i = 0; i < 3; ++i)
    {
        // Any of the four corners would do, since they share these values.
        const ParticleVertex vertex = VertexAt(4 * i + 2);
        EXPECT_FLOAT_EQ(vertex.Speed(), cases[i].speed) << cases[i].what;
        EXPECT_FLOAT_EQ(vertex.values[8], cases[i].stretch) << cases[i].what;
        EXPECT_EQ(vertex.Colour().alpha, cases[i].colour.alpha) << cases[i].what;
        EXPECT_EQ(vertex.Colour().red, cases[i].colour.red) << cases[i].what;
    }

    // Aligned to velocity: the axis is the velocity and the spin is not applied.
    data.SetBoolean(EmitterData::kAlignToVelocity, true);
    // Passes the changed data to the emitter. The particle is edited after this, so the update
    // cannot alter the values before they are drawn.
    Frame(emitter, data, 1);
    emitter.GetParticle(0).velocity = Vec3(0, 0, 2);
    emitter.GetParticle(0).rotation = 90.0f;
    ASSERT_NO_FATAL_FAILURE(Draw(emitter));
    const ParticleVertex vertex = VertexAt(0);
    EXPECT_EQ(Vec3(vertex.values[5], vertex.values[6], vertex.values[7]), Vec3(0, 0, 2));
    EXPECT_EQ(vertex.values[9], 0.0f);
}

TEST_F(EmitterRenderTest, MissingPiecesDrawNothing)
{
    // A ".tex" file without frames.
    WriteData("Effects/none.tex", WriteTex(15, std::vector<std::vector<uint8_t>>{}));
    struct Case
    {
        const char* what;
        const char* texture;
        const char* shader;
    };
    // Each row takes away one thing that drawing needs: the texture, the shader or the texture's
    // frames.
    const Case cases[] = {
        {"no texture", "", EmitterData::kDefaultShader},
        {"no shader", EmitterData::kDefaultTexture, ""},
        {"a texture without frames", "Effects/none.tex", EmitterData::kDefaultShader},
    };
    for (const Case& c : cases)
    {
        EmitterData data;
        data.SetTextureName(c.texture);
        data.SetShaderName(c.shader);
        Emitter emitter(&data);
        Frame(emitter, data, 100);
        for (int i = 0; i < emitter.GetNumParticles(); ++i)
            EXPECT_EQ(emitter.GetParticle(i).frame, 0) << c.what;
        // The recorded calls pile up over the rows, so they are cleared to leave just what this
        // draw adds.
        control->ClearCalls();
        ASSERT_NO_FATAL_FAILURE(Draw(emitter));
        EXPECT_TRUE(Draws().empty()) << c.what;
    }
}

// Particles of a local emitter are stored relative to the placement, so the placement has to enter
// the matrix. With the orientation fix its position is still applied but its rotation is not.
TEST_F(EmitterRenderTest, LocalEmittersDrawInTheirPlacementsFrame)
{
    struct Case
    {
        const char* what;
        bool local;
        bool orientFix;
        float translation; // x of the object-to-screen matrix
    };
    const Case cases[] = {
        {"region frame", false, false, 0.0f},
        {"placement frame", true, false, 5.0f},
        {"placement frame, axes fixed", true, true, 5.0f},
    };
    for (const Case& c : cases)
    {
        EmitterData data;
        data.SetBoolean(EmitterData::kEmitLocally, c.local);
        Emitter emitter(&data);
        emitter.SetLocalOrientFix(c.orientFix);
        const WorldCoords placement(region, Coords::FromAxisAngle(Vec3(0, 1, 0), 0.5f) * Coords::FromOrigin(Vec3()));
        WorldCoords moved = placement;
        moved.SetOrigin(WorldVec3(region, Vec3(5, 0, 0)));
        Frame(emitter, data, 100, false, &moved);
        ASSERT_NO_FATAL_FAILURE(Draw(emitter));
        const std::vector<NullDeviceCall> constants = control->GetCalls("SetVertexShaderConstants");
        ASSERT_FALSE(constants.empty()) << c.what;
        // The matrix starts at value 2 of the recorded call, so its first row is values 2 to 5 and
        // the x translation is the last of them.
        EXPECT_FLOAT_EQ(constants[0].values[2 + 3], c.translation) << c.what;
        // Without the fix the rotation about y shows in the first row.
        EXPECT_NEAR(constants[0].values[2 + 0], c.local && !c.orientFix ? std::cos(0.5f) : 1.0f, 1e-5f) << c.what;
    }
}

TEST_F(EmitterRenderTest, ADisabledEmitterIsNeverAddedAndDoesNoParticleWork)
{
    auto* entity = DynamicCast<EffectEntity>(ObjectManager::Get()->CreateObjectFromClassName("EffectEntity"));
    ASSERT_NE(entity, nullptr);
    // Puts the entity in the region by setting its coordinates directly, without adding it to the
    // world.
    EntityTestPeer::SetCoords(*entity, WorldCoords(region));
    for (bool enabled : {true, false})
    {
        EmitterData data;
        data.SetEnabled(enabled);
        Emitter emitter(&data);
        emitter.SetParentEntity(entity);
        for (int i = 0; i < 3; ++i)
        {
            Step(100);
            ABBox box;
            emitter.Update(At(Vec3()), box, &data, nullptr);
            TestSceneRenderer scene;
            scene.SetFlags(0x7F);
            scene.Admit(region);
            emitter.AddToScene(scene, nullptr);
            // An enabled emitter is offered to the scene once in each step; a disabled one is left
            // out.
            EXPECT_EQ(scene.GetNumRenderables(), enabled ? 1 : 0);
            if (scene.GetNumRenderables() == 1)
                Draw(emitter);
        }
        // Each of the three steps emits 80 * 0.1 = 8 particles when enabled, 24 in all. The
        // disabled emitter still has the 8 of its first step, and the later steps add none.
        EXPECT_EQ(emitter.GetNumParticles(), enabled ? 24 : 8) << enabled;

        TestSceneRenderer noEffects;
        // With the effects flag cleared even the enabled emitter must stay out of the scene.
        noEffects.SetFlags(0x7F & ~RenderFlagEffects);
        noEffects.Admit(region);
        emitter.AddToScene(noEffects, nullptr);
        EXPECT_EQ(noEffects.GetNumRenderables(), 0);
    }
    // The emitters that pointed to this entity went out of scope inside the loop, so it can be
    // destroyed now.
    ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
}

TEST_F(EmitterRenderTest, TheEditorDrawsAxesAndTheEmissionShape)
{
    engine->SetPSEditorMode();
    DebugRenderManager* debug = DebugRenderManager::Get();
    // Returns how many debug lines the last frame queued. The count is read again before each
    // frame, so lines from earlier frames are not included.
    auto linesFor = [&](int shape, bool loop, int frames) {
        EmitterData data;
        data.SetInteger(EmitterData::kShapeInteger, shape);
        data.SetLoop(loop);
        // Shortens the offset curve to half a second, so a dozen frames of 100 ms, 1.2 seconds in
        // all, run well past its end.
        data.GetCurve(EmitterData::kOffsetXCurve)->SetDomain(0.5f);
        Emitter emitter(&data);
        emitter.SetEditorRegion(region);
        std::size_t before = 0;
        for (int i = 0; i < frames; ++i)
        {
            before = debug->GetQueuedCount();
            Frame(emitter, data, 100);
        }
        return static_cast<int>(debug->GetQueuedCount() - before);
    };
    const int axes = 3 * 20;
    EXPECT_EQ(linesFor(3, true, 1), axes);
    EXPECT_EQ(linesFor(1, true, 1), axes + 4);
    // The number of lines in a circle is measured, not assumed. Shapes 0 and 4 are then expected
    // to show three such circles on top of the axes.
    const int circle = linesFor(2, true, 1) - axes;
    EXPECT_GE(circle, 31);
    EXPECT_EQ(linesFor(0, true, 1), axes + 3 * circle);
    EXPECT_EQ(linesFor(4, true, 1), axes + 3 * circle);
    // Past the offset curve's domain an emitter that does not loop shows only
    // the axes.
    EXPECT_EQ(linesFor(0, false, 12), axes);
}

} // namespace
} // namespace GAME

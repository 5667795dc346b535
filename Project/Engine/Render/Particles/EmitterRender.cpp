// The drawing side of the emitter: its quads, its light, its texture and
// shader, and the particle-system editor's guide lines.
#include <algorithm>
#include <cmath>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/DynamicQuads.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/Particles/Emitter.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/Particles/EmitterLight.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

bool InEditor()
{
    return gEngine != nullptr && (gEngine->IsEditorMode() || gEngine->IsPSEditorMode());
}

} // namespace

Emitter::Emitter(const EmitterData* data)
{
    Reset(data);
    GraphicsEngine* graphics = Graphics();
    if (RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr)
    {
        // The layout has to match the 17 floats RenderPass writes per vertex, in the same order: 3
        // for position, 2 for the corner, 4 for axis and stretch, 4 for angle, size, speed and a
        // zero, 4 for colour. Change one side without the other and the shader reads shifted
        // values.
        const RenderVertexElement elements[] = {
            {0, RenderVertexUsagePosition, RenderVertexFloat3},
            {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
            {0, RenderVertexUsageTexCoord1, RenderVertexFloat4},
            {0, RenderVertexUsageTexCoord1 + 1, RenderVertexFloat4},
            {0, RenderVertexUsageColor, RenderVertexFloat4},
        };
        vertexDeclaration = device->CreateVertexDeclaration(elements, 5);
    }
}

// The light goes first, whatever the state of the engine. The declaration, texture and shader can
// only be handed back through the graphics engine, so without one nothing more is released here.
Emitter::~Emitter()
{
    light.reset();
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (vertexDeclaration != nullptr)
        if (RenderDevice* device = graphics->GetRenderDevice())
            device->DestroyVertexDeclaration(vertexDeclaration);
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(shader);
}

// Reloads only when the name in data differs from the one last loaded, so calling it again with
// the same name costs just the comparison. RenderPass notices a new frame count by itself, so the
// face groups aren't touched here.
void Emitter::UpdateTexture(const EmitterData* data)
{
    if (data == nullptr || data->GetTextureName() == loadedTextureName)
        return;
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (texture != nullptr)
        graphics->UnloadTexture(texture);
    // Both are cleared before the new load, so that no path leaves the member pointing at the
    // unloaded texture or the name claiming it is still there.
    texture = nullptr;
    loadedTextureName.clear();
    if (data->GetTextureName().empty())
        return;
    // The name is kept only after a successful load. A failed one leaves it empty, so the next
    // call with the same data tries again.
    texture = graphics->LoadTexture(data->GetTextureName());
    if (texture != nullptr)
        loadedTextureName = data->GetTextureName();
}

void Emitter::UpdateShader(const EmitterData* data)
{
    if (data == nullptr || data->GetShaderName() == loadedShaderName)
        return;
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (shader != nullptr)
        graphics->UnloadShader2(shader);
    shader = nullptr;
    loadedShaderName.clear();
    if (data->GetShaderName().empty())
        return;
    shader = graphics->LoadShader2(data->GetShaderName());
    if (shader != nullptr)
        loadedShaderName = data->GetShaderName();
}

// Queues the texture and shader already held; it loads nothing itself. The result is true on every
// path, also when queue is false or there is no loader, so it doesn't tell whether anything was
// queued.
bool Emitter::PreLoad(int /*elapsedMs*/, bool queue)
{
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (!queue || loader == nullptr)
        return true;
    if (texture != nullptr)
        loader->EnqueueResource(texture, ResourcePriority::High, true, false);
    if (shader != nullptr)
        loader->EnqueueResource(shader, ResourcePriority::High, true, false);
    return true;
}

// Makes one group per texture frame, each with room for capacity entries, since all particles may
// show the same frame. Without a texture, or with a frame count of 0 or less, the list ends up
// empty, and RenderPass then draws nothing.
bool Emitter::RebuildFaceGroup()
{
    faceGroups.clear();
    faceGroupsBuilt = false;
    const int frames = texture != nullptr ? texture->GetNumFrames() : 0;
    faceGroups.resize(static_cast<std::size_t>(std::max(frames, 0)));
    for (FaceGroup& group : faceGroups)
        group.firstVertices.assign(static_cast<std::size_t>(capacity), 0u);
    faceGroupsBuilt = true;
    return true;
}

Region* Emitter::GetRenderRegion() const
{
    if (gEngine != nullptr && gEngine->IsPSEditorMode())
        return editorRegion;
    return parentEntity != nullptr ? parentEntity->GetRegion() : nullptr;
}

int Emitter::GetNumRenderPasses(const Name& style, RenderGenerationId /*generation*/) const
{
    return shader != nullptr && shader->FindStyleByName(style) != -1 ? 1 : 0;
}

ABBox Emitter::GetRenderPassBoundingBox() const
{
    return boundingBox;
}

int Emitter::GetRenderPassSortOrder(int /*pass*/, const Name& style, RenderGenerationId /*generation*/) const
{
    const int index = shader != nullptr ? shader->FindStyleByName(style) : -1;
    return index == -1 ? 0 : shader->GetSortOrder(static_cast<unsigned>(index));
}

GraphicsShader2* Emitter::GetShader2(int /*pass*/, const Name& /*style*/) const
{
    return shader;
}

Name Emitter::GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                             const GraphicsLight* /*light*/) const
{
    return style;
}

const GraphicsTexture* Emitter::GetTexture(int /*pass*/, const Name& /*style*/) const
{
    return texture;
}

float Emitter::GetOpacity(int /*pass*/, const Name& /*style*/) const
{
    return 1.0f;
}

bool Emitter::GetCastsShadows() const
{
    return false;
}

// Draws all particles in one pass: vertices go into the canvas's dynamic buffer in particle order,
// indices follow grouped by texture frame, then each used frame gets its own draw call. With 10
// particles that is 40 vertices, 60 indices and 20 triangles. Each early return leaves the pass
// undrawn.
void Emitter::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                         const GraphicsSceneRenderer& renderer)
{
    const int64_t startTicks = GetPerformanceCounter();
    if (shader == nullptr || texture == nullptr)
        return;
    rendered = true;
    if (particleCount == 0)
        return;
    const int frames = texture->GetNumFrames();
    // A texture change can alter the number of frames, so the groups are compared with the texture
    // here and rebuilt when they differ.
    if (!faceGroupsBuilt || static_cast<int>(faceGroups.size()) != frames)
        if (!RebuildFaceGroup())
            return;
    // A texture without frames has no group to draw in.
    if (faceGroups.empty())
        return;
    RenderDevice* device = canvas.GetRenderDevice();
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    if (device == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr)
        return;
    for (FaceGroup& group : faceGroups)
        group.count = 0;

    auto* vertices = static_cast<uint8_t*>(vertexBuffer->Lock(particleCount * 4 * kVertexBytes));
    if (vertices == nullptr)
        return;
    const int groupCount = static_cast<int>(faceGroups.size());
    VertexStream out(vertices);
    for (int i = 0; i < particleCount; ++i)
    {
        const Particle& particle = particles[static_cast<std::size_t>(i)];
        int frame = particle.frame;
        // A frame outside the texture would index past the groups. It is logged and drawn as frame
        // 0, so the particle still lands in one group and the totals below hold.
        if (frame < 0 || frame >= groupCount)
        {
            LogLine(1, "Particle using invalid frame %u of %u frames.", static_cast<unsigned>(frame),
                    static_cast<unsigned>(groupCount));
            frame = 0;
        }
        FaceGroup& group = faceGroups[static_cast<std::size_t>(frame)];
        // Stores the particle's first vertex: particle 3 starts at vertex 12. The count can reach
        // particleCount, so the list needs at least that many entries.
        group.firstVertices[static_cast<std::size_t>(group.count++)] = static_cast<uint32_t>(4 * i);

        // A particle aligned to its velocity takes that as its axis and ignores its rotation.
        // Others stand on the Y axis and turn by their rotation, changed from degrees to radians:
        // 90 becomes about 1.571.
        const Vec3 axis = alignToVelocity ? particle.velocity : Vec3(0, 1, 0);
        const float angle = alignToVelocity ? 0.0f : particle.rotation * 0.017453292f;
        const float speed = particle.stretch > 0.01f ? particle.velocity.Length() : 0.0f;
        // A particle past its lifetime still gets its quad, with a colour of all zeros. Skipping
        // it would break the 4 * i vertex numbering and the count checks.
        const bool dead = particle.age + accumulatedTime >= particle.lifetime;
        const Color color = dead ? Color(0, 0, 0, 0) : particle.color;
        static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // All four vertices carry the particle's position; only the corner pair differs, so
        // spreading them into a quad is left to the shader.
        for (const auto& corner : kCorners)
        {
            out.Floats({particle.position.x, particle.position.y, particle.position.z, corner[0], corner[1],
                        axis.x, axis.y, axis.z, particle.stretch, angle, particle.size, speed, 0.0f,
                        color.red, color.green, color.blue, color.alpha});
        }
    }
    vertexBuffer->Unlock();

    int grouped = 0;
    for (const FaceGroup& group : faceGroups)
        grouped += group.count;
    // Every particle was put in exactly one group, so the sum has to match; the index buffer below
    // is locked for that number of quads.
    if (grouped != particleCount)
        return;
    uint32_t* indices = indexBuffer->Lock(particleCount * 6);
    if (indices == nullptr)
        return;
    int written = 0;
    // Walking the groups in frame order puts each frame's indices side by side, which lets one
    // draw call cover a frame.
    for (const FaceGroup& group : faceGroups)
        for (int j = 0; j < group.count; ++j)
        {
            WriteCornerQuad(indices + written, group.firstVertices[static_cast<std::size_t>(j)]);
            written += 6;
        }
    indexBuffer->Unlock();
    if (written != particleCount * 6)
        return;

    BindDynamicBuffers(*device, *vertexBuffer, *indexBuffer, kVertexBytes, vertexDeclaration);
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kBaseTexture = Name::Create("baseTexture");
    static const Name kOrientVertically = Name::Create("orientVertically");
    static const Name kInvObjectToWorld = Name::Create("invObjectToWorldMatrix");
    shader->Begin();
    // Locally emitted particles are held relative to the emitter, so its placement is applied
    // before regionToScene. The others are already in region space and need only regionToScene,
    // with an identity inverse.
    if (emitLocally)
    {
        Coords local = placement.GetRegionCoords();
        // With localOrientFix the axes are replaced and the origin kept, so particles follow the
        // emitter's position but not its rotation.
        if (localOrientFix)
        {
            local.xAxis = Vec3(1, 0, 0);
            local.yAxis = Vec3(0, 1, 0);
            local.zAxis = Vec3(0, 0, 1);
        }
        const Mat4 objectToScene(pass.regionToScene * local);
        shader->SetFloat4x4(kInvObjectToWorld, 0, objectToScene.GetInverse());
        shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * objectToScene);
    }
    else
    {
        Mat4 identity;
        identity.SetIdentity();
        shader->SetFloat4x4(kInvObjectToWorld, 0, identity);
        shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * Mat4(pass.regionToScene));
    }
    shader->SetFloat(kOrientVertically, 0, orientVertically ? 1.0f : 0.0f);

    const int firstIndex = indexBuffer->GetFirstIndex();
    int indexOffset = 0;
    // The offset moves through the index buffer in step with the order of writing. Groups of 3, 0
    // and 2 quads start at 0, 18 and 18; the empty one draws nothing and adds nothing.
    for (int frame = 0; frame < groupCount; ++frame)
    {
        const FaceGroup& group = faceGroups[static_cast<std::size_t>(frame)];
        if (group.count > 0)
        {
            shader->Begin();
            shader->SetTexture(kBaseTexture, 0, texture->GetTexture(frame));
            shader->Render("Emitter");
            device->DrawIndexedPrimitives(0, firstIndex + indexOffset, particleCount * 4, group.count * 2, 0, 0);
            shader->End();
        }
        indexOffset += group.count * 6;
    }
    shader->End();
    updateTicks += static_cast<uint32_t>(GetPerformanceCounter() - startTicks);
}

// The light is added before enabled is tested, so a disabled emitter can still light the scene;
// its quads need both enabled and a region.
void Emitter::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    if (!renderer.IsRenderFlagSet(RenderFlagEffects))
        return;
    if (light != nullptr)
    {
        // Worked out afresh on every call from lightMultiplier, so the night scale doesn't build
        // up from frame to frame.
        float intensity = lightMultiplier;
        AmbianceManager* ambiance = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr;
        if (nightLight && !InEditor() && ambiance != nullptr)
            intensity *= ambiance->GetNightLightScale(AmbianceManager::AboveGround);
        light->SetIntensity(intensity);
        light->AddToScene(renderer, frustum);
    }
    if (!enabled)
        return;
    // Outside the editor an emitter is drawn only for an entity that plays it.
    if (Region* region = GetRenderRegion())
        renderer.AddRenderable(this, region);
}

// Creates the light the first time data asks for one and keeps it from then on, disabling it when
// data no longer does. The position is updated even while it is disabled.
void Emitter::UpdateLight(const EmitterData* data, float step)
{
    if (light == nullptr && data->GetBoolean(EmitterData::kLight))
    {
        light = std::make_unique<EmitterLight>();
        light->Disable();
    }
    if (light == nullptr)
        return;
    const Coords frame = placement.GetRegionCoords();
    light->SetPosition(WorldVec3(placement.GetRegion(), frame.origin + rotation.TransformVector(offset)));
    if (!data->GetBoolean(EmitterData::kLight))
    {
        light->Disable();
        return;
    }
    light->Enable();
    light->SetShadowCasting(data->GetBoolean(EmitterData::kLightShadows));
    light->SetSimpleMode(data->GetBoolean(EmitterData::kLightSimpleMode));
    // Fades the light in: each step adds half its value until 1 is reached, so steps that add up
    // to 2 take it from 0 to full. A step of 0.5 adds 0.25. Only the colour is scaled, not the
    // radius.
    lightFade = std::min(1.0f, lightFade + step * 0.5f);
    light->SetColor(Color(data->Curve(EmitterData::kLightRedCurve).GetYFast(emitterTime) * lightFade,
                          data->Curve(EmitterData::kLightRedCurve + 1).GetYFast(emitterTime) * lightFade,
                          data->Curve(EmitterData::kLightRedCurve + 2).GetYFast(emitterTime) * lightFade, 1.0f));
    light->SetRadius(data->Curve(EmitterData::kLightRadiusCurve).GetYFast(emitterTime));
}

void Emitter::DrawDebugLines(const EmitterData* data)
{
    if (gEngine == nullptr || !gEngine->IsPSEditorMode() || editorRegion == nullptr || data == nullptr)
        return;
    GraphicsEngine* graphics = Graphics();
    const GraphicsShader2* basic = graphics != nullptr ? graphics->GetBasicShader() : nullptr;
    DebugRenderManager* debug = DebugRenderManager::Get();
    const Color axisColors[3] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    for (int axis = 0; axis < 3; ++axis)
    {
        Vec3 end;
        (axis == 0 ? end.x : axis == 1 ? end.y : end.z) = 50.0f;
        debug->RenderLine(editorRegion, Vec3(), end, axisColors[axis], basic);
        // 19 ticks per axis, 0.5 apart from 0.5 to 9.5, each 0.1 long and set across its axis.
        for (int tick = 1; tick < 20; ++tick)
        {
            const float t = 0.5f * static_cast<float>(tick);
            const Vec3 from = axis == 0 ? Vec3(t, 0.05f, 0) : axis == 1 ? Vec3(-0.05f, t, 0) : Vec3(-0.05f, 0, t);
            const Vec3 to = axis == 0 ? Vec3(t, -0.05f, 0) : axis == 1 ? Vec3(0.05f, t, 0) : Vec3(0.05f, 0, t);
            debug->RenderLine(editorRegion, from, to, axisColors[axis], basic);
        }
    }
    // A one-shot emitter past the end of its X offset curve shows the axes but no shape.
    if (!data->GetLoop() && emitterTime > data->Curve(EmitterData::kOffsetXCurve).GetDomain())
        return;

    const Vec3 centre = currentPosition.GetRegionPosition() +
                        Vec3(data->GetCentred(EmitterData::kOffsetXCurve, emitterTime),
                             data->GetCentred(EmitterData::kOffsetXCurve + 1, emitterTime),
                             data->GetCentred(EmitterData::kOffsetXCurve + 2, emitterTime));
    const float r = data->Curve(EmitterData::kRadiusCurve).GetYFast(emitterTime);
    const Color white(1, 1, 1, 1);
    auto line = [&](const Vec3& from, const Vec3& to) {
        debug->RenderLine(editorRegion, rotation.TransformPoint(from), rotation.TransformPoint(to), white, basic);
    };
    // plane 0: XZ, 1: YZ, 2: XY.
    auto circle = [&](int plane) {
        auto at = [&](float a) {
            const float c = std::cos(a) * r, s = std::sin(a) * r;
            return centre + (plane == 0 ? Vec3(c, 0, s) : plane == 1 ? Vec3(0, c, s) : Vec3(c, s, 0));
        };
        // Chords of 0.2 radians. The last ends at about 6.4, a little past a full turn of about
        // 6.283, so the circle closes without a gap.
        for (float a = 0.0f; a < 6.3f; a += 0.2f)
            line(at(a), at(a + 0.2f));
    };
    // Shapes 0 and 4 are drawn as three circles at right angles, 1 as a flat square with sides of
    // 2r, and 2 as one level circle. Other values draw nothing.
    switch (data->GetInteger(EmitterData::kShapeInteger))
    {
    case 0:
    case 4:
        circle(0);
        circle(1);
        circle(2);
        break;
    case 1: {
        const Vec3 corners[4] = {centre + Vec3(-r, 0, -r), centre + Vec3(r, 0, -r), centre + Vec3(r, 0, r),
                                 centre + Vec3(-r, 0, r)};
        for (int i = 0; i < 4; ++i)
            line(corners[i], corners[(i + 1) % 4]);
        break;
    }
    case 2:
        circle(0);
        break;
    default:
        break;
    }
}

void Emitter::LogInfo() const
{
    LogLine(0, "Emitter:");
    LogLine(0, "   bounds origin: (%f, %f, %f)", boundingBox.centre.x, boundingBox.centre.y, boundingBox.centre.z);
    LogLine(0, "   bounds extents: (%f, %f, %f)", boundingBox.halfExtents.x, boundingBox.halfExtents.y,
            boundingBox.halfExtents.z);
    LogLine(0, "   offset: (%f, %f, %f)", offset.x, offset.y, offset.z);
    LogLine(0, "   numParticles: %u", static_cast<unsigned>(particleCount));
    LogLine(0, "   parent: %p", static_cast<const void*>(parentEntity));
    LogLine(0, "   light: %p", static_cast<const void*>(light.get()));
    if (Region* region = placement.GetRegion())
    {
        const Vec3 position = placement.GetRegionCoords().origin;
        LogLine(0, "   region: %s(%u)", region->GetName().c_str(), static_cast<unsigned>(region->GetIndex()));
        LogLine(0, "   coords position: (%f, %f, %f)", position.x, position.y, position.z);
    }
    else
        LogLine(0, "   region: NULL");
    for (const auto& [label, where] : {std::pair{"location", &currentPosition}, {"old location", &previousPosition}})
        if (Region* region = where->GetRegion())
        {
            const Vec3& p = where->GetRegionPosition();
            LogLine(0, "   %s: [%p](%f, %f, %f)", label, static_cast<const void*>(region), p.x, p.y, p.z);
        }
}

// Turns the emitter's light into a GraphicsLight for the renderer, unless it is disabled or its
// sphere misses the frustum. A null frustum skips that test.
void EmitterLight::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    if (!IsEnabled())
        return;
    const Sphere reach(position.GetRegionPosition(), GetRadius());
    if (frustum != nullptr && !frustum->IntersectsSphere(reach))
        return;
    const Color& color = GetColor();
    const float intensity = GetIntensity();
    GraphicsLight light;
    light.SetType(GraphicsLight::Local);
    // The intensity is folded into the colour: (1, 0.5, 0) at 2 becomes (2, 1, 0). Alpha stays 1.
    light.SetColor(Color(color.red * intensity, color.green * intensity, color.blue * intensity, 1.0f));
    light.SetObjectToWorldCoords(WorldCoords(position.GetRegion(), Coords::FromOrigin(position.GetRegionPosition())));
    light.SetRadius(GetRadius());
    light.SetCastsSpecular(false);
    light.SetCastsShadows(false);
    GraphicsEngine* graphics = Graphics();
    // Highlights and shadows start off and come on only when the light isn't in simple mode and
    // the engine isn't using low quality lighting; shadows also need the light's own setting.
    if (!simpleMode && graphics != nullptr && !graphics->UseLowQualityLighting())
    {
        light.SetCastsSpecular(true);
        light.SetCastsShadows(GetShadowCasting());
    }
    renderer.AddLight(light);
    if (renderer.IsRenderFlagSet(RenderFlagBoundingBoxes))
        DebugRenderManager::Get()->RenderSphere(position.GetRegion(),
                                                Sphere(position.GetRegionPosition(), Light::kDebugSphereRadius),
                                                light.GetColor());
}

} // namespace GAME

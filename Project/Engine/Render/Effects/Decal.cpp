/*
 * Draws a decal's list of textured triangles and lets it fade with age until it removes itself.
 * Load picks the texture, shader, size and fade times, UpdateSelf counts the age, and RenderPass
 * turns that age into vertex alpha and copies the faces into the canvas's dynamic buffers. Texture
 * and shader belong to the graphics engine and go back through ReleaseResources. The vertex
 * declaration is made on the first draw and stays tied to that device.
 */
#include "Engine/Render/Effects/Decal.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(Decal, Entity)

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

bool Moved(const Vec3& a, const Vec3& b)
{
    // Compares squared lengths, so 0.0001 stands for a shift of 0.01.
    return (a - b).LengthSquared() > 0.0001f;
}

} // namespace

Decal::Decal() : OnePassRenderable(kSortOrder) {}

Decal::~Decal()
{
    ReleaseResources();
    // Only the device the declaration came from destroys it.
    GraphicsEngine* graphics = Graphics();
    if (vertexDeclaration != nullptr && graphics != nullptr && graphics->GetRenderDevice() == declarationDevice)
        declarationDevice->DestroyVertexDeclaration(vertexDeclaration);
}

bool Decal::MakeVertexDeclaration(RenderDevice* drawDevice)
{
    // One declaration serves for the decal's life. For a device other than the one that made it
    // the answer is false, and RenderPass then draws nothing.
    if (vertexDeclaration != nullptr)
        return declarationDevice == drawDevice;
    // Must match the bytes RenderPass writes for a vertex: 12 + 8 + 4 = 24.
    const RenderVertexElement elements[] = {
        {0, RenderVertexUsagePosition, RenderVertexFloat3},
        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        {0, RenderVertexUsageColor, RenderVertexBytes4},
    };
    vertexDeclaration = drawDevice->CreateVertexDeclaration(elements, 3);
    // A failed creation leaves both pointers null, so the next draw tries again.
    declarationDevice = vertexDeclaration != nullptr ? drawDevice : nullptr;
    return vertexDeclaration != nullptr;
}

void Decal::ReleaseResources()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(shader);
    // Load and the destructor both come through here; clearing the pointers keeps the second call
    // from giving the same resources back twice.
    texture = nullptr;
    shader = nullptr;
}

void Decal::Load(const LoadTable& table)
{
    Entity::Load(table);
    textureFileName = table.GetValue("texture", kDefaultTexture);
    size = table.GetFloat("size", 1.0f);
    beginFadeSeconds = table.GetFloat("beginFadeSeconds", 30.0f);
    endFadeSeconds = table.GetFloat("endFadeSeconds", 45.0f);
    opacity = table.GetFloat("opacity", 1.0f);
    const std::string shaderName = table.GetValue("shader", kDefaultShader);
    // The old pair is released before the pointers are overwritten, so a decal can be loaded more
    // than once.
    ReleaseResources();
    if (GraphicsEngine* graphics = Graphics()) {
        texture = graphics->LoadTexture(textureFileName);
        shader = graphics->LoadShader2(shaderName);
    }
    // With both times 0 UpdateSelf stops before it counts the age, so the decal never removes
    // itself.
    fading = beginFadeSeconds != 0.0f || endFadeSeconds != 0.0f;
}

float Decal::GetFadedOpacity() const
{
    const float seconds = static_cast<float>(age) * 0.001f;
    float factor = 1.0f;
    // Three stages: a short rise of 0.01 a millisecond while the age is below kFadeInMs, then full
    // strength, then a straight fall to 0. With times of 30 and 45 seconds, an age of 37.5 seconds
    // gives 1 - 7.5 / 15 = 0.5. Equal times are taken apart from the rest to avoid dividing by
    // zero; the decal then cuts out at once.
    if (seconds < beginFadeSeconds)
        factor = age < kFadeInMs ? static_cast<float>(age) * 0.01f : 1.0f;
    else if (endFadeSeconds == beginFadeSeconds)
        factor = 0.0f;
    else
        factor = std::max(0.0f, 1.0f - (seconds - beginFadeSeconds) / (endFadeSeconds - beginFadeSeconds));
    return opacity * factor;
}

void Decal::UpdateSelf(int elapsedMs)
{
    Entity::UpdateSelf(elapsedMs);
    const WorldCoords now = GetCoords();
    // Compared with the last stored coordinates, not with those of the previous update, so a slow
    // drift adds up until it counts as a move.
    if (now.GetRegion() != lastCoords.GetRegion() ||
        Moved(now.GetOrigin().GetRegionPosition(), lastCoords.GetOrigin().GetRegionPosition()) ||
        Moved(now.GetXAxis(), lastCoords.GetXAxis()) || Moved(now.GetYAxis(), lastCoords.GetYAxis()) ||
        Moved(now.GetZAxis(), lastCoords.GetZAxis()))
        lastCoords = now;
    if (!fading)
        return;
    age += elapsedMs;
    if (static_cast<float>(age) * 0.001f < endFadeSeconds)
        return;
    // Cleared first, so that an update arriving before the deferred destruction does not go
    // through the removal again.
    fading = false;
    Region* region = GetRegion();
    // The region's own world is preferred, with the current one as fallback. The decal must leave
    // the world before it is destroyed.
    World* world = region != nullptr && region->GetWorld() != nullptr ? region->GetWorld() : World::GetCurrent();
    if (world != nullptr && region != nullptr)
        world->RemoveEntity(this);
    ObjectManager::Get()->DestroyObjectEx(this, "Decal", 179);
}

void Decal::UpdateBoundingBox()
{
    // Only the box stored under false is set; GetRenderPassBoundingBox reads that same one.
    SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, Vec3(size, size, size)), false);
}

void Decal::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* /*frustum*/)
{
    if (renderer.IsRenderFlagSet(RenderFlagDecals))
        renderer.AddRenderable(this, GetRegion());
}

void Decal::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    intersection = Intersection();
    // Decals can be picked only in the editor; in the running game a ray passes through and the
    // result stays a plain miss.
    if (static_cast<uint32_t>(surface) == 0 || gEngine == nullptr || !gEngine->IsEditorMode())
        return;
    // The size is used as a radius, so the pick shape is a ball round the origin, whatever the
    // faces look like.
    const Sphere sphere(GetCoords().GetRegionCoords().origin, size);
    const float distance = sphere.GetIntersection(ray);
    if (!(distance < kNoHitDistance))
        return;
    intersection.distance = distance;
    intersection.point = ray.origin + ray.direction * distance;
    intersection.surface = PhysicsSurface(0);
}

void Decal::LogInfo() const
{
    LogLine(0, "Decal:");
    Entity::LogInfo();
    LogLine(0, "   Size: %f", static_cast<double>(size));
    LogLine(0, "   TextureFile: %s", textureFileName.c_str());
}

ABBox Decal::GetRenderPassBoundingBox() const
{
    return GetRegionBoundingBox(false);
}

void Decal::RenderPass(const RenderablePass& /*pass*/, const Name& /*style*/, GraphicsCanvas& canvas,
                       const GraphicsSceneRenderer& renderer)
{
    // The cap of 1,048,576 faces keeps the byte count in an int: 3 * 24 * 1,048,576 is 75,497,472.
    const int count = static_cast<int>(std::min<std::size_t>(faces.size(), 1u << 20));
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetRenderDevice();
    // The declaration comes last in the test, because it uses the device and must not run while
    // that is null.
    if (count == 0 || vertexBuffer == nullptr || indexBuffer == nullptr || device == nullptr || shader == nullptr ||
        !MakeVertexDeclaration(device))
        return;
    auto* at = static_cast<uint8_t*>(vertexBuffer->Lock(3 * kVertexBytes * count));
    if (at == nullptr)
        return;
    // The clamp matters because the record's opacity has no limit, and more than 255 would lose
    // its high bits in the shift. An opacity of 0.5 gives 127, so the colour is 0x7FFFFFFF: white
    // with half alpha, which leaves the texture's own colours to the shader.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(GetFadedOpacity(), 0.0f, 1.0f) * 255.0f);
    const uint32_t color = alpha << 24 | 0xFFFFFFu;
    for (int f = 0; f < count; ++f) {
        for (const DecalFace::Vertex& vertex : faces[static_cast<std::size_t>(f)].vertices) {
            const float values[5] = {vertex.position.x, vertex.position.y, vertex.position.z, vertex.uv.x,
                                     vertex.uv.y};
            std::memcpy(at, values, sizeof(values));
            // Written straight after the five floats, at byte 20 of the vertex.
            std::memcpy(at + sizeof(values), &color, 4);
            at += kVertexBytes;
        }
    }
    vertexBuffer->Unlock();
    uint32_t* indices = indexBuffer->Lock(3 * count);
    if (indices == nullptr)
        return;
    // Faces share no vertices, so the indices simply count up: two faces use 0 to 5.
    for (int i = 0; i < 3 * count; ++i)
        indices[i] = static_cast<uint32_t>(i);
    indexBuffer->Unlock();

    // Bound only after both buffers are filled and unlocked; a failed lock has returned before
    // this point without drawing.
    vertexBuffer->Bind(0, kVertexBytes);
    indexBuffer->Bind();
    device->SetVertexDeclaration(vertexDeclaration);
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kBaseTexture = Name::Create("baseTexture");
    shader->Begin();
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix());
    if (texture != nullptr)
        shader->SetTexture(kBaseTexture, 0, texture->GetTexture());
    shader->Render(GetObjectName());
    // One triangle a face, with three indices each.
    device->DrawIndexedPrimitives(0, indexBuffer->GetFirstIndex(), 3 * count, count, 0, 0);
    shader->End();
}

} // namespace GAME

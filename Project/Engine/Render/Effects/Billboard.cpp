/*
 * Draws one textured quad at an entity's region position plus an offset. The constructor takes the
 * default shader and a vertex layout from the graphics engine, Load brings in the record's texture
 * and shader, and the destructor hands them back. The pass getters describe a single opaque pass,
 * and RenderPass writes the quad afresh into the canvas's dynamic buffers on each draw. Ray tests
 * and the pass box read the stored box, so UpdateBoundingBox must run after a change of place,
 * size or offset.
 */
#include "Engine/Render/Effects/Billboard.h"

#include <algorithm>
#include <cstring>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Render/DynamicQuads.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"

namespace GAME {

GAME_REGISTER_CLASS(Billboard, Entity)

namespace {

// Null while there is no engine; callers then skip their resource work, so a billboard can exist
// without graphics.
GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

Billboard::Billboard()
{
    GraphicsEngine* graphics = Graphics();
    // Shader and declaration stay null here, and RenderPass draws nothing without a shader.
    if (graphics == nullptr)
        return;
    shader = graphics->LoadShader2(kDefaultShader);
    if (RenderDevice* device = graphics->GetRenderDevice()) {
        // Order and sizes must match what RenderPass writes: 12 + 8 + 16 + 16 + 4 = 56 bytes,
        // which is kVertexBytes.
        const RenderVertexElement elements[] = {
            {0, RenderVertexUsagePosition, RenderVertexFloat3},
            {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
            {0, RenderVertexUsageTexCoord1, RenderVertexFloat4},
            {0, static_cast<RenderVertexUsage>(RenderVertexUsageTexCoord1 + 1), RenderVertexFloat4},
            {0, RenderVertexUsageColor, RenderVertexBytes4},
        };
        vertexDeclaration = device->CreateVertexDeclaration(elements, 5);
    }
}

Billboard::~Billboard()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(shader);
    if (vertexDeclaration != nullptr)
        if (RenderDevice* device = graphics->GetRenderDevice())
            device->DestroyVertexDeclaration(vertexDeclaration);
}

void Billboard::Load(const LoadTable& table)
{
    Entity::Load(table);
    const std::string textureName = table.GetValue("textureFileName", "");
    SetTexture(textureName);
    // Without a shader of its own the billboard keeps the default one, which
    // draws; an empty name would leave it drawing nothing.
    const std::string shaderName = table.GetValue("shaderFileName", "");
    if (!shaderName.empty())
        SetShader(shaderName);
    width = table.GetFloat("size.x", 1.0f);
    height = table.GetFloat("size,y", 1.0f);
}

void Billboard::SetTexture(const std::string& file)
{
    // Stored before the graphics test, so the name is kept even when nothing can be loaded.
    textureFileName = file;
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    // The old texture is given back before its pointer is overwritten; afterwards nothing here
    // could release it.
    graphics->UnloadTexture(texture);
    texture = graphics->LoadTexture(file);
}

void Billboard::SetShader(const std::string& file)
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    graphics->UnloadShader2(shader);
    shader = graphics->LoadShader2(file);
}

void Billboard::SetOffsetFromOrigin(const Vec3& value)
{
    offset = value;
    if (GetRegion() != nullptr)
        UpdateBoundingBox();
}

void Billboard::UpdateBoundingBox()
{
    // The larger side serves as the half extent on all three axes, since the quad turns with the
    // camera. A 2 by 1 billboard gets a half extent of 2, so a box 4 units a side.
    const float half = std::max(width, height);
    boundingBox = ABBox(GetCoords().GetRegionCoords().origin + offset, Vec3(half, half, half));
    SetRegionBoundingBox(boundingBox, true);
    SetRegionBoundingBox(boundingBox, false);
}

void Billboard::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    Entity::AddToScene(renderer, frustum);
    renderer.AddRenderable(this, GetRegion());
}

void Billboard::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    // Reset first, so that each early return below leaves a plain miss in the result.
    intersection = Intersection();
    if (static_cast<uint32_t>(surface) == 0)
        return;
    const float distance = boundingBox.GetIntersection(ray);
    // Negated so that a NaN distance counts as a miss too.
    if (!(distance < kNoHitDistance))
        return;
    intersection.distance = distance;
    intersection.point = ray.origin + ray.direction * distance;
    intersection.surface = PhysicsSurface(0);
}

void Billboard::InitialUpdate()
{
    Entity::InitialUpdate();
}

int Billboard::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    return 1;
}

ABBox Billboard::GetRenderPassBoundingBox() const
{
    return boundingBox;
}

int Billboard::GetRenderPassSortOrder(int /*pass*/, const Name& style, RenderGenerationId /*generation*/) const
{
    if (shader == nullptr)
        return 0;
    // A style the shader does not have gives a negative index and sorts as 0; the test also keeps
    // the cast to unsigned from turning it into a huge index.
    const int index = shader->FindStyleByName(style);
    return index < 0 ? 0 : shader->GetSortOrder(static_cast<unsigned>(index));
}

GraphicsShader2* Billboard::GetShader2(int /*pass*/, const Name& /*style*/) const
{
    return shader;
}

Name Billboard::GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                               const GraphicsLight* /*light*/) const
{
    return style;
}

const GraphicsTexture* Billboard::GetTexture(int /*pass*/, const Name& /*style*/) const
{
    return texture;
}

float Billboard::GetOpacity(int /*pass*/, const Name& /*style*/) const
{
    return 1.0f;
}

bool Billboard::GetCastsShadows() const
{
    return false;
}

void Billboard::RenderPass(const RenderablePass& /*pass*/, const Name& /*style*/, GraphicsCanvas& canvas,
                           const GraphicsSceneRenderer& renderer)
{
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetRenderDevice();
    // All of these are needed before anything is locked. The buffers belong to the canvas and are
    // only borrowed for this draw.
    if (vertexBuffer == nullptr || indexBuffer == nullptr || device == nullptr || shader == nullptr)
        return;

    if (uint32_t* indices = indexBuffer->Lock(6)) {
        // Two triangles that share the diagonal from corner 0 to corner 2, numbered in the order
        // of the corners array below.
        const uint32_t quad[6] = {0, 1, 2, 2, 3, 0};
        std::memcpy(indices, quad, sizeof(quad));
        indexBuffer->Unlock();
    }
    if (void* vertices = vertexBuffer->Lock(4 * kVertexBytes)) {
        VertexStream out(vertices);
        const Vec3 position = GetCoords().GetRegionCoords().origin + offset;
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The four vertices carry the same position and differ only in their corner coordinates,
        // so it is the shader that spreads them into a quad. Each one is 3 + 10 floats and a
        // 4-byte colour, 56 bytes, which must add up to the size locked above.
        for (const auto& corner : corners) {
            out.Point(position);
            out.Floats({corner[0], corner[1], 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, width, 0.0f, 0.0f});
            out.Word(0xFFFFFFFFu);
        }
        vertexBuffer->Unlock();
    }

    BindDynamicBuffers(*device, *vertexBuffer, *indexBuffer, kVertexBytes, vertexDeclaration);
    // Static, so the names are looked up once, on the first draw, and shared by all billboards.
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kInvObjectToWorld = Name::Create("invObjectToWorldMatrix");
    static const Name kOrientVertically = Name::Create("orientVertically");
    static const Name kBaseTexture = Name::Create("baseTexture");
    shader->Begin();
    // The vertices already hold region positions, so no object transform is left to apply: the
    // renderer's matrix goes in unchanged and the inverse object matrix is the identity.
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix());
    Mat4 identity;
    identity.SetIdentity();
    shader->SetFloat4x4(kInvObjectToWorld, 0, identity);
    shader->SetFloat(kOrientVertically, 0, 0.0f);
    if (texture != nullptr)
        shader->SetTexture(kBaseTexture, 0, texture->GetTexture());
    shader->Render(GetObjectName());
    // Starts at the index buffer's first index for the data just written; 6 indices make 2
    // triangles. The draw has to come after Render and before End.
    device->DrawIndexedPrimitives(0, indexBuffer->GetFirstIndex(), 6, 2, 0, 0);
    shader->End();
}

} // namespace GAME

/*
 * Draws a terrain's ground and grass from the blocks gathered for the frame. Update rebuilds the
 * block list, bounds, world offset and choice of ground shader, and the pass queries and draw
 * methods read that state, so it has to run before them. RenderPass then sends pass 0 to solid
 * ground, pass 1 to ground drawn layer by layer and pass 2 to grass. The drawing itself is shared
 * in the base class; the editable and the run-time terrain each supply a Ground description with
 * their buffers and per-cell tests.
 */
#include "Engine/Terrain/TerrainRenderInterface.h"

#include <algorithm>
#include <limits>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPieceRendering.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainType.h"

namespace GAME {

namespace {

const char* const kLowQualityShader = "Shaders/Terrain/TerrainLowQuality.ssh";
const char* const kStandardShader = "Shaders/Terrain/TerrainStandard.ssh";
const char* const kGrassShader = "Shaders/Grass.ssh";

// Null when there is no engine, so callers test the result before using it.
GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// A negative styleIndex means that no style was picked by index, and the shader is begun without
// one. Each call needs a matching End on the same shader.
void BeginShader(GraphicsShader2* shader, const RenderablePass& pass)
{
    if (pass.styleIndex >= 0)
        shader->Begin(static_cast<unsigned>(pass.styleIndex));
    else
        shader->Begin();
}

// A null sphere, or one with a radius of zero or less, turns culling off: no box then counts as
// outside.
bool Outside(const ABBox& box, const Sphere* sphere)
{
    return sphere != nullptr && sphere->radius > 0.0f && !box.Intersects(*sphere);
}

} // namespace

TerrainRenderInterfaceBase::TerrainRenderInterfaceBase(TerrainBase* owner) : terrain(owner) {}

void TerrainRenderInterfaceBase::MakeResources()
{
    // Made at the first frame update rather than with the terrain: a level
    // makes its terrain on the level-loading thread, and device objects
    // belong to the main thread.
    if (resourcesMade)
        return;
    // Leaving before the flag is set lets a later Update try again once a graphics engine exists.
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    // Set before the loads and whatever they return, so a missing shader or declaration is not
    // requested again each frame. The draw methods test for null instead.
    resourcesMade = true;
    if (RenderDevice* device = graphics->GetRenderDevice())
    {
        // Stream 0 holds position, normal and texture coordinate, 12 + 12 + 8 = 32 bytes a vertex;
        // stream 1 holds one pair of floats, 8 bytes. DrawGrass binds its two vertex buffers with
        // these strides, so a change here has to be made there too.
        const RenderVertexElement elements[4] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                                 {0, RenderVertexUsageNormal, RenderVertexFloat3},
                                                 {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
                                                 {1, RenderVertexUsageTexCoord1, RenderVertexFloat2}};
        grassVertexDeclaration = device->CreateVertexDeclaration(elements, 4);
    }
    lowQualityShader = graphics->LoadShader2(kLowQualityShader);
    standardShader = graphics->LoadShader2(kStandardShader);
    grassShader = graphics->LoadShader2(kGrassShader);
    // layerShader is an alias of one of the two ground shaders and holds no load of its own.
    // Update picks between them again.
    layerShader = standardShader;
}

TerrainRenderInterfaceBase::~TerrainRenderInterfaceBase()
{
    // Release goes through the graphics engine, so nothing is released here if that is already
    // gone. layerShader is left out of the list because it repeats one of the others, which would
    // otherwise be unloaded twice.
    if (GraphicsEngine* graphics = Graphics())
    {
        for (GraphicsShader2* shader : {lowQualityShader, standardShader, grassShader})
            if (shader != nullptr)
                graphics->UnloadShader2(shader);
        if (RenderDevice* device = graphics->GetRenderDevice(); device != nullptr && grassVertexDeclaration != nullptr)
            device->DestroyVertexDeclaration(grassVertexDeclaration);
    }
}

// Rebuilds the state that the passes read. The frustum is not consulted: each block in the list is
// kept, and only the light sphere culls blocks later, while drawing.
void TerrainRenderInterfaceBase::Update(const IntVec3& offset, const Frustum& /*frustum*/,
                                        std::vector<TerrainObject*> objects)
{
    MakeResources();
    worldOffset = offset;
    blocks.clear();
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first object's box replace both corners without a
    // special case.
    Vec3 low(inf, inf, inf), high(-inf, -inf, -inf);
    for (TerrainObject* object : objects)
    {
        // The class check is what makes the downcast valid. Objects that are not blocks still
        // widen the bounds below but are never drawn from here.
        if (object->GetRTTIClassInfo().IsA(TerrainBlock::GetStaticClassInfo()))
        {
            auto* block = static_cast<TerrainBlock*>(object);
            block->PrepareGrass();
            blocks.push_back(block);
        }
        low = Min(low, object->GetBoundingBox().GetMin());
        high = Max(high, object->GetBoundingBox().GetMax());
    }
    // With no objects the corners are still infinite and their sum is not a number, hence the
    // default box. Otherwise corners 2 and 6 on an axis give centre 4 and half extent 2.
    boundingBox = objects.empty() ? ABBox() : ABBox((low + high) * 0.5f, (high - low) * 0.5f);
    GraphicsEngine* graphics = Graphics();
    lowQuality = graphics != nullptr && graphics->UseLowQualityTerrain();
    // Chosen anew at each Update, so a changed quality setting takes effect without reloading
    // shaders.
    layerShader = lowQuality ? lowQualityShader : standardShader;
}

// The three passes are indices 0 to 2 as RenderPass reads them. Without blocks there are none,
// which also keeps the solid pass from locking an index range of zero length.
int TerrainRenderInterfaceBase::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    return blocks.empty() ? 0 : 3;
}

// The keys rise from solid ground through the layers to grass; the gaps leave room for other
// renderables between them.
int TerrainRenderInterfaceBase::GetRenderPassSortOrder(int pass, const Name& /*style*/,
                                                       RenderGenerationId /*generation*/) const
{
    switch (pass)
    {
    case 0:
        return -1;
    case 1:
        return 3;
    case 2:
        return 1000;
    default:
        return 0;
    }
}

GraphicsShader2* TerrainRenderInterfaceBase::GetShader2(int pass, const Name& /*style*/) const
{
    // Both ground passes share one shader, and it can differ after the next Update.
    return pass == 2 ? grassShader : layerShader;
}

Name TerrainRenderInterfaceBase::GetShaderStyle(int pass, const Name& style, RenderGenerationId /*generation*/,
                                                const GraphicsLight* light) const
{
    // Grass keeps the style it is asked for. Ground styles are mapped with the same lowQuality
    // flag that chose layerShader, so style and shader agree.
    if (pass == 2)
        return style;
    return MapTerrainPieceStyle(pass, style, light, lowQuality, true);
}

void TerrainRenderInterfaceBase::RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                                            const GraphicsSceneRenderer& renderer)
{
    static const Name kReflection = Name::Create("reflectionStyle");
    switch (pass.passIndex)
    {
    case 0:
        RenderGroundSolid(style, canvas, renderer, pass);
        break;
    case 1:
        // Layers are drawn from the highest index down, except in the reflection style, where they
        // go from layer 0 up.
        RenderGround(style, canvas, renderer, pass, style != kReflection);
        break;
    case 2:
        // The world map is drawn without grass.
        if (gEngine == nullptr || !gEngine->IsMapRendering())
            RenderGrass(style, canvas, renderer, pass);
        break;
    default:
        break;
    }
}

// Shows the state left by the last Update.
void TerrainRenderInterfaceBase::LogInfo() const
{
    LogLine(0, "TerrainRenderInterfaceBase:");
    LogLine(0, "   num blocks: %u", static_cast<unsigned>(blocks.size()));
    LogLine(0, "   world offset: (%i, %i, %i)", worldOffset.x, worldOffset.y, worldOffset.z);
    LogLine(0, "   bounds origin: (%f, %f, %f)", static_cast<double>(boundingBox.centre.x),
            static_cast<double>(boundingBox.centre.y), static_cast<double>(boundingBox.centre.z));
    LogLine(0, "   bounds extents: (%f, %f, %f)", static_cast<double>(boundingBox.halfExtents.x),
            static_cast<double>(boundingBox.halfExtents.y), static_cast<double>(boundingBox.halfExtents.z));
}

// Binds the ground's vertices and begins layerShader with its matrices. On false nothing has been
// bound or begun, so the caller just returns; on true the caller owes the shader one End.
bool TerrainRenderInterfaceBase::BeginGround(const Ground& ground, GraphicsCanvas& canvas,
                                             const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kObjectToRegion = Name::Create("objectToRegionMatrix");
    static const Name kRegionToSceneOffset = Name::Create("regionToSceneOffset");
    RenderDevice* device = canvas.GetRenderDevice();
    if (!renderer.IsRenderFlagSet(RenderFlagTerrain) || canvas.GetDynamicIndexBuffer() == nullptr ||
        ground.vertices == nullptr || ground.declaration == nullptr || device == nullptr || layerShader == nullptr)
        return false;
    // The stride of 24 has to equal the vertex size of the ground buffer, which is
    // TerrainRT::kVertexBytes for the run-time terrain. The casts only drop const for the device's
    // interface.
    device->SetVertexBuffer(0, const_cast<RenderVertexBuffer*>(ground.vertices), 0, 24);
    device->SetVertexDeclaration(const_cast<RenderVertexDeclaration*>(ground.declaration));
    BeginShader(layerShader, pass);
    layerShader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * Mat4(pass.regionToScene));
    // Ground vertices are already in region space, so this matrix is the identity; the region's
    // place in the scene comes from the matrix above and the offset below.
    layerShader->SetFloat4x4(kObjectToRegion, 0, Mat4(Coords::Identity()));
    layerShader->SetFloat3(kRegionToSceneOffset, 0, pass.regionToScene.origin);
    return true;
}

// Writes six indices for each cell that passes the test, skipping blocks outside the sphere.
// Returns the number of cells, 0 if none passed, or -1 if the buffer could not be locked;
// DrawCells draws nothing for either.
template <class CellTest>
int TerrainRenderInterfaceBase::WriteCells(RenderDynamicIndexBuffer* indices, const std::vector<TerrainBlock*>& list,
                                           const Sphere* sphere, CellTest test) const
{
    // Reserves room for every cell of every listed block, before culling and testing.
    // kIndicesPerBlock must therefore be at least six times the cells of the largest block, or the
    // writes below run past the locked range.
    uint32_t* out = indices->Lock(kIndicesPerBlock * static_cast<int>(list.size()));
    if (out == nullptr)
    {
        LogLine(2, "Couldn't lock index buffer for rendering");
        return -1;
    }
    const uint32_t numX = terrain->GetNumXSamples();
    int cells = 0;
    for (const TerrainBlock* block : list)
    {
        if (Outside(block->GetBoundingBox(), sphere))
            continue;
        // Block coordinates count blocks, so they are scaled to the block's first sample. Width
        // and depth count samples, one more than the cells between them: a block 17 samples wide
        // yields 16 cells.
        const int x0 = static_cast<int>(TerrainBase::kBlockCells * block->GetBlockX());
        const int z0 = static_cast<int>(TerrainBase::kBlockCells * block->GetBlockZ());
        for (int z = z0; z < z0 + static_cast<int>(block->GetDepth()) - 1; ++z)
            for (int x = x0; x < x0 + static_cast<int>(block->GetWidth()) - 1; ++x)
            {
                if (!test(x, z))
                    continue;
                // Indices address the whole grid's vertices, row by row. With numX = 5, cell (2,
                // 1) has a = 7 and b = 12, giving triangles 13, 12, 7 and 7, 8, 13. They share the
                // diagonal from 7 to 13 and wind the same way, so face culling treats both alike.
                const uint32_t a = static_cast<uint32_t>(x) + static_cast<uint32_t>(z) * numX;
                const uint32_t b = a + numX;
                const uint32_t six[6] = {b + 1, b, a, a, a + 1, b + 1};
                std::copy(six, six + 6, out);
                out += 6;
                ++cells;
            }
    }
    indices->Unlock();
    return cells;
}

// Draws what the last WriteCells put in the buffer, so it must follow before the buffer is locked
// again. The vertex count spans the whole grid because the indices are not relative to a block.
// Each cell is two triangles: 10 cells make 20 triangles from 60 indices.
void TerrainRenderInterfaceBase::DrawCells(RenderDevice* device, RenderDynamicIndexBuffer* indices, int cells) const
{
    if (cells <= 0)
        return;
    indices->Bind();
    device->DrawIndexedPrimitives(0, indices->GetFirstIndex(),
                                  static_cast<int>(terrain->GetNumXSamples() * terrain->GetNumYSamples()), 2 * cells,
                                  0, 0);
}

// Draws all solid cells in a single call, whatever layers they carry. The light sphere is applied
// here by WriteCells, as the full block list is passed.
void TerrainRenderInterfaceBase::DrawGroundSolid(const Ground& ground, GraphicsCanvas& canvas,
                                                 const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    if (!BeginGround(ground, canvas, renderer, pass))
        return;
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    layerShader->Render("TerrainGroundSolid");
    const TerrainBase& owner = *terrain;
    const int cells = WriteCells(indices, blocks, &pass.lightSphere,
                                 [&](int x, int z) { return ground.solid(owner, x, z); });
    DrawCells(canvas.GetRenderDevice(), indices, cells);
    layerShader->End();
}

// Draws the ground once per layer, each time with only the cells that show that layer, so a cell
// with three layers is drawn three times. The texture offset is the world offset within a 10-unit
// period, scaled to below one: 23 gives 0.3 and -23 gives -0.3.
void TerrainRenderInterfaceBase::DrawGround(const Ground& ground, GraphicsCanvas& canvas,
                                            const GraphicsSceneRenderer& renderer, const RenderablePass& pass,
                                            bool topDown)
{
    static const Name kTextureOffset = Name::Create("textureOffset");
    static const Name kTextureScale = Name::Create("textureScale");
    static const Name kOpacityTexture = Name::Create("opacityTexture");
    if (!BeginGround(ground, canvas, renderer, pass))
        return;
    // The remainder keeps the offset's sign.
    layerShader->SetFloat2(kTextureOffset, 0, static_cast<float>(worldOffset.x % 10) * 0.1f,
                           static_cast<float>(worldOffset.z % 10) * 0.1f);
    // Scales sample positions to 0..1 across the grid by dividing by the cell count: 129 samples
    // give 1/128, so the last sample lands on 1. A grid of one sample or none has no cells, and
    // the fallback to 1 avoids dividing by zero.
    const uint32_t numX = terrain->GetNumXSamples(), numY = terrain->GetNumYSamples();
    layerShader->SetFloat2(kTextureScale, 0, 1.0f / static_cast<float>(numX > 1 ? numX - 1 : 1),
                           1.0f / static_cast<float>(numY > 1 ? numY - 1 : 1));
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetRenderDevice();
    const int count = static_cast<int>(terrain->GetNumTextureLayers());
    std::vector<TerrainBlock*> list;
    const TerrainBase& owner = *terrain;
    for (int step = 0; step < count; ++step)
    {
        // With three layers, top-down visits 2, 1, 0 and bottom-up 0, 1, 2.
        const int layer = topDown ? count - 1 - step : step;
        GetBlocksInLayer(layer, list, pass.lightSphere);
        if (list.empty())
            continue;
        const auto unsignedLayer = static_cast<unsigned>(layer);
        // No sphere is passed because GetBlocksInLayer has already culled the list.
        const int cells = WriteCells(indices, list, nullptr,
                                     [&](int x, int z) { return ground.showsLayer(owner, unsignedLayer, x, z); });
        const TerrainType* type = terrain->GetLayerTerrainType(unsignedLayer);
        if (cells <= 0 || (ground.skipUntypedLayers && type == nullptr))
            continue;
        // Opens a second Begin inside the one from BeginGround; the End in the loop closes it and
        // the End after the loop closes the outer one. The skips above come before this line, so
        // the pairs stay balanced.
        BeginShader(layerShader, pass);
        if (type != nullptr)
            type->SetShaderParams(layerShader, 0);
        layerShader->SetTexture(kOpacityTexture, 0, terrain->GetLayerOpacityTexture(unsignedLayer));
        layerShader->Render("TerrainGround");
        DrawCells(device, indices, cells);
        layerShader->End();
    }
    layerShader->End();
}

// Draws grass per layer and block. It checks its own resources and does not use the ground's
// vertex buffer, so grass can be drawn while the ground cannot.
void TerrainRenderInterfaceBase::DrawGrass(const Ground& ground, GraphicsCanvas& canvas,
                                           const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    static const Name kObjectToWorld = Name::Create("objectToWorldMatrix");
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kTerrainOffset = Name::Create("terrainOffset");
    RenderDevice* device = canvas.GetRenderDevice();
    if (!renderer.IsRenderFlagSet(RenderFlagGrass) || ground.grassIndices == nullptr ||
        grassVertexDeclaration == nullptr || device == nullptr || grassShader == nullptr)
        return;
    // One index buffer serves all blocks and layers, since each grass geometry numbers its
    // vertices from zero. A grass layer may thus hold no more blades than the buffer covers; for
    // the run-time terrain that is kGrassBlades.
    device->SetIndexBuffer(const_cast<RenderIndexBuffer*>(ground.grassIndices));
    device->SetVertexDeclaration(grassVertexDeclaration);
    BeginShader(grassShader, pass);
    const Mat4 regionToScene(pass.regionToScene);
    grassShader->SetFloat4x4(kObjectToWorld, 0, regionToScene);
    grassShader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * regionToScene);
    grassShader->SetFloat3(kTerrainOffset, 0, pass.regionToScene.origin);
    std::vector<TerrainBlock*> list;
    const int count = static_cast<int>(terrain->GetNumTextureLayers());
    for (int layer = 0; layer < count; ++layer)
    {
        GetBlocksInLayer(layer, list, pass.lightSphere);
        const TerrainType* type = terrain->GetLayerTerrainType(static_cast<unsigned>(layer));
        if (list.empty() || (ground.skipUntypedLayers && type == nullptr))
            continue;
        BeginShader(grassShader, pass);
        if (type != nullptr)
            type->SetGrassShaderParams(grassShader);
        grassShader->Render("TerrainGrass");
        for (const TerrainBlock* block : list)
        {
            // A block can be in the layer and still have no grass for it, or have an entry with no
            // blades.
            const TerrainBlock::GrassLayer* grass = block->FindGrassLayer(static_cast<unsigned>(layer));
            if (grass == nullptr || grass->count == 0)
                continue;
            device->SetVertexBuffer(0, grass->geometry.blades, 0, 32);
            device->SetVertexBuffer(1, grass->geometry.animation, 0, 8);
            // A blade is a quad of four vertices and two triangles, so 350 blades use 1400
            // vertices, 700 triangles and 2100 indices.
            device->DrawIndexedPrimitives(0, 0, static_cast<int>(4 * grass->count), static_cast<int>(2 * grass->count),
                                          0, 0);
        }
        grassShader->End();
    }
    grassShader->End();
}

// Replaces the contents of out, which lets callers reuse one vector across layers and keep its
// storage. Blocks stay in the order Update stored them and remain owned elsewhere.
void TerrainRenderInterfaceBase::CollectBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere)
{
    out.clear();
    out.reserve(blocks.size());
    for (TerrainBlock* block : blocks)
    {
        if (Outside(block->GetBoundingBox(), &sphere))
            continue;
        block->PrepareGrass();
        // A negative layer leaves the list empty; testing it first keeps the cast from turning -1
        // into a huge layer number.
        if (layer >= 0 && block->HasLayer(static_cast<unsigned>(layer)))
            out.push_back(block);
    }
}

// --- the editable terrain ---

TerrainRenderInterface::TerrainRenderInterface(Terrain* terrain) : TerrainRenderInterfaceBase(terrain), owner(terrain) {}

// Built afresh for each render call, so buffers that the terrain has since replaced are picked up.
// The pointers are borrowed from the terrain. The tests receive the terrain as an argument, and
// their downcast holds because the base class passes the same object that owner points to.
TerrainRenderInterfaceBase::Ground TerrainRenderInterface::Describe() const
{
    Ground ground;
    ground.vertices = owner->GetGroundVertexBuffer();
    ground.declaration = owner->GetVertexDeclaration();
    ground.grassIndices = owner->GetGrassIndexBuffer();
    ground.solid = [](const TerrainBase& t, int x, int z) { return !static_cast<const Terrain&>(t).IsInvisible(x, z); };
    // Only partial and opaque visibility count as showing the layer; for any other value the cell
    // is left out of that layer's draw. An invisible cell is left out of all layers.
    ground.showsLayer = [](const TerrainBase& t, unsigned layer, int x, int z) {
        const auto& editable = static_cast<const Terrain&>(t);
        const uint32_t value = editable.GetLayerVisibility(layer, x, z);
        return (value == LayerPartial || value == LayerOpaque) && !editable.IsInvisible(x, z);
    };
    return ground;
}

void TerrainRenderInterface::DrawLayerCountLabels(const Coords& /*coords*/)
{
    // The labels go to the debug text overload without a region, which draws
    // nothing; there is nothing to hand over.
}

// The style is not needed any more: RenderPass has reduced it to topDown, and the shader's style
// comes through pass.styleIndex.
void TerrainRenderInterface::RenderGround(const Name& /*style*/, GraphicsCanvas& canvas,
                                          const GraphicsSceneRenderer& renderer, const RenderablePass& pass,
                                          bool topDown)
{
    DrawGround(Describe(), canvas, renderer, pass, topDown);
}

void TerrainRenderInterface::RenderGroundSolid(const Name& /*style*/, GraphicsCanvas& canvas,
                                               const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    DrawGroundSolid(Describe(), canvas, renderer, pass);
}

void TerrainRenderInterface::RenderGrass(const Name& /*style*/, GraphicsCanvas& canvas,
                                         const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    DrawGrass(Describe(), canvas, renderer, pass);
}

void TerrainRenderInterface::GetBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere)
{
    CollectBlocksInLayer(layer, out, sphere);
}

// --- the run-time terrain ---

TerrainRenderInterfaceRT::TerrainRenderInterfaceRT(TerrainRT* terrain) : TerrainRenderInterfaceBase(terrain), owner(terrain)
{
}

// The run-time counterpart of the editable terrain's description. The map vertex buffer starts out
// null, and while it is null BeginGround refuses and no ground is drawn from here; grass does not
// depend on it.
TerrainRenderInterfaceBase::Ground TerrainRenderInterfaceRT::Describe() const
{
    Ground ground;
    ground.vertices = owner->GetMapVertexBuffer();
    ground.declaration = owner->GetVertexDeclaration();
    ground.grassIndices = owner->GetGrassIndexBuffer();
    ground.solid = [](const TerrainBase& t, int x, int z) {
        return static_cast<const TerrainRT&>(t).IsSampleVisible(static_cast<unsigned>(x), static_cast<unsigned>(z));
    };
    // Cells are tested by the sample at their low corner, using the per-sample layer bits rather
    // than the opacity maps. A hidden sample removes its cell from every layer.
    ground.showsLayer = [](const TerrainBase& t, unsigned layer, int x, int z) {
        const auto& rt = static_cast<const TerrainRT&>(t);
        return rt.HasLayerBit(layer, static_cast<unsigned>(x), static_cast<unsigned>(z)) &&
               rt.IsSampleVisible(static_cast<unsigned>(x), static_cast<unsigned>(z));
    };
    // Layers without a terrain type are passed over for both ground and grass, rather than drawn
    // without that type's shader parameters.
    ground.skipUntypedLayers = true;
    return ground;
}

void TerrainRenderInterfaceRT::RenderGround(const Name& /*style*/, GraphicsCanvas& canvas,
                                            const GraphicsSceneRenderer& renderer, const RenderablePass& pass,
                                            bool topDown)
{
    DrawGround(Describe(), canvas, renderer, pass, topDown);
}

void TerrainRenderInterfaceRT::RenderGroundSolid(const Name& /*style*/, GraphicsCanvas& canvas,
                                                 const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    DrawGroundSolid(Describe(), canvas, renderer, pass);
}

void TerrainRenderInterfaceRT::RenderGrass(const Name& /*style*/, GraphicsCanvas& canvas,
                                           const GraphicsSceneRenderer& renderer, const RenderablePass& pass)
{
    DrawGrass(Describe(), canvas, renderer, pass);
}

void TerrainRenderInterfaceRT::GetBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere)
{
    CollectBlocksInLayer(layer, out, sphere);
}

} // namespace GAME

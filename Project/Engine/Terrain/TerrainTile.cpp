/*
 * Places a mesh in the terrain's space and answers from it: bounding box, contours, ray hits and
 * draw passes. The coordinates and the mesh feed the box, the box selects the terrain layers in
 * UpdateLayers, and the layer list decides how many passes there are and which layer a pass draws.
 * Setting the coordinates or the mesh renews only the box, so UpdateLayers has to run afterwards
 * for the layers to match. Without a mesh the box shrinks to a point and there are no contours,
 * hits or drawing.
 */
#include "Engine/Terrain/TerrainTile.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainPieceRendering.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainTile, TerrainObject)

void TerrainTile::SetCoords(const Coords& value)
{
    coords = value;
    ComputeBoundingBox();
}

void TerrainTile::SetMesh(const GraphicsMesh* value)
{
    mesh = value;
    ComputeBoundingBox();
}

void TerrainTile::ComputeBoundingBox()
{
    if (mesh == nullptr)
    {
        // With no mesh the box has zero extents at the tile's origin, so it still has a position
        // for code that reads it.
        box = ABBox(coords.origin, Vec3());
        return;
    }
    // The mesh's box is turned as an oriented box first and only then enclosed in an axis-aligned
    // one, so a rotated tile gets a box that can be larger than its mesh needs.
    const OBBox placed = OBBox::FromABBox(mesh->GetBoundingBox()).Transform(coords);
    box = ABBox::FromOBBox(placed);
}

int TerrainTile::GetNumContours() const
{
    return mesh != nullptr ? static_cast<int>(mesh->GetNumContours()) : 0;
}

void TerrainTile::GetContour(std::vector<PlanarGraphVertex>& out, int index) const
{
    out.clear();
    // A tile without a mesh has 0 contours, so this test also keeps the null mesh from being read
    // below.
    if (index < 0 || index >= GetNumContours())
        return;
    for (const GraphicsMesh::ContourPoint& point : mesh->GetContour(index).points)
    {
        // The ground plane is X and Z, so those two become the planar position and Y is passed
        // separately as the height.
        const Vec3 placed = coords.TransformPoint(point.position);
        out.emplace_back(Vec2(placed.x, placed.z), placed.y, coords.TransformVector(point.normal));
    }
}

void TerrainTile::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const
{
    // Reset first, so that a tile without physics reports a miss and the test at the end does not
    // see a distance left from an earlier query.
    hit.distance = kNoHitDistance;
    const PhysicsMesh* physics = mesh != nullptr ? mesh->GetPhysicsMesh() : nullptr;
    if (physics == nullptr)
        return;
    // The ray is moved into the mesh's space instead of moving the mesh. Origin and direction go
    // through the same transform, so a distance along the ray means the same in both spaces and
    // the hit point can be rebuilt from the original ray. For an unturned tile at (10, 0, 0), a
    // ray from (10, 5, 0) with direction (0, -1, 0) starts at (0, 5, 0) in mesh space; a hit at
    // distance 5 gives the point (10, 0, 0).
    const Coords inverse = coords.GetInverse();
    physics->GetIntersection(Ray(inverse.TransformPoint(ray.origin), inverse.TransformVector(ray.direction)), hit,
                             surface);
    if (hit.distance < kNoHitDistance)
        hit.point = ray.origin + ray.direction * hit.distance;
}

void TerrainTile::AddToScene(GraphicsSceneRenderer& renderer, TerrainBase* owner)
{
    renderer.AddRenderable(this, owner != nullptr ? owner->GetRegion() : nullptr);
}

void TerrainTile::PreLoad(int value, bool inFirst)
{
    TerrainObject::PreLoad(value, inFirst);
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (loader != nullptr && mesh != nullptr)
        loader->EnqueueResource(mesh, ResourcePriority::High, inFirst, true);
}

void TerrainTile::UpdateLayers()
{
    // Cleared before the terrain is tested, so a tile without a terrain ends with no layers rather
    // than old ones.
    layers.clear();
    if (terrain != nullptr)
        terrain->GetLayersInBox(layers, box);
}

int TerrainTile::GetNumRenderPasses(const Name& style, RenderGenerationId /*generation*/) const
{
    return TerrainPiecePassCount(layers, style);
}

int TerrainTile::GetRenderPassSortOrder(int pass, const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    return pass == 0 ? -1 : 3;
}

GraphicsShader2* TerrainTile::GetShader2(int /*pass*/, const Name& /*style*/) const
{
    return terrain != nullptr ? terrain->GetLayerShader() : nullptr;
}

Name TerrainTile::GetShaderStyle(int pass, const Name& style, RenderGenerationId /*generation*/,
                                 const GraphicsLight* light) const
{
    return MapTerrainPieceStyle(pass, style, light, terrain != nullptr && terrain->LowQuality(), false);
}

void TerrainTile::RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                             const GraphicsSceneRenderer& renderer)
{
    static const Name kReflection = Name::Create("reflectionStyle");
    static const Name kObjectToRegion = Name::Create("objectToRegionMatrix");
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kRegionToSceneOffset = Name::Create("regionToSceneOffset");
    // All the early returns come before Begin, so that a shader once begun is ended on every path
    // below.
    if (!renderer.IsRenderFlagSet(RenderFlagTerrain) || terrain == nullptr || mesh == nullptr)
        return;
    auto* shader = const_cast<GraphicsShader2*>(pass.shader);
    if (shader == nullptr)
        return;
    // A negative style index means that no style was chosen by number, and the shader begins with
    // its default.
    if (pass.styleIndex >= 0)
        shader->Begin(static_cast<unsigned>(pass.styleIndex));
    else
        shader->Begin();
    shader->SetFloat4x4(kObjectToRegion, 0, Mat4(coords));
    // Read from right to left: object to region by the tile's coordinates, region to scene, then
    // scene to screen.
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * Mat4(pass.regionToScene * coords));
    shader->SetFloat3(kRegionToSceneOffset, 0, pass.regionToScene.origin);
    const bool reflection = style == kReflection;
    const int i = pass.passIndex;
    // Outside reflections, pass 0 draws the mesh without setting any layer's parameters; the
    // layers follow from pass 1. A reflection has no such pass, so its pass 0 goes on to the layer
    // lookup.
    if (i == 0 && !reflection)
    {
        mesh->RenderBlendedFaces(canvas.GetRenderDevice(), shader);
        shader->End();
        return;
    }
    // A pass past the last layer gives -1: nothing is drawn, but the shader must still be ended.
    const int layer = GetPassLayer(i, reflection);
    if (layer >= 0)
    {
        SetTerrainLayerParams(shader, *terrain, static_cast<unsigned>(layer));
        mesh->RenderBlendedFaces(canvas.GetRenderDevice(), shader);
    }
    shader->End();
}

int TerrainTile::GetPassLayer(int pass, bool reflection) const
{
    return TerrainPiecePassLayer(layers, pass, reflection);
}

void TerrainTile::LogInfo() const
{
    LogLine(0, "TerrainTile:");
    if (mesh == nullptr)
        LogLine(0, "   mesh: NULL");
    LogLine(0, "   attached: %u", attached ? 1u : 0u);
    LogLine(0, "   maxDistance: %f", static_cast<double>(maxDistance));
    LogLine(0, "   coords origin: (%f, %f, %f)", static_cast<double>(coords.origin.x),
            static_cast<double>(coords.origin.y), static_cast<double>(coords.origin.z));
    LogLine(0, "   numLayers: %u", static_cast<unsigned>(layers.size()));
    LogLine(0, "   bounds origin: (%f, %f, %f)", static_cast<double>(box.centre.x), static_cast<double>(box.centre.y),
            static_cast<double>(box.centre.z));
    LogLine(0, "   bounds extents: (%f, %f, %f)", static_cast<double>(box.halfExtents.x),
            static_cast<double>(box.halfExtents.y), static_cast<double>(box.halfExtents.z));
    LogLine(0, "   lastFrameUsed: %u", lastFrameUsed);
    LogLine(0, "   preLoaded: %u", preLoaded);
}

} // namespace GAME

/*
 * Gives a loose set of triangles the behaviour of a terrain piece: drawing, ray hits, box
 * contacts, saving and loading. The triangle list is the source of the rest: BuildDeviceBuffers
 * expands it into vertex and index buffers and sets the bounding box, which UpdateLayers then uses
 * to find the terrain layers to draw. Rim cells, handed out by AssignRimCells, add ground squares
 * to the ray test and to the reach of the bounds. Load fills the triangles and layers alone, so
 * BuildDeviceBuffers has to follow before the plug can be drawn.
 */
#include "Engine/Terrain/TerrainPlug.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <set>
#include <thread>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/FindTriangleBoxCollisions.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainCells.h"
#include "Engine/Terrain/TerrainPieceRendering.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainPlug, TerrainObject)

namespace {

// The ground's samples as the cell helpers read them.
struct GroundGrid
{
    const TerrainBase& ground;
    float Height(int x, int z) const { return ground.GetHeight(static_cast<unsigned>(x), static_cast<unsigned>(z)); }
    bool IsInvisible(int x, int z) const { return ground.IsInvisible(x, z); }
};

// Room for the contacts of one triangle with one collision box.
constexpr int kContactsPerTriangle = 8;

// Null without an engine or graphics engine; callers then go on without buffers, so plugs can
// still be loaded and collided with.
RenderDevice* Device()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// Orders plug vertices as six floats: the region position, then the normal.
bool LessVertex(const PlanarGraphVertex& a, const PlanarGraphVertex& b)
{
    const Vec3 pa(a.position.x, a.position.y, a.height), pb(b.position.x, b.position.y, b.height);
    if (Vec3::LessXYZ(pa, pb))
        return true;
    if (Vec3::LessXYZ(pb, pa))
        return false;
    // Normals take part, so triangles that meet at equal positions with different normals do not
    // share an edge, and BuildOutline keeps both of theirs.
    return Vec3::LessXYZ(a.normal, b.normal);
}

// Keeps direction: a to b and b to a are different edges, which the reverse lookup in BuildOutline
// depends on.
struct LessEdge
{
    bool operator()(const TerrainPlug::Edge& a, const TerrainPlug::Edge& b) const
    {
        if (LessVertex(a.first, b.first))
            return true;
        if (LessVertex(b.first, a.first))
            return false;
        return LessVertex(a.second, b.second);
    }
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The least and greatest region position of the corners; false without any.
bool GetTriangleExtent(const std::vector<TerrainPlug::Triangle>& triangles, Vec3& min, Vec3& max)
{
    min = Vec3(kInfinity, kInfinity, kInfinity);
    max = Vec3(-kInfinity, -kInfinity, -kInfinity);
    for (const TerrainPlug::Triangle& t : triangles)
        for (const PlanarGraphVertex& v : t)
        {
            min = Min(min, TerrainPlug::ToRegion(v));
            max = Max(max, TerrainPlug::ToRegion(v));
        }
    return !triangles.empty();
}

PlanarGraphVertex ReadVertex(BinaryReader& reader)
{
    // The order has to mirror WriteVertex: six floats, so 24 bytes a vertex and 72 a triangle.
    PlanarGraphVertex v;
    v.position.x = reader.ReadFloat();
    v.position.y = reader.ReadFloat();
    v.height = reader.ReadFloat();
    v.normal.x = reader.ReadFloat();
    v.normal.y = reader.ReadFloat();
    v.normal.z = reader.ReadFloat();
    return v;
}

void WriteVertex(BinaryWriter& writer, const PlanarGraphVertex& v)
{
    writer.WriteFloat(v.position.x);
    writer.WriteFloat(v.position.y);
    writer.WriteFloat(v.height);
    writer.WriteFloat(v.normal.x);
    writer.WriteFloat(v.normal.y);
    writer.WriteFloat(v.normal.z);
}

} // namespace

TerrainPlug::~TerrainPlug()
{
    DestroyDeviceBuffers();
}

// Keeps the directed edges whose reverse does not occur. Neighbours with the same winding run
// along their common edge in opposite directions, so it drops out: triangles A B C and A C D hold
// both C to A and A to C, which leaves A to B, B to C, C to D and D to A. The edges are gathered
// first, since the reverse may belong to a later triangle.
void TerrainPlug::BuildOutline()
{
    outline.clear();
    std::set<Edge, LessEdge> edges;
    for (const Triangle& t : triangles)
        for (int i = 0; i < 3; ++i)
            edges.emplace(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>((i + 1) % 3)]);
    for (const Triangle& t : triangles)
        for (int i = 0; i < 3; ++i)
        {
            const PlanarGraphVertex& a = t[static_cast<std::size_t>(i)];
            const PlanarGraphVertex& b = t[static_cast<std::size_t>((i + 1) % 3)];
            if (edges.count(Edge(b, a)) == 0)
                outline.emplace_back(a, b);
        }
}

void TerrainPlug::ComputeBoundingBox()
{
    Vec3 min, max;
    GetTriangleExtent(triangles, min, max);
    box = ABBox((min + max) * 0.5f, (max - min) * 0.5f);
    SetRimBounds();
}

void TerrainPlug::SetRimBounds()
{
    Vec3 low, high;
    if (terrain == nullptr || rimCells.empty() || !GetTriangleExtent(triangles, low, high))
    {
        rimBounds = box;
        ClearReachBox();
        return;
    }
    const GroundGrid grid{*terrain};
    for (const auto& [x, z] : rimCells)
    {
        Vec3 corners[4];
        // The cell's corner heights count, so ground that rises above the plug's triangles beside
        // it still lies inside the bounds.
        TerrainCells::GetCorners(grid, x, z, corners[0], corners[1], corners[2], corners[3]);
        for (const Vec3& corner : corners)
        {
            low = Min(low, corner);
            high = Max(high, corner);
        }
    }
    rimBounds = ABBox((low + high) * 0.5f, (high - low) * 0.5f);
    ABBox reach = rimBounds;
    // box can be the small fallback from BuildDeviceBuffers rather than the triangles' extent, so
    // it is merged in separately.
    reach.Merge(box);
    SetReachBox(reach);
}

// Gives a rim cell in the ranges to the first plug in list order whose extent comes near it. The
// bounds do not follow by themselves: SetRimBounds has to run afterwards for the new cells to
// count.
void TerrainPlug::AssignRimCells(const TerrainBase& ground, const std::vector<TerrainPlug*>& plugs,
                                 const std::vector<CellRange>& ranges)
{
    // The triangles' extent in the ground plane, per plug.
    struct Extent
    {
        TerrainPlug* plug;
        float minX, minZ, maxX, maxZ;
    };
    std::vector<Extent> extents;
    for (TerrainPlug* plug : plugs)
    {
        if (plug == nullptr || plug->triangles.empty())
            continue;
        const float inf = std::numeric_limits<float>::infinity();
        Extent extent{plug, inf, inf, -inf, -inf};
        for (const Triangle& t : plug->triangles)
            for (const PlanarGraphVertex& v : t)
            {
                extent.minX = std::min(extent.minX, v.position.x);
                extent.maxX = std::max(extent.maxX, v.position.x);
                extent.minZ = std::min(extent.minZ, v.position.y);
                extent.maxZ = std::max(extent.maxZ, v.position.y);
            }
        extents.push_back(extent);
    }
    if (extents.empty())
        return;
    const GroundGrid grid{ground};
    // Ranges may overlap; a cell met a second time is skipped, so one call does not hand it out
    // twice.
    std::set<std::pair<int, int>> visited;
    for (CellRange range : ranges)
    {
        if (!TerrainCells::ClampRange(range.x0, range.z0, range.x1, range.z1, ground.GetNumXSamples(),
                                      ground.GetNumYSamples()))
            continue;
        for (int z = range.z0; z <= range.z1; ++z)
            for (int x = range.x0; x <= range.x1; ++x)
            {
                if (!TerrainCells::IsRimCell(grid, x, z) || !visited.emplace(x, z).second)
                    continue;
                const float cx = static_cast<float>(x), cz = static_cast<float>(z);
                // A cell spans one unit, and the test allows one more on either side: cell x 5
                // accepts an extent that touches 4 to 7 in x, and likewise in z. The first match
                // ends the search, so plugs earlier in the list have precedence.
                for (const Extent& extent : extents)
                    if (extent.minX <= cx + 2.0f && extent.maxX >= cx - 1.0f && extent.minZ <= cz + 2.0f &&
                        extent.maxZ >= cz - 1.0f)
                    {
                        extent.plug->rimCells.emplace_back(x, z);
                        break;
                    }
            }
    }
}

void TerrainPlug::DestroyDeviceBuffers()
{
    RenderDevice* device = Device();
    if (device == nullptr)
    {
        // Device objects die with their device.
        vertexBuffer = nullptr;
        indexBuffer = nullptr;
        vertexDeclaration = nullptr;
        return;
    }
    if (vertexBuffer != nullptr)
        device->DestroyVertexBuffer(vertexBuffer);
    if (vertexDeclaration != nullptr)
        device->DestroyVertexDeclaration(vertexDeclaration);
    if (indexBuffer != nullptr)
        device->DestroyIndexBuffer(indexBuffer);
}

void TerrainPlug::BuildDeviceBuffers()
{
    DestroyDeviceBuffers();
    numFaces = static_cast<uint32_t>(triangles.size());
    // Triangles share no vertices. 21845 faces make 65535 vertices and still fit the limit below;
    // 21846 make 65538 and do not.
    numVertices = 3 * numFaces;
    RenderDevice* device = Device();
    // These stay infinite until a vertex has been written, which is how the code below tells
    // whether the vertex buffer was filled.
    Vec3 min(kInfinity, kInfinity, kInfinity), max(-kInfinity, -kInfinity, -kInfinity);
    // 16-bit indices: a plug larger than that cannot be drawn.
    if (device != nullptr && numFaces > 0 && numVertices <= 0x10000)
    {
        const RenderVertexElement elements[2] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                                 {0, RenderVertexUsageNormal, RenderVertexFloat3}};
        vertexDeclaration = device->CreateVertexDeclaration(elements, 2);
        vertexBuffer = device->CreateVertexBuffer(0, static_cast<int>(numFaces * kTriangleBytes));
        indexBuffer = device->CreateIndexBuffer(static_cast<int>(numVertices), 2);
        if (vertexBuffer != nullptr)
        {
            if (auto* out = static_cast<uint8_t*>(vertexBuffer->Lock(0, 0, 0)))
            {
                for (const Triangle& t : triangles)
                    for (const PlanarGraphVertex& v : t)
                    {
                        const Vec3 p = ToRegion(v);
                        // Has to follow the order in elements, position before normal, as the copy
                        // is raw bytes.
                        const float values[6] = {p.x, p.y, p.z, v.normal.x, v.normal.y, v.normal.z};
                        std::memcpy(out, values, sizeof(values));
                        out += sizeof(values);
                        min = Min(min, p);
                        max = Max(max, p);
                    }
                vertexBuffer->Unlock();
            }
        }
    }
    if (min.IsFinite() && max.IsFinite())
    {
        box = ABBox((min + max) * 0.5f, (max - min) * 0.5f);
        SetRimBounds();
        if (indexBuffer != nullptr)
            if (uint16_t* indices = indexBuffer->Lock())
            {
                for (uint32_t i = 0; i < numVertices; ++i)
                    indices[i] = static_cast<uint16_t>(i);
                indexBuffer->Unlock();
            }
        // Off the main thread each buffer build yields to the renderer.
        if (!IsMainThread())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // No triangles, or no vertex buffer to write them to (no device, or one
    // that refused): nothing to draw, and the small box of an empty plug.
    DestroyDeviceBuffers();
    // Half extents equal to the centre put one corner of the box at the region's origin.
    box = ABBox(Vec3(kEmptyBoxSize, kEmptyBoxSize, kEmptyBoxSize), Vec3(kEmptyBoxSize, kEmptyBoxSize, kEmptyBoxSize));
    SetRimBounds();
}

// Writes a count before each list so that Load can size and check it. Outline, rim cells, bounds
// and buffers are not stored and have to be derived again after loading.
void TerrainPlug::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(static_cast<uint32_t>(triangles.size()));
    for (const Triangle& t : triangles)
        for (const PlanarGraphVertex& v : t)
            WriteVertex(writer, v);
    writer.WriteUInt32(static_cast<uint32_t>(layers.size()));
    for (unsigned layer : layers)
        writer.WriteUInt32(layer);
}

bool TerrainPlug::Load(BinaryReader& reader, unsigned layerCount)
{
    triangles.clear();
    layers.clear();
    const uint32_t faces = reader.ReadUInt32();
    // Checked before the resize, so a damaged count fails here instead of asking for a huge
    // allocation.
    if (!reader.CanReadElements(faces, kTriangleBytes))
    {
        reader.SetFailed();
        return false;
    }
    numFaces = faces;
    numVertices = 3 * faces;
    triangles.resize(faces);
    for (Triangle& t : triangles)
        for (PlanarGraphVertex& v : t)
            v = ReadVertex(reader);
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, 4))
    {
        reader.SetFailed();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Read even when it is dropped, to keep the reader in step. With layerCount 3, stored
        // layers 0, 2 and 5 load as 0 and 2.
        const uint32_t layer = reader.ReadUInt32();
        if (layer < layerCount)
            layers.push_back(layer);
    }
    return !reader.Failed();
}

void TerrainPlug::UpdateLayers()
{
    layers.clear();
    // Depends on box, so the bounds have to be current before this runs.
    if (terrain != nullptr)
        terrain->GetLayersInBox(layers, box);
}

void TerrainPlug::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface /*surface*/) const
{
    float best = kNoHitDistance;
    for (const Triangle& t : triangles)
    {
        const Vec3 p0 = ToRegion(t[0]), p1 = ToRegion(t[1]), p2 = ToRegion(t[2]);
        float d = IntersectRayTriangle(ray, p2, p1, p0);
        // The corners are tested in the order 2, 1, 0, and this cross product is the normal of
        // that order. A ray running along it comes from behind and does not count. For p0 (0, 0,
        // 0), p1 (1, 0, 0) and p2 (0, 0, 1) it points up, so a downward ray hits and an upward one
        // passes.
        if (d < kNoHitDistance && (p1 - p0).Cross(p1 - p2).Dot(ray.direction) > 0.0f)
            d = kNoHitDistance;
        best = std::min(best, d);
    }
    if (terrain != nullptr)
    {
        const GroundGrid grid{*terrain};
        // The list was filled earlier and the ground may have changed since, so a cell has to
        // prove again that it is on the rim.
        for (const auto& [x, z] : rimCells)
            if (TerrainCells::IsRimCell(grid, x, z))
                best = std::min(best, TerrainCells::IntersectCell(*terrain, grid, ray, x, z));
    }
    // A miss reports kNoHitDistance and leaves hit.point as the caller had it.
    hit.distance = best;
    if (best < kNoHitDistance)
        hit.point = ray.origin + ray.direction * best;
}

void TerrainPlug::AddToScene(GraphicsSceneRenderer& renderer, TerrainBase* owner)
{
    renderer.AddRenderable(this, owner != nullptr ? owner->GetRegion() : nullptr);
}

// Tests the triangles alone; rim cells take part in rays but not here. Contacts go in one after
// another from the start of the array, and the return value says how many are filled.
int TerrainPlug::FindCollisions(const TerrainBase* /*owner*/, const OBBox& query, CollisionContact* contacts,
                                int maximum, PhysicsSurface /*surface*/) const
{
    int count = 0;
    for (const Triangle& t : triangles)
    {
        if (count >= maximum)
            break;
        // Offers the room that is left: with maximum 10 and 7 found, the next triangle may add 3.
        const int found = FindTriangleBoxCollisions(ToRegion(t[2]), ToRegion(t[1]), ToRegion(t[0]), query,
                                                    contacts + count, maximum - count);
        for (int i = 0; i < found; ++i)
            contacts[count + i].other = nullptr;
        count += found;
    }
    return count;
}

void TerrainPlug::FindCollisions(const TerrainBase* /*owner*/, std::vector<CollisionBox>& boxes,
                                 PhysicsSurface /*surface*/) const
{
    for (CollisionBox& collisionBox : boxes)
    {
        // box is enough here, since just the triangles are tested and rim cells are left out.
        if (!collisionBox.bounds.Intersects(box))
            continue;
        for (const Triangle& t : triangles)
        {
            CollisionContact found[kContactsPerTriangle];
            const int n = FindTriangleBoxCollisions(ToRegion(t[2]), ToRegion(t[1]), ToRegion(t[0]), collisionBox.box,
                                                    found, kContactsPerTriangle);
            for (int i = 0; i < n; ++i)
            {
                found[i].other = nullptr;
                collisionBox.AddContact(found[i]);
            }
        }
    }
}

void TerrainPlug::PreDeviceReset()
{
    RenderDevice* device = Device();
    if (device == nullptr)
        return;
    if (vertexBuffer != nullptr)
        device->DestroyVertexBuffer(vertexBuffer);
    if (indexBuffer != nullptr)
        device->DestroyIndexBuffer(indexBuffer);
}

void TerrainPlug::PostDeviceReset()
{
    BuildDeviceBuffers();
}

int TerrainPlug::GetNumRenderPasses(const Name& style, RenderGenerationId /*generation*/) const
{
    return TerrainPiecePassCount(layers, style);
}

int TerrainPlug::GetRenderPassSortOrder(int pass, const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    // Outside reflections pass 0 lays down the depth that the layer passes draw over, so it is
    // sorted apart from them.
    return pass == 0 ? -1 : 3;
}

GraphicsShader2* TerrainPlug::GetShader2(int /*pass*/, const Name& /*style*/) const
{
    return terrain != nullptr ? terrain->GetLayerShader() : nullptr;
}

Name TerrainPlug::GetShaderStyle(int pass, const Name& style, RenderGenerationId /*generation*/,
                                 const GraphicsLight* light) const
{
    return MapTerrainPieceStyle(pass, style, light, terrain != nullptr && terrain->LowQuality(), true);
}

void TerrainPlug::RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                             const GraphicsSceneRenderer& renderer)
{
    static const Name kReflection = Name::Create("reflectionStyle");
    static const Name kObjectToRegion = Name::Create("objectToRegionMatrix");
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kRegionToSceneOffset = Name::Create("regionToSceneOffset");
    RenderDevice* device = canvas.GetRenderDevice();
    // Drawing uses the terrain's declaration, not the one built by the plug, so its vertex size
    // has to match the six floats a vertex written by BuildDeviceBuffers.
    const RenderVertexDeclaration* declaration = terrain != nullptr ? terrain->GetVertexDeclaration() : nullptr;
    auto* shader = const_cast<GraphicsShader2*>(pass.shader);
    // These tests come before Begin, so no early return leaves the shader begun without its End.
    if (declaration == nullptr || !HasDeviceBuffers() || !renderer.IsRenderFlagSet(RenderFlagTerrain) ||
        device == nullptr || shader == nullptr)
        return;
    if (pass.styleIndex >= 0)
        shader->Begin(static_cast<unsigned>(pass.styleIndex));
    else
        shader->Begin();
    shader->SetFloat4x4(kObjectToRegion, 0, Mat4(Coords::Identity()));
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * Mat4(pass.regionToScene));
    shader->SetFloat3(kRegionToSceneOffset, 0, pass.regionToScene.origin);
    const int layer = GetPassLayer(pass.passIndex, style == kReflection);
    // The depth pass gets -1 and leaves the layer parameters alone. terrain is not null here,
    // since a declaration could be had from it.
    if (layer >= 0)
        SetTerrainLayerParams(shader, *terrain, static_cast<unsigned>(layer));
    device->SetIndexBuffer(indexBuffer);
    device->SetVertexBuffer(0, vertexBuffer, 0, declaration->GetVertexSize());
    device->SetVertexDeclaration(const_cast<RenderVertexDeclaration*>(declaration));
    shader->Render("TerrainPlug");
    device->DrawIndexedPrimitives(0, 0, static_cast<int>(numVertices), static_cast<int>(numFaces), 0, 0);
    shader->End();
}

int TerrainPlug::GetPassLayer(int pass, bool reflection) const
{
    return TerrainPiecePassLayer(layers, pass, reflection);
}

void TerrainPlug::LogInfo() const
{
    LogLine(0, "TerrainPlug:");
    LogLine(0, "   terrain: %p", static_cast<const void*>(terrain));
    LogLine(0, "   numVertices: %u", numVertices);
    LogLine(0, "   numFaces: %u", numFaces);
    // Counts the list as it is now, while numFaces dates from the last Load or buffer build; a
    // difference means the list has changed since.
    LogLine(0, "   numTriangles: %u", static_cast<unsigned>(triangles.size()));
    LogLine(0, "   numLayers: %u", static_cast<unsigned>(layers.size()));
    LogLine(0, "   vertexBuffer: %p", static_cast<const void*>(vertexBuffer));
    LogLine(0, "   indexBuffer: %p", static_cast<const void*>(indexBuffer));
    LogLine(0, "   bounds origin: (%f, %f, %f)", static_cast<double>(box.centre.x), static_cast<double>(box.centre.y),
            static_cast<double>(box.centre.z));
    LogLine(0, "   bounds extents: (%f, %f, %f)", static_cast<double>(box.halfExtents.x),
            static_cast<double>(box.halfExtents.y), static_cast<double>(box.halfExtents.z));
    LogLine(0, "   lastFrameUsed: %u", lastFrameUsed);
    LogLine(0, "   preLoaded: %u", preLoaded);
}

} // namespace GAME

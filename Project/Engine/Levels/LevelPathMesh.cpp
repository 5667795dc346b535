// The level's path mesh: building it from the faces of the ground and of the
// entities' physics meshes, stitching the faces, and drawing them.
#include <cmath>
#include <map>
#include <set>

#include "Engine/Levels/GridPathMeshCalculator.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Color.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Terrain/TerrainPathMeshCalculator.h"
#include "Engine/Terrain/VertexWelder.h"
#include "Engine/World/Entity.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

// Half of the 16 units the build reaches beyond the level.
constexpr int kBuildMargin = 8;
// Size of the contact array on the stack in CreatePathMesh, and the maximum passed with it.
constexpr int kMaxBlockingContacts = 100;
constexpr std::size_t kFacesPerFlush = 150;

// Cuts to hundredths toward zero: 1.239 gives 1.23 and -1.239 gives -1.23, up to float rounding.
float Snap(float value)
{
    return std::trunc(value * 100.0f) * 0.01f;
}

Vec3 Snap(const Vec3& v)
{
    return Vec3(Snap(v.x), Snap(v.y), Snap(v.z));
}

// Goes through a signed integer because converting a negative float straight to unsigned is
// undefined. -3.7 becomes -3 and then wraps to 4294967293, which still sums correctly modulo 2^32.
uint32_t Whole(float value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(value)));
}

// Close enough to be one corner: the height counts only beyond 0.2.
bool SameCorner(const Vec3& a, const Vec3& b)
{
    // The horizontal distance is the sum of the X and Z differences. Corners 0.01 apart in X match
    // at a height difference of 0.15 (d = 0.01), but not at 0.25 (d = 0.26).
    const float dy = std::abs(a.y - b.y);
    float d = std::abs(a.x - b.x) + std::abs(a.z - b.z);
    if (dy > 0.2f)
        d += dy;
    return d < 0.015f;
}

// One side of a face: the index of the face, which of its three edges this is, and the two corners
// after snapping. The index is only good while the face list keeps its order.
struct EdgeRecord
{
    int face;
    int edge;
    Vec3 start;
    Vec3 end;
    int marker = -1;
};

} // namespace

// Works in three passes that must keep their order: weld the corners, remove invalid faces, then
// bucket the edges by a key and compare only edges within one bucket. Matching edges write each
// other's face index into `neighbours`.
void Level::StitchFaces(std::vector<PathFace>& faces)
{
    // Corner k of face i sits at i * 3 + k in this flat list. The copy back after welding relies
    // on that layout, so welding has to leave the number and order of the corners alone.
    std::vector<Vec3> corners;
    corners.reserve(faces.size() * 3);
    for (const PathFace& face : faces)
        corners.insert(corners.end(), face.corners, face.corners + 3);
    VertexWelder welder;
    welder.Weld(corners);
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
            faces[i].corners[k] = corners[i * 3 + static_cast<std::size_t>(k)];

    // Must come before the edges are recorded: the records and the neighbour links hold face
    // indices, which a later removal would shift.
    PathFinder::RemoveInvalidFaces(faces);

    std::multimap<uint32_t, EdgeRecord> edges;
    std::set<uint32_t> keys;
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
        {
            // For an edge from (1, 0, 2) to (4, 0, 2) the key is ((4 + 1) * 1000 + 0) * 1000 + 2 +
            // 2 = 5000004, whichever end comes first. Unrelated edges can have the same sums, so
            // the key only narrows the search and the corners are still compared below.
            const Vec3 start = Snap(faces[i].corners[k]);
            const Vec3 end = Snap(faces[i].corners[(k + 1) % 3]);
            // Wrapping arithmetic: an edge and its reverse share the key.
            const uint32_t key = ((Whole(end.x) + Whole(start.x)) * 1000u + Whole(end.y) + Whole(start.y)) * 1000u +
                                 Whole(end.z) + Whole(start.z);
            edges.emplace(key, EdgeRecord{static_cast<int>(i), k, start, end});
            keys.insert(key);
        }
    // The set holds each key once, so a bucket is not gone through again for every edge in it.
    for (uint32_t key : keys)
    {
        const auto [first, last] = edges.equal_range(key);
        for (auto a = first; a != last; ++a)
            for (auto b = std::next(a); b != last; ++b)
            {
                const EdgeRecord& x = a->second;
                const EdgeRecord& y = b->second;
                // Either direction is accepted, so two faces link even when their windings
                // disagree.
                const bool same = SameCorner(x.start, y.start) && SameCorner(x.end, y.end);
                const bool reversed = SameCorner(x.start, y.end) && SameCorner(x.end, y.start);
                if (!same && !reversed)
                    continue;
                // An edge slot holds one neighbour, and the last match wins. With faces A, B and C
                // on one edge, recorded in that order, A ends up with C, B with C and C with B.
                faces[static_cast<std::size_t>(x.face)].neighbours[x.edge] = y.face;
                faces[static_cast<std::size_t>(y.face)].neighbours[y.edge] = x.face;
            }
    }
}

// Collects faces from the ground and the physics meshes of the regions around, plus boxes that
// block the way, all in coordinates relative to the build box's minimum corner. The faces are then
// stitched and turned into the mesh, which is registered with the path finder.
bool Level::CreatePathMesh()
{
    // Taken out of the path finder before it is cleared, so the finder does not keep a mesh that
    // is being rebuilt. It goes back in only at the end, once there is a mesh.
    PathFinder::Get()->RemoveMesh(&pathMesh);
    pathMesh.Clear();
    const IntVec3 offset = region != nullptr ? region->GetOffsetFromWorld() : IntVec3();
    const ABBox box = GetBoundingBox();
    // Centre and half size both grow by the margin, so the low side stays put and the high side
    // moves out by 16. With offset 100, centre 64 and half size 64 the level spans 100 to 228; the
    // build gets centre 172 and half size 72, thus 100 to 244.
    auto centreOf = [&](int o, float c) { return static_cast<int32_t>(std::trunc(static_cast<float>(o + kBuildMargin) + c)); };
    auto halfOf = [](float h) { return static_cast<int32_t>(std::trunc(h + static_cast<float>(kBuildMargin) + 0.5f)); };
    const IntSpaceBox build(IntVec3(centreOf(offset.x, box.centre.x), centreOf(offset.y, box.centre.y),
                                    centreOf(offset.z, box.centre.z)),
                            IntVec3(halfOf(box.halfExtents.x), halfOf(box.halfExtents.y), halfOf(box.halfExtents.z)));
    const IntVec3 minimum = build.GetMin();

    std::vector<Region*> regions;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world != nullptr)
    {
        // The region query wants a box relative to this region, so the world offset is taken off
        // again. One extra unit on each side also catches regions that merely touch the build box.
        const IntVec3 local = build.centre - offset;
        const ABBox query(Vec3(static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z)),
                          Vec3(static_cast<float>(build.halfExtents.x + 1), static_cast<float>(build.halfExtents.y + 1),
                               static_cast<float>(build.halfExtents.z + 1)));
        world->GetRegionsInBox(regions, query, region);
    }
    // Built while the level finishes loading (a level shipped without a path
    // mesh), the regions around whose levels are not loaded are left out: the
    // loading thread may be working on them.
    if (postLoadInProgress)
        for (Region*& r : regions)
            if (r != region && r != nullptr && !r->IsLevelLoaded())
                r = nullptr;
    // Without a world the list holds just this level's region, which may be null. The loop below
    // still maps that entry to this level, because it compares equal to `region`.
    if (regions.empty())
        regions.push_back(region);
    // Both lists run parallel to `regions`; entries are nulled rather than erased, so one index
    // serves all three.
    std::vector<bool> loadedBefore;
    std::vector<Level*> levels;
    for (Region* r : regions)
    {
        // Noted before the load below, so that the build unloads only what it loaded.
        loadedBefore.push_back(r == nullptr || r == region || r->IsLevelLoaded());
        // This level is the region's own; the others come from their regions.
        levels.push_back(r == region ? this : (r != nullptr ? r->GuaranteedGetLevel(false) : nullptr));
    }

    pathFaces.clear();
    blockingBoxes.clear();
    // Both calculators are handed the same list, so the ground faces come first and the entities'
    // faces are appended after them.
    TerrainPathMeshCalculator::CreateNavigationMesh(regions, build, pathFaces);
    GridPathMeshCalculator::CreateNavigationMesh(regions, build, pathFaces);
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        Level* level = levels[i];
        if (level == nullptr)
            continue;
        // Moves region coordinates into build coordinates. With the build minimum at 100, a region
        // at offset 228 gets a shift of 128, so a point at 10 in it lands at 138.
        const IntVec3 regionOffset = regions[i] != nullptr ? regions[i]->GetOffsetFromWorld() : IntVec3();
        const IntVec3 shift = regionOffset - minimum;
        const Coords toBuild =
            Coords::FromOrigin(Vec3(static_cast<float>(shift.x), static_cast<float>(shift.y), static_cast<float>(shift.z)));
        // The same build box, expressed in this region's own coordinates for its level's query.
        const IntVec3 queryCentre = build.centre - regionOffset;
        const ABBox query(
            Vec3(static_cast<float>(queryCentre.x), static_cast<float>(queryCentre.y), static_cast<float>(queryCentre.z)),
            Vec3(static_cast<float>(build.halfExtents.x), static_cast<float>(build.halfExtents.y),
                 static_cast<float>(build.halfExtents.z)));
        std::vector<Entity*> entities;
        level->GetEntitiesInBox(entities, query, false, EntityListAll);
        for (Entity* entity : entities)
        {
            // Applied right to left: from the entity's space to its region's, then to the build's.
            const Coords placement = toBuild * entity->GetCoords().GetRegionCoords();
            if (const PhysicsMesh* mesh = entity->GetPhysicsMesh())
                for (uint32_t f = 0; f < mesh->GetNumFaces(); ++f)
                {
                    const PhysicsMesh::Face& source = mesh->GetFace(f);
                    // Faces with surface 0 give no path faces.
                    if (source.surface == 0)
                        continue;
                    PathFace face;
                    // An index into `regions`, the same list that CreateFromFaces receives, so
                    // that list must not be reordered or shortened in between.
                    face.regionIndex = static_cast<int32_t>(i);
                    face.onGeometry = true;
                    face.corners[0] = placement.TransformPoint(mesh->GetVertex(source.vertices[0]));
                    face.corners[1] = placement.TransformPoint(mesh->GetVertex(source.vertices[1]));
                    face.corners[2] = placement.TransformPoint(mesh->GetVertex(source.vertices[2]));
                    pathFaces.push_back(face);
                }
            // Physics meshes count for all entities found, but only static ones that occlude
            // pathing can add blocking boxes.
            if (!entity->IsStatic() || !entity->OccludesPathing())
                continue;
            std::vector<OBBox> boxes;
            for (int b = 0; b < entity->GetNumCollisionBoxes(); ++b)
                boxes.push_back(entity->GetCollisionBox(b));
            OBBox proxy;
            // The collision proxy stands in only when the entity has no collision boxes of its
            // own.
            if (boxes.empty() && entity->GetCollisionProxy(proxy))
                boxes.push_back(proxy);
            for (const OBBox& collisionBox : boxes)
            {
                // The top stays where it is and the bottom drops by one unit: centre 2 with half
                // height 1 spans 1 to 3, and becomes centre 1.5 with half height 1.5, spanning 0
                // to 3. A box standing on something, or just above it, thus yields contacts.
                ABBox test = ABBox::FromOBBox(collisionBox);
                test.centre.y -= 0.5f;
                test.halfExtents.y += 0.5f;
                CollisionContact contacts[kMaxBlockingContacts];
                const int found =
                    world != nullptr
                        ? world->FindCollisions(entity, OBBox(test.halfExtents, Coords::FromOrigin(test.centre)), contacts,
                                                kMaxBlockingContacts, WorldVec3(regions[i], Vec3()),
                                                EntityListInitializedInLevel, PhysicsSurface::None)
                        : 0;
                // One contact with a nonzero surface is enough, and the break keeps the box from
                // being added twice. The box stored is the original one, not the lowered test box.
                for (int c = 0; c < found; ++c)
                    if (static_cast<uint32_t>(contacts[c].surface) != 0)
                    {
                        blockingBoxes.push_back(OBBox(collisionBox.halfExtents, toBuild * collisionBox.placement));
                        break;
                    }
            }
        }
    }

    // Runs once all sources are in, so that ground faces and entity faces can be linked to each
    // other.
    StitchFaces(pathFaces);
    if (pathFaces.empty())
        return true;
    pathMesh.SetWorld(world);
    pathMesh.CreateFromFaces(pathFaces, blockingBoxes, build, regions);
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!loadedBefore[i] && regions[i] != nullptr)
            regions[i]->UnloadLevel(false, false);
    if (!pathMesh.HasMesh())
        return false;
    PathFinder::Get()->AddMesh(&pathMesh);
    return true;
}

// `placement` takes this region's space to the drawer's. The stored faces are relative to the mesh
// box's minimum, so that shift is applied first, with one unit added in height to lift the lines
// off the ground.
void Level::RenderPathMeshes(GraphicsPrimitiveDrawer& drawer, const Coords& placement) const
{
    const IntVec3 minimum = pathMesh.GetBox().GetMin();
    const IntVec3 offset = region != nullptr ? region->GetOffsetFromWorld() : IntVec3();
    const IntVec3 shift = minimum - offset;
    const Coords transform =
        placement * Coords::FromOrigin(Vec3(static_cast<float>(shift.x), static_cast<float>(shift.y) + 1.0f,
                                            static_cast<float>(shift.z)));
    for (std::size_t i = 0; i < pathFaces.size(); ++i)
    {
        const PathFace& face = pathFaces[i];
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        for (int k = 0; k < 3; ++k)
        {
            // White marks an edge without a neighbour, blue one that leads to another face.
            drawer.SetColor(face.neighbours[k] < 0 ? Color(1, 1, 1, 1) : Color(0, 0, 1, 1));
            drawer.SetVertex(transform.TransformPoint(face.corners[k]));
            drawer.SetVertex(transform.TransformPoint(face.corners[(k + 1) % 3]));
        }
        drawer.End();
        // Each face takes 6 line vertices, so at most 900 gather between flushes. With 320 faces
        // it flushes after 150 and 300, and the last 20 are left pending.
        if ((i + 1) % kFacesPerFlush == 0)
            drawer.Flush();
    }
    for (const OBBox& box : blockingBoxes)
    {
        const OBBox placed = box.Transform(transform);
        // A faint fill first, then an opaque outline in the same yellow.
        drawer.SetColor(Color(1, 1, 0, 0.2f));
        DrawSolidBox(drawer, placed);
        drawer.SetColor(Color(1, 1, 0, 1));
        DrawWireframeBox(drawer, placed);
    }
}

} // namespace GAME

/*
 * Moves an agent along a chain of segments, which are either library paths on a mesh or straight
 * lines inside one region. Advance spends a distance on the current segment and carries what is
 * left into the next, placing an agent on a mesh segment when there is none. Straight segments are
 * shortened as they are walked. The path owns its library paths and its agent and destroys them in
 * Clear; meshes learn of the path through RegisterPath, and OnMeshDeleted drops the pointers into
 * a mesh that is going away.
 */
#include "Engine/PathFinding/Path.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Color.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Region.h"

namespace GAME {

Path::Path(iShape* shape_, iPath* path, PathMesh* mesh) : shape(shape_)
{
    AddSegment(mesh, path);
    current = 0;
}

// When the two positions have no region in common the path stays empty: Advance then gives the
// whole distance back and GetStart returns a default WorldVec3.
Path::Path(iShape* shape_, const WorldVec3& from, const WorldVec3& to, PathMesh* /*mesh*/) : shape(shape_)
{
    AddSegment(from, to);
    current = 0;
}

Path::~Path()
{
    Clear();
}

void Path::AddSegment(const WorldVec3& from, const WorldVec3& to)
{
    if (from.GetRegion() == nullptr || from.GetRegion() != to.GetRegion())
        return;
    PathSegment segment;
    segment.region = from.GetRegion();
    segment.start = from.GetRegionPosition();
    segment.end = to.GetRegionPosition();
    segments.push_back(segment);
}

void Path::AddSegment(PathMesh* mesh, iPath* path)
{
    PathSegment segment;
    segment.mesh = mesh;
    segment.path = path;
    segments.push_back(segment);
    if (mesh != nullptr)
        mesh->RegisterPath(this);
}

void Path::Append(Path*& other)
{
    if (other == nullptr || other == this)
        return;
    // A mesh must stop pointing at the other path before that path is deleted; AddSegment then
    // registers this one in its place.
    for (PathSegment& segment : other->segments)
    {
        if (segment.mesh != nullptr)
        {
            segment.mesh->UnregisterPath(other);
            AddSegment(segment.mesh, segment.path);
        }
        else
            segments.push_back(segment);
    }
    other->DestroyAgent();
    // The library paths belong to this path now. Emptying the list keeps the destructor's Clear
    // from destroying them.
    other->segments.clear();
    delete other;
    other = nullptr;
}

void Path::DestroyAgent()
{
    if (agent != nullptr)
        agent->Destroy();
    agent = nullptr;
}

// This overwrites agent without destroying an old one, so callers make sure that it is null first.
// When nothing can be placed, agent stays as it was.
void Path::PlaceAgent()
{
    if (current < 0 || current >= GetNumSegments())
        return;
    const PathSegment& segment = segments[static_cast<size_t>(current)];
    if (segment.mesh == nullptr || segment.path == nullptr || shape == nullptr || segment.path->Size() < 1)
        return;
    iMesh* mesh = segment.mesh->GetLibraryMesh();
    if (mesh != nullptr)
        agent = mesh->PlaceAgent(shape, segment.path->Position(0));
}

// An index equal to the number of segments is valid and marks the end of the path: the old agent
// goes and PlaceAgent places no new one.
void Path::SetCurrentSegment(int index)
{
    if (index == current)
        return;
    DestroyAgent();
    current = index;
    PlaceAgent();
}

float Path::Advance(float distance, WorldVec3& position, Vec3& direction)
{
    // With straight segments of 3 and 4 and a distance of 5, the first uses 3 and returns 2, and
    // the second uses 2 and returns 0. A final result above 0 means that the segments ran out. A
    // straight segment used up exactly returns 0 and is left only on the next call.
    while (distance > 0.0f && current >= 0 && current < GetNumSegments())
    {
        PathSegment& segment = segments[static_cast<size_t>(current)];
        if (agent == nullptr && segment.mesh != nullptr)
            PlaceAgent();
        if (segment.mesh != nullptr)
            distance = AdvanceMeshSegment(segment, distance, position, direction);
        else if (segment.region != nullptr)
            distance = AdvanceStraightSegment(segment, distance, position, direction);
        else
            distance = 0.0f;
        if (distance > 0.0f)
            SetCurrentSegment(current + 1);
    }
    return distance;
}

float Path::AdvanceMeshSegment(PathSegment& segment, float distance, WorldVec3& position, Vec3& direction)
{
    if (agent == nullptr || segment.path == nullptr)
        return 0.0f;
    // Below one library unit the agent would never move, so a step is at least one.
    const int64_t step = static_cast<int64_t>(std::trunc(std::max(distance * 100.0f, 1.0f)));
    const int64_t length = segment.path->GetLength();
    // A distance of 2.5 makes a step of 250 library units. If the path has 180, the agent is sent
    // 180 and the other 70 go back to Advance, scaled by kScale.
    const int64_t leftover = std::max<int64_t>(step - length, 0);
    float fractionX = 0.0f, fractionY = 0.0f;
    if (agent->AdvanceAlongPath(segment.path, static_cast<float>(std::min(step, length)),
                                segment.mesh->GetCollisionContext(), fractionX, fractionY))
        return 0.0f;
    position = segment.mesh->ToWorld(agent->GetPosition());
    // The fractions are in library units, so they are scaled like the leftover below; the
    // library's second axis is z here.
    position.TranslateInRegion(Vec3(fractionX * PathMesh::kScale, 0.0f, fractionY * PathMesh::kScale));
    if (segment.path->Size() < 2)
        direction = Vec3();
    else
    {
        const Vec3 d = segment.mesh->ToMesh(segment.path->Position(1)) - segment.mesh->ToMesh(segment.path->Position(0));
        direction = d.LengthSquared() > 0.0f ? d.Unit() : d;
    }
    return static_cast<float>(leftover) * PathMesh::kScale;
}

float Path::AdvanceStraightSegment(PathSegment& segment, float distance, WorldVec3& position, Vec3& direction)
{
    const Vec3 line = segment.end - segment.start;
    const float length = line.Length();
    const float step = std::min(length, distance);
    direction = length > 0.0f ? line * (1.0f / length) : Vec3();
    // step is at most the length, so this holds when the segment is walked to its end. Copying the
    // end avoids a rounding remainder that would keep the segment from finishing.
    if (length <= step)
        segment.start = segment.end;
    else
        segment.start += direction * step;
    position = WorldVec3(segment.region, segment.start);
    // Only the returned position is put on the floor; segment.start stays on the line, so the
    // length left is not disturbed.
    position.TranslateToFloor(Vec3());
    return distance - step;
}

float Path::GetLength() const
{
    float total = 0.0f;
    // Segments before the current one no longer count. A mesh path adds the lengths between
    // neighbouring points: three points with gaps of 3 and 4 add 7.
    for (int i = std::max(current, 0); i < GetNumSegments(); ++i)
    {
        const PathSegment& segment = segments[static_cast<size_t>(i)];
        if (segment.mesh != nullptr && segment.path != nullptr)
        {
            const int32_t size = segment.path->Size();
            for (int32_t k = 1; k < size; ++k)
                total += (segment.mesh->ToMesh(segment.path->Position(k)) -
                          segment.mesh->ToMesh(segment.path->Position(k - 1)))
                             .Length();
        }
        else if (segment.region != nullptr)
            total += (segment.end - segment.start).Length();
    }
    return total;
}

WorldVec3 Path::GetStart() const
{
    if (segments.empty())
        return WorldVec3();
    const PathSegment& segment = segments.front();
    if (segment.mesh != nullptr && segment.path != nullptr && segment.path->Size() > 0)
        return segment.mesh->ToWorld(segment.path->Position(0));
    if (segment.region != nullptr)
        return WorldVec3(segment.region, segment.start);
    // Reached when OnMeshDeleted has cleared the segment or its library path has no points: the
    // result has no region, which callers must expect.
    return WorldVec3(nullptr, segment.start);
}

WorldVec3 Path::GetEnd() const
{
    if (segments.empty())
        return WorldVec3();
    const PathSegment& segment = segments.back();
    if (segment.mesh != nullptr && segment.path != nullptr && segment.path->Size() > 0)
        return segment.mesh->ToWorld(segment.path->Position(segment.path->Size() - 1));
    if (segment.region != nullptr)
        return WorldVec3(segment.region, segment.end);
    return WorldVec3(nullptr, segment.end);
}

void Path::Clear()
{
    DestroyAgent();
    // Segments cleared by OnMeshDeleted hold two null pointers and are skipped, so nothing that
    // went with the mesh is touched again.
    for (PathSegment& segment : segments)
    {
        if (segment.path != nullptr)
            segment.path->Destroy();
        if (segment.mesh != nullptr)
            segment.mesh->UnregisterPath(this);
    }
    segments.clear();
    current = 0;
}

void Path::OnMeshDeleted(PathMesh* mesh)
{
    if (mesh == nullptr)
        return;
    // The library paths and the agent go with the library mesh.
    // The agent stands on the current segment's mesh.
    if (agent != nullptr && current >= 0 && current < GetNumSegments() &&
        segments[static_cast<size_t>(current)].mesh == mesh)
        agent = nullptr;
    // The segments stay in the list, so current keeps its meaning. Advance stops at such a segment
    // and returns 0 without changing the position.
    for (PathSegment& segment : segments)
        if (segment.mesh == mesh)
        {
            segment.mesh = nullptr;
            segment.path = nullptr;
        }
}

void Path::DebugRender() const
{
    if (!DebugRenderManager::HasInstantiated())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const GraphicsShader2* shader = graphics != nullptr ? graphics->GetBasicShader() : nullptr;
    const Color colour(0.2f, 0.2f, 1.0f, 1.0f);
    for (const PathSegment& segment : segments)
    {
        if (segment.mesh != nullptr && segment.path != nullptr)
        {
            const int32_t size = segment.path->Size();
            for (int32_t k = 1; k < size; ++k)
            {
                // Each pair in its first point's region.
                const WorldVec3 from = segment.mesh->ToWorld(segment.path->Position(k - 1));
                const WorldVec3 to = segment.mesh->ToWorld(segment.path->Position(k));
                // A pair with an end outside any region is skipped, since the line needs both
                // points in one region's coordinates.
                if (from.GetRegion() != nullptr && to.GetRegion() != nullptr)
                    debug->RenderLine(from.GetRegion(), from.GetRegionPosition(),
                                      from.GetRegion()->GetRelativePosition(to), colour, shader);
            }
        }
        else if (segment.region != nullptr)
            debug->RenderLine(segment.region, segment.start, segment.end, colour, shader);
    }
}

} // namespace GAME

/*
 * Reports edge and face faults of one region through a single running index that spans both lists.
 * Location and description lookups split that index the same way, so the two must keep the same
 * order. Display ignores the index and draws straight from the lists.
 */
#include "Engine/PathFinding/PathMeshErrorBuffer.h"

#include "Engine/Math/Color.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/World/Region.h"

namespace GAME {

void PathMeshErrorBuffer::SetRegion(Region* newRegion)
{
    if (newRegion == nullptr)
        return;
    region = newRegion;
    // Copied once here, so a later change of the region's offset shows only after another
    // SetRegion.
    regionOffset = newRegion->GetOffsetFromWorld();
}

void PathMeshErrorBuffer::AddEdgeError(EdgeErrorType /*type*/, const Vec3& /*a*/, const Vec3& /*b*/) {}

void PathMeshErrorBuffer::AddFaceError(FaceErrorType /*type*/, const Vec3& /*a*/, const Vec3& /*b*/,
                                       const Vec3& /*c*/)
{
}

int PathMeshErrorBuffer::GetNumErrors() const
{
    return static_cast<int>(edgeErrors.size() + faceErrors.size());
}

WorldVec3 PathMeshErrorBuffer::GetErrorLocation(int index) const
{
    // Rejecting negatives first keeps the size_t cast below from wrapping to a huge index.
    if (index < 0 || index >= GetNumErrors())
        return WorldVec3();
    const size_t i = static_cast<size_t>(index);
    if (i < edgeErrors.size())
    {
        const EdgeError& edge = edgeErrors[i];
        return WorldVec3(region, (edge.corners[0] + edge.corners[1]) * 0.5f);
    }
    // With 2 edges and 3 faces, index 3 is face 3 - 2 = 1.
    const FaceError& face = faceErrors[i - edgeErrors.size()];
    return WorldVec3(region, (face.corners[0] + face.corners[1] + face.corners[2]) * 0.33333334f);
}

std::string PathMeshErrorBuffer::GetErrorDescription(int index) const
{
    if (index < 0 || index >= GetNumErrors())
        return std::string();
    const size_t i = static_cast<size_t>(index);
    if (i < edgeErrors.size())
        return edgeErrors[i].type == EdgeErrorMultiple ? "Multiple edge" : "";
    return faceErrors[i - edgeErrors.size()].type == FaceErrorZeroArea
               ? "Zero area (or counter-clockwise) face when viewed from above"
               : "";
}

void PathMeshErrorBuffer::Display(GraphicsCanvas& canvas, const Camera& camera, const Viewport& viewport) const
{
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    auto line = [&](const Vec3& a, const Vec3& b) {
        canvas.RenderLine(camera.Project(a, viewport), camera.Project(b, viewport), red);
    };
    for (const EdgeError& edge : edgeErrors)
        line(edge.corners[0], edge.corners[1]);
    // The modulo closes the triangle: corners 0-1, 1-2, then 2-0.
    for (const FaceError& face : faceErrors)
        for (int k = 0; k < 3; ++k)
            line(face.corners[k], face.corners[(k + 1) % 3]);
}

void PathMeshErrorBuffer::Clear()
{
    // Only the faults go; the region and its offset stay set.
    edgeErrors.clear();
    faceErrors.clear();
}

} // namespace GAME

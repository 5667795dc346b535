#pragma once

#include <string>
#include <vector>

#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Camera;
class GraphicsCanvas;
class Region;
class Viewport;

// The editor's list of faults found in a path mesh's faces, in one region.
// Faults are no longer collected: the adders record nothing.
class PathMeshErrorBuffer
{
public:
    enum EdgeErrorType
    {
        EdgeErrorMultiple = 0,
    };
    enum FaceErrorType
    {
        FaceErrorZeroArea = 0,
    };

    struct EdgeError
    {
        EdgeErrorType type = EdgeErrorMultiple;
        Vec3 corners[2];
    };
    struct FaceError
    {
        FaceErrorType type = FaceErrorZeroArea;
        Vec3 corners[3];
    };

    // A null region is ignored.
    void SetRegion(Region* newRegion);
    Region* GetRegion() const { return region; }
    const IntVec3& GetRegionOffset() const { return regionOffset; }

    void AddEdgeError(EdgeErrorType type, const Vec3& a, const Vec3& b);
    void AddFaceError(FaceErrorType type, const Vec3& a, const Vec3& b, const Vec3& c);

    // Edge faults first, then face faults.
    int GetNumErrors() const;
    // The middle of the edge or of the face, in the region; no region for an
    // index out of range.
    WorldVec3 GetErrorLocation(int index) const;
    // Empty for an index out of range or a type without a text.
    std::string GetErrorDescription(int index) const;
    // Every fault in red: an edge as its line, a face as its three edges.
    void Display(GraphicsCanvas& canvas, const Camera& camera, const Viewport& viewport) const;
    void Clear();

private:
    Region* region = nullptr;
    IntVec3 regionOffset;
    std::vector<EdgeError> edgeErrors;
    std::vector<FaceError> faceErrors;
};

} // namespace GAME

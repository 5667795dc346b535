#pragma once

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Scene/SkeletalPose.h"

namespace GAME {

class GraphicsMesh;

// A placed copy of a mesh: its placement in its region, its scale and its
// current pose.
class GraphicsMeshInstance
{
public:
    GraphicsMeshInstance() = default;
    virtual ~GraphicsMeshInstance();

    GraphicsMeshInstance(const GraphicsMeshInstance&) = delete;
    GraphicsMeshInstance& operator=(const GraphicsMeshInstance&) = delete;

    // The mesh is not owned.
    void SetMesh(const GraphicsMesh* newMesh) { mesh = newMesh; }
    const GraphicsMesh* GetMesh() const { return mesh; }

    // Non-uniform scale, (1, 1, 1) at first.
    const Vec3& GetScale() const { return scale; }
    void SetScale(const Vec3& newScale) { scale = newScale; }

    void SetObjectToRegionCoords(const Coords& coords) { objectToRegion = coords; }
    const Coords& GetObjectToRegionCoords() const { return objectToRegion; }
    // The mesh's box, scaled, placed in the region.
    OBBox GetRegionSpaceOBBox() const;

    // The oriented box made axis-aligned.
    ABBox GetRegionSpaceABBox() const;

    // The colour the instance is tinted with where it fades.
    void SetTransparency(const Color& colour) { transparency = colour; }
    const Color& GetTransparency() const { return transparency; }
    // The fade value handed down for its sections and the floor they keep.
    void UpdateSectionOpacities(int value, float minOpacity)
    {
        sectionValue = value;
        sectionMinOpacity = minOpacity;
    }
    int GetSectionValue() const { return sectionValue; }
    float GetSectionMinOpacity() const { return sectionMinOpacity; }
    // Readies the instance for one frame's drawing.
    void PrepareForRendering() { ++preparedFrames; }
    int GetPreparedFrames() const { return preparedFrames; }

    // Takes a pose of object-space bone placements as the current pose.
    void SetPoseFromObjectSpace(const SkeletalPose& newPose) { pose = newPose; }
    const SkeletalPose& GetPose() const { return pose; }

private:
    const GraphicsMesh* mesh = nullptr;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Coords objectToRegion;
    SkeletalPose pose;
    Color transparency{1.0f, 1.0f, 1.0f, 1.0f};
    int sectionValue = 0;
    float sectionMinOpacity = 0.0f;
    int preparedFrames = 0;
};

} // namespace GAME

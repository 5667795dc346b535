#pragma once

#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"

namespace GAME {

class Region;
struct PathObstacle;

// The handle a game object keeps for a place that paths must avoid while it
// is there (a closed door, say): a box or a sphere in a region and, while
// attached, the path finder's obstacle made from it.
class DynamicObstacle
{
public:
    DynamicObstacle() = default;
    // Detaches when still attached and the path finder is still there, so a
    // forgotten handle leaves no obstacle behind that nobody can remove.
    virtual ~DynamicObstacle();

    DynamicObstacle(const DynamicObstacle&) = delete;
    DynamicObstacle& operator=(const DynamicObstacle&) = delete;

    // A box obstacle (the radius becomes 0).
    void Create(Region* newRegion, const OBBox& newBox);
    // A sphere obstacle; the box is left as it was.
    void Create(Region* newRegion, const Sphere& newSphere);

    // Places the shape in the path finder; nothing without a region. An
    // attached obstacle is taken out first, so it is never placed twice.
    void Attach();
    // Harmless when detached.
    void Detach();
    // The sphere, or the box when the radius is 0, in red in the region.
    void DebugRender() const;

    Region* GetRegion() const { return region; }
    const OBBox& GetBox() const { return box; }
    const Sphere& GetSphere() const { return sphere; }
    bool IsAttached() const { return obstacle != nullptr; }
    PathObstacle* GetPathObstacle() const { return obstacle; }

private:
    Region* region = nullptr;
    OBBox box;
    Sphere sphere;
    PathObstacle* obstacle = nullptr;
};

} // namespace GAME

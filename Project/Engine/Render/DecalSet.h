#pragma once

namespace GAME {

class Frustum;
class GraphicsSceneRenderer;
class Region;

// The decals of one region. Least stand-in until decals are built: bound to
// its region, it holds no decals.
class DecalSet
{
public:
    explicit DecalSet(Region* region) : region(region) {}
    virtual ~DecalSet() = default;

    DecalSet(const DecalSet&) = delete;
    DecalSet& operator=(const DecalSet&) = delete;

    Region* GetRegion() const { return region; }
    void Update(int /*elapsedMs*/) {}
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/) {}

private:
    Region* region;
};

} // namespace GAME

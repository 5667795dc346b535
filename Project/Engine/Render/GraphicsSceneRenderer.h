#pragma once

#include <vector>

namespace GAME {

class GraphicsMeshInstance;
class Region;

// Assembles and draws what one view sees in one frame. For now only the
// device objects shared by every scene renderer, made and released by the
// graphics engine; none exist yet.
class GraphicsSceneRenderer
{
public:
    static void CreateResources();
    static void DestroyResources();

    // Bit 4 asks for the underground grid pieces.
    static constexpr unsigned kFlagGrid = 4;
    void SetFlags(unsigned newFlags) { flags = newFlags; }
    unsigned GetFlags() const { return flags; }

    // Queues a placed mesh, in its region, for this frame.
    void AddMeshInstance(const GraphicsMeshInstance* instance, Region* region);
    int GetNumMeshInstances() const { return static_cast<int>(meshInstances.size()); }

private:
    struct QueuedInstance
    {
        const GraphicsMeshInstance* instance;
        Region* region;
    };
    unsigned flags = 0;
    std::vector<QueuedInstance> meshInstances;
};

} // namespace GAME

// Path mesh files (a level's chunk 10): whatever the bytes, a load either
// fails and leaves the mesh empty, or gives a mesh that answers queries and
// whose saved form loads again.
#include <cstdlib>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// The seeds' region: id (1, 2, 3, 4) at the world's origin.
World& SeedWorld()
{
    static World* world = [] {
        // The finder's deletion thread is joined before the module goes away:
        // the finder (and with it the module) is made first, so this runs
        // before the module's own exit-time destructors.
        PathFinder::Get();
        std::atexit([] { PathFinder::Destroy(); });
        World* made = new World;
        made->AddRegion("seed.lvl", IntVec3(), ABBox(Vec3(4, 0, 4), Vec3(8, 8, 8)), RegionId(1, 2, 3, 4));
        return made;
    }();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = SeedWorld();
    FUZZ_CHECK(PathFinder::Get()->GetPathEngine() != nullptr);
    PathMesh mesh;
    mesh.SetWorld(&world);
    BinaryReader reader(data, static_cast<uint32_t>(size));
    if (!mesh.Load(reader))
    {
        FUZZ_CHECK(!mesh.HasMesh());
        return 0;
    }
    Region* region = world.GetRegion(0);
    mesh.HoldsPosition(WorldVec3(region, Vec3(1.5f, 0.0f, 1.5f)));
    Vec3 shift;
    delete mesh.FindPath(PathFinder::Get()->GetAgentShape(0), WorldVec3(region, Vec3(1, 0, 1)),
                         WorldVec3(region, Vec3(3, 0, 2)), Vec3(), 1.0f, 0.5f, 0.5f, 1.0f, 200, shift);
    BinaryWriter writer(1024);
    mesh.Save(writer);
    FUZZ_CHECK(writer.IsValid());
    PathMesh again;
    again.SetWorld(&world);
    BinaryReader saved(writer.GetBuffer(), writer.GetSize());
    FUZZ_CHECK(again.Load(saved));
    return 0;
}

// The water data reader: untrusted bytes either fail and leave the water
// empty, or give layers, paths and wave sets within their slot limits whose
// blocks, segments and queries stay inside their arrays, and that save and
// load again to the same bytes.
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// An engine on the headless device over an empty data folder, once.
void Prepare()
{
    // The engine and file system are built on the first input and kept for the whole process, so
    // later inputs return here and share them. Anything a run leaves in the engine is therefore
    // still there for the next one.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    std::filesystem::create_directories(scratch.Path("data"));
    std::filesystem::create_directories(scratch.Path("log"));
    Registry::SetFilePath(scratch.Path("registry.txt"));
    // Static because the engine gets this object's address below and goes on using it after
    // Prepare returns.
    static FileSystem fileSystem;
    FUZZ_CHECK(fileSystem.AddSource(FileSystem::PartitionBase, scratch.Path("data"), nullptr, false, false, false));
    auto* engine = new Engine();
    gEngine = engine;
    engine->SetBaseUserPath(scratch.Root().string());
    engine->SetLogPath(scratch.Path("log/engine"));
    engine->SetDefaultSettingsPath(scratch.Path("defaults.txt"));
    engine->SetNormalSettingsPath(scratch.Path("options.txt"));
    engine->SetKeymapPath(scratch.Path("keybindings.txt"));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    FUZZ_CHECK(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
}

std::vector<uint8_t> Save(Water& water)
{
    BinaryWriter writer(1024u);
    water.Save(writer);
    return writer.GetBytes();
}

void Query(const Water& water)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The water is set up as 18 by 18, so these values fall before the near edge, on it, inside,
    // at the middle, just inside the far edge (17.99) and on it (18), followed by infinity and
    // NaN. Both axes run through the list, which gives 64 points with corners and mixed cases
    // among them.
    const float places[] = {-1.0f, 0.0f, 4.5f, 9.0f, 17.99f, 18.0f, inf, std::nanf("")};
    for (float x : places)
        for (float z : places)
        {
            Intersection hit;
            // The ray starts at height 100 and points straight down, while the point below lies at
            // height -100. The answers are ignored, as the aim is that odd coordinates do not lead
            // the lookups outside their arrays.
            water.GetIntersection(Ray(Vec3(x, 100, z), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
            Vec3 surface, velocity;
            water.GetWaterPointInfo(Vec3(x, -100, z), surface, velocity);
        }
    CollisionContact contacts[2];
    const OBBox box(Vec3(1, 50, 1), Coords::FromOrigin(Vec3(4, 0, 4)));
    // There is room for two contacts, but one water body may report at most one for a box.
    FUZZ_CHECK(water.FindCollisions(box, contacts, 2, PhysicsSurface::None) <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 262144 bytes are skipped before any set-up. The limit also means that the casts
    // of size to 32 bits lose nothing.
    if (size > 1 << 18)
        return 0;
    Prepare();
    auto water = std::make_unique<Water>(nullptr);
    water->Initialize(18, 18, nullptr, nullptr);
    BinaryReader reader(data, static_cast<uint32_t>(size));
    if (!water->Load(reader))
    {
        // A failed load must not leave the parts it had read before the failure: the counts are
        // zero, and the space still exists with a root that holds no objects and no children.
        FUZZ_CHECK(water->GetNumLayers() == 0 && water->GetNumPaths() == 0 && water->GetNumWaveSets() == 0);
        FUZZ_CHECK(water->GetSpace() != nullptr && water->GetSpace()->GetRoot().head == nullptr &&
                   !water->GetSpace()->GetRoot().HasChildren());
        return 0;
    }
    FUZZ_CHECK(water->GetNumLayers() <= Water::kMaxLayers && water->GetNumPaths() <= Water::kMaxPaths &&
               water->GetNumWaveSets() <= Water::kMaxWaveSets);
    // The count covers slots, and a slot may be empty, so each pointer is tested before use. Paths
    // are handled the same way.
    for (uint32_t i = 0; i < water->GetNumLayers(); ++i)
        if (WaterLayer* layer = water->GetLayer(i))
        {
            FUZZ_CHECK(layer->GetNumBlocks() <= layer->GetNumBlocksX() * layer->GetNumBlocksZ());
            // These calls change the layer before it is saved, so the round trip below also covers
            // edited and mirrored water.
            layer->UpdateArea(Vec3(5, 0, 5), 3.0f, true);
            layer->MirrorX(0.0f);
            layer->MirrorXZ();
        }
    for (uint32_t i = 0; i < water->GetNumPaths(); ++i)
        if (WaterPath* path = water->GetPath(i))
            for (unsigned s = 0; s < path->GetNumSegments(); ++s)
                FUZZ_CHECK(path->GetSegment(s)->GetRows() >= 1 && path->GetSegment(s)->GetRows() <= 64);
    // A small step is followed by a very large one, so that wave state is also advanced far in one
    // go.
    water->Update(16);
    water->Update(5000);
    Query(*water);
    water->CreateRipple(Vec3(4, 1, 4), 1.0f, 2.0f, SplashType(1));

    // What was kept saves, and loads again to the same bytes.
    const std::vector<uint8_t> saved = Save(*water);
    // The second water needs the same 18 by 18 set-up as the first. Its bytes are compared with
    // the first save and not with the input, because the layers have been edited since they were
    // loaded.
    auto again = std::make_unique<Water>(nullptr);
    again->Initialize(18, 18, nullptr, nullptr);
    BinaryReader second(saved.data(), static_cast<uint32_t>(saved.size()));
    FUZZ_CHECK(again->Load(second));
    FUZZ_CHECK(Save(*again) == saved);
    return 0;
}

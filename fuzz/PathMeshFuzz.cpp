// The path-finding module's readers: mesh text, ground bytes and the two
// preprocess forms. The input is tried as it is and as edits over a sound
// buffer of the chosen kind, each in a buffer of exactly its size; whatever
// loads must save and load again to the same bytes and answer queries.
#include <array>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Mesh.h"
#include "ModuleEngine.h"
#include "Support/PathMeshGenerator.h"

using namespace GAME;

namespace {

class Sink : public iOutputStream
{
public:
    void Put(const char* data, uint32_t size) override { bytes.append(data, size); }
    virtual ~Sink() = default;
    std::string bytes;
};

// Built once and shared by all inputs: the engine, one agent shape, one mesh and its four
// serialized forms. The index into buffers is also the input kind, 0 to 3.
struct Sound
{
    PathModule::ModuleEngine engine;
    iShape* shape = nullptr;
    iMesh* mesh = nullptr;
    std::array<std::string, 4> buffers; // xml, tok, collision, path
};

Sound& Get()
{
    static Sound* sound = [] {
        Sound* made = new Sound;
        const CellPlan plan = PathMeshGenerator::RoomsWithPillars(5, 2, 1, 5, 100, 2, 0.5);
        made->buffers[0] = PathMeshGenerator::MeshText(plan);
        made->shape = made->engine.NewShape(8, kAgentOutlines[0].data());
        made->mesh = made->engine.LoadMeshFromBuffer("xml", made->buffers[0].data(),
                                                     static_cast<uint32_t>(made->buffers[0].size()), nullptr);
        // These forms are saved from the mesh loaded out of the text above, so all four buffers
        // describe the same ground; both preprocess forms belong to this one shape.
        Sink tok, collision, path;
        made->mesh->SaveGround("tok", true, &tok);
        made->mesh->SaveCollisionPreprocessFor(made->shape, &collision);
        made->mesh->SavePathfindPreprocessFor(made->shape, &path);
        made->buffers[1] = tok.bytes;
        made->buffers[2] = collision.bytes;
        made->buffers[3] = path.bytes;
        return made;
    }();
    return *sound;
}

// Runs a line test and a path search between two fixed points. A fuzzed mesh may have no ground
// near them, so an invalid position ends the query without failing the run.
void Query(iMesh* mesh, iShape* shape)
{
    const int32_t a[3] = {150, 150, 10000}, b[3] = {900, 350, 10000};
    const PathEnginePosition from = mesh->PositionNear3DPoint(a, 200, 20000);
    const PathEnginePosition to = mesh->PositionNear3DPoint(b, 200, 20000);
    if (!from.IsValid() || !to.IsValid())
        return;
    mesh->TestLineCollision(shape, nullptr, from, to);
    // Finding no path is an accepted answer; a path that is returned must be released with
    // Destroy.
    if (iPath* path = mesh->FindShortestPath(shape, nullptr, from, to, nullptr))
    {
        for (int32_t i = 0; i < path->Size(); ++i)
            FUZZ_CHECK(path->Position(i).IsValid());
        path->Destroy();
    }
}

// A buffer that does not load is simply skipped. One that does is saved as tok whatever its own
// format, so the byte comparison is between two tok writings and never with the input.
void TryMesh(Sound& sound, const char* format, const std::vector<char>& bytes)
{
    iMesh* mesh = sound.engine.LoadMeshFromBuffer(format, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    if (!mesh)
        return;
    Sink saved;
    FUZZ_CHECK(mesh->SaveGround("tok", true, &saved));
    // A string keeps a terminator, and perhaps spare room, after its bytes. The copy leaves the
    // terminator out, so a read past the end is not hidden by it.
    const std::vector<char> exact(saved.bytes.begin(), saved.bytes.end());
    iMesh* again = sound.engine.LoadMeshFromBuffer("tok", exact.data(), static_cast<uint32_t>(exact.size()), nullptr);
    FUZZ_CHECK(again != nullptr);
    Sink resaved;
    again->SaveGround("tok", true, &resaved);
    FUZZ_CHECK(resaved.bytes == saved.bytes);
    FUZZ_CHECK(again->GetNumberOfFaces() == mesh->GetNumberOfFaces());
    // Larger meshes still go through the save and reload above but are not queried, which bounds
    // the time spent on one input.
    if (mesh->GetNumberOfFaces() <= 2000)
        Query(mesh, sound.shape);
    again->Destroy();
    mesh->Destroy();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Sound& sound = Get();
    const int kind = data[0] % 4;
    const std::string& base = sound.buffers[kind];
    // The input as it is, and as (offset, byte) edits over the sound buffer, cut to a length from the input.
    std::vector<std::vector<char>> candidates;
    candidates.emplace_back(data + 1, data + size);
    std::vector<char> edited(base.begin(), base.end());
    // Three bytes make one edit: a low and a high offset byte, then the new value. Offsets wrap:
    // 0x34 0x12 is 4660, which in a buffer of 1000 bytes changes byte 660.
    for (size_t i = 1; i + 2 < size; i += 3)
        edited[(data[i] | (data[i + 1] << 8)) % edited.size()] = static_cast<char>(data[i + 2]);
    // At these sizes the edits leave two bytes over, so the last one is free to set the length:
    // 128 keeps half, 0 keeps nothing and 255 still cuts the end off.
    if (size % 3 == 0)
        edited.resize(edited.size() * data[size - 1] / 256);
    candidates.push_back(std::move(edited));
    for (const std::vector<char>& bytes : candidates)
    {
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        switch (kind)
        {
        case 0:
            TryMesh(sound, "xml", bytes);
            break;
        case 1:
            TryMesh(sound, "tok", bytes);
            break;
        case 2:
        {
            const bool compatible = sound.engine.CollisionPreprocessVersionIsCompatible(bytes.data(), length);
            const bool loaded = sound.mesh->LoadCollisionPreprocessFor(sound.shape, bytes.data(), length);
            // The rule runs one way: a compatible version may still fail to load, but nothing
            // reported as incompatible may load.
            FUZZ_CHECK(!loaded || compatible);
            if (loaded)
                Query(sound.mesh, sound.shape);
            break;
        }
        default:
            if (sound.mesh->LoadPathfindPreprocessFor(sound.shape, bytes.data(), length))
                Query(sound.mesh, sound.shape);
            break;
        }
    }
    // Back to the sound preprocess for the next input.
    sound.mesh->LoadCollisionPreprocessFor(sound.shape, sound.buffers[2].data(),
                                           static_cast<uint32_t>(sound.buffers[2].size()));
    // Both forms are reloaded whatever the kind was: the mesh is shared, and a preprocess left
    // over from this input would make later results depend on input order.
    sound.mesh->LoadPathfindPreprocessFor(sound.shape, sound.buffers[3].data(),
                                          static_cast<uint32_t>(sound.buffers[3].size()));
    return 0;
}

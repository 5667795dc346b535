#include "ModuleEngine.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <cstring>
#include <string>
#include <vector>

#include "Mesh.h"
#include "Preprocess.h"

namespace GAME::PathModule {

namespace {

bool ReadOutline(int32_t vertexCount, const int32_t* coordinates, std::vector<Point>& points)
{
    if (vertexCount < 3 || vertexCount > 1024 || !coordinates)
        return false;
    // Outlines stay small enough for exact products whatever the mesh.
    constexpr int32_t kLimit = 1 << 24;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        if (std::llabs(int64_t(coordinates[2 * i])) > kLimit || std::llabs(int64_t(coordinates[2 * i + 1])) > kLimit)
            return false;
        points.push_back({coordinates[2 * i], coordinates[2 * i + 1]});
    }
    return true;
}

} // namespace

ModuleEngine::~ModuleEngine()
{
    DeleteAllObjects();
}

void ModuleEngine::ReportError(const char* type, const char* description) const
{
    if (errorHandler)
    {
        const char* const attributes[] = {nullptr};
        errorHandler->HandleError(type, description, attributes);
    }
}

const char* const* ModuleEngine::GetVersionAttributes() const
{
    static const char* const attributes[] = {"release", "1", "minor_release", "0", nullptr};
    return attributes;
}

bool ModuleEngine::ShapeIsValid(int32_t vertexCount, const int32_t* coordinates)
{
    std::vector<Point> points;
    if (!ReadOutline(vertexCount, coordinates, points) || !IsConvexOutline(points))
        return false;
    // The origin must lie within the outline, or a moving shape could slip off the mesh.
    std::vector<Point> hull = ConvexHull(points);
    for (size_t i = 0; i < hull.size(); ++i)
        if (Cross(hull[i], hull[(i + 1) % hull.size()], Point{0, 0}) < 0)
            return false;
    return true;
}

iShape* ModuleEngine::NewShape(int32_t vertexCount, const int32_t* coordinates)
{
    if (!ShapeIsValid(vertexCount, coordinates))
    {
        ReportError("NonFatal", "NewShape: the outline is not a valid shape");
        return nullptr;
    }
    std::vector<Point> points;
    ReadOutline(vertexCount, coordinates, points);
    Shape* shape = new Shape(*this, std::move(points));
    std::lock_guard<std::mutex> guard(lock);
    shapes.insert(shape);
    return shape;
}

iMesh* ModuleEngine::LoadMeshFromBuffer(const char* format, const char* data, uint32_t size, const char* const*)
{
    if (!format || !data)
        return nullptr;
    Ground ground;
    std::string error;
    bool read = false;
    if (std::strcmp(format, "xml") == 0)
        read = ParseMeshText(data, size, ground, error);
    else if (std::strcmp(format, "tok") == 0)
    {
        ByteReader reader(data, size);
        read = ReadGround(reader, ground) && reader.AtEnd();
        if (!read)
            error = "the ground bytes are not ours or are cut short";
    }
    else
        error = "unknown mesh format";
    Mesh* mesh = read ? Mesh::Create(*this, std::move(ground), error) : nullptr;
    if (!mesh)
    {
        ReportError("NonFatal", ("LoadMeshFromBuffer: " + error).c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    meshes.insert(mesh);
    return mesh;
}

bool ModuleEngine::CollisionPreprocessVersionIsCompatible(const char* data, uint32_t size)
{
    return CollisionBytesAreWellFormed(data, size);
}

void ModuleEngine::DeleteAllObjects()
{
    std::unordered_set<Mesh*> oldMeshes;
    std::unordered_set<Shape*> oldShapes;
    {
        std::lock_guard<std::mutex> guard(lock);
        oldMeshes.swap(meshes);
    }
    for (Mesh* mesh : oldMeshes)
        mesh->Destroy();
    {
        std::lock_guard<std::mutex> guard(lock);
        oldShapes.swap(shapes);
    }
    for (Shape* shape : oldShapes)
        shape->ForceDelete();
}

void ModuleEngine::Forget(Shape* shape)
{
    std::lock_guard<std::mutex> guard(lock);
    shapes.erase(shape);
}

void ModuleEngine::Forget(Mesh* mesh)
{
    std::lock_guard<std::mutex> guard(lock);
    meshes.erase(mesh);
}

} // namespace GAME::PathModule

namespace {

// The root object lives as long as the module's code does: it ends when the
// module is unloaded, or at the process's exit only once every exit handler
// has run. Its objects may be held by the program's static objects (a world
// that a static owner unloads at exit), which were made before the module was
// loaded and so are destroyed after any exit handler the module registers: a
// static object here would delete the meshes under them.
alignas(GAME::PathModule::ModuleEngine) unsigned char gModuleEngineStorage[sizeof(GAME::PathModule::ModuleEngine)];
std::atomic<GAME::PathModule::ModuleEngine*> gModuleEngine{nullptr};

GAME::PathModule::ModuleEngine& TheModuleEngine()
{
    static GAME::PathModule::ModuleEngine* const engine = [] {
        auto* made = new (gModuleEngineStorage) GAME::PathModule::ModuleEngine();
        gModuleEngine.store(made);
        return made;
    }();
    return *engine;
}

// Run as the module is unloaded (and by the dynamic loader after the exit
// handlers): everything still made goes with the root object.
__attribute__((destructor)) void EndModuleEngine()
{
    if (GAME::PathModule::ModuleEngine* engine = gModuleEngine.exchange(nullptr))
        engine->~ModuleEngine();
}

} // namespace

// The module's entry. One root object per loaded module; a later call hands
// out the same one with the new error handler.
extern "C" __attribute__((visibility("default"))) GAME::iPathEngine*
DllExport_GetIPathEngine(GAME::iErrorHandler* handler)
{
    GAME::PathModule::ModuleEngine& engine = TheModuleEngine();
    engine.SetErrorHandler(handler);
    return &engine;
}

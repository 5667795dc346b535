#include "ModuleEngine.h"

#include <cstdlib>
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

// The module's entry. One root object per loaded module; a later call hands
// out the same one with the new error handler.
extern "C" __attribute__((visibility("default"))) GAME::iPathEngine*
DllExport_GetIPathEngine(GAME::iErrorHandler* handler)
{
    static GAME::PathModule::ModuleEngine engine;
    engine.SetErrorHandler(handler);
    return &engine;
}

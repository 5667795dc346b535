#pragma once

#include <mutex>
#include <unordered_set>

#include "Engine/PathFinding/PathEngineInterface.h"

namespace GAME::PathModule {

class Mesh;
class Shape;

// The module's root: makes shapes and meshes and keeps track of them, so that
// DeleteAllObjects can free what the caller still holds. Meshes may be
// destroyed on another thread than the one making shapes, hence the lock.
class ModuleEngine final : public iPathEngine
{
public:
    static constexpr int32_t kInterfaceMajor = 2;
    static constexpr int32_t kInterfaceMinor = 42;

    ~ModuleEngine();

    void SetErrorHandler(iErrorHandler* handler) { errorHandler = handler; }
    void ReportError(const char* type, const char* description) const;

    const char* const* GetVersionAttributes() const override;
    int32_t GetInterfaceMajorVersion() const override { return kInterfaceMajor; }
    int32_t GetInterfaceMinorVersion() const override { return kInterfaceMinor; }
    bool ShapeIsValid(int32_t vertexCount, const int32_t* coordinates) override;
    iShape* NewShape(int32_t vertexCount, const int32_t* coordinates) override;
    iMesh* LoadMeshFromBuffer(const char* format, const char* data, uint32_t size,
                              const char* const* options) override;
    bool CollisionPreprocessVersionIsCompatible(const char* data, uint32_t size) override;
    void DeleteAllObjects() override;

    void Forget(Shape* shape);
    void Forget(Mesh* mesh);

private:
    iErrorHandler* errorHandler = nullptr;
    mutable std::mutex lock;
    std::unordered_set<Shape*> shapes;
    std::unordered_set<Mesh*> meshes;
};

} // namespace GAME::PathModule

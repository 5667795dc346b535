#pragma once

#include "Engine/PathFinding/PathEngineInterface.h"

namespace GAME {

class PathMesh;

// What a path mesh asks of the path-finding service above it (the world's PathFinder): the
// module's engine and agent shapes to build and load with, a place to report the meshes that
// hold module objects (so the service can take them back when it cleans or ends), and the
// background deletion of a mesh's library object.
//
// The service is reached through accessors it installs as the engine library loads, because a
// mesh may be the first to need it and it is then made.
class PathMeshService
{
public:
    virtual ~PathMeshService() = default;

    // The module's engine; null without the module.
    virtual iPathEngine* GetPathEngine() const = 0;
    // Null for an index out of range or without the module.
    virtual iShape* GetAgentShape(int index) const = 0;
    virtual bool IsDebuggingEnabled() const = 0;
    // Which module a library mesh came from: it changes whenever a service is made or ends, so
    // a mesh made under another one knows its library object is already gone.
    virtual int GetModuleGeneration() const = 0;
    // A mesh holding a library mesh of this service's module, and one that no longer does.
    virtual void TrackMesh(PathMesh* mesh) = 0;
    virtual void UntrackMesh(PathMesh* mesh) = 0;
    // Queues a library mesh for deletion off the calling thread; null is ignored.
    virtual void BackgroundDeleteMesh(iMesh* mesh) = 0;

    using Accessor = PathMeshService* (*)();
    // `make` answers the service, making it on first need; `find` answers it only while it
    // exists.
    static void Install(Accessor make, Accessor find);
    // Null when no service is installed.
    static PathMeshService* GetService();
    static PathMeshService* FindService();
};

} // namespace GAME

#pragma once

#include <vector>

#include "Engine/Core/Singleton.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

class PathMesh;
class Portal;

// The path-finding service over the outside path-finding library. It holds
// nothing until path finding is built; the engine destroys it at shut-down.
class PathFinder : public Singleton<PathFinder>
{
public:
    // The meshes searched; a mesh that holds nothing is not registered, and
    // registering one twice keeps one entry.
    void AddMesh(PathMesh* mesh);
    void RemoveMesh(PathMesh* mesh);
    bool HasMesh(const PathMesh* mesh) const;
    // Portals link the meshes of two regions. Nothing crosses regions until
    // path finding is built, so registration keeps nothing yet.
    void AddPortal(Portal* /*portal*/) {}
    void RemovePortal(Portal* /*portal*/) {}
    // Drops faces the library cannot take: a corner that is not finite, two
    // corners at one place, or no area seen from above. Neighbour indexes are
    // renumbered; links to dropped faces become -1.
    static void RemoveInvalidFaces(std::vector<PathFace>& faces);

private:
    friend class Singleton<PathFinder>;

    PathFinder() = default;
    ~PathFinder();

    std::vector<PathMesh*> meshes;
};

} // namespace GAME

#pragma once

#include <string>
#include <vector>

#include "Engine/PathFinding/PathMeshService.h"

namespace GAME {

// Stands between the path meshes and the path finder while it lives: each call is recorded
// ("TrackMesh" ...) and passed on to the finder, made on first need as the meshes would.
// The finder's own accessors come back after.
class RecordingPathMeshService final : public PathMeshService
{
public:
    RecordingPathMeshService();
    ~RecordingPathMeshService() override;

    RecordingPathMeshService(const RecordingPathMeshService&) = delete;
    RecordingPathMeshService& operator=(const RecordingPathMeshService&) = delete;

    iPathEngine* GetPathEngine() const override;
    iShape* GetAgentShape(int index) const override;
    bool IsDebuggingEnabled() const override;
    int GetModuleGeneration() const override;
    void TrackMesh(PathMesh* mesh) override;
    void UntrackMesh(PathMesh* mesh) override;
    void BackgroundDeleteMesh(iMesh* mesh) override;

    // "TrackMesh", "UntrackMesh", "BackgroundDeleteMesh", in order, with the mesh reported.
    std::vector<std::string> calls;
    std::vector<const void*> meshes;
};

} // namespace GAME

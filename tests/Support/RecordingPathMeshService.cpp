/*
 * Puts a recorder between the path meshes and PathFinder by swapping the accessors that
 * PathMeshService hands out. A file-level pointer leads those plain functions to the living
 * instance. The mesh reports are logged and then forwarded; the queries are only forwarded and
 * leave no entry.
 */
#include "Support/RecordingPathMeshService.h"

#include "Engine/World/PathFinder.h"

namespace GAME {

namespace {

RecordingPathMeshService* gRecording = nullptr;

PathMeshService* Recording()
{
    return gRecording;
}

PathMeshService* MakeFinder()
{
    return PathFinder::Get();
}

PathMeshService* FindFinder()
{
    // Asks first, because Get would make the finder.
    return PathFinder::HasInstantiated() ? PathFinder::Get() : nullptr;
}

} // namespace

RecordingPathMeshService::RecordingPathMeshService()
{
    gRecording = this;
    PathMeshService::Install(&Recording, &Recording);
}

RecordingPathMeshService::~RecordingPathMeshService()
{
    // The finder's accessors go back before the pointer is cleared, so an installed accessor does
    // not meet a null recorder.
    PathMeshService::Install(&MakeFinder, &FindFinder);
    gRecording = nullptr;
}

iPathEngine* RecordingPathMeshService::GetPathEngine() const
{
    return PathFinder::Get()->GetPathEngine();
}

iShape* RecordingPathMeshService::GetAgentShape(int index) const
{
    return PathFinder::Get()->GetAgentShape(index);
}

bool RecordingPathMeshService::IsDebuggingEnabled() const
{
    return PathFinder::Get()->IsDebuggingEnabled();
}

int RecordingPathMeshService::GetModuleGeneration() const
{
    return PathFinder::Get()->GetModuleGeneration();
}

void RecordingPathMeshService::TrackMesh(PathMesh* mesh)
{
    calls.push_back("TrackMesh");
    // Pushed together with calls, so equal indexes in both lists describe one report.
    meshes.push_back(mesh);
    PathFinder::Get()->TrackMesh(mesh);
}

void RecordingPathMeshService::UntrackMesh(PathMesh* mesh)
{
    calls.push_back("UntrackMesh");
    meshes.push_back(mesh);
    PathFinder::Get()->UntrackMesh(mesh);
}

void RecordingPathMeshService::BackgroundDeleteMesh(iMesh* mesh)
{
    calls.push_back("BackgroundDeleteMesh");
    meshes.push_back(mesh);
    PathFinder::Get()->BackgroundDeleteMesh(mesh);
}

} // namespace GAME

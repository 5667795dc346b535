/*
 * Reaches the service through two installed functions, giving null until they are set.
 */
#include "Engine/PathFinding/PathMeshService.h"

#include <atomic>

namespace GAME {

namespace {

// Constant initialisation lets Install run from another file's static constructor without being
// overwritten later.
constinit std::atomic<PathMeshService::Accessor> gMakeService{nullptr};
constinit std::atomic<PathMeshService::Accessor> gFindService{nullptr};

} // namespace

void PathMeshService::Install(Accessor make, Accessor find)
{
    gMakeService.store(make, std::memory_order_release);
    gFindService.store(find, std::memory_order_release);
}

PathMeshService* PathMeshService::GetService()
{
    // Loaded once, so the pointer tested is the one called.
    Accessor make = gMakeService.load(std::memory_order_acquire);
    return make != nullptr ? make() : nullptr;
}

PathMeshService* PathMeshService::FindService()
{
    Accessor find = gFindService.load(std::memory_order_acquire);
    return find != nullptr ? find() : nullptr;
}

} // namespace GAME

/*
 * Holds one process-wide codec pointer; the release store pairs with the acquire load, so a thread
 * seeing the codec sees it fully built.
 */
#include "Engine/Files/PlacementCodec.h"

#include <atomic>

namespace GAME {

namespace {

constinit std::atomic<const PlacementCodec*> gInstalledCodec{nullptr};

} // namespace

void PlacementCodec::Install(const PlacementCodec* codec)
{
    gInstalledCodec.store(codec, std::memory_order_release);
}

const PlacementCodec* PlacementCodec::GetInstalled()
{
    return gInstalledCodec.load(std::memory_order_acquire);
}

} // namespace GAME

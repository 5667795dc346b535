/*
 * Publishes one process-wide resolver pointer through an atomic; release paired with acquire lets
 * a thread that gets the pointer see everything written before Install.
 */
#include "Engine/Records/RecordResourceResolver.h"

#include <atomic>

namespace GAME {

namespace {

constinit std::atomic<RecordResourceResolver*> gInstalledResolver{nullptr};

} // namespace

void RecordResourceResolver::Install(RecordResourceResolver* resolver)
{
    gInstalledResolver.store(resolver, std::memory_order_release);
}

RecordResourceResolver* RecordResourceResolver::GetInstalled()
{
    return gInstalledResolver.load(std::memory_order_acquire);
}

} // namespace GAME

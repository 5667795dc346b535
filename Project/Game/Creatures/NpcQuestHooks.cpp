/*
 * Holds the source as one atomic function pointer: the release store in SetSource pairs with the
 * acquire load in Current, which calls the source on each request.
 */
#include "Game/Creatures/NpcQuestHooks.h"

#include <atomic>

namespace GAME {

namespace {

std::atomic<NpcQuestHooks* (*)()> gNpcQuestHooksSource{nullptr};

} // namespace

NpcQuestHooks* NpcQuestHooks::Current()
{
    NpcQuestHooks* (*source)() = gNpcQuestHooksSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : nullptr;
}

bool NpcQuestHooks::SetSource(NpcQuestHooks* (*source)())
{
    gNpcQuestHooksSource.store(source, std::memory_order_release);
    return true;
}

} // namespace GAME

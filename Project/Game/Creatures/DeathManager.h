#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Name.h"
#include "Game/Creatures/DeathHandler.h"

namespace GAME {

class Character;

// Runs what a dying character does, handler by handler, from the start of
// the death until every handler has finished.
class DeathManager
{
public:
    // Flags of an outside event: the rag doll had fallen at its maximum speed.
    static constexpr unsigned kMaxFallVelocityReached = 1;

    explicit DeathManager(Character& character) : character(character) {}
    virtual ~DeathManager() = default;

    DeathManager(const DeathManager&) = delete;
    DeathManager& operator=(const DeathManager&) = delete;

    // Takes the handler over.
    void AddDeathHandler(DeathHandler* handler);
    int GetNumHandlers() const { return static_cast<int>(handlers.size()); }
    DeathHandler* GetHandler(int index) const { return handlers[static_cast<std::size_t>(index)].get(); }

    // One new object id for each handler that needs one, in handler order.
    std::vector<uint32_t> AllocateObjectIds();
    // Ids in list order; handlers past the end of a short list get none.
    void SetObjectIds(const std::vector<uint32_t>& ids);
    int CountObjectIds() const;

    // Marks the death running, tells the character it is dying, starts every handler.
    void Execute();
    void Update(int ms);
    void AnimationCallback(const Name& event);
    // An outside event (the rag doll's rest) for every handler, running or not.
    void ExternalEvent(const Name& event, unsigned flags);
    bool IsFinished() const;
    // The character is dead; the handlers post-process once.
    void PostProcess();
    void Reset();
    void PreLoad(int priority);
    bool IsOverideAllowed() const;
    bool IsRunning() const { return running; }

    std::size_t CalculateAllocatedMemory() const { return handlers.capacity() * sizeof(void*); }

private:
    Character& character;
    std::vector<std::unique_ptr<DeathHandler>> handlers;
    bool running = false;
    bool postProcessed = false;
};

} // namespace GAME

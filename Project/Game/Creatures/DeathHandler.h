#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"

namespace GAME {

class Character;

// One thing a dying character does with its body (play the death animation,
// dissolve, fade, play a sound, spawn something, play an effect). The kinds
// live in Game/Creatures/Death/; the character's death manager drives them.
class DeathHandler
{
public:
    explicit DeathHandler(Character& character) : character(&character) {}
    virtual ~DeathHandler() = default;

    DeathHandler(const DeathHandler&) = delete;
    DeathHandler& operator=(const DeathHandler&) = delete;

    virtual void Execute() { finished = false; }
    virtual void Update(int /*elapsedMs*/) {}
    virtual void AnimationCallback(const Name& /*event*/) {}
    virtual void ExternalEvent(const Name& /*event*/, unsigned /*flags*/) {}
    virtual void PostProcess() {}
    virtual void Finish() { finished = true; }
    virtual void Reset() { finished = false; }
    virtual void PreLoad(int /*priority*/) {}
    virtual bool NeedsObjectId() const { return false; }
    // The id a spawned object is made under; 0 spawns nothing.
    virtual void SetObjectId(uint32_t id) { handedId = id; }
    // The id last handed in (kept after the spawn, for replays to compare).
    uint32_t GetObjectId() const { return handedId; }
    // Whether another effect (a frozen body's shatter) may take the body over.
    virtual bool IsOverideAllowed() const = 0;

    bool IsFinished() const { return finished; }

protected:
    Character* GetCharacter() const { return character; }

private:
    Character* character;
    bool finished = false;
    uint32_t handedId = 0;
};

} // namespace GAME

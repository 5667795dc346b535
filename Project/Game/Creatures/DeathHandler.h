#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"

namespace GAME {

class Character;

// One thing a dying character does (dissolve, fade, play a sound, spawn
// something, play an effect). The kinds' own work comes with the creatures;
// until then each is finished as soon as it has been started.
class DeathHandler
{
public:
    explicit DeathHandler(Character& character) : character(character) {}
    virtual ~DeathHandler() = default;

    DeathHandler(const DeathHandler&) = delete;
    DeathHandler& operator=(const DeathHandler&) = delete;

    virtual void Execute() { started = true; }
    virtual void Update(int /*ms*/) {}
    virtual void AnimationCallback(const Name& /*event*/) {}
    virtual void ExternalEvent(const Name& /*event*/, unsigned /*flags*/) {}
    virtual void PostProcess() {}
    virtual void Finish() {}
    // True once the handler's work is done.
    virtual bool IsFinished() const { return started; }
    virtual void Reset() { started = false; }
    virtual void PreLoad(int /*priority*/) {}
    virtual bool NeedsObjectId() { return false; }
    virtual void SetObjectId(uint32_t id) { objectId = id; }
    uint32_t GetObjectId() const { return objectId; }
    // Whether another effect may take the body over.
    virtual bool IsOverideAllowed() { return false; }

protected:
    Character& character;
    bool started = false;
    uint32_t objectId = 0;
};

class DefaultDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    bool IsOverideAllowed() override { return true; }
};

class DissolveActorDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
};

class FadeActorDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
};

class PlaySoundDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    bool IsOverideAllowed() override { return true; }
};

// Spawns an actor where the character died; its object id is handed out
// before the death so that every machine names it alike.
class SpawnActorDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    bool NeedsObjectId() override { return true; }
};

class SpawnMyBonesDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    bool NeedsObjectId() override { return true; }
};

class PlayEffectDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;
    bool IsOverideAllowed() override { return true; }
};

} // namespace GAME

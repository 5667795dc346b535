#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GAME {

class Actor;

// The particle and mesh effects attached to one actor, by id. So far it
// keeps the effects' names and states; the effects themselves come with the
// creatures' effect objects.
class PFxManager
{
public:
    PFxManager() = default;
    virtual ~PFxManager() = default;

    void AttachActor(Actor* actor) { owner = actor; }
    Actor* GetActor() const { return owner; }
    void Update(int /*ms*/) {}
    bool PreLoad(int /*priority*/, bool /*force*/) { return true; }

    // Ids start at 1; 0 names no effect.
    unsigned AddParticleEffect(const std::string& effect, const std::string& attachPoint);
    unsigned AddMeshEffect(const std::string& effect);
    void StartParticleEffect(unsigned id) { SetPlaying(id, true); }
    void StopParticleEffect(unsigned id) { SetPlaying(id, false); }
    // Clears the caller's id.
    void RemoveParticleEffect(unsigned& id) { Remove(id); }
    void StartMeshEffect(unsigned id) { SetPlaying(id, true); }
    void StopMeshEffect(unsigned id) { SetPlaying(id, false); }
    void RemoveMeshEffect(unsigned& id) { Remove(id); }
    void OneShotParticleEffect(const std::string& effect, const std::string& attachPoint);

    struct Effect
    {
        unsigned id = 0;
        std::string name;
        std::string attachPoint;
        bool mesh = false;
        bool playing = false;
    };
    const std::vector<Effect>& GetEffects() const { return effects; }

    std::size_t CalculateAllocatedMemory() const { return effects.capacity() * sizeof(Effect); }

private:
    void SetPlaying(unsigned id, bool playing);
    void Remove(unsigned& id);

    Actor* owner = nullptr;
    std::vector<Effect> effects;
    unsigned nextId = 1;
};

} // namespace GAME

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace GAME {

class Entity;

// The particle and mesh effects that belong to one character: made from
// their records, hung on the character at their attach points while they
// run, particle effects let go once their last particles have died, and
// destroyed when no longer wanted. The object manager owns the effects; the
// manager knows them by object id.
class PFxManager
{
public:
    struct Entry
    {
        std::string attachPoint;
        bool attached = false;
        // Not used for mesh effects.
        bool emitting = false;
        bool removed = false;
    };
    using Entries = std::map<uint32_t, Entry>;

    PFxManager() = default;
    // Destroys the effects not hanging on the host; the host carries the others.
    virtual ~PFxManager();

    PFxManager(const PFxManager&) = delete;
    PFxManager& operator=(const PFxManager&) = delete;

    void AttachActor(Entity* host) { this->host = host; }
    Entity* GetActor() const { return host; }

    // 0 for an empty path or a record that makes no particle effect.
    unsigned AddParticleEffect(const std::string& record, const std::string& attachPoint);
    void StartParticleEffect(unsigned id);
    // It stays attached until its particles have died out.
    void StopParticleEffect(unsigned id);
    // Stops it for good; the caller's id reads 0 afterwards.
    void RemoveParticleEffect(unsigned& id);
    // The attach point comes from the mesh effect's own record.
    unsigned AddMeshEffect(const std::string& record);
    void StartMeshEffect(unsigned id);
    void StopMeshEffect(unsigned id);
    void RemoveMeshEffect(unsigned& id);
    // Started on the host and left to end and delete itself; not tracked.
    void OneShotParticleEffect(const std::string& record, const std::string& attachPoint);

    // Lets go of stopped particle effects whose particles have died, and
    // forgets removed ones the update after.
    void Update(int elapsedMs);
    bool PreLoad(int priority, bool force);

    const Entries& GetParticleEffects() const { return particleEffects; }
    const Entries& GetMeshEffects() const { return meshEffects; }

    std::size_t CalculateAllocatedMemory() const;

private:
    Entity* host = nullptr;
    Entries particleEffects;
    Entries meshEffects;
};

} // namespace GAME

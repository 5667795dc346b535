#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/Entity.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

class Engine;
class FileSystem;

// What the object manager asks of the engine: the host part of new object
// ids from the active network role, the program's network controller, the
// replication list, the record database, the world and physics; the entity
// questions are answered by the entity layer's hooks.
class EngineObjectHooks : public EntityObjectHooks
{
public:
    explicit EngineObjectHooks(Engine& engine) : engine(engine) {}

    int GetObjectIdHost() override;
    NetworkControllerBase* GetNetworkController() override;
    NetworkEntityList* GetNetworkEntityList() override;
    DatabaseArchive* GetDatabaseArchive() override;
    // A received entity moving under physics: a rigid body in the
    // simulation with the velocity it had on the sender.
    void SetSimulatedVelocity(Object* entity, const Vec3& velocity) override;
    // A received entity enters the engine's world; false without a world or
    // when the world refuses it.
    bool AddToWorld(Object* entity, const WorldCoords& coords) override;

private:
    Engine& engine;
};

// The resource loader reads resource files through the engine's file system.
class EngineResourceFileSource : public ResourceFileSource
{
public:
    explicit EngineResourceFileSource(Engine& engine) : engine(engine) {}

    // Through the engine's file system.
    File* OpenFile(const std::string& fileName) override;
    void CloseFile(File*& file) override;

private:
    Engine& engine;
};

} // namespace GAME

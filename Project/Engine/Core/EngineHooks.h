#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Entity.h"
#include "Engine/Core/ObjectManager.h"
#include "Engine/Scene/ResourceLoader.h"

namespace GAME {

class Engine;
class FileSystem;

// What the object manager asks of the engine: the host part of new object
// ids from the active network role, the program's network controller, the
// replication list and the record database; the entity questions are
// answered by the entity layer's hooks.
class EngineObjectHooks : public EntityObjectHooks
{
public:
    explicit EngineObjectHooks(Engine& engine) : engine(engine) {}

    int GetObjectIdHost() override;
    NetworkControllerBase* GetNetworkController() override;
    NetworkEntityList* GetNetworkEntityList() override;
    DatabaseArchive* GetDatabaseArchive() override;

private:
    Engine& engine;
};

// The resource loader reads resource files through the engine's file system.
class EngineResourceFileSource : public ResourceFileSource
{
public:
    explicit EngineResourceFileSource(Engine& engine) : engine(engine) {}

    bool ReadFile(const std::string& fileName, std::vector<uint8_t>& data) override;

private:
    Engine& engine;
};

} // namespace GAME

#include "Engine/Framework/EngineHooks.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Net/ConnectionManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/World.h"

namespace GAME {

int EngineObjectHooks::GetObjectIdHost()
{
    ConnectionManager* manager = engine.GetNetworkConnectionManager();
    if (!engine.IsNetworkEnabled() || manager == nullptr)
        return 0;
    int host = manager->GetLocalHostID();
    return host == -1 ? manager->GetOfflineHostID() : host;
}

NetworkControllerBase* EngineObjectHooks::GetNetworkController()
{
    return engine.GetNetworkController();
}

NetworkEntityList* EngineObjectHooks::GetNetworkEntityList()
{
    return engine.GetNetworkEntityList();
}

DatabaseArchive* EngineObjectHooks::GetDatabaseArchive()
{
    return engine.GetDatabaseArchive();
}

void EngineObjectHooks::SetSimulatedVelocity(Object* object, const Vec3& velocity)
{
    Entity* entity = static_cast<Entity*>(object);
    entity->SetPhysicsType(PhysicsTypeRigidBody);
    if (PhysicsEngine* physics = engine.GetPhysicsEngine())
        physics->SetEntityLinearVelocity(entity, velocity);
}

bool EngineObjectHooks::AddToWorld(Object* object, const WorldCoords& coords)
{
    World* world = engine.GetWorld();
    // Not quiet: the program's controller hears of received entities as of
    // any other that enters the world.
    return world != nullptr && world->AddEntity(static_cast<Entity*>(object), coords, false);
}

bool EngineResourceFileSource::ReadFile(const std::string& fileName, std::vector<uint8_t>& data)
{
    FileSystem* fileSystem = engine.GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    File* file = fileSystem->OpenFile(fileName.c_str(), FileMode::Read);
    if (file == nullptr)
        return false;
    const uint32_t length = file->GetLength();
    bool read = true;
    if (length == 0)
    {
        data.clear();
    }
    else if (const unsigned char* bytes = file->Lock(0, length))
    {
        data.assign(bytes, bytes + length);
        file->Unlock();
    }
    else
    {
        read = false;
    }
    fileSystem->CloseFile(file);
    return read;
}

} // namespace GAME

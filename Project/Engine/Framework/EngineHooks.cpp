/*
 * Forwards what the object manager and the resource loader ask for to whichever services the
 * engine holds at that moment. No service is kept between calls: each call fetches it from the
 * engine again, and the methods that use one allow for its absence.
 */
#include "Engine/Framework/EngineHooks.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSource.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/World.h"

namespace GAME {

int EngineObjectHooks::GetObjectIdHost()
{
    ConnectionManager* manager = engine.GetNetworkConnectionManager();
    if (!engine.IsNetworkEnabled() || manager == nullptr)
        return 0;
    int host = manager->GetLocalHostID();
    // A local host id of -1 is replaced by the manager's offline id; any other, such as 3, is
    // returned as it is.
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
    // The cast is unchecked, so callers must pass an object that really is an Entity.
    Entity* entity = static_cast<Entity*>(object);
    // The physics type is set even when there is no physics engine; only the velocity is then
    // dropped.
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

File* EngineResourceFileSource::OpenFile(const std::string& fileName)
{
    FileSystem* fileSystem = engine.GetFileSystem();
    return fileSystem != nullptr ? fileSystem->OpenFile(fileName.c_str(), FileMode::Read) : nullptr;
}

void EngineResourceFileSource::CloseFile(File*& file)
{
    if (FileSystem* fileSystem = engine.GetFileSystem())
    {
        fileSystem->CloseFile(file);
    }
    else if (file != nullptr)
    {
        // Opened by a file system since taken away: its source closes it.
        if (FileSource* source = file->GetSource())
            source->CloseFile(file);
        else
            delete file;
        // The caller's pointer must not outlive the file, so it is cleared whichever way the file
        // was closed.
        file = nullptr;
    }
}

} // namespace GAME

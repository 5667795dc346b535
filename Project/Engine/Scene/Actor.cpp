/*
 * Runs or forwards the commands given to an actor, and builds its physics object and its mesh
 * instance when first needed. Enqueue chooses between the network shim and LocalEnqueue; SetMesh
 * fills the mesh instance that GetPose later reads.
 */
#include "Engine/Scene/Actor.h"

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Scene/GraphicsMeshInstance.h"
#include "Engine/Scene/SkeletalPose.h"

namespace GAME {

GAME_REGISTER_CLASS(Actor, Entity)

Actor::Actor() = default;

Actor::~Actor() = default;

bool Actor::Enqueue(ActorConfigCommand* command)
{
    // In a networked game a command that can travel runs on every machine
    // once the server relays it, so it is sent instead of run here.
    if (command != nullptr && command->SupportsNetwork() && gEngine != nullptr && gEngine->IsNetworkEnabled())
    {
        if (NetworkShim* shim = gEngine->GetNetworkShim())
        {
            // The shim has the pointer from here on, so it is neither executed nor deleted in this
            // method.
            shim->SendConfigCommand(command);
            return true;
        }
    }
    return LocalEnqueue(command);
}

bool Actor::LocalEnqueue(ActorConfigCommand* command)
{
    if (command == nullptr)
        return true;
    command->Execute();
    // Execute has to come first, and the caller's pointer is dead after this.
    delete command;
    return true;
}

void Actor::CreatePhysicsObject()
{
    if (GetPhysicsType() != PhysicsTypeRagDoll)
    {
        Entity::CreatePhysicsObject();
        return;
    }
    if (GetPhysicsObject() == nullptr)
        SetPhysicsObject(new PhysicsRagDoll(this));
}

void Actor::GetPose(SkeletalPose& pose)
{
    // Without a mesh instance the pose is emptied, so the caller's old contents do not survive.
    if (meshInstance != nullptr)
        pose = meshInstance->GetPose();
    else
        pose.Clear();
}

void Actor::StopAnimations() {}

void Actor::SetMesh(const GraphicsMesh* mesh)
{
    if (meshInstance == nullptr)
        meshInstance = std::make_unique<GraphicsMeshInstance>();
    meshInstance->SetMesh(mesh);
}

} // namespace GAME

#pragma once

#include <memory>

#include "Engine/World/Entity.h"

namespace GAME {

class ActorConfigCommand;
class GraphicsMesh;
class GraphicsMeshInstance;
class SkeletalPose;

// The base of placed models.
class Actor : public Entity
{
    GAME_DECLARE_CLASS(Actor)

public:
    Actor();
    ~Actor() override;

    // Takes the command over: in a networked game a command that supports the
    // network goes to the network shim, any other is executed here. True.
    bool Enqueue(ActorConfigCommand* command);
    // Executes the command and deletes it. True.
    bool LocalEnqueue(ActorConfigCommand* command);

    // A rag doll for physics type 3, the entity's rigid body otherwise.
    void CreatePhysicsObject() override;

    // The current bone placements: so far the mesh instance's pose, since no
    // animation plays yet.
    virtual void GetPose(SkeletalPose& pose);
    // Stops every animation playing on the actor; none plays yet.
    virtual void StopAnimations();
    // Null until the actor has a mesh.
    GraphicsMeshInstance* GetMeshInstance() const { return meshInstance.get(); }
    // Shows the mesh (not owned) through the actor's mesh instance.
    void SetMesh(const GraphicsMesh* mesh);

private:
    std::unique_ptr<GraphicsMeshInstance> meshInstance;
};

} // namespace GAME

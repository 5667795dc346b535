#pragma once

#include <cstdint>

namespace GAME {

class NetPacket;

// The base of the commands that change an actor's configuration. A command is
// handed to Actor::Enqueue, which either executes it at once or, in a
// networked game, gives it to the network shim; either way the engine deletes
// it afterwards.
class ActorConfigCommand
{
public:
    // `parentId` is the object id of the actor the command is for.
    explicit ActorConfigCommand(uint32_t parentId);
    ActorConfigCommand(const ActorConfigCommand&) = default;
    ActorConfigCommand& operator=(const ActorConfigCommand&) = default;
    virtual ~ActorConfigCommand();

    // Applies the command; the base has nothing to apply.
    virtual void Execute();
    // A new packet describing the command, owned by the caller from then on;
    // or null. The base has none.
    virtual NetPacket* GetNetPacket();

    uint32_t GetParentId() const { return parentId; }
    // Whether the command may be sent to the other machines.
    bool SupportsNetwork() const { return network; }

protected:
    // Set by a derived command that has a packet form.
    void SetSupportsNetwork(bool supports) { network = supports; }

private:
    uint32_t parentId;
    bool network = false;
};

} // namespace GAME

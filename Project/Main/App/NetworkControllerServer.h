#pragma once

#include "Main/App/NetworkController.h"

namespace GAME {

// The hosting role's controller. It applies and relays the clients' messages and replicates
// entities to them; until those exist it behaves as the base.
class NetworkControllerServer : public NetworkController
{
};

} // namespace GAME

#pragma once

#include "Main/App/NetworkController.h"

namespace GAME {

// The joining role's controller. It applies the server's messages and runs the join
// handshake; until those exist it behaves as the base.
class NetworkControllerClient : public NetworkController
{
};

} // namespace GAME

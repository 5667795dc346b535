#pragma once

#include "Main/App/NetworkController.h"

namespace GAME {

// Single-player play: no packet arrives, no host leaves, nothing is sent. Entities placed in
// the world still reach the network entity list through the base.
class NetworkControllerStub : public NetworkController
{
public:
    void ProcessPacket(NetPacket*) override {}
    void RemoveHost(int) override {}
    void Update() override {}
    void SendChat(const std::u16string&) override {}
    void SendJoinInfo(int) override {}
};

} // namespace GAME

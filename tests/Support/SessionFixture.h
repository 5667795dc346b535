#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/ScriptedMatchmakingKit.h"
#include "Support/SessionTestPackets.h"
#include "Support/TestNetworkController.h"

namespace GAME {

// A controller that notes every packet handed to it: its type and the host
// whose link delivered it.
class PacketNotingController : public TestNetworkController
{
public:
    void ProcessPacket(NetPacket* packet) override;
    void RemoveHost(int host) override { removedHosts.push_back(host); }

    std::vector<std::pair<int, int>> packets; // type, sender host
    std::vector<int> removedHosts;
};

// Notes game events 28 (leave the game: its message tag) and 56 (network
// failure: reason, aborted flag and action).
class SessionEvents : public EventHandlerInterface
{
public:
    SessionEvents();
    ~SessionEvents() override;
    void HandleEvent(const GameEvent* event) override;
    const char* GetHandlerTypeName() const override { return "SessionEvents"; }

    std::vector<std::string> leaveTags;
    struct Failure
    {
        std::string reason;
        bool aborted = false;
        std::string action;
    };
    std::vector<Failure> failures;
};

// An engine on a fake clock whose hosting and joining managers stand side by
// side on 127.0.0.1, their handshakes on the tests' fixed key group: the server listens on one free port (also the option
// the LAN query goes to), the client on another, and the LAN query is sent
// to 127.0.0.1. The managers are the engine's own (made after the options
// are set), so the engine's current role can be either.
class SessionFixture : public InitializedEngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of both managers after the clock moved on.
    void Frame(int milliseconds = 16);
    // Frames until the condition holds (at most `frames`); whether it held.
    template <typename Condition>
    bool FramesUntil(Condition condition, int frames = 200, int milliseconds = 16)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (condition())
                return true;
            Frame(milliseconds);
        }
        return condition();
    }

    FakeClock clock;
    // The current kit while the test runs (the managers' internet parts end in TearDown).
    ScriptedMatchmakingKit kit;
    SessionPacketCreator creator;
    PacketNotingController controller;
    SessionEvents events;
    ServerConnectionManager* server = nullptr;
    ClientConnectionManager* client = nullptr;
    int serverPort = 0;
    int clientPort = 0;
};

} // namespace GAME

/*
 * Builds a hosting and a joining connection manager in one engine and steps them together on a
 * fake clock, so a test can run a whole session over loopback. SetUp fixes addresses and ports
 * before it makes the managers, and TearDown undoes the wiring in the reverse sense. What the
 * session does shows up in the noting controller and in the event lists.
 */
#include "Support/SessionFixture.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Support/FixedKeyGroup.h"
#include "Support/LoopbackPorts.h"

namespace GAME {

void PacketNotingController::ProcessPacket(NetPacket* packet)
{
    packets.emplace_back(static_cast<int>(packet->GetPacketType()), packet->GetSenderHostID());
}

SessionEvents::SessionEvents()
{
    // The event manager is given a pointer to this object, so the destructor must take back both
    // registrations.
    EventManager::Get()->Register(kDisconnectEventId, this);
    EventManager::Get()->Register(kNetworkFailureEventId, this);
}

SessionEvents::~SessionEvents()
{
    EventManager::Get()->UnRegister(kDisconnectEventId, this);
    EventManager::Get()->UnRegister(kNetworkFailureEventId, this);
}

void SessionEvents::HandleEvent(const GameEvent* event)
{
    // The id decides which event type the cast may assume, so it has to be tested first.
    if (event->eventId == kDisconnectEventId)
        leaveTags.push_back(static_cast<const GameEvent_Disconnect*>(event)->messageTag);
    else if (event->eventId == kNetworkFailureEventId)
    {
        const auto* failure = static_cast<const GameEvent_NetworkFailure*>(event);
        failures.push_back({failure->reason, failure->aborted, failure->action});
    }
}

void SessionFixture::SetUp()
{
    InitializedEngineFixture::SetUp();
    ResetTimeSystem();
    InitializeTimeSystem();
    ClientAddressResolver::SetKeyExchangeFactory(&MakeFixedGroupKeyExchange);
    serverPort = FindFreeUdpPort();
    clientPort = FindFreeUdpPort();
    Options* options = engine->GetOptions();
    options->SetString(Options::networkLocalAddress, "127.0.0.1");
    options->SetString(Options::networkQueryAddress, "127.0.0.1");
    options->SetInt(Options::networkListeningPort, serverPort);
    options->SetInt(Options::networkFirstLinkPort, FindFreeUdpPort());
    engine->ReplaceConnectionManagers(new ClientConnectionManager, new ServerConnectionManager);
    // The engine hands out the manager of its current role, so each role is taken in turn to fetch
    // both. The engine is left as a client.
    engine->SetAsNetworkServer();
    server = static_cast<ServerConnectionManager*>(engine->GetNetworkConnectionManager());
    engine->SetAsNetworkClient();
    client = static_cast<ClientConnectionManager*>(engine->GetNetworkConnectionManager());
    // The listening option holds the server's port, so the client's own ports are set on its
    // manager.
    client->SetListeningPort(clientPort);
    client->SetFirstConnectionPort(FindFreeUdpPort());
    engine->SetNetPacketCreator(&creator);
    engine->SetNetworkController(&controller);
}

void SessionFixture::TearDown()
{
    if (engine != nullptr)
    {
        // The network goes down while the controller and packet creator are still attached. Both
        // are members of this fixture, so the engine must let go of them before they are
        // destroyed.
        engine->ShutdownNetwork();
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
    }
    ClientAddressResolver::SetKeyExchangeFactory(nullptr);
    ResetTimeSystem();
    InitializedEngineFixture::TearDown();
}

void SessionFixture::Frame(int milliseconds)
{
    // The clock moves before UpdateTime, so both managers see the new time. With the defaults,
    // FramesUntil covers at most 200 * 16 = 3200 ms of fake time.
    clock.Advance(milliseconds);
    UpdateTime();
    server->Update(milliseconds);
    client->Update(milliseconds);
}

} // namespace GAME

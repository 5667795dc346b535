#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/World/CharacterAction.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Protocol/CharacterActionReceiver.h"
#include "Game/Protocol/ConfigCmdReceiver.h"
#include "Support/TestNetworkController.h"

namespace GAME {

class CreatureEventLog;
class Engine;

// Plays one scene on two machines in turn. First as the host that controls
// its characters: a recording server, whose shims send every character
// action and configuration command the scene's controllers decide; Collect
// keeps them (call it before each frame: the frame's send step forgets what
// was sent). Then, with the scene torn down and built again with the same
// object ids, as a client: Replay hands the kept packets to the client's
// connection manager as though they came over the server's link, and the
// real dispatch applies them. Snapshots of both sides are compared.
class ReplayMirror
{
public:
    // What one machine holds of a character after the scene.
    struct CharacterState
    {
        uint32_t id = 0;
        float life = 0.0f;
        Character_LifeState lifeState = Character_LifeStateUnknown;
        CharacterActionType running = CharacterActionTypeNone;
        // The ids its death handlers were given.
        std::vector<uint32_t> deathIds;
        bool operator==(const CharacterState&) const = default;
    };
    struct Side
    {
        std::vector<CharacterState> characters;
        // Events 12 (a controller's kill) per character, in the scene's order.
        std::vector<int> kills;
        bool operator==(const Side&) const = default;
    };

    explicit ReplayMirror(Engine& engine);
    ~ReplayMirror();
    ReplayMirror(const ReplayMirror&) = delete;
    ReplayMirror& operator=(const ReplayMirror&) = delete;

    // The controlling host; the characters built next are driven here.
    void BeginControlling();
    // Keeps the action and command packets sent since the last call.
    void Collect();
    // The controlling host's own link: the packets kept since the last call
    // come back to it, as a server's own sends do, and its dispatch applies
    // them there (before they reach anyone else).
    void LoopBack();
    // Destroys the scene's characters (and their controllers), so that the
    // remote side can build them again under the same ids.
    void TearDownScene(const std::vector<uint32_t>& ids);
    // The remote host: a client of host id 1.
    void BeginRemote();
    // Delivers every kept packet from the server's link, in the order sent.
    void Replay();

    // Marks the characters as driven here (controlling side) or by the
    // server; a client updates the server's characters through its network
    // list, as though the server had spawned them.
    void SetControlledHere(const std::vector<uint32_t>& ids, bool here);
    static Side Snapshot(const std::vector<uint32_t>& ids, const CreatureEventLog& events);
    static std::string Describe(const Side& side);

    // The packet types kept, in order.
    std::vector<int> GetPacketTypes() const;
    const std::vector<ReceivedActionResult>& GetActionResults() const { return dispatch.actions; }
    const std::vector<ReceivedCommandResult>& GetCommandResults() const { return dispatch.commands; }

private:
    // Makes both kinds of packets by type.
    class Creator : public NetworkPacketCreatorBase
    {
    public:
        NetPacket* Create(PACKET_TYPE type) override;
    };
    // Applies both kinds through the game's receivers, as the program's
    // network controllers do, and keeps the results.
    class Dispatch : public TestNetworkController
    {
    public:
        void ProcessPacket(NetPacket* packet) override;
        std::vector<ReceivedActionResult> actions;
        std::vector<ReceivedCommandResult> commands;
    };

    Engine& engine;
    Creator creator;
    Dispatch dispatch;
    std::vector<std::vector<uint8_t>> packets;
    std::size_t loopedBack = 0;
    std::vector<uint32_t> networkListed;
};

} // namespace GAME

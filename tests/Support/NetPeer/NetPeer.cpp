// One player of a networked game, headless on the Null device with the demo data set, for the
// end-to-end test that runs two of these over 127.0.0.1. It does what the front end's host and
// join and the loading screen's join do, in the engine's calling order, and writes what it saw
// to a result file, one "key value..." line each. Every wait is bounded by a time limit.
//
//   NetPeer --host PORT | --join 127.0.0.1:PORT --listen PORT   --link-port N [--password TEXT]
//           --result FILE [--mtu N] [--loss PERCENT --duplicate PERCENT --reorder DEPTH --seed N]
//           [--chat LENGTH] [--leave [--stay N]] [--journey] [--quest-fight [--hammer] [--take-loot]]
//           [--market | --pick-up | --pick-up-loot]
//           [--trade-window | --trade-withdrawn] [--attack SECONDS] [--players N]
//           [--seconds N]
//
// --link-port is the first port of this peer's links (so two peers on one machine do not
// compete for ports); --listen is the client's own listening port. A server with --chat
// sends a chat of that many characters once the client is ready; a client with --leave leaves
// once it has its entities and the quest world's state (and, with --stay, has been in the game
// that many seconds). With --journey the client, once joined, walks its hero along a path and
// then teleports it into the second region ("hero-walked", "hero-teleported"), before leaving;
// the server notes where the client's hero comes to rest ("hero-still") and both note their
// teleport's loader once it is done ("teleport-loader-done"). With --quest-fight both play the
// demo quest's fight (NetPeerQuestFight: the client takes the errand, both heroes attack the
// chief once the gate is open) and write what they saw as "scene-..." lines. With --hammer their
// clicks name only the thing clicked (no foe or friend, as the picking hands over when it finds no
// character under the cursor), the host's hero clicks the chief every 400 ms whatever it is doing
// until three of its blows have landed, and the host notes what its hero strikes once it stands
// aside; with --take-loot the client's hero also takes the chief's potion and jerkin. With --market
// the host's hero is dressed and the client buys from the trader (NetPeerMarket, "market-..."
// lines); with --pick-up the client's hero picks up a potion dropped beside it instead ("pickup-..."
// lines), with --pick-up-loot the things the host's game drops a few steps from it, as loot falls. With --trade-window the two heroes trade through the HUD's trade window by the
// players' mouse and keys (NetPeerTradeWindow, "trade-..." lines); with --trade-withdrawn the
// client takes its request back before the host answers. With --attack the joined client
// turns hostile for that many seconds (Attack, "attack-..." lines); --players is how many a
// hosted game takes (2 unless given). Key
// moments are also written as "elapsed-MOMENT SECONDS" from the start. The server writes "done" when the client has left or the time is up;
// the client when it has seen what it waits for, was rejected, or lost the server.
//
// At the end it prints one line on stdout saying how it went, and exits with 0 when it played
// (hosted a client, or joined), 2 when it could not start, 3 when nobody joined or the host never
// answered in time, 4 when the host refused it, 5 when it lost its host.

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Object.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Engine/Net/Connections/HostTable.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/Region.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/MainEngine.h"
#include "Main/App/ProgramEntry.h"
#include "Main/Menus/MenuManager.h"
#include "Support/LossyDatagramFilter.h"
#include "NetPeerMarket.h"
#include "NetPeerQuestFight.h"
#include "NetPeerTradeWindow.h"

namespace GAME {
namespace {

struct Arguments
{
    bool host = false;
    int port = 0;
    int linkPort = 0;
    int listenPort = 0;
    std::string password;
    std::string result;
    int mtu = 0;
    int loss = 0;
    int duplicate = 0;
    int reorder = 0;
    uint32_t seed = 1;
    int chat = 0;
    bool leave = false;
    bool journey = false;
    bool questFight = false;
    bool hammer = false;
    bool takeLoot = false;
    bool market = false;
    bool pickUp = false;
    bool pickUpLoot = false;
    bool tradeWindow = false;
    bool tradeWithdrawn = false;
    int stay = 0;
    int seconds = 30;
    // A joined client that attacks for that many seconds (0: an honest one).
    int attack = 0;
    // The players a hosted game takes.
    int players = 2;
};

bool ParseArguments(int argc, char** argv, Arguments& out)
{
    bool role = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--leave") {
            out.leave = true;
            continue;
        }
        if (name == "--journey") {
            out.journey = true;
            continue;
        }
        if (name == "--hammer") {
            out.hammer = true;
            continue;
        }
        if (name == "--take-loot") {
            out.takeLoot = true;
            continue;
        }
        if (name == "--quest-fight") {
            out.questFight = true;
            continue;
        }
        if (name == "--market") {
            out.market = true;
            continue;
        }
        if (name == "--pick-up") {
            out.market = true;
            out.pickUp = true;
            continue;
        }
        if (name == "--pick-up-loot") {
            out.market = true;
            out.pickUp = true;
            out.pickUpLoot = true;
            continue;
        }
        if (name == "--trade-window") {
            out.tradeWindow = true;
            continue;
        }
        if (name == "--trade-withdrawn") {
            out.tradeWindow = true;
            out.tradeWithdrawn = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        const int number = std::atoi(value.c_str());
        if (name == "--host") {
            out.host = true;
            out.port = number;
            role = true;
        } else if (name == "--join") {
            // Only the loopback address: no test reaches another machine.
            const std::string prefix = "127.0.0.1:";
            if (value.compare(0, prefix.size(), prefix) != 0)
                return false;
            out.port = std::atoi(value.c_str() + prefix.size());
            role = true;
        } else if (name == "--listen")
            out.listenPort = number;
        else if (name == "--link-port")
            out.linkPort = number;
        else if (name == "--password")
            out.password = value;
        else if (name == "--result")
            out.result = value;
        else if (name == "--mtu")
            out.mtu = number;
        else if (name == "--loss")
            out.loss = number;
        else if (name == "--duplicate")
            out.duplicate = number;
        else if (name == "--reorder")
            out.reorder = number;
        else if (name == "--seed")
            out.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (name == "--chat")
            out.chat = number;
        else if (name == "--seconds")
            out.seconds = number;
        else if (name == "--stay")
            out.stay = number;
        else if (name == "--attack")
            out.attack = number;
        else if (name == "--players")
            out.players = number;
        else
            return false;
    }
    if (out.host)
        out.listenPort = out.port;
    return role && out.port > 0 && out.port < 65536 && out.linkPort > 0 && out.linkPort < 65000 &&
           out.listenPort > 0 && out.listenPort < 65536 && !out.result.empty();
}

} // namespace
} // namespace GAME

// Present only under AddressSanitizer, whose allocator glibc's counts do not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace GAME {
namespace {

// The bytes the heap holds for the program now.
size_t HeapInUse()
{
    if (&__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

bool LoopbackOnly(const sockaddr_in& to)
{
    return to.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

// Each socket gets a bad network of its own, seeded in turn.
std::vector<std::unique_ptr<LossyDatagramFilter>> gFilters;
Arguments gArguments;
const std::chrono::steady_clock::time_point gStarted = std::chrono::steady_clock::now();

DatagramFilter* MakeLossyFilter(UdpSocket& /*socket*/)
{
    gFilters.push_back(std::make_unique<LossyDatagramFilter>(gArguments.seed + static_cast<uint32_t>(gFilters.size()),
                                                             gArguments.loss, gArguments.duplicate, gArguments.reorder));
    return gFilters.back().get();
}

// The result file, written as things happen so that a killed peer leaves what it saw.
class Results
{
public:
    explicit Results(const std::string& path) : file(path, std::ios::trunc) {}
    bool IsOpen() const { return file.is_open(); }
    void Line(const std::string& text)
    {
        file << text << '\n';
        file.flush();
    }
    // Once per key.
    void Once(const std::string& key, const std::string& rest = std::string())
    {
        if (written.insert(key).second)
            Line(rest.empty() ? key : key + " " + rest);
    }

private:
    std::ofstream file;
    std::set<std::string> written;
};

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

// "record x y z", to follow the id in a line's key.
std::string Describe(Entity& entity)
{
    const Vec3 at = entity.GetCoords().GetOrigin().GetRegionPosition();
    char text[512];
    std::snprintf(text, sizeof(text), "%s %.4f %.4f %.4f", entity.GetObjectName(), static_cast<double>(at.x),
                  static_cast<double>(at.y), static_cast<double>(at.z));
    return text;
}

// A fingerprint of secret or bulky bytes (the link's key, a group), never the bytes themselves.
std::string Fingerprint(const std::vector<unsigned char>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return "none";
    std::string text;
    for (unsigned i = 0; i < 8 && i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        text += pair;
    }
    return text;
}

// The size in bits of the prime of a parameters blob (g's element, then p's), 0 when it does
// not hold two elements.
int PrimeBits(const std::vector<unsigned char>& parameters)
{
    size_t at = 0;
    for (int element = 0; element < 2; ++element) {
        if (parameters.size() - at < 4)
            return 0;
        const size_t n = parameters[at] | parameters[at + 1] << 8 | parameters[at + 2] << 16 |
                         static_cast<size_t>(parameters[at + 3]) << 24;
        at += 4;
        if (parameters.size() - at < n)
            return 0;
        if (element == 1) {
            BIGNUM* p = BN_bin2bn(parameters.data() + at, static_cast<int>(n), nullptr);
            const int bits = p != nullptr ? BN_num_bits(p) : 0;
            BN_free(p);
            return bits;
        }
        at += n;
    }
    return 0;
}

// Stands between the engine and the program's controller, noting what passes.
class ObservingController : public NetworkControllerBase
{
public:
    ObservingController(NetworkControllerBase& inner, Results& results) : inner(inner), results(results) {}

    // The quest world's state (a condition set) has arrived.
    bool QuestSetReceived() const { return questSetReceived; }
    // The server's lists of every player's heartbeat that came in so far.
    int ServerHeartbeats() const { return serverHeartbeats; }
    // Inspections asked of this machine and answers to its own go to the quest play too.
    void SetQuestFight(NetPeerQuestFight* scene) { questFight = scene; }

    void ProcessPacket(NetPacket* packet) override
    {
        // Heartbeats of the players: "TYPE SENDER".
        if (packet != nullptr && (packet->GetPacketType() == AllPlayersHeartbeatPacket::kType ||
                                  packet->GetPacketType() == SinglePlayerHeartbeatPacket::kType)) {
            if (packet->GetPacketType() == AllPlayersHeartbeatPacket::kType && packet->GetSenderHostID() == 0)
                ++serverHeartbeats;
            results.Line("heartbeat-received " + std::to_string(static_cast<int>(packet->GetPacketType())) + " " +
                         std::to_string(packet->GetSenderHostID()));
        }
        if (packet != nullptr && packet->GetPacketType() == ChatPacket::kType)
            results.Line("chat-received " + std::to_string(static_cast<ChatPacket*>(packet)->message.size()));
        if (packet != nullptr && packet->GetPacketType() == QuestMessagePacket::kType) {
            // "set COUNT" or "message COUNT KIND".
            const auto* quest = static_cast<QuestMessagePacket*>(packet);
            std::string line = std::string("quest-received ") + (quest->conditionSet ? "set " : "message ") +
                               std::to_string(quest->data.size());
            if (!quest->conditionSet && !quest->data.empty())
                line += " " + std::to_string(quest->data[0]);
            results.Line(line);
            if (quest->conditionSet)
                questSetReceived = true;
        }
        if (questFight != nullptr && packet != nullptr && packet->GetPacketType() == InspectRequestPacket::kType)
            questFight->NoteInspectRequest();
        if (questFight != nullptr && packet != nullptr && packet->GetPacketType() == InspectHelperPacket::kType)
            questFight->NoteInspectAnswer(*static_cast<InspectHelperPacket*>(packet));
        if (questFight != nullptr && packet != nullptr && packet->GetPacketType() == AttackPacket::kType)
            if (const auto* attack = static_cast<AttackPacket*>(packet); attack->IsComplete())
                questFight->NoteAttack(attack->actor.GetId(), attack->defenderId, attack->seed);
        uint32_t spawned = 0;
        if (packet != nullptr && packet->GetPacketType() == SpawnActorPacket::kType)
            spawned = static_cast<SpawnActorPacket*>(packet)->GetObjectReference().GetId();
        else if (packet != nullptr && packet->GetPacketType() == SpawnPlayerPacket::kType)
            spawned = static_cast<SpawnPlayerPacket*>(packet)->player.GetId();
        inner.ProcessPacket(packet);
        if (spawned != 0)
            if (Entity* entity = ObjectManager::Get()->GetObject<Entity>(spawned))
                results.Once("entity-received " + Hex(spawned), Describe(*entity));
    }
    void RemoveHost(int host) override
    {
        results.Line("host-removed " + std::to_string(host));
        inner.RemoveHost(host);
    }
    void Update() override { inner.Update(); }
    void SendChat(const std::u16string& message) override { inner.SendChat(message); }
    void SendJoinInfo(int host) override { inner.SendJoinInfo(host); }
    void AddEntityToClient(int host, Entity* entity) override
    {
        if (entity != nullptr)
            results.Once("entity-offered " + std::to_string(host) + " " + Hex(entity->GetObjectId()), Describe(*entity));
        inner.AddEntityToClient(host, entity);
    }
    void RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities) override
    {
        inner.RemoveEntitiesFromClient(host, entities);
    }
    void OnEntityAdded(Entity* entity, bool accepted) override { inner.OnEntityAdded(entity, accepted); }
    void OnReplicationFailed(unsigned objectId) override { inner.OnReplicationFailed(objectId); }
    unsigned GetFrustumUpdateCount() override { return inner.GetFrustumUpdateCount(); }
    void SendClientReady() override { inner.SendClientReady(); }
    void ResetJoinState() override { inner.ResetJoinState(); }
    bool IsJoinComplete() override { return inner.IsJoinComplete(); }
    void AckEntity(unsigned objectId) override { inner.AckEntity(objectId); }

private:
    NetworkControllerBase& inner;
    Results& results;
    bool questSetReceived = false;
    int serverHeartbeats = 0;
    NetPeerQuestFight* questFight = nullptr;
};

// Game events 28 (left the game) and 56 (network failure) as result lines.
class EventRecorder : public EventHandlerInterface
{
public:
    explicit EventRecorder(Results& results) : results(results)
    {
        EventManager::Get()->Register(kDisconnectEventId, this);
        EventManager::Get()->Register(kNetworkFailureEventId, this);
    }
    ~EventRecorder() override
    {
        EventManager::Get()->UnRegister(kDisconnectEventId, this);
        EventManager::Get()->UnRegister(kNetworkFailureEventId, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        if (event == nullptr)
            return;
        if (event->eventId == kDisconnectEventId) {
            results.Line("event-28 " + static_cast<const GameEvent_Disconnect*>(event)->messageTag);
            disconnected = true;
        } else if (event->eventId == kNetworkFailureEventId) {
            const std::string& reason = static_cast<const GameEvent_NetworkFailure*>(event)->reason;
            results.Line("event-56 " + reason);
            // The matchmaking service is never there; a LAN join goes on without it.
            if (reason != "InternetUnavailable") {
                failed = true;
                failure = reason;
            }
        }
    }
    const char* GetHandlerTypeName() const override { return "NetPeer"; }

    bool disconnected = false;
    bool failed = false;
    std::string failure;

private:
    Results& results;
};

// The program without its own loop: the peer runs the passes, without the loop's sleeps.
class PeerGame : public Game
{
public:
    using Game::RunPass;

protected:
    bool IsWindowActive() const override { return true; }
    void Sleep(int /*milliseconds*/) override {}
};

class Peer
{
public:
    explicit Peer(Results& results) : results(results), events(results) {}

    int Run()
    {
        PeerGame& game = static_cast<PeerGame&>(*gGame);
        if (gArguments.mtu > 0)
            gEngine->GetOptions()->SetInt(Options::networkMTU, gArguments.mtu);
        GameInfo& info = gEngine->GetGameInfo();
        info.SetIsMultiPlayer(true);
        info.SetIsServer(gArguments.host);
        info.SetPassword(std::u16string(gArguments.password.begin(), gArguments.password.end()));
        info.SetMaxPlayers(gArguments.players);
        Elapsed("engine-started");
        deadline = Clock::now() + std::chrono::seconds(gArguments.seconds);
        if (gArguments.questFight)
            questFight = std::make_unique<NetPeerQuestFight>([this](const std::string& text) { results.Line(text); },
                                                             gArguments.host, gArguments.hammer, gArguments.takeLoot);
        if (gArguments.market)
            market = std::make_unique<NetPeerMarket>([this](const std::string& text) { results.Line(text); },
                                                     gArguments.host, gArguments.pickUp, gArguments.pickUpLoot);
        if (gArguments.tradeWindow)
            tradeWindow = std::make_unique<NetPeerTradeWindow>([this](const std::string& text) { results.Line(text); },
                                                               gArguments.host, gArguments.tradeWithdrawn);
        const bool played = gArguments.host ? Host(game) : Join(game);
        results.Line("auth-failures " + std::to_string(AuthenticationFailures()));
        results.Line("longest-pass-ms "
                     + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(longestPass).count()));
        NoteSocketDrops();
        NoteForgeries();
        results.Line(played ? "done" : "stopped");
        if (summary.empty())
            End(played ? 0 : 3, played ? "played until the time was up" : "stopped before it could play");
        std::printf("NetPeer: %s\n", summary.c_str());
        std::fflush(stdout);
        return code;
    }

private:
    using Clock = std::chrono::steady_clock;

    // How it went: the exit code and the one line said at the end; the first said stands.
    bool End(int exitCode, const std::string& text)
    {
        if (summary.empty()) {
            code = exitCode;
            summary = (gArguments.host ? "host on port " : "client of 127.0.0.1:") + std::to_string(gArguments.port)
                      + ": " + text;
        }
        return exitCode == 0;
    }

    ConnectionManager* Manager() const { return gEngine->GetNetworkConnectionManager(); }

    // When a moment came, in seconds from the start: on a slow run it tells where the time went.
    bool bothListed = false;

    void Elapsed(const char* moment)
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - gStarted).count();
        char text[32];
        std::snprintf(text, sizeof text, " %.1f", seconds);
        results.Line(std::string("elapsed-") + moment + text);
    }

    void Observe(Game& game)
    {
        observer = std::make_unique<ObservingController>(*game.GetNetworkController(), results);
        observer->SetQuestFight(questFight.get());
        gEngine->SetNetworkController(observer.get());
    }

    void Configure(ConnectionManager& manager, int listeningPort)
    {
        manager.SetListeningPort(listeningPort);
        manager.SetFirstConnectionPort(gArguments.linkPort);
    }

    // The demo character, made on the first run.
    bool FirstCharacter(PeerGame& game, SaveEntry& entry)
    {
        std::vector<SaveEntry> entries;
        game.ListCharacters(entries);
        if (entries.empty()) {
            if (!game.CreateCharacterFromMenu(u"Demo", 0, true, 0, GameDifficultyNormal))
                return false;
            game.ListCharacters(entries);
        }
        if (entries.empty())
            return false;
        entry = entries.front();
        return true;
    }

    // The loading screen's last step: the game no longer waits (its interface runs again).
    // Only the quest play and the trade window need it (the keeper's words and the HUD's
    // windows wait for the interface); the other scenarios keep the timing they were measured with.
    static void EndLoading()
    {
        if (gGameEngine != nullptr && (gArguments.questFight || gArguments.tradeWindow))
            gGameEngine->SetGameLoading(false);
    }

    bool StartSession(PeerGame& game)
    {
        SaveEntry entry;
        if (!FirstCharacter(game, entry) || !game.StartGame(entry, true)) {
            results.Line("start-failed " + game.GetStartFailure());
            return false;
        }
        game.RemoveMenuWidget();
        return true;
    }

    // One pass of the program, paced gently: the peers share the machine with the test.
    // Each player list entry this machine holds, once per content: "ID NAME CLASS LEVEL".
    void NotePlayerList()
    {
        const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
        if (players == nullptr)
            return;
        for (const PlayerNetBasicInfo& info : players->GetPlayerInfoCache())
            results.Once("player-listed " + Hex(info.heartbeat.playerId) + " " + std::string(info.name.begin(), info.name.end()) +
                         " " + info.heartbeat.classTag + " " + std::to_string(info.heartbeat.level));
        if (players->GetPlayerInfoCache().size() >= 2 && !bothListed) {
            bothListed = true;
            Elapsed("both-players-listed");
        }
    }

    void Pass(PeerGame& game)
    {
        const Clock::time_point start = Clock::now();
        game.RunPass();
        const Clock::time_point ran = Clock::now();
        NotePlayerList();
        if (questFight != nullptr) {
            questFight->Observe();
            questFight->DriveHost();
        }
        if (market != nullptr)
            market->Observe();
        if (tradeWindow != nullptr)
            tradeWindow->Observe();
        longestPass = std::max(longestPass, Clock::now() - start);
        // For the reader of a failed run: a pass of seconds, split into the game's and ours.
        if (Clock::now() - start > std::chrono::seconds(2))
            results.Line("long-pass-ms " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(ran - start).count()) + " " +
                         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ran).count()));
        if (Clock::now() - dropsRead > std::chrono::seconds(1)) {
            dropsRead = Clock::now();
            ReadSocketDrops();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // What the kernel dropped for want of room on each of this process's datagram sockets,
    // read from /proc now and then (a link's socket goes with its host): on a slow run it tells
    // whether packets were lost before the game saw them.
    void ReadSocketDrops()
    {
        std::set<std::string> inodes;
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(fd.path(), linkError).string();
            if (!linkError && target.rfind("socket:[", 0) == 0)
                inodes.insert(target.substr(8, target.size() - 9));
        }
        std::ifstream table("/proc/net/udp");
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::vector<std::string> field;
            for (std::string word; fields >> word;)
                field.push_back(word);
            // sl local remote st queues tr retrnsmt uid timeout inode ref pointer drops
            if (field.size() < 13 || inodes.count(field[9]) == 0)
                continue;
            const std::string& local = field[1];
            const size_t colon = local.find(':');
            if (colon == std::string::npos)
                continue;
            const unsigned long port = std::strtoul(local.substr(colon + 1).c_str(), nullptr, 16);
            drops[port] = std::max(drops[port], std::strtoul(field[12].c_str(), nullptr, 10));
        }
    }

    void NoteSocketDrops()
    {
        ReadSocketDrops();
        for (const auto& [port, count] : drops)
            results.Line("udp-drops " + std::to_string(port) + " " + std::to_string(count));
    }

    template <class Done>
    bool PassUntil(PeerGame& game, Done done)
    {
        while (Clock::now() < deadline) {
            if (done())
                return true;
            Pass(game);
        }
        return done();
    }

    bool Host(PeerGame& game)
    {
        gEngine->ShutdownNetwork();
        game.SetAsNetworkServer();
        Observe(game);
        ConnectionManager* manager = Manager();
        Configure(*manager, gArguments.port);
        manager->SetMaxHosts(gEngine->GetGameInfo().GetMaxPlayers());
        if (!manager->Initialize() || !manager->InitializeForLAN())
            return End(2, "could not listen");
        if (!StartSession(game))
            return End(2, "could not start the game: " + game.GetStartFailure());
        game.EnterPlayingMode(true);
        EndLoading();
        if (market != nullptr && !gArguments.pickUp)
            market->DressHost();
        manager->GlobalEnableNetwork();
        results.Line("listening " + std::to_string(manager->GetListeningPort()));
        heapAtStart = HeapInUse();

        bool joined = false;
        bool chatSent = false;
        // The slowest passes while host 1 plays alone and while a second client is in.
        // (Alone from 5 s after host 1's link opened, once its join's loading is behind.)
        Clock::duration slowestAlone{};
        Clock::duration slowestWithSecond{};
        bool secondSeen = false;
        Clock::time_point aloneFrom = Clock::time_point::max();
        while (Clock::now() < deadline) {
            const Clock::time_point passStart = Clock::now();
            Pass(game);
            const Clock::duration pass = Clock::now() - passStart;
            heapPeak = std::max(heapPeak, HeapInUse());
            if (manager->GetHostTable().FindLive(2) != nullptr) {
                secondSeen = true;
                slowestWithSecond = std::max(slowestWithSecond, pass);
            } else if (!secondSeen && Clock::now() >= aloneFrom) {
                slowestAlone = std::max(slowestAlone, pass);
                results.Once("playing-alone");
            }
            if (aloneFrom == Clock::time_point::max() && manager->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED)
                aloneFrom = Clock::now() + std::chrono::seconds(5);
            const HostTableEntry* client = manager->GetHostTable().FindLive(1);
            if (client != nullptr && !joined) {
                joined = true;
                results.Line("handshake-done 1");
                Elapsed("handshake-done");
            }
            NoteGroups(*manager);
            if (client != nullptr && client->connection != nullptr)
                NoteKey(*client->connection);
            if (joined && client == nullptr)
                break;
            if (client == nullptr)
                continue;
            for (uint32_t id : PlayersOfHost(1))
                results.Once("player-spawned " + Hex(id));
            if (manager->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED && gArguments.chat > 0 && !chatSent) {
                ChatPacket chat;
                chat.playerName = u"Host";
                chat.message = std::u16string(static_cast<size_t>(gArguments.chat), u'x');
                for (size_t i = 0; i < chat.message.size(); ++i)
                    chat.message[i] = static_cast<char16_t>(u'a' + i % 26);
                chatSent = manager->SendPacketToHost(chat, 1);
                results.Line(std::string("chat-sent ") + (chatSent ? "yes" : "no"));
            }
            NoteAcknowledged(*manager);
            NoteFixedItemsInView(*manager);
            if (gArguments.journey) {
                NoteHeroesAtRest(1);
                NoteTeleports();
            }
        }
        const auto ms = [](Clock::duration d) {
            return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        };
        results.Line("slowest-pass-ms-alone " + ms(slowestAlone));
        if (secondSeen)
            results.Line("slowest-pass-ms-with-second " + ms(slowestWithSecond));
        if (!joined)
            return End(3, "no client joined within " + std::to_string(gArguments.seconds) + " s");
        return End(0, manager->GetHostTable().FindLive(1) != nullptr ? "a client joined and played until the time was up"
                                                                      : "a client joined and left");
    }

    // The Diffie-Hellman group of every handshake under way: its prime's size and a fingerprint
    // of its parameters, once each.
    void NoteGroups(ConnectionManager& manager)
    {
        std::vector<NetworkAddressResolver*> resolvers;
        for (const auto& resolver : manager.GetAddressResolvers())
            resolvers.push_back(resolver.get());
        if (auto* client = dynamic_cast<ClientConnectionManager*>(&manager))
            resolvers.push_back(client->GetPendingResolver());
        for (NetworkAddressResolver* resolver : resolvers) {
            std::vector<unsigned char> parameters;
            NetworkKeyExchange* exchange = resolver != nullptr ? resolver->GetKeyExchange() : nullptr;
            if (exchange != nullptr && exchange->GetParameters(parameters))
                results.Once("key-group " + Fingerprint(parameters), std::to_string(PrimeBits(parameters)));
        }
    }

    // The fixed items (the demo's crates) whose place lies inside the view host 1 last sent,
    // as the client's camera sees it (without the engine's margin), once each.
    void NoteFixedItemsInView(ConnectionManager& manager)
    {
        NetworkEntityList* list = manager.GetNetworkEntityList();
        FrustumEntry* entry = list != nullptr ? list->GetClient(1) : nullptr;
        if (entry == nullptr || !entry->active || entry->frustum.GetRegion() == nullptr)
            return;
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects) {
            auto* item = dynamic_cast<FixedItem*>(object);
            if (item == nullptr || !item->IsInWorld())
                continue;
            WorldVec3 at = item->GetCoords().GetOrigin();
            at.MakeRelative(entry->frustum.GetRegion());
            if (entry->frustum.GetRegionFrustum().ContainsPoint(at.GetRegionPosition()))
                results.Once("fixed-item-in-view 1 " + Hex(item->GetObjectId()), Describe(*item));
        }
    }

    // Entities the host knows and has acknowledged, once each.
    void NoteAcknowledged(ConnectionManager& manager)
    {
        NetworkEntityList* list = manager.GetNetworkEntityList();
        FrustumEntry* entry = list != nullptr ? list->GetClient(1) : nullptr;
        if (entry == nullptr)
            return;
        for (const auto& [entity, timeout] : entry->entities)
            if (timeout == NetworkEntityList::kAcknowledged)
                results.Once("entity-acknowledged 1 " + Hex(entity->GetObjectId()));
    }

    static std::vector<uint32_t> PlayersOfHost(int host)
    {
        std::vector<uint32_t> ids;
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects) {
            auto* player = dynamic_cast<Player*>(object);
            if (player != nullptr && static_cast<int>(player->GetObjectId() >> 28) == host && player->IsInWorld())
                ids.push_back(player->GetObjectId());
        }
        return ids;
    }

    bool Join(PeerGame& game)
    {
        // The front end joins a game whose map the server browser named: here the demo's.
        SaveEntry entry;
        if (!FirstCharacter(game, entry))
            return End(2, "could not make its character");
        gEngine->GetGameInfo().SetLevelName(entry.mapPath);
        game.SetAsNetworkClient();
        Observe(game);
        ConnectionManager* manager = Manager();
        Configure(*manager, gArguments.listenPort);
        if (!manager->Initialize())
            return End(2, "could not listen");
        manager->InitializeForInternet();
        manager->InitializeForLAN();
        manager->GlobalEnableNetwork();
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        if (!manager->ConnectToLANServer(loopback, static_cast<unsigned short>(gArguments.port), ADDRESS_RESOLVER_LAN))
            return End(2, "could not ask to join");
        if (!PassUntil(game, [&] {
                NoteGroups(*manager);
                return manager->IsConnectedToServer() || events.failed || events.disconnected;
            }))
            return End(3, "no answer within " + std::to_string(gArguments.seconds) + " s");
        if (!manager->IsConnectedToServer()) {
            // Refused: the event says why.
            End(4, "refused (" + (events.failure.empty() ? std::string("no reason given") : events.failure) + ")");
            return true;
        }
        results.Line("handshake-done " + std::to_string(manager->GetLocalHostID()));
        Elapsed("handshake-done");

        // The loading screen's join.
        NetworkControllerBase& controller = *game.GetNetworkController();
        controller.ResetJoinState();
        if (!StartSession(game))
            return End(2, "could not start the game: " + game.GetStartFailure());
        controller.SendJoinInfo(15);
        controller.SendClientReady();
        Elapsed("session-started");
        if (!PassUntil(game, [&] { return controller.IsJoinComplete() || events.disconnected; }))
            return End(3, "the join did not complete within " + std::to_string(gArguments.seconds) + " s");
        if (!controller.IsJoinComplete()) {
            End(5, "lost its host while joining");
            return true;
        }
        game.EnterPlayingMode(true);
        EndLoading();
        results.Line("join-complete");
        Elapsed("join-complete");
        const Clock::time_point joinedAt = Clock::now();
        const auto ownBeats = [] {
            const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
            return players != nullptr ? players->GetHeartbeatsSent() : 0;
        };
        const int beatsAtJoin = ownBeats();

        if (gArguments.attack > 0)
            return Attack(game, *manager);

        // Play until the server's entities are in and acknowledged, then leave when asked to;
        // without --leave, until the server is lost or the time is up.
        Clock::time_point settled = Clock::time_point::max();
        size_t seen = 0;
        bool journeyDone = !gArguments.journey;
        bool sceneDone = questFight == nullptr;
        bool marketDone = market == nullptr;
        bool tradeDone = tradeWindow == nullptr;
        while (Clock::now() < deadline && !events.disconnected) {
            Pass(game);
            if (!journeyDone && seen > 0 && Clock::now() - settled > std::chrono::seconds(2)) {
                journeyDone = true;
                Journey(game);
                settled = Clock::now();
            }
            if (!sceneDone && seen > 0 && Clock::now() - settled > std::chrono::seconds(2)) {
                sceneDone = true;
                Elapsed("scene-started");
                questFight->PlayClient([&](std::chrono::milliseconds limit, const std::function<bool()>& done) {
                    return PassFor(game, limit, done);
                });
                Elapsed("scene-ended");
                settled = Clock::now();
            }
            if (!marketDone && seen > 0 && Clock::now() - settled > std::chrono::seconds(2)) {
                marketDone = true;
                market->PlayClient([&](std::chrono::milliseconds limit, const std::function<bool()>& done) {
                    return PassFor(game, limit, done);
                });
                settled = Clock::now();
            }
            if (!tradeDone && seen > 0 && Clock::now() - settled > std::chrono::seconds(2)) {
                tradeDone = true;
                Elapsed("trade-started");
                tradeWindow->PlayClient([&](std::chrono::milliseconds limit, const std::function<bool()>& done) {
                    return PassFor(game, limit, done);
                });
                Elapsed("trade-ended");
                settled = Clock::now();
            }
            if (manager->GetServerConnection() != nullptr)
                NoteKey(*manager->GetServerConnection());
            const size_t now = CountServerEntities();
            if (now != seen) {
                seen = now;
                settled = Clock::now();
            }
            // The quest world's state, asked for at the join, comes on the same reliable link
            // and may come last when datagrams are lost: leave once it is in too.
            const bool questsIn = observer == nullptr || observer->QuestSetReceived();
            // A stay is for watching the heartbeats: it lasts until two of the server's came
            // too (the server's clock, not ours, sets their pace), and until this machine sent
            // one of its own for each second of it (a loaded machine's slow passes beat fewer).
            const int beatsSent = ownBeats() - beatsAtJoin;
            const bool stayed = Clock::now() - joinedAt >= std::chrono::seconds(gArguments.stay) &&
                                (gArguments.stay == 0 || observer == nullptr ||
                                 (observer->ServerHeartbeats() >= 2 && beatsSent >= gArguments.stay));
            if (gArguments.leave && journeyDone && sceneDone && marketDone && tradeDone && seen > 0 && questsIn && Clock::now() - settled > std::chrono::seconds(2)
                && stayed) {
                NoteFixedItemsPresent();
                results.Line("heartbeats-sent " + std::to_string(beatsSent));
                results.Line("leaving");
                manager->DisconnectFromServer();
                for (int i = 0; i < 20; ++i)
                    Pass(game);
                End(0, "joined, received " + std::to_string(seen) + " entities and left");
                return true;
            }
        }
        if (events.disconnected)
            End(5, "lost its host after joining, with " + std::to_string(seen) + " entities received");
        else
            End(0, "joined, received " + std::to_string(seen) + " entities and played until the time was up (" +
                       std::to_string(observer != nullptr ? observer->ServerHeartbeats() : 0) + " heartbeats of the server)");
        return true;
    }

    // A joined client turned hostile, through the game's own packets over its signed link:
    // chat lines naming the host's player and the other client's 16,000 times each, a few
    // a second, and a flood of small chat lines past any honest pace, for --attack seconds or
    // until the server drops it ("attack-dropped TAG"). It writes what it sent.
    bool Attack(PeerGame& game, ConnectionManager& manager)
    {
        const Clock::time_point end = std::min(deadline, Clock::now() + std::chrono::seconds(gArguments.attack));
        Clock::time_point nextLongList = Clock::now();
        unsigned long longLists = 0;
        unsigned long floods = 0;
        // The players as the lists name them: the host's (host 0) and the other client's.
        const auto playerOfHost = [](uint32_t host) {
            const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
            if (players != nullptr)
                for (uint32_t id : players->GetAllPlayersInGame())
                    if (id >> 28 == host)
                        return id;
            return 0u;
        };
        while (Clock::now() < end && !events.disconnected) {
            Pass(game);
            if (Clock::now() >= nextLongList) {
                nextLongList = Clock::now() + std::chrono::milliseconds(200);
                for (uint32_t host : {0u, 1u}) {
                    const uint32_t player = playerOfHost(host);
                    if (player == 0)
                        continue;
                    ChatPacket chat;
                    chat.message = u"all of you";
                    chat.recipients.assign(16000, player);
                    longLists += manager.SendPacket(chat) ? 1 : 0;
                }
            }
            for (int i = 0; i < 200; ++i) {
                ChatPacket chat;
                chat.message = u"hey";
                chat.recipients = {playerOfHost(0)};
                floods += manager.SendPacket(chat) ? 1 : 0;
            }
        }
        results.Line("attack-long-lists " + std::to_string(longLists));
        results.Line("attack-floods " + std::to_string(floods));
        if (events.disconnected)
            results.Line("attack-dropped");
        End(events.disconnected ? 5 : 0, events.disconnected ? "attacked and was dropped" : "attacked until the time was up");
        return true;
    }

    // Passes until done or the time is up (and never past the run's deadline).
    template <class Done>
    bool PassFor(PeerGame& game, Clock::duration limit, Done done)
    {
        const Clock::time_point end = std::min(deadline, Clock::now() + limit);
        while (Clock::now() < end) {
            if (done())
                return true;
            Pass(game);
            NoteTeleports();
        }
        return done();
    }

    // "REGION x y z": where an entity stands, in its region.
    static std::string Place(const Entity& entity)
    {
        const WorldVec3 at = entity.GetCoords().GetOrigin();
        const Vec3 position = at.GetRegionPosition();
        char text[64];
        std::snprintf(text, sizeof(text), " %.4f %.4f %.4f", static_cast<double>(position.x),
                      static_cast<double>(position.y), static_cast<double>(position.z));
        return (at.GetRegion() != nullptr ? at.GetRegion()->GetName() : std::string("none")) + text;
    }

    // The client's journey: its hero walks three legs through the vale, stands, and is then
    // teleported into the middle of the second region.
    void Journey(PeerGame& game)
    {
        Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        auto* controller = hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId())
                                           : nullptr;
        if (controller == nullptr) {
            results.Line("journey-failed no hero");
            return;
        }
        const uint32_t heroId = hero->GetObjectId();
        const auto heroGone = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) == nullptr; };
        const auto idle = [controller] {
            const char* state = controller->GetExecutingStateName();
            return state != nullptr && (std::strcmp(state, "Idle") == 0 || std::strcmp(state, "LongIdle") == 0);
        };
        results.Line("hero-start " + Place(*hero));
        // North of the spawn, then east, then back south-east: open ground all the way.
        for (const Vec3& leg : {Vec3(0, 0, 8), Vec3(6, 0, 4), Vec3(4, 0, -6)}) {
            const WorldVec3 from = hero->GetCoords().GetOrigin();
            WorldVec3 goal(from.GetRegion(), from.GetRegionPosition() + leg);
            goal.PutOnFloor();
            unsigned target = 0;
            if (!controller->HandleActionFromMouse(true, false, false, false, goal, target)) {
                results.Line("journey-failed the walk was refused");
                return;
            }
            const Clock::time_point sent = Clock::now();
            PassFor(game, std::chrono::seconds(15),
                    [&] { return heroGone() || (Clock::now() - sent > std::chrono::milliseconds(500) && idle()); });
            if (heroGone())
                return;
            results.Line("hero-leg " + Place(*hero));
            // A player who stops between clicks: the server's copy ends each leg before the
            // next begins. (Legs sent back to back on a loaded machine, whose passes took
            // seconds, the copy was once seen to end a few hundredths of a unit away.)
            PassFor(game, std::chrono::seconds(2), [] { return false; });
        }
        results.Line("hero-walked " + Place(*hero));
        Elapsed("hero-walked");
        // The server sees the hero stand before it leaves.
        PassFor(game, std::chrono::seconds(3), [] { return false; });

        // Forty units into the second region (its offset is 128 along x), on its middle line.
        gGameEngine->InitiatePlayerTeleport(128 + 40, 0, 64);
        const auto teleporting = [] {
            ActivityManager& activities = ActivityManager::Get();
            if (!activities.GetPendingActivities().empty())
                return true;
            for (uint32_t id = 1; id <= activities.GetLastId(); ++id)
                if (dynamic_cast<TeleportActivity*>(activities.GetActivity(id)) != nullptr)
                    return true;
            return false;
        };
        PassFor(game, std::chrono::seconds(30), [&] { return heroGone() || !teleporting(); });
        if (heroGone() || teleporting()) {
            results.Line("journey-failed the teleport did not end");
            return;
        }
        results.Line("hero-teleported " + Place(*hero));
        Elapsed("hero-teleported");
        // The server sees it stand there too.
        PassFor(game, std::chrono::seconds(3), [] { return false; });
    }

    // Each teleport under way, once: "teleport-started PLAYER KIND"; and once its loader is
    // done, "teleport-loader-done PLAYER KIND LOCAL REMOTE" with the loader's two states.
    void NoteTeleports()
    {
        ActivityManager& activities = ActivityManager::Get();
        for (uint32_t id = 1; id <= activities.GetLastId(); ++id) {
            auto* teleport = dynamic_cast<TeleportActivity*>(activities.GetActivity(id));
            if (teleport == nullptr)
                continue;
            const char* kind = dynamic_cast<TeleportLocalClientActivity*>(teleport) != nullptr      ? "local-client"
                               : dynamic_cast<TeleportLocalServerActivity*>(teleport) != nullptr    ? "local-server"
                               : dynamic_cast<TeleportNonLocalServerActivity*>(teleport) != nullptr ? "non-local-server"
                                                                                                     : "non-local-client";
            const std::string who = Hex(teleport->GetPlayerId()) + " " + kind;
            results.Once("teleport-started " + who);
            const NetworkRegionLoaderBase* loader = teleport->GetLoader();
            if (loader != nullptr && loader->IsDone())
                results.Once("teleport-loader-done " + who, std::to_string(loader->GetLocalState()) + " " +
                                                                std::to_string(loader->GetRemoteState()));
        }
    }

    // Where the players of a host come to rest: "hero-still ID REGION x y z" once the place has
    // held for a second and a half, once per place.
    void NoteHeroesAtRest(int host)
    {
        for (uint32_t id : PlayersOfHost(host)) {
            Player* player = ObjectManager::Get()->GetObject<Player>(id);
            if (player == nullptr)
                continue;
            const std::string place = Place(*player);
            HeroRest& rest = heroRests[id];
            if (rest.place != place) {
                rest.place = place;
                rest.since = Clock::now();
            } else if (Clock::now() - rest.since > std::chrono::milliseconds(1500)) {
                results.Once("hero-still " + Hex(id) + " " + place);
            }
        }
    }

    struct HeroRest
    {
        std::string place;
        Clock::time_point since;
    };
    std::map<uint32_t, HeroRest> heroRests;

    // The fixed items in this world, as they stand.
    void NoteFixedItemsPresent()
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects)
            if (auto* item = dynamic_cast<FixedItem*>(object); item != nullptr && item->IsInWorld())
                results.Once("fixed-item-present " + Hex(item->GetObjectId()), Describe(*item));
    }

    static size_t CountServerEntities()
    {
        size_t count = 0;
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects) {
            auto* entity = dynamic_cast<Entity*>(object);
            if (entity != nullptr && entity->GetObjectId() >> 28 == 0 && entity->IsInWorld())
                ++count;
        }
        return count;
    }

    // The link's key once it is no longer the shared first key: the exchanged one.
    void NoteKey(NetworkConnection& connection)
    {
        const auto& keys = connection.GetSessionKeys();
        const std::string shared = NetworkConnection::GetSharedKeyText();
        if (!keys.empty() && keys.back() != std::vector<unsigned char>(shared.begin(), shared.end()))
            results.Once("link-key-agreed", Fingerprint(keys.back()));
    }

    uint32_t AuthenticationFailures() const
    {
        ConnectionManager* manager = Manager();
        if (manager == nullptr)
            return 0;
        uint32_t failures = 0;
        if (NetworkConnection* server = manager->GetServerConnection())
            failures += server->GetLinkStats().GetAuthenticationFailures();
        for (const auto& entry : manager->GetHostTable().GetEntries())
            if (entry != nullptr && entry->connection != nullptr && entry->connection != manager->GetServerConnection())
                failures += entry->connection->GetLinkStats().GetAuthenticationFailures();
        return failures;
    }

    // What the links refused as forged besides failed signatures, the connect requests turned
    // away at the handshake bound, and (hosting) how far the heap grew above its size once
    // listening.
    void NoteForgeries()
    {
        ConnectionManager* manager = Manager();
        if (manager == nullptr)
            return;
        uint32_t fragments = 0;
        if (NetworkConnection* server = manager->GetServerConnection())
            fragments += server->GetLinkStats().GetRefusedFragments();
        for (const auto& entry : manager->GetHostTable().GetEntries())
            if (entry != nullptr && entry->connection != nullptr && entry->connection != manager->GetServerConnection())
                fragments += entry->connection->GetLinkStats().GetRefusedFragments();
        results.Line("refused-fragments " + std::to_string(fragments));
        results.Line("refused-handshakes " + std::to_string(manager->GetRefusedHandshakeCount()));
        if (gArguments.host)
            results.Line("heap-growth " + std::to_string(heapPeak > heapAtStart ? heapPeak - heapAtStart : 0));
        if (auto* hosting = dynamic_cast<ServerConnectionManager*>(manager))
            results.Line("busiest-client-second " + std::to_string(hosting->GetBusiestClientSecond()));
    }

    Results& results;
    EventRecorder events;
    std::unique_ptr<ObservingController> observer;
    std::unique_ptr<NetPeerQuestFight> questFight;
    std::unique_ptr<NetPeerMarket> market;
    std::unique_ptr<NetPeerTradeWindow> tradeWindow;
    Clock::time_point deadline;
    Clock::duration longestPass{};
    Clock::time_point dropsRead{};
    std::map<unsigned long, unsigned long> drops;
    size_t heapAtStart = 0;
    size_t heapPeak = 0;
    int code = 0;
    std::string summary;
};

int PeerMain(int argc, char** argv)
{
    if (!ParseArguments(argc, argv, gArguments)) {
        std::fprintf(stderr, "NetPeer: --host PORT | --join 127.0.0.1:PORT --listen PORT, --link-port N, --result FILE\n");
        return 2;
    }
    Results results(gArguments.result);
    if (!results.IsOpen()) {
        std::printf("NetPeer: cannot write the result file %s\n", gArguments.result.c_str());
        return 2;
    }
    UdpSocket::SetDestinationCheck(&LoopbackOnly);
    if (gArguments.loss > 0 || gArguments.duplicate > 0 || gArguments.reorder > 0)
        UdpSocket::SetFilterMaker(&MakeLossyFilter);

    // The engine pins the thread that brings it up to the first processor, as a game alone on
    // its machine is. Two peers on one machine, beside other tests' programs, would then share
    // that one processor and stall each other: each peer's main thread gets back every processor.
    cpu_set_t processors;
    CPU_ZERO(&processors);
    const bool processorsKnown = sched_getaffinity(0, sizeof processors, &processors) == 0;
    gEngine = new MainEngine();
    gGame = new PeerGame();
    GiveEngineUserPaths(*gEngine);
    char* gameArguments[] = {argv[0], nullptr};
    int code = 2;
    if (gGame->Initialize(1, gameArguments)) {
        if (processorsKnown)
            pthread_setaffinity_np(pthread_self(), sizeof processors, &processors);
        Peer peer(results);
        code = peer.Run();
        gGame->Shutdown();
    } else {
        results.Line("start-failed");
        std::printf("NetPeer: the program could not start\n");
    }
    delete gGame;
    gGame = nullptr;
    delete gEngine;
    gEngine = nullptr;
    EventManager::Destroy();
    return code;
}

} // namespace
} // namespace GAME

int main(int argc, char** argv)
{
    return GAME::PeerMain(argc, argv);
}

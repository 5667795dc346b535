/*
 * Plays a scene on the controlling side, keeps the packets it sends, and feeds them to a second
 * run of the scene on the remote side, so that a test can compare the outcomes. The order is
 * BeginControlling, the scene itself, Collect, TearDownScene, BeginRemote, the rebuilt scene and
 * then Replay; LoopBack may also hand collected packets to the server. Snapshot reduces either
 * side to comparable values and Describe prints them.
 */
#include "Support/Game/ReplayMirror.h"

#include <sstream>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Support/ConnectionManagerTestPeer.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {

namespace {

// The gaps count: 93 and 128 to 136 are not mirrored.
bool IsMirroredType(int type)
{
    // Character actions, then configuration commands (the ranges the
    // program's dispatch routes to the game's receivers).
    return (type >= 75 && type <= 92) || (type >= 94 && type <= 127) || (type >= 137 && type <= 148);
}

} // namespace

// Character actions are tried first; only when that gives null is the type offered to the
// configuration commands.
NetPacket* ReplayMirror::Creator::Create(PACKET_TYPE type)
{
    if (NetPacket* action = CreateCharacterActionPacket(type); action != nullptr)
        return action;
    return CreateConfigCmdPacket(type);
}

// The result of applying each packet is kept in a list for its family; a packet of neither family
// is ignored.
void ReplayMirror::Dispatch::ProcessPacket(NetPacket* packet)
{
    if (auto* action = dynamic_cast<GameCharacterActionPacket*>(packet); action != nullptr)
        actions.push_back(ApplyReceivedCharacterAction(*action));
    else if (auto* command = dynamic_cast<ConfigCmdPacket*>(packet); command != nullptr)
        commands.push_back(ApplyReceivedConfigCommand(*command));
}

// The engine receives pointers to members of this object, which is why the destructor has to take
// them out again.
ReplayMirror::ReplayMirror(Engine& engine) : engine(engine)
{
    RecordingConnectionManager::Install(engine);
    engine.SetNetPacketCreator(&creator);
    engine.SetNetworkController(&dispatch);
}

namespace {

void Unlist(const std::vector<uint32_t>& ids)
{
    World* world = World::GetCurrent();
    for (uint32_t id : ids)
        if (Entity* entity = ObjectManager::Get()->GetObject<Entity>(id); entity != nullptr && world != nullptr)
            world->RemoveEntityFromNetworkList(entity);
}

} // namespace

ReplayMirror::~ReplayMirror()
{
    Unlist(networkListed);
    engine.SetAsNetworkStub();
    engine.SetNetworkController(nullptr);
    engine.SetNetPacketCreator(nullptr);
}

void ReplayMirror::BeginControlling()
{
    engine.SetAsNetworkServer();
    if (ConnectionManager* server = engine.GetNetworkConnectionManager(); server != nullptr)
        server->SetLocalHostID(0);
    // Both are reset together, since an old index would make LoopBack skip the first new packets.
    packets.clear();
    loopedBack = 0;
}

void ReplayMirror::Collect()
{
    // The third byte holds the packet type, so shorter packets are passed over before it is read.
    for (const std::vector<uint8_t>& bytes : RecordingConnectionManager::SentBy(engine))
        if (bytes.size() > 2 && IsMirroredType(bytes[2]))
            packets.push_back(bytes);
    if (RecordingConnectionManager* recording = RecordingConnectionManager::Active(engine); recording != nullptr)
        recording->Update(0);
}

void ReplayMirror::LoopBack()
{
    ConnectionManager* server = engine.GetNetworkConnectionManager();
    if (server == nullptr)
        return;
    // The index outlives the call, so a repeat delivers only what is new: with three delivered and
    // two more collected, just the last two go out.
    for (; loopedBack < packets.size(); ++loopedBack)
        ConnectionManagerTestPeer::Deliver(*server, packets[loopedBack].data(),
                                           static_cast<uint32_t>(packets[loopedBack].size()), 0);
}

void ReplayMirror::TearDownScene(const std::vector<uint32_t>& ids)
{
    Unlist(ids);
    ObjectManager& objects = *ObjectManager::Get();
    for (uint32_t id : ids)
        if (Object* object = objects.GetObject(id); object != nullptr)
            objects.DestroyObjectEx(object, __FILE__, __LINE__);
    // Destruction is completed here without a limit, so that no object is left pending when the
    // scene is built again.
    objects.DestroyPendingObjects(ObjectManager::kNoLimit);
}

void ReplayMirror::BeginRemote()
{
    engine.SetAsNetworkClient();
    if (ConnectionManager* client = engine.GetNetworkConnectionManager(); client != nullptr)
        client->SetLocalHostID(1);
    // Drops the results of any loopback, so the lists then hold only what the remote side applied.
    // The packets themselves stay for Replay.
    dispatch.actions.clear();
    dispatch.commands.clear();
}

void ReplayMirror::Replay()
{
    ConnectionManager* client = engine.GetNetworkConnectionManager();
    if (client == nullptr)
        return;
    // Starts at the first packet every time, unlike LoopBack, so a second call applies them all
    // again.
    for (const std::vector<uint8_t>& bytes : packets)
        ConnectionManagerTestPeer::Deliver(*client, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}

void ReplayMirror::SetControlledHere(const std::vector<uint32_t>& ids, bool here)
{
    for (uint32_t id : ids)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr) {
            character->SetIsControllingCharacter(here);
            if (!here && World::GetCurrent() != nullptr) {
                World::GetCurrent()->AddEntityToNetworkList(character);
                character->Activate(true);
                // Remembered so that the destructor can take the character off the world's network
                // list.
                networkListed.push_back(id);
            }
        }
}

ReplayMirror::Side ReplayMirror::Snapshot(const std::vector<uint32_t>& ids, const CreatureEventLog& events)
{
    Side side;
    for (uint32_t id : ids) {
        CharacterState state;
        state.id = id;
        if (const Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr) {
            state.life = character->GetCurrentLife();
            state.lifeState = character->GetLifeState();
            if (const CharacterActionHandler* handler = character->GetActionHandler(); handler != nullptr)
                state.running = handler->GetActionType();
            if (const DeathManager* deaths = character->GetDeathManager(); deaths != nullptr)
                for (int i = 0; i < deaths->GetNumHandlers(); ++i)
                    if (deaths->GetHandler(i)->NeedsObjectId())
                        state.deathIds.push_back(deaths->GetHandler(i)->GetObjectId());
        }
        // An id without a character still gets an entry with its default state, which keeps
        // characters and kills aligned by index.
        side.characters.push_back(state);
        int kills = 0;
        // Each match adds one: two entries with event id 12 and object id 40 give character 40 two
        // kills.
        for (const CreatureEventLog::Entry& entry : events.entries)
            kills += entry.id == 12 && entry.objectId == id;
        side.kills.push_back(kills);
    }
    return side;
}

std::string ReplayMirror::Describe(const Side& side)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < side.characters.size(); ++i) {
        const CharacterState& state = side.characters[i];
        text << state.id << ": life " << state.life << ", life state " << state.lifeState << ", action "
             << state.running << ", death ids";
        for (uint32_t id : state.deathIds)
            text << ' ' << id;
        text << ", kills " << side.kills[i] << '\n';
    }
    return text.str();
}

std::vector<int> ReplayMirror::GetPacketTypes() const
{
    std::vector<int> types;
    // Needs no length check, because Collect admits only packets longer than two bytes.
    for (const std::vector<uint8_t>& bytes : packets)
        types.push_back(bytes[2]);
    return types;
}

} // namespace GAME

#include "Main/App/NetworkController.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/ChatPacket.h"
#include "Engine/Net/ConnectionManager.h"
#include "Engine/Net/NetworkEntityList.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The first `length` units of a UTF-16 text, one less when the cut would split a surrogate
// pair: a cut text stays valid.
std::u16string CutText(const std::u16string& text, size_t length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

// The session player's name; false outside a session.
bool GetSessionPlayerName(std::u16string& name)
{
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (player == nullptr)
        return false;
    name = player->GetPlayerName();
    return true;
}

} // namespace

NetworkController::NetworkController() = default;

NetworkController::~NetworkController() = default;

void NetworkController::ProcessPacket(NetPacket* /*packet*/)
{
}

void NetworkController::RemoveHost(int host)
{
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    FrustumEntry* record = list != nullptr ? list->GetClient(host) : nullptr;
    if (record == nullptr)
        return;

    // Removing an entity from the world also takes it out of the host's record.
    std::vector<Entity*> known;
    known.reserve(record->entities.size());
    for (const auto& [entity, timeout] : record->entities)
        known.push_back(entity);

    World* world = gEngine->GetWorld();
    for (Entity* entity : known) {
        const bool createdByHost = static_cast<int>(entity->GetObjectId() >> 28) == host;
        if (world == nullptr || !entity->IsInWorld() || !createdByHost || !entity->IsOwnedByClient())
            continue;
        world->RemoveEntity(entity);
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
    }
    list->RemoveClient(host);

    if (gGameEngine != nullptr) {
        gGameEngine->RemovePlayerFromGame(host);
        gGameEngine->GetPlayerManagerClient()->UpdateGameInfo();
    }
}

void NetworkController::Update()
{
}

void NetworkController::SendChat(const std::u16string& message)
{
    std::u16string name;
    if (!GetSessionPlayerName(name) || gEngine == nullptr)
        return;
    ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    if (connection == nullptr)
        return;
    ChatPacket packet;
    packet.playerName = CutText(name, kMaxChatNameLength);
    packet.message = CutText(message, kMaxChatLength);
    connection->SendPacket(packet);
}

void NetworkController::SendJoinInfo(int /*host*/)
{
}

void NetworkController::AddEntityToClient(int /*host*/, Entity* /*entity*/)
{
}

void NetworkController::RemoveEntitiesFromClient(int /*host*/, const std::vector<Entity*>& /*entities*/)
{
}

void NetworkController::OnEntityAdded(Entity* entity, bool accepted)
{
    if (!accepted || gEngine == nullptr)
        return;
    if (NetworkEntityList* list = gEngine->GetNetworkEntityList())
        list->HandleCreatedEntity(entity);
}

void NetworkController::OnReplicationFailed(unsigned /*objectId*/)
{
}

unsigned NetworkController::GetFrustumUpdateCount()
{
    return 0;
}

void NetworkController::SendClientReady()
{
}

void NetworkController::ResetJoinState()
{
}

bool NetworkController::IsJoinComplete()
{
    return false;
}

void NetworkController::AckEntity(unsigned /*objectId*/)
{
}

} // namespace GAME

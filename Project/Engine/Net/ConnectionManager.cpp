#include "Engine/Net/ConnectionManager.h"

namespace GAME {

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Update(int /*milliseconds*/)
{
}

bool ConnectionManager::Shutdown()
{
    localHostId = -1;
    return true;
}

void ConnectionManager::DumpHostTable()
{
}

void ConnectionManager::DumpStats()
{
}

NetworkEntityList* ConnectionManager::GetNetworkEntityList()
{
    return nullptr;
}

} // namespace GAME

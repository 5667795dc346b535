#include "Engine/Net/NetworkEntityList.h"

namespace GAME {

NetworkEntityList::NetworkEntityList() = default;

NetworkEntityList::~NetworkEntityList() = default;

void NetworkEntityList::CreateNewClient(int host)
{
    if (GetClient(host) != nullptr)
        return;
    auto entry = std::make_unique<FrustumEntry>();
    entry->hostId = host;
    entries.push_back(std::move(entry));
}

FrustumEntry* NetworkEntityList::GetClient(int host)
{
    for (const auto& entry : entries)
        if (entry->hostId == host)
            return entry.get();
    return nullptr;
}

void NetworkEntityList::AddEntity(int host, Entity* entity, int timeout)
{
    FrustumEntry* entry = GetClient(host);
    if (entry == nullptr)
        return;
    entry->entities.emplace(entity, timeout);
}

} // namespace GAME

/*
 * Ages the acknowledgement times of the listed entities and gives new ones a longer time while a
 * host is joining. Update takes the frame's time off every entity still waiting, removes those
 * that have run out, and then checks whether the join extension is over. Both CreateNewClient
 * forms end in PadTimeout, which starts that extension, and UpdateFrustum gets there too when the
 * host has no entry yet. AddEntityToAllClients passes the timeout in force at that moment on to
 * AddEntity.
 */
#include "Engine/Net/Connections/ServerEntityList.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/World/Entity.h"

namespace GAME {

ServerEntityList::ServerEntityList() = default;

ServerEntityList::~ServerEntityList() = default;

void ServerEntityList::Update(int elapsedMilliseconds)
{
    for (const auto& entry : entries)
    {
        // Gathered first and removed after the walk, since RemoveEntity may change the container
        // this loop is iterating over.
        std::vector<Entity*> expired;
        for (auto& [entity, time] : entry->entities)
        {
            if (time == kAcknowledged)
                continue;
            // With 1000 left, a frame of 16 ms leaves 984; a time that lands exactly on 0 has run
            // out.
            time -= elapsedMilliseconds;
            if (time <= 0)
                expired.push_back(entity);
        }
        for (Entity* entity : expired)
        {
            LogLine(0, "NetworkEntityList: Removing entity (%s) from client %d due to timeout.",
                    entity != nullptr ? entity->GetObjectName() : "", entry->hostId);
            RemoveEntity(entry->hostId, entity);
        }
    }

    // Only later entities get the short timeout again; those already waiting keep the time they
    // were given.
    if (joinExtension && joinTimer.GetTotalElapsedTime() >= kJoinExtensionMilliseconds)
    {
        joinExtension = false;
        localOperationTimeout = kDefaultOperationTimeout;
        LogLine(2, "NetworkEntityList: Increased entity timeout ended.");
    }
}

void ServerEntityList::CreateNewClient(int host)
{
    NetworkEntityList::CreateNewClient(host);
    PadTimeout();
}

void ServerEntityList::CreateNewClient(int host, const WorldFrustum& frustum)
{
    NetworkEntityList::CreateNewClient(host, frustum);
    PadTimeout();
}

void ServerEntityList::AddEntityToAllClients(Entity* entity)
{
    // By index: AddEntity is virtual and may be overridden to change the list.
    for (size_t i = 0; i < entries.size(); ++i)
        AddEntity(entries[i]->hostId, entity, GetLocalOperationTimeout());
}

void ServerEntityList::HandleCreatedEntity(Entity* entity)
{
    AddEntityToAllClients(entity);
}

void ServerEntityList::GetClientFrustumList(std::vector<WorldFrustum>& frustums)
{
    TraceEngineCall("NetworkEntityList::GetClientFrustumList");
    frustums.reserve(frustums.size() + entries.size());
    for (const auto& entry : entries)
        if (entry->active && entry->frustum.GetRegion() != nullptr)
            frustums.push_back(entry->frustum);
}

void ServerEntityList::UpdateFrustum(int host, const WorldFrustum& frustum)
{
    bool found = false;
    for (const auto& entry : entries)
    {
        if (entry->hostId == host)
        {
            entry->frustum = frustum;
            found = true;
        }
    }
    if (!found)
        CreateNewClient(host, frustum);
}

// A join during a running extension restarts the 20 s: with joins at 0 s and 12 s, the long
// timeout lasts until the first update at or after 32 s.
void ServerEntityList::PadTimeout()
{
    joinTimer.Reset();
    joinExtension = true;
    localOperationTimeout = kJoinOperationTimeout;
    LogLine(2, "NetworkEntityList: increasing timeout for client join.");
}

} // namespace GAME

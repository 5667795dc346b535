/*
 * Keeps the hosts of a session and looks them up by id, tag, address or connection. Removal takes
 * two steps: MarkRemoved hides an entry from the lookups at once, while the entry and its
 * connection live on until PurgeRemoved, Clear or the destructor erases them. Pointers handed out
 * by the lookups therefore end with the next purge, and Add purges too.
 */
#include "Engine/Net/Connections/HostTable.h"

#include <algorithm>

#include "Engine/Net/Transport/NetworkConnection.h"

namespace GAME {

HostTableEntry::~HostTableEntry()
{
    // A connection the entry does not own is left alone, so whoever made it must still delete it.
    if (ownsConnection)
        delete connection;
}

HostTable::~HostTable()
{
    Clear();
}

int HostTable::Add(NetworkConnection* connection, bool receive, bool ownsConnection, int tag)
{
    // Unfinished hosts do not count: with a limit of 6 and five finished hosts, a newcomer gets in
    // however many handshakes are still running, as long as an id is free.
    if (GetFinishedCount() >= maxHosts)
        return -1;
    PurgeRemoved();
    int id = 0;
    // With ids 0, 1 and 3 live, the new host gets 2. FindLive skips removed entries, so without
    // the purge above a removed entry could share its id with the new one.
    while (id <= kHighestHostId && FindLive(id) != nullptr)
        ++id;
    if (id > kHighestHostId)
        return -1;
    auto entry = std::make_unique<HostTableEntry>();
    entry->hostId = id;
    entry->connection = connection;
    entry->receive = receive;
    entry->ownsConnection = ownsConnection;
    entry->tag = tag;
    if (connection != nullptr)
        connection->SetHostID(id);
    entries.push_back(std::move(entry));
    return id;
}

bool HostTable::MarkRemoved(int hostId)
{
    HostTableEntry* entry = FindLive(hostId);
    if (entry == nullptr)
        return false;
    entry->linkState = HOST_LINK_NONE;
    entry->removed = true;
    return true;
}

void HostTable::PurgeRemoved()
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& entry) { return entry->removed; }),
                  entries.end());
}

void HostTable::Clear()
{
    entries.clear();
}

HostTableEntry* HostTable::FindLive(int hostId) const
{
    for (const auto& entry : entries)
        if (!entry->removed && entry->hostId == hostId)
            return entry.get();
    return nullptr;
}

HostTableEntry* HostTable::FindByTag(int tag) const
{
    for (const auto& entry : entries)
        if (!entry->removed && entry->tag == tag)
            return entry.get();
    return nullptr;
}

HostTableEntry* HostTable::FindByAddress(const sockaddr_in& address) const
{
    for (const auto& entry : entries)
    {
        if (entry->removed || entry->connection == nullptr)
            continue;
        const sockaddr_in* remote = entry->connection->GetRemoteAddress();
        // Both sides are in network order and compare without conversion. The port counts too, as
        // several hosts can share one address.
        if (remote != nullptr && remote->sin_addr.s_addr == address.sin_addr.s_addr &&
            remote->sin_port == address.sin_port)
            return entry.get();
    }
    return nullptr;
}

HostTableEntry* HostTable::FindByConnection(const NetworkConnection* connection) const
{
    // Entries may hold a null connection, so a null argument would otherwise match the first of
    // those.
    if (connection == nullptr)
        return nullptr;
    for (const auto& entry : entries)
        if (!entry->removed && entry->connection == connection)
            return entry.get();
    return nullptr;
}

HostLinkState HostTable::GetLinkState(int hostId) const
{
    const HostTableEntry* entry = FindLive(hostId);
    return entry != nullptr ? entry->linkState : HOST_LINK_NONE;
}

void HostTable::SetMaxHosts(unsigned count)
{
    // A request for 20 gives 14. Lowering the limit drops no host; it only makes Add refuse while
    // the finished hosts reach it.
    maxHosts = std::min(count, kMaxHostsLimit);
}

unsigned HostTable::GetLiveCount() const
{
    return static_cast<unsigned>(
        std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry->removed; }));
}

unsigned HostTable::GetFinishedCount() const
{
    return static_cast<unsigned>(std::count_if(entries.begin(), entries.end(),
                                               [](const auto& entry) { return !entry->removed && entry->finished; }));
}

bool HostTable::IsOutOfIds() const
{
    for (int id = 0; id <= kHighestHostId; ++id)
        if (FindLive(id) == nullptr)
            return false;
    return true;
}

} // namespace GAME

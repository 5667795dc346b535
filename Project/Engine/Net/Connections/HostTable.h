#pragma once

#include <netinet/in.h>

#include <memory>
#include <vector>

namespace GAME {

class NetworkConnection;

// How far a host's link has come: none (unknown or leaving), control (the handshake runs:
// only control packets pass) or enabled (everything passes).
enum HostLinkState : int
{
    HOST_LINK_NONE = 0,
    HOST_LINK_CONTROL = 1,
    HOST_LINK_ENABLED = 2
};

// One host of a session: its id, its link and where the link has come.
struct HostTableEntry
{
    HostTableEntry() = default;
    ~HostTableEntry();
    HostTableEntry(const HostTableEntry&) = delete;
    HostTableEntry& operator=(const HostTableEntry&) = delete;

    int hostId = -1;
    NetworkConnection* connection = nullptr;
    // The server reads packets from this link.
    bool receive = true;
    // Deleting the entry deletes the connection.
    bool ownsConnection = false;
    HostLinkState linkState = HOST_LINK_NONE;
    // Marked for removal: the id stays taken until the next purge.
    bool removed = false;
    // The connect tag the host joined with.
    int tag = 0;
    // Whether the host's connect handshake has finished (its verify came over its link); one
    // that has not holds no place among the table's hosts. A server's handshake adds its host
    // unfinished, at machine time `addedAt`.
    bool finished = true;
    int addedAt = 0;
    // Packets the server took from the host in the second that began at `secondStart`, and the
    // seconds in a row the host went past the bound.
    unsigned packetsThisSecond = 0;
    int secondStart = 0;
    unsigned secondsOverBound = 0;
};

// The hosts of a session in the order they joined. Host ids are four bits on the wire and in
// object ids: 0 is the server, clients take the lowest free id up to 14.
class HostTable
{
public:
    static constexpr int kHighestHostId = 14;
    static constexpr unsigned kDefaultMaxHosts = 6;
    // One more would make the offline host id (the largest number plus one) leave four bits.
    static constexpr unsigned kMaxHostsLimit = 14;

    HostTable() = default;
    ~HostTable();
    HostTable(const HostTable&) = delete;
    HostTable& operator=(const HostTable&) = delete;

    // A new entry in link state none; its id, or -1 when the live hosts whose handshake has
    // finished are already as many as allowed or every id is taken. Purges removed entries
    // first. The connection is stamped with the id, so every packet it reads names this host
    // as its sender.
    int Add(NetworkConnection* connection, bool receive, bool ownsConnection, int tag);
    // Sets the host's link state to none and marks it removed; false for an unknown id.
    bool MarkRemoved(int hostId);
    void PurgeRemoved();
    void Clear();

    // Live entries only (removed ones are skipped).
    HostTableEntry* FindLive(int hostId) const;
    HostTableEntry* FindByTag(int tag) const;
    // The live entry whose link's remote address and port are those given.
    HostTableEntry* FindByAddress(const sockaddr_in& address) const;
    // The live entry whose link is this connection.
    HostTableEntry* FindByConnection(const NetworkConnection* connection) const;
    // The link state of a live host; none for any other id.
    HostLinkState GetLinkState(int hostId) const;

    // Held at kMaxHostsLimit.
    void SetMaxHosts(unsigned count);
    unsigned GetMaxHosts() const { return maxHosts; }
    unsigned GetLiveCount() const;
    // Live hosts whose handshake has finished: those that take the table's places.
    unsigned GetFinishedCount() const;
    // Whether no id is free for another host.
    bool IsOutOfIds() const;
    const std::vector<std::unique_ptr<HostTableEntry>>& GetEntries() const { return entries; }

private:
    std::vector<std::unique_ptr<HostTableEntry>> entries;
    unsigned maxHosts = kDefaultMaxHosts;
};

} // namespace GAME

/*
 * Runs the server's side of a connect handshake: a client's request is checked, a session key is
 * agreed and an acknowledgement or a rejection goes back. On the LAN and public paths the request
 * comes over the control socket and makes a new, unfinished host, which becomes finished when its
 * verify arrives over the new link. On the internet path the link exists beforehand and Start must
 * supply its tag before requests count. The current tag ties the handshake to its host in the
 * manager's table. Once done is set, by a failure or by Update's time limits, further packets are
 * ignored until Cleanup.
 */
#include "Engine/Net/Connections/ServerAddressResolver.h"

#include <arpa/inet.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <memory>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"

namespace GAME {

namespace {

// Takes the address in network order, as s_addr holds it. The buffer starts zeroed, so a failed
// conversion gives an empty text.
std::string Dotted(uint32_t address)
{
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return text;
}

} // namespace

ServerAddressResolver::ServerAddressResolver(ConnectionManager* owner, ADDRESS_RESOLVER_TYPE resolverType)
    : NetworkAddressResolver(owner), type(resolverType)
{
    // INADDR_NONE is no sender's address, so until a request fills this in, OwnsPacket claims no
    // packets for the handshake.
    peerDatagramAddress.sin_family = AF_INET;
    peerDatagramAddress.sin_addr.s_addr = INADDR_NONE;
    peerDatagramAddress.sin_port = 0xFFFF;
}

ServerAddressResolver::~ServerAddressResolver() = default;

void ServerAddressResolver::Update()
{
    // A handshake that has not finished in its time ends; its host goes with it (the manager's
    // own bound). Over a negotiated link the host was made by the matchmaking service, not by
    // a request, and the handshake keeps its full lifetime.
    if (timeoutArmed && !done && !verified && type != ADDRESS_RESOLVER_INTERNET &&
        lifetimeTimer.GetTotalElapsedTime() >= static_cast<int>(manager->GetLimits().handshakeMilliseconds))
    {
        done = true;
        NetLog(1, "Giving up the handshake of %s:%d: it did not finish in time.", Dotted(peerAddress).c_str(), peerPort);
        return;
    }
    // A verified handshake, or one over a negotiated link, runs until this longer limit. Until
    // then it can still answer when its client repeats the request because the acknowledgement was
    // lost.
    if (timeoutArmed && !done && lifetimeTimer.GetTotalElapsedTime() >= kLifetime)
    {
        done = true;
        NetLog(0, "Completing Direct Connect Address Resolver for connection to %s:%d", Dotted(peerAddress).c_str(),
               peerPort);
    }
}

void ServerAddressResolver::GiveUp()
{
    // A verified handshake is left alone: its host has joined, and giving it up would drop a
    // player.
    if (done || verified)
        return;
    done = true;
    // Tag 0 means that no client was taken on yet. It is also the default tag of a table entry, so
    // searching for it could find an unrelated host.
    HostTableEntry* host = currentTag != 0 ? manager->GetHostTable().FindByTag(currentTag) : nullptr;
    if (host != nullptr && !host->finished)
        manager->DisconnectHost(host->hostId, nullptr);
    NetLog(1, "Giving up the handshake of %s:%d for a newer one.", Dotted(peerAddress).c_str(), peerPort);
}

bool ServerAddressResolver::IsDeadTag(int32_t tag) const
{
    return std::find(deadTags.begin(), deadTags.end(), tag) != deadTags.end();
}

bool ServerAddressResolver::CheckPassword(const ServerConnectRequestPacket& request)
{
    if (gEngine == nullptr)
        return true;
    const std::u16string& password = gEngine->GetGameInfo().GetPassword();
    if (password.empty())
        return true;
    // The password itself is not compared: the expected proof is built from it together with the
    // tag and key of this request, so it belongs to this one attempt. The 40 digits are two bytes
    // each, which makes 80 bytes to compare.
    const std::u16string expected = ClientAddressResolver::MakePasswordProof(password, request.clientTag, request.key);
    // Equal lengths first (always 40 digits), then a comparison that takes the same time
    // wherever the first difference lies.
    return !expected.empty() && request.password.size() == expected.size() &&
           CRYPTO_memcmp(request.password.data(), expected.data(), expected.size() * sizeof(char16_t)) == 0;
}

// The first failing check decides the answer, in the order level, mod or map, version, password. A
// client with both a wrong map and a wrong password is told about the map.
ServerAddressResolver::Check ServerAddressResolver::CheckRequest(const ServerConnectRequestPacket& request,
                                                                 bool controlSocketPath)
{
    if (gEngine == nullptr)
        return Check::Version;
    const GameInfo& info = gEngine->GetGameInfo();
    // The negative test comes before the casts, which would turn -1 into 4294967295. Both bounds
    // are inclusive: with 10 and 20, levels 10 and 20 pass while 9 and 21 fail.
    if (request.playerLevel < 0 || static_cast<unsigned>(request.playerLevel) < info.GetMinLevel() ||
        static_cast<unsigned>(request.playerLevel) > info.GetMaxLevel())
        return Check::PlayerLevel;
    std::u16string modName;
    std::u16string levelName;
    info.GetModName(modName);
    info.GetLevelName(levelName);
    // The map's checksum is worked out only on the control socket path and only after both names
    // match, so a request with a wrong name does not cost a pass over the file.
    if (request.modName != modName || request.mapName != levelName ||
        (controlSocketPath && request.mapChecksum != CalculateFileChecksum(info.GetLocalMapPath())))
        return Check::ModOrMap;
    if (request.version != Engine::GetVersion() || request.databaseChecksum != gEngine->GetDatabaseArchiveChecksum())
        return Check::Version;
    if (!CheckPassword(request))
        return Check::Password;
    return Check::Passed;
}

const char* ServerAddressResolver::GetRejectReason(Check check, bool controlSocketPath)
{
    switch (check)
    {
    // A mod or map mismatch names its reason only on the control socket path. A level refusal
    // falls to the default branch on both paths.
    case Check::ModOrMap: return controlSocketPath ? "ModOrMapMismatch" : "";
    case Check::Version: return "Version";
    case Check::Password: return "Password";
    default: return "";
    }
}

LANServerAddressResolver::LANServerAddressResolver(ConnectionManager* owner)
    : ServerAddressResolver(owner, ADDRESS_RESOLVER_LAN)
{
}

LANServerAddressResolver::LANServerAddressResolver(ConnectionManager* owner, ADDRESS_RESOLVER_TYPE resolverType)
    : ServerAddressResolver(owner, resolverType)
{
}

void LANServerAddressResolver::GetPublicAddress(in_addr* out)
{
    // HandleRequest puts this address into the acknowledgement through the virtual call, so the
    // public variant changes only this method and shares the rest of the handshake.
    if (out != nullptr)
        *out = manager->GetLocalIP();
}

bool LANServerAddressResolver::OwnsPacket(NetPacket* packet)
{
    // The port is left out, since a verify comes over the new link and may have another source
    // port than the request. The address the client announces is compared as well: two clients
    // behind one router share the source address but can still be told apart by their own.
    if (packet == nullptr || packet->GetHeader().sourceAddress.s_addr != peerDatagramAddress.sin_addr.s_addr)
        return false;
    if (auto* request = dynamic_cast<ServerConnectRequestPacket*>(packet))
        return request->clientAddress.s_addr == peerAddress;
    if (auto* verify = dynamic_cast<ConnectionVerifyPacket*>(packet))
        return verify->clientAddress.s_addr == peerAddress;
    return false;
}

void LANServerAddressResolver::HandlePacket(NetPacket* packet)
{
    if (done || packet == nullptr)
        return;
    // A verify is not held against OwnsPacket here; HandleVerify finds its host by the tag and
    // then checks the link it came over.
    if (auto* verify = dynamic_cast<ConnectionVerifyPacket*>(packet))
        HandleVerify(*verify);
    else if (auto* request = dynamic_cast<ServerConnectRequestPacket*>(packet))
    {
        // Once it has a client, a handshake leaves the other clients' requests to their own.
        if (peerAddress != INADDR_NONE && !OwnsPacket(packet))
            return;
        HandleRequest(*request);
    }
}

void LANServerAddressResolver::HandleVerify(ConnectionVerifyPacket& verify)
{
    // The tag of an abandoned attempt is turned away first, so a late verify from it cannot touch
    // the link of the attempt that replaced it.
    if (IsDeadTag(verify.clientTag))
    {
        NetLog(1, "Received connection verify packet from dead connection with tag %d.", verify.clientTag);
        return;
    }
    HostTableEntry* entry = manager->GetHostTable().FindByTag(verify.clientTag);
    if (entry == nullptr)
    {
        NetLog(2, "Connection verify failure: host with tag %d not found.", verify.clientTag);
        return;
    }
    // Only over the link made for that tag does the verify prove the new key: from the control
    // socket or another host's link anyone knowing the tag could redirect the link.
    if (verify.GetSenderHostID() != entry->hostId || entry->connection == nullptr)
    {
        NetLog(2, "Connection verify for host %d ignored: it came over another path.", entry->hostId);
        return;
    }
    // The host does not count itself yet: with a limit of 6 and five others finished it becomes
    // the sixth, with six it is disconnected. A repeated verify finds it finished already and
    // skips the test.
    if (!entry->finished)
    {
        // The place is taken now: when finished hosts took every one meanwhile, this one goes.
        if (manager->GetHostTable().GetFinishedCount() >= manager->GetHostTable().GetMaxHosts())
        {
            NetLog(1, "Connection verify for host %d: the game is full.", entry->hostId);
            manager->DisconnectHost(entry->hostId, nullptr);
            done = true;
            return;
        }
        entry->finished = true;
    }
    // From here on neither the short time limit in Update nor GiveUp ends the handshake.
    verified = true;
    const sockaddr_in source = SourceOf(verify);
    // The link is pointed at the address the verify really came from, which address translation
    // can make different from the one the request showed.
    entry->connection->Connect(source.sin_addr.s_addr, source.sin_port);
    NetLog(0, "Final connection to host: %s:%d", Dotted(source.sin_addr.s_addr).c_str(),
           static_cast<int>(ntohs(source.sin_port)));
}

void LANServerAddressResolver::Reject(const ServerConnectRequestPacket& request, const char* reason,
                                      const sockaddr_in& reply)
{
    ServerConnectRejectPacket reject;
    reject.SetHostID(0);
    // The request's own tag: before acceptance the current tag is still 0, and a client takes
    // only rejections of its own attempt.
    reject.clientTag = request.clientTag;
    reject.reason = reason;
    manager->SendControlPacket(reply, reject);
    // A refused handshake is over; it does not wait for a corrected request.
    done = true;
}

void LANServerAddressResolver::HandleRequest(ServerConnectRequestPacket& request)
{
    // Only the first request starts the clock. Repeats do not extend it, so a client cannot keep
    // an unfinished handshake alive by asking again; just a restart with a new tag resets it
    // below.
    if (!timeoutArmed)
    {
        lifetimeTimer.Reset();
        timeoutArmed = true;
    }
    const sockaddr_in reply = SourceOf(request);
    peerDatagramAddress = reply;
    const std::string client = Dotted(request.clientAddress.s_addr);
    const int clientPort = static_cast<int>(request.clientControlPort);

    // The checks come before the key and the link, so a refused request costs neither a key
    // computation nor a port.
    const Check check = CheckRequest(request, true);
    if (check != Check::Passed)
    {
        Reject(request, GetRejectReason(check, true), reply);
        switch (check)
        {
        case Check::PlayerLevel:
            NetLog(2, "Rejecting connection from client %s:%d: player level.", client.c_str(), clientPort);
            break;
        case Check::ModOrMap:
            NetLog(2, "Rejecting connection from client %s:%d: Map/Mod name mismatch.", client.c_str(), clientPort);
            break;
        case Check::Version:
            NetLog(2, "Rejecting connection from  client %s:%d: Version mismatch.", client.c_str(), clientPort);
            break;
        default: break;
        }
        return;
    }

    HostTable& table = manager->GetHostTable();
    int hostId = -1;
    HostTableEntry* entry = table.FindByAddress(reply);
    // A repeat of the same attempt reuses its host and gets the acknowledgement again. A delayed
    // request with a dead tag is treated likewise: after a client restarted from tag 5 to tag 9, a
    // late request with 5 must not tear down the link made for 9.
    if (entry != nullptr && (request.clientTag == entry->tag || IsDeadTag(request.clientTag) || IsDeadTag(entry->tag)))
        hostId = entry->hostId;
    else
    {
        if (entry != nullptr)
        {
            // The client started over: its earlier link goes, and that attempt's tag is dead.
            const int32_t oldTag = entry->tag;
            // The old tag is copied beforehand because the entry must not be used once its host is
            // disconnected.
            manager->DisconnectHost(entry->hostId, nullptr);
            deadTags.push_back(currentTag);
            // The two tags differ when the earlier link was made by another handshake; the test
            // keeps the same tag from being listed twice.
            if (oldTag != currentTag)
                deadTags.push_back(oldTag);
            lifetimeTimer.Reset();
            currentTag = 0;
            peerPort = -1;
            keyExchange.reset();
        }
        // The key first: a request whose key cannot be agreed gets no link, so a flood of
        // them binds no ports and tells no host that a stranger came and went.
        keyExchange = std::make_unique<NetworkKeyExchange>(request.keyParams.data(), request.keyParams.size());
        std::vector<unsigned char> shared;
        if (!keyExchange->IsValid() || !keyExchange->ComputeSharedKey(request.key.data(), request.key.size(), shared))
        {
            NetLog(1, "Rejecting connection from client %s:%d: unusable key.", client.c_str(), clientPort);
            keyExchange.reset();
            hostId = -1;
        }
        else
        {
            auto* server = dynamic_cast<ServerConnectionManager*>(manager);
            auto link = std::make_unique<NetworkConnection>();
            // A manager that is not a server manager gives -1 and is handled like a failed
            // creation.
            hostId = server != nullptr ? server->CreateNewConnection(link.get(), reply.sin_addr, ntohs(reply.sin_port),
                                                                     request.clientTag)
                                       : -1;
            // With a valid id the connection belongs to the manager's side, so the local owner
            // lets go of it. With -1 it is kept and deleted at the end of this block.
            if (hostId != -1)
                link.release();
            // Ids start at 0, so looking up -1 finds nothing and the failure branch runs.
            HostTableEntry* made = table.FindLive(hostId);
            if (made != nullptr)
            {
                // Half-open until its verify comes: it holds no place a finished host needs,
                // and is given up when it does not finish in time.
                made->finished = false;
                made->addedAt = GetMachineTime();
                // The key can go in before the acknowledgement, because that travels over the
                // control socket and not over this link.
                made->connection->AddSessionKey(shared);
                const sockaddr_in* remote = made->connection->GetRemoteAddress();
                NetLog(0, "Accepted LAN connection from: %s\n", Dotted(remote->sin_addr.s_addr).c_str());
            }
            else
            {
                NetLog(1, "Error creating client connection.");
                keyExchange.reset();
                hostId = -1;
            }
        }
        peerAddress = request.clientAddress.s_addr;
        peerPort = static_cast<int>(request.clientPort);
        currentTag = request.clientTag;
    }

    // Both branches meet here: the host is looked up afresh, whether it was reused or just made,
    // and each failure above leaves an id of -1 or no key exchange.
    HostTableEntry* host = table.FindLive(hostId);
    if (host == nullptr || keyExchange == nullptr || host->connection == nullptr)
    {
        // No link to answer with: the handshake ends now rather than holding its place for a
        // minute; the client's repeats start another.
        done = true;
        return;
    }
    ServerConnectAckPacket ack;
    ack.SetHostID(0);
    ack.clientHostId = static_cast<uint32_t>(hostId);
    // The port goes out in network order: on a little-endian machine 30000 (0x7530) is stored as
    // 12405 (0x3075).
    ack.serverPort = htons(static_cast<uint16_t>(host->connection->GetPort()));
    GetPublicAddress(&ack.serverAddress);
    // This is the handshake's tag and not the request's: a late request with a dead tag is
    // answered with the tag of the attempt that is in force.
    ack.clientTag = currentTag;
    keyExchange->GetPublicKey(ack.key);
    manager->GetControlSocket().SetRemoteAddress(reply);
    manager->SendControlPacket(reply, ack);
    NetLog(0, "Sending Connection Ack packet to client %s:%d on control link", Dotted(reply.sin_addr.s_addr).c_str(),
           static_cast<int>(ntohs(reply.sin_port)));
}

void LANServerAddressResolver::Cleanup()
{
    NetworkAddressResolver::Cleanup();
    // The host is looked up again by its tag, since it may have left since the acknowledgement; no
    // entry pointer is kept between calls. The current tag must therefore still be set here.
    HostTableEntry* entry = currentTag != 0 ? manager->GetHostTable().FindByTag(currentTag) : nullptr;
    if (entry != nullptr && entry->connection != nullptr)
    {
        entry->connection->CleanSessionKeys();
        NetLog(2, "Cleaning key list for host %d.", entry->hostId);
    }
    else
        NetLog(1, "Could not clean connection session key list for host %d.", currentTag);
    // With no peer address, HandlePacket would take a request from any client again.
    peerAddress = INADDR_NONE;
    peerPort = -1;
}

PublicServerAddressResolver::PublicServerAddressResolver(ConnectionManager* owner)
    : LANServerAddressResolver(owner, ADDRESS_RESOLVER_PUBLIC)
{
}

void PublicServerAddressResolver::GetPublicAddress(in_addr* out)
{
    if (out != nullptr)
        *out = manager->GetPublicIP();
}

InternetServerAddressResolver::InternetServerAddressResolver(ConnectionManager* owner)
    : ServerAddressResolver(owner, ADDRESS_RESOLVER_INTERNET)
{
}

void InternetServerAddressResolver::Start(unsigned long /*address*/, unsigned short /*port*/, int tag)
{
    // The link for this tag has been negotiated already, so address and port are not needed. While
    // the tag is 0, HandlePacket ignores requests.
    currentTag = tag;
}

bool InternetServerAddressResolver::OwnsPacket(NetPacket* packet)
{
    // A null packet gives a null cast result and is simply not claimed. Verifies are not claimed
    // on this path.
    auto* request = dynamic_cast<ServerConnectRequestPacket*>(packet);
    return request != nullptr && request->clientTag == currentTag;
}

void InternetServerAddressResolver::HandlePacket(NetPacket* packet)
{
    auto* request = dynamic_cast<ServerConnectRequestPacket*>(packet);
    if (done || request == nullptr || request->clientTag != currentTag || currentTag == 0)
        return;
    if (!timeoutArmed)
    {
        lifetimeTimer.Reset();
        timeoutArmed = true;
        NetLog(0, "Got ServerConnectRequestPacket");
    }
    HostTableEntry* entry = manager->GetHostTable().FindByTag(request->clientTag);
    // The request counts only over the link negotiated for that tag; without one the handshake
    // has nothing to do and ends.
    if (entry == nullptr || entry->connection == nullptr || request->GetSenderHostID() != entry->hostId)
    {
        done = true;
        return;
    }
    const int hostId = entry->hostId;
    NetworkConnection* link = entry->connection;
    const sockaddr_in* remote = link->GetRemoteAddress();

    // The map's name is compared but not its checksum on this path.
    const Check check = CheckRequest(*request, false);
    if (check != Check::Passed)
    {
        ServerConnectRejectPacket reject;
        reject.clientTag = currentTag;
        reject.reason = GetRejectReason(check, false);
        manager->SendPacketToHost(reject, hostId);
        if (check == Check::Version)
            NetLog(0, "Rejected connection from client %s:%d: Version mismatch.", Dotted(remote->sin_addr.s_addr).c_str(),
                   static_cast<int>(ntohs(remote->sin_port)));
        done = true;
        return;
    }

    std::vector<unsigned char> shared;
    bool computedNow = false;
    // Only the first request creates the key pair. A repeat gets the same public key again and
    // adds no second session key; a new pair would no longer fit the key already on the link.
    if (keyExchange == nullptr)
    {
        keyExchange = std::make_unique<NetworkKeyExchange>(request->keyParams.data(), request->keyParams.size());
        if (!keyExchange->IsValid() ||
            !keyExchange->ComputeSharedKey(request->key.data(), request->key.size(), shared))
        {
            NetLog(1, "Unusable key in the connect request of host %d.", hostId);
            keyExchange.reset();
            done = true;
            return;
        }
        computedNow = true;
        NetLog(0, "Setting session key:");
    }
    NetLog(0, "Acknowledging Internet connection from: %s\n", Dotted(remote->sin_addr.s_addr).c_str());
    ServerConnectAckPacket ack;
    ack.clientHostId = static_cast<uint32_t>(hostId);
    ack.serverPort = static_cast<uint32_t>(link->GetPort());
    GetPublicAddress(&ack.serverAddress);
    ack.clientTag = currentTag;
    keyExchange->GetPublicKey(ack.key);
    NetLog(0, "Sending ServerConnectAckPacket to %s:%d", Dotted(remote->sin_addr.s_addr).c_str(),
           static_cast<int>(ntohs(remote->sin_port)));
    // A failed send is only logged and the handshake stays open, so the client's next request
    // brings another acknowledgement.
    if (!manager->SendPacketToHost(ack, hostId))
        NetLog(1, "ConnectionManager: Error sending Connection Acknowledge to client %4d\n", hostId);
    // After the acknowledgement, which the client can still check with the first key.
    if (computedNow)
        link->AddSessionKey(shared);
}

void InternetServerAddressResolver::Cleanup()
{
    NetworkAddressResolver::Cleanup();
    // The host may have disconnected before the handshake ended; then there is no link whose keys
    // need cleaning, and only the log tells of it.
    HostTableEntry* entry = currentTag != 0 ? manager->GetHostTable().FindByTag(currentTag) : nullptr;
    if (entry != nullptr && entry->connection != nullptr)
    {
        entry->connection->CleanSessionKeys();
        NetLog(2, "Cleaning connection session key list.");
    }
    else
        NetLog(1, "Could not clean connection session key list new connection. Client has probably disconnected.");
}

} // namespace GAME

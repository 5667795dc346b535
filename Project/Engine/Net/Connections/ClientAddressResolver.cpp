/*
 * Runs the joining side of a connect handshake. Start picks a tag and a key exchange, Update
 * repeats the request and watches the time limit, and HandlePacket takes the answer that carries
 * the tag. An acknowledgement gives the client its host id and puts a session key on the manager's
 * server link; a rejection, a timeout or an unusable answer goes through Abort. Both ends set the
 * done flag, by which the manager knows to clean up and free the resolver. The derived classes
 * differ in the address they announce and in the way the request travels.
 */
#include "Engine/Net/Connections/ClientAddressResolver.h"

#include <arpa/inet.h>
#include <openssl/evp.h>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Connections/ConnectTag.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"

namespace GAME {

namespace {

std::unique_ptr<NetworkKeyExchange> FreshGroup()
{
    return std::make_unique<NetworkKeyExchange>(NetworkKeyExchange::kBits);
}

// Shared by all resolvers and read in Start, so a replacement affects only attempts started after
// it.
ClientAddressResolver::KeyExchangeFactory gKeyExchangeFactory = &FreshGroup;

// Takes the address in network byte order, as s_addr holds it.
std::string Dotted(uint32_t address)
{
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return text;
}

} // namespace

void ClientAddressResolver::SetKeyExchangeFactory(KeyExchangeFactory factory)
{
    gKeyExchangeFactory = factory != nullptr ? factory : &FreshGroup;
}

ClientAddressResolver::ClientAddressResolver(ConnectionManager* owner, ADDRESS_RESOLVER_TYPE type)
    : NetworkAddressResolver(owner), requestType(type)
{
}

ClientAddressResolver::~ClientAddressResolver() = default;

// Sends nothing itself: the first request leaves from Update once the interval has passed. The
// time limit is not armed here either but by that first request, so an unanswered attempt ends
// about 16 s after Start.
void ClientAddressResolver::Start(unsigned long address, unsigned short port, int startTag)
{
    serverAddress = static_cast<uint32_t>(address);
    serverPort = port;
    // A tag another host could guess would let it reject or hijack this attempt.
    tag = requestType == ADDRESS_RESOLVER_INTERNET ? startTag : MakeConnectTag();
    // Each attempt gets its own key exchange, so no key pair is carried over from an earlier one
    // unless a replaced factory does so.
    keyExchange = gKeyExchangeFactory();
    requesting = true;
    started = true;
    requestTimer.Reset();
    // Tested after the flags are set, because Abort must have the last word on them: it leaves the
    // resolver done and no longer requesting. Zero counts as no tag.
    if (tag == 0 || keyExchange == nullptr || !keyExchange->IsValid())
    {
        NetLog(1, "Cannot start a connect attempt: no tag or no key.");
        Abort("");
    }
}

void ClientAddressResolver::Update()
{
    // The timer restarts after each try, even one that could not be sent, so a failed send is
    // simply tried again an interval later.
    if (requesting && requestTimer.GetTotalElapsedTime() > kRequestInterval)
    {
        SendConnectRequest();
        requestTimer.Reset();
    }
    // The limit also ends an attempt whose requests never got out, since it is armed before the
    // request is filled. Testing done keeps a finished attempt from being aborted a second time.
    if (timeoutArmed && attemptTimer.GetTotalElapsedTime() >= kAttemptTimeout && !done)
    {
        Abort("");
        NetLog(1, "Timeout while attempting to connect to server, aborting.");
    }
}

// Tells the program first, then marks the attempt finished, then drops the link. The resolver is
// not freed here, since its own methods are still running when they call this; the manager frees
// it later, when it finds it done.
void ClientAddressResolver::Abort(const std::string& reason)
{
    if (auto* client = dynamic_cast<ClientConnectionManager*>(manager))
        client->ConnectionAttemptAborted(reason);
    done = true;
    requesting = false;
    if (manager != nullptr)
        manager->DisconnectFromServer();
}

void ClientAddressResolver::Cleanup()
{
    NetworkAddressResolver::Cleanup();
    // The link is looked up now and not remembered from Start, because an abort makes the client
    // manager replace its server link.
    if (NetworkConnection* link = manager != nullptr ? manager->GetServerConnection() : nullptr)
    {
        link->CleanSessionKeys();
        NetLog(2, "Cleaning connection session key list.");
    }
    tag = 0;
}

// Covering the tag and the public key ties the proof to one attempt: the same password gives
// another text as soon as either changes. The server can repeat the calculation, as both values
// travel in the request.
std::u16string ClientAddressResolver::MakePasswordProof(const std::u16string& password, int32_t proofTag,
                                                         const std::vector<uint8_t>& publicKey)
{
    const std::string key = Utf16ToUtf8(password);
    std::vector<unsigned char> message;
    const uint32_t value = static_cast<uint32_t>(proofTag);
    // Shifting fixes the byte order on any machine: the tag 0x01020304 is hashed as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        message.push_back(static_cast<unsigned char>(value >> (8 * i)));
    message.insert(message.end(), publicKey.begin(), publicKey.end());
    unsigned char digest[20] = {};
    size_t length = 0;
    // An empty key is still a key: HMAC pads it.
    static const unsigned char kNoKey = 0;
    const unsigned char* keyBytes = key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
    // A digest counts only when all 20 bytes were written; otherwise the result is an empty
    // string, not a partial proof.
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, keyBytes, key.size(), message.data(), message.size(),
                  digest, sizeof(digest), &length) == nullptr ||
        length != sizeof(digest))
        return std::u16string();
    static const char kHex[] = "0123456789abcdef";
    std::u16string text;
    // High half first: the byte 0xA7 becomes "a7", and 20 bytes give 40 digits.
    for (unsigned char byte : digest)
    {
        text.push_back(static_cast<char16_t>(kHex[byte >> 4]));
        text.push_back(static_cast<char16_t>(kHex[byte & 15]));
    }
    return text;
}

// The key fields come first because the password proof below hashes request.key; filling them
// later would prove an empty key. Without an engine the game fields keep the packet's defaults and
// the request still counts as filled.
bool ClientAddressResolver::FillRequest(ServerConnectRequestPacket& request)
{
    if (keyExchange == nullptr || !keyExchange->GetParameters(request.keyParams) ||
        !keyExchange->GetPublicKey(request.key))
        return false;
    NetworkConnection* link = manager->GetServerConnection();
    request.clientPort = link != nullptr ? static_cast<uint32_t>(link->GetPort()) : 0u;
    request.clientControlPort = static_cast<uint32_t>(manager->GetListeningPort());
    // Virtual: this call is where the LAN and public attempts come to announce different
    // addresses.
    GetPublicAddress(&request.clientAddress);
    request.clientTag = tag;
    request.addressResolverType = requestType;
    if (gEngine != nullptr)
    {
        const GameInfo& info = gEngine->GetGameInfo();
        // A game without a password leaves the field as the packet made it, so no proof over an
        // empty password is sent.
        if (!info.GetPassword().empty())
            request.password = MakePasswordProof(info.GetPassword(), tag, request.key);
        request.version = Engine::GetVersion();
        request.databaseChecksum = gEngine->GetDatabaseArchiveChecksum();
        info.GetModName(request.modName);
        info.GetLevelName(request.mapName);
        request.mapChecksum = CalculateFileChecksum(info.GetLocalMapPath());
        request.playerLevel = static_cast<int32_t>(info.GetPlayerLevel());
    }
    return true;
}

// Combines the server's public key with this attempt's private half. The link is touched only once
// the shared key exists, so a bad key leaves it as it was.
bool ClientAddressResolver::AddServerKey(const std::vector<uint8_t>& serverKey, const char* message)
{
    NetworkConnection* link = manager->GetServerConnection();
    std::vector<unsigned char> shared;
    if (link == nullptr || keyExchange == nullptr ||
        !keyExchange->ComputeSharedKey(serverKey.data(), serverKey.size(), shared))
        return false;
    link->AddSessionKey(shared);
    NetLog(0, "%s", message);
    return true;
}

// LAN and public attempts hold a link that is bound but has no remote end yet, so the
// acknowledgement supplies the address to connect it to. An internet attempt already has a
// connected link and only needs the id and the key. In both cases the id must be 1 to 14 before
// the key is added.
void ClientAddressResolver::HandleAcknowledgement(ServerConnectAckPacket& ack)
{
    NetworkConnection* link = manager->GetServerConnection();
    if (requestType != ADDRESS_RESOLVER_INTERNET)
    {
        NetLog(0, "Received Server Connect Ack Packet from %s:%d", Dotted(ack.serverAddress.s_addr).c_str(),
               static_cast<int>(ntohs(static_cast<uint16_t>(ack.serverPort))));
        NetLog(0, "Client is assigned hostID %d", static_cast<int>(ack.clientHostId));
        // A server gives clients ids 1 to 14; anything else could not be carried.
        if (ack.clientHostId < 1 || ack.clientHostId > 14 || link == nullptr || !AddServerKey(ack.key, "Setting key:"))
        {
            NetLog(1, "Unusable connect acknowledgement, aborting.");
            Abort("");
            return;
        }
        // The host id, the link and the connected flag must all be set before the verify packet
        // below, because the client manager refuses to send while any of them is missing.
        manager->SetLocalHostID(static_cast<int>(ack.clientHostId));
        link->Connect(ack.serverAddress.s_addr, static_cast<unsigned short>(ack.serverPort));
        manager->SetConnectedToServer(true);
        requesting = false;
        ConnectionVerifyPacket verify;
        verify.clientTag = tag;
        GetPublicAddress(&verify.clientAddress);
        manager->SendPacketToServer(verify);
        NetLog(2, "Sending ConnectionVerifyPacket to server.");
        done = true;
        return;
    }

    NetLog(0, "Server Connect Ack Packet received from hostid %d.  HostID %d assigned to client",
           static_cast<int>(ack.GetHeader().hostId), static_cast<int>(ack.clientHostId));
    if (ack.clientHostId < 1 || ack.clientHostId > 14)
    {
        NetLog(1, "Unusable connect acknowledgement, aborting.");
        Abort("");
        return;
    }
    manager->SetLocalHostID(static_cast<int>(ack.clientHostId));
    // Not an abort: the attempt goes on requesting, and the time limit ends it if nothing better
    // arrives.
    if (link == nullptr || !link->IsConnected())
    {
        NetLog(1, "Received connection ack on an unconnected socket");
        return;
    }
    if (!requesting)
        return;
    if (!AddServerKey(ack.key, "Set session key:"))
    {
        Abort("");
        return;
    }
    manager->SetConnectedToServer(true);
    requesting = false;
    done = true;
    const sockaddr_in* remote = link->GetRemoteAddress();
    NetLog(0, "Packet Address: %s:%d, Stored Address: %s:%d", Dotted(ack.serverAddress.s_addr).c_str(),
           static_cast<int>(ack.serverPort), Dotted(remote->sin_addr.s_addr).c_str(),
           static_cast<int>(ntohs(remote->sin_port)));
}

// The manager offers every packet it reads from the link or the control socket while an attempt is
// pending, so other types and foreign tags are passed over silently. Once done, a repeated answer
// has no effect.
void ClientAddressResolver::HandlePacket(NetPacket* packet)
{
    if (done || packet == nullptr)
        return;
    // Only this attempt's answers count: any other host could send an answer with a tag.
    if (auto* ack = dynamic_cast<ServerConnectAckPacket*>(packet))
    {
        if (ack->clientTag == tag)
            HandleAcknowledgement(*ack);
    }
    else if (auto* reject = dynamic_cast<ServerConnectRejectPacket*>(packet))
    {
        if (reject->clientTag == tag)
            HandleRejection(*reject);
    }
}

void ClientAddressResolver::HandleRejection(ServerConnectRejectPacket& reject)
{
    NetLog(0, "Connection Rejected.  Reason: %s", reject.reason.c_str());
    Abort(reject.reason);
}

LANClientAddressResolver::LANClientAddressResolver(ConnectionManager* owner)
    : ClientAddressResolver(owner, ADDRESS_RESOLVER_LAN)
{
}

// Lets a derived attempt reuse the control-socket transport while its requests name another
// resolver type.
LANClientAddressResolver::LANClientAddressResolver(ConnectionManager* owner, ADDRESS_RESOLVER_TYPE type)
    : ClientAddressResolver(owner, type)
{
}

void LANClientAddressResolver::GetPublicAddress(in_addr* out)
{
    if (out != nullptr)
        *out = manager->GetLocalIP();
}

void LANClientAddressResolver::SendConnectRequest()
{
    if (done)
        return;
    // Armed by the first call only; resetting it with each repeat would push the limit back every
    // second and it would never be reached.
    if (!timeoutArmed)
    {
        attemptTimer.Reset();
        timeoutArmed = true;
    }
    ServerConnectRequestPacket request;
    request.SetHostID(0);
    if (!FillRequest(request))
        return;
    // The address is already in network byte order, as Start received it, while the port is in
    // host order and needs htons.
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = serverAddress;
    server.sin_port = htons(serverPort);
    UdpSocket& control = manager->GetControlSocket();
    control.SetRemoteAddress(server);
    // Serializes the packet, so it must come after the last field is set and before the buffer is
    // read.
    const unsigned size = request.PrepareOutBuffer();
    control.Send(request.GetOutBuffer(), static_cast<int>(size), 0, true);
    NetLog(0, "Sending LAN Server connect request on control socket to %s:%d.", Dotted(serverAddress).c_str(),
           static_cast<int>(serverPort));
}

PublicClientAddressResolver::PublicClientAddressResolver(ConnectionManager* owner)
    : LANClientAddressResolver(owner, ADDRESS_RESOLVER_PUBLIC)
{
}

void PublicClientAddressResolver::GetPublicAddress(in_addr* out)
{
    if (out != nullptr)
        *out = manager->GetPublicIP();
}

InternetClientAddressResolver::InternetClientAddressResolver(ConnectionManager* owner)
    : ClientAddressResolver(owner, ADDRESS_RESOLVER_INTERNET)
{
}

// Uses the link itself and not the manager's send, which refuses packets until the client is
// connected and has a host id.
void InternetClientAddressResolver::SendConnectRequest()
{
    if (done)
        return;
    if (!timeoutArmed)
    {
        attemptTimer.Reset();
        timeoutArmed = true;
    }
    NetworkConnection* link = manager->GetServerConnection();
    ServerConnectRequestPacket request;
    // No host id yet.
    request.SetHostID(-1);
    if (link == nullptr || !FillRequest(request))
        return;
    link->SendPacket(request);
    const sockaddr_in* remote = link->GetRemoteAddress();
    NetLog(0, "Sending connect request to %s:%d, tag %d.", Dotted(remote->sin_addr.s_addr).c_str(),
           static_cast<int>(ntohs(remote->sin_port)), tag);
}

} // namespace GAME

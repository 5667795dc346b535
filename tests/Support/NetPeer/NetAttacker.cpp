// A forger on the same machine as a game, for the end-to-end load test: for a number of seconds
// it sends a hosting NetPeer the three attacks a stranger on the network can make without any
// key: connect requests from many ports whose keys cannot be agreed, packets out of band with
// junk signatures (a client's disconnect among them) to the server's links, and fragments as
// large as a datagram holds and piece sets that never complete. It writes how many of each it
// sent to its result file.
//
//   NetAttacker --server-port PORT --link-port FIRST --result FILE [--seconds N]
//
// The server's links bind ports counted up from FIRST; the first few are all aimed at.

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/ForgedPeer.h"

namespace GAME {
namespace {

struct Arguments
{
    int serverPort = 0;
    int linkPort = 0;
    int seconds = 20;
    std::string result;
};

bool Parse(int argc, char** argv, Arguments& out)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        const int number = std::atoi(argv[i + 1]);
        if (name == "--server-port")
            out.serverPort = number;
        else if (name == "--link-port")
            out.linkPort = number;
        else if (name == "--seconds")
            out.seconds = number;
        else if (name == "--result")
            out.result = argv[i + 1];
        else
            return false;
    }
    return out.serverPort > 0 && out.serverPort < 65536 && out.linkPort > 0 && out.linkPort < 65000 &&
           out.seconds > 0 && !out.result.empty();
}

bool LoopbackOnly(const sockaddr_in& to)
{
    return to.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

std::vector<char> Fragment(uint32_t sequence, uint32_t count, uint32_t index, size_t size)
{
    FragmentPacket fragment;
    fragment.GetHeader().sequenceNumber = sequence;
    fragment.fragmentCount = count;
    fragment.fragmentNumber = index;
    fragment.payload.assign(size, 0);
    return RawBytes(fragment);
}

int Run(const Arguments& arguments)
{
    constexpr size_t kPorts = 64;
    constexpr int kLinks = 4;
    ForgerSockets sockets(kPorts);
    if (sockets.GetCount() != kPorts)
        return 2;

    std::vector<std::vector<char>> requests;
    for (ForgedKey key : {ForgedKey::JunkGroup, ForgedKey::JunkKey})
    {
        ServerConnectRequestPacket request;
        FillForgedRequest(request, 900 + static_cast<int32_t>(requests.size()), key);
        requests.push_back(RawBytes(request));
    }
    std::vector<std::vector<char>> outOfBand;
    {
        ClientDisconnectPacket goodbye;
        goodbye.SetHostID(1);
        goodbye.GetHeader().outOfBand = true;
        goodbye.GetHeader().authWord0 = 0xDEADBEEF;
        outOfBand.push_back(RawBytes(goodbye));
        ChatPacket chat;
        chat.SetHostID(1);
        chat.message = u"forged";
        chat.GetHeader().outOfBand = true;
        outOfBand.push_back(RawBytes(chat));
    }

    uint64_t sentRequests = 0, sentOutOfBand = 0, sentFragments = 0;
    uint32_t sequence = 100;
    uint64_t bigPieces = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(arguments.seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        const auto roundStart = std::chrono::steady_clock::now();
        // A round: a request from every port, then to each link port a few out-of-band
        // forgeries and fragments.
        for (size_t port = 0; port < kPorts; ++port, ++sentRequests)
            sockets.Send(port, arguments.serverPort, requests[sentRequests % 4 == 0 ? 1 : 0]);
        for (int link = 0; link < kLinks; ++link)
        {
            const int to = arguments.linkPort + link;
            for (const auto& bytes : outOfBand)
            {
                sockets.Send(static_cast<size_t>(link), to, bytes);
                ++sentOutOfBand;
            }
            // A piece as large as a datagram holds, the sets spread over 64 of 48 that never
            // complete; and most of a set of pieces of the link's own size. One large piece a
            // round: a round then fits the link socket's receive buffer, so the forgeries reach
            // the link to be refused and counted, not the kernel's drops, and the honest
            // client's datagrams to the same port find room.
            sockets.Send(static_cast<size_t>(link), to,
                         Fragment(2 + bigPieces % 64, 48, static_cast<uint32_t>(bigPieces / 64 % 47), 60000));
            ++bigPieces;
            for (uint32_t index = 0; index < 20; ++index)
                sockets.Send(static_cast<size_t>(link), to, Fragment(sequence, 48, index, 1372));
            sentFragments += 21;
        }
        sequence = sequence < 1000 ? sequence + 1 : 100;
        // Sending at most a third of the time: on a machine of two slow cores a forger that
        // never rests takes the processor from the game it floods, and the test would measure
        // the machine, not the server.
        const auto spent = std::chrono::steady_clock::now() - roundStart;
        std::this_thread::sleep_for(std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), 2 * spent));
    }

    std::ofstream result(arguments.result, std::ios::trunc);
    result << "sent-requests " << sentRequests << "\nsent-out-of-band " << sentOutOfBand << "\nsent-fragments "
           << sentFragments << "\ndone\n";
    return result ? 0 : 2;
}

} // namespace
} // namespace GAME

int main(int argc, char** argv)
{
    GAME::Arguments arguments;
    if (!GAME::Parse(argc, argv, arguments))
    {
        std::fprintf(stderr, "NetAttacker: --server-port PORT --link-port FIRST --result FILE [--seconds N]\n");
        return 2;
    }
    GAME::UdpSocket::SetDestinationCheck(&GAME::LoopbackOnly);
    return GAME::Run(arguments);
}

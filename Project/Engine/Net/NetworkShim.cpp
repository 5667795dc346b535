/*
 * Turns actions and commands into packets, hands them to the engine's connection manager and, when
 * statistics are on, counts them by object and packet type. Both send methods end in
 * SendAndDelete, which owns the packet from then on; LogCharacterPacket fills the nested map that
 * DumpPacketStatsToFile later prints. Nothing here clears that map, so a dump covers all that was
 * counted since the shim was created.
 */
#include "Engine/Net/NetworkShim.h"

#include <cstdio>

#include "Engine/Core/TimeSystem.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/CharacterAction.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

namespace {

// The depths, in packets, of the rate columns of the statistics file.
constexpr int kRateDepths[] = {5, 10, 50, 100};

// The fallback text fills the name column when there is no object manager or it finds no object
// for the id.
std::string ParentName(unsigned objectId)
{
    if (Singleton<ObjectManager>::HasInstantiated())
    {
        if (const Object* object = Singleton<ObjectManager>::Get()->GetObject(objectId))
            return object->GetObjectName();
    }
    return "Unable to get object name";
}

} // namespace

void NetworkShim::SendCharacterAction(CharacterAction* action)
{
    if (action == nullptr)
        return;
    SendAndDelete(action->GetNetPacket(), action->GetParentId());
}

void NetworkShim::SendConfigCommand(ActorConfigCommand* command)
{
    if (command == nullptr || !command->SupportsNetwork())
        return;
    SendAndDelete(command->GetNetPacket(), command->GetParentId());
}

void NetworkShim::SendAndDelete(NetPacket* packet, unsigned parentId)
{
    if (packet == nullptr)
        return;
    if (ConnectionManager* manager = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr)
        manager->SendPacketToServer(*packet);
    // Counted even when there was no manager to send it. The type is read from the packet, so this
    // must come before the delete.
    if (networkStats)
        LogCharacterPacket(parentId, packet->GetPacketType(), GetPacketTypeAsText(packet->GetPacketType()));
    delete packet;
}

void NetworkShim::LogCharacterPacket(unsigned objectId, PACKET_TYPE type, const std::string& typeText)
{
    // The first packet of an object and type creates its entry here, with a zero total and fresh
    // rate counters.
    PacketStats& stats = packetStats[objectId][type];
    // The name is looked up again each time: the object may have gone since.
    stats.parentName = ParentName(objectId);
    stats.typeText = typeText;
    const unsigned long now = static_cast<unsigned long>(static_cast<uint32_t>(GetMachineTime()));
    for (NetworkRateCounter& counter : stats.rates)
        counter.ProcessPacket(now);
    ++stats.total;
}

bool NetworkShim::DumpPacketStatsToFile(const char* path)
{
    if (path == nullptr)
        return false;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return false;
    std::string linkStats;
    if (ConnectionManager* manager = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr)
        manager->DumpStatsToString(linkStats);
    if (!linkStats.empty())
    {
        std::fputs("Link Stats:\n", file);
        std::fputs(linkStats.c_str(), file);
    }
    std::fputs("Verbose Packet Data\n", file);
    std::fputs("Object Id,Parent Name,Packet Type,", file);
    for (int depth : kRateDepths)
        std::fprintf(file, "Max Pkt Rate (avg over %d pkts),", depth);
    std::fputs("Total\n", file);
    for (const auto& [objectId, types] : packetStats)
    {
        for (const auto& entry : types)
        {
            const PacketStats& stats = entry.second;
            std::fprintf(file, "%u,%s,%s,", objectId, stats.parentName.c_str(), stats.typeText.c_str());
            // The counters print in array order, so their depths must match kRateDepths, which
            // labels the columns. A depth of 5 with a shortest span of 20 gives 5 × 1000 / 20 =
            // 250.
            for (const NetworkRateCounter& counter : stats.rates)
                std::fprintf(file, "%lu,", counter.GetRate());
            std::fprintf(file, "%u\n", static_cast<unsigned>(stats.total));
        }
    }
    // Closing writes out what is still buffered, so a failure at that point also gives false.
    return std::fclose(file) == 0;
}

} // namespace GAME

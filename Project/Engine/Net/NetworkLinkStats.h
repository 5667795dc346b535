#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

class NetPacket;

// The highest packet rate seen over a burst of `depth` consecutive packets.
class NetworkRateCounter
{
public:
    explicit NetworkRateCounter(unsigned depth);
    virtual ~NetworkRateCounter() = default;
    NetworkRateCounter(const NetworkRateCounter&) = default;
    NetworkRateCounter& operator=(const NetworkRateCounter&) = default;

    void ProcessPacket(unsigned long time);
    // depth × 1000 / shortest span once a whole burst was seen and its span is not 0; else 0.
    unsigned long GetRate() const;
    unsigned GetDepth() const { return depth; }

private:
    std::deque<uint32_t> times;
    unsigned depth;
    uint32_t shortestSpan = 0xFFFFFFFFu;
};

// One row of a per-type packet table.
struct NetPacketCounterEntry
{
    std::string name;
    uint32_t count = 0;
    uint32_t averageSize = 0;
    uint32_t minimumSize = 0;
    uint32_t maximumSize = 0;
    uint32_t totalSize = 0;
};

using NetPacketCounterTable = std::map<PACKET_TYPE, NetPacketCounterEntry>;

// A link's traffic in each direction: counts, sizes by packet type, peak rates, resends and
// socket errors, with a text report for the log and a comma-separated one.
class NetworkLinkStats
{
public:
    NetworkLinkStats();
    virtual ~NetworkLinkStats() = default;
    NetworkLinkStats(const NetworkLinkStats&) = default;
    NetworkLinkStats& operator=(const NetworkLinkStats&) = default;

    void ProcessReceive(NetPacket& packet);
    void ProcessTransmit(NetPacket& packet);
    void LogPing(unsigned ping) { this->ping = ping; }
    void LogRetransmitRequest(int n) { retransmitRequests += static_cast<uint32_t>(n); }
    void LogDuplicatePacketReceived(int n) { duplicatePackets += static_cast<uint32_t>(n); }
    void LogRetransmit(int n) { retransmittedPackets += static_cast<uint32_t>(n); }
    void LogSocketError(int code);
    // A numbered packet whose signature matched none of the link's keys.
    void LogAuthenticationFailure() { ++authenticationFailures; }
    // A fragment no honest sender makes (too large, impossible, contradicting its set) or for
    // which the link had no room.
    void LogRefusedFragment() { ++refusedFragments; }

    uint32_t GetPing() const { return ping; }
    uint32_t GetReceivePacketCount() const { return packetsReceived; }
    uint32_t GetReceiveByteCount() const { return bytesReceived; }
    uint32_t GetTransmitPacketCount() const { return packetsTransmitted; }
    uint32_t GetTransmitByteCount() const { return bytesTransmitted; }
    uint32_t GetNumberOfErrors() const { return numberOfErrors; }
    uint32_t GetRetransmitRequests() const { return retransmitRequests; }
    uint32_t GetDuplicatePackets() const { return duplicatePackets; }
    uint32_t GetRetransmittedPackets() const { return retransmittedPackets; }
    uint32_t GetAuthenticationFailures() const { return authenticationFailures; }
    uint32_t GetRefusedFragments() const { return refusedFragments; }
    const NetPacketCounterTable& GetReceiveTable() const { return receiveTable; }
    const NetPacketCounterTable& GetTransmitTable() const { return transmitTable; }
    const std::map<int, uint32_t>& GetErrorTable() const { return errorTable; }

    void AddReceivePacketCounts(NetPacketCounterTable& into) const { AddPacketCounts(into, receiveTable); }
    void AddTransmitPacketCounts(NetPacketCounterTable& into) const { AddPacketCounts(into, transmitTable); }
    static void AddPacketCounts(NetPacketCounterTable& into, const NetPacketCounterTable& from);

    // The text report, one entry a line, as DumpStats writes it to the engine log.
    std::vector<std::string> GetReportLines(const std::string& linkName) const;
    void DumpStats(const std::string& linkName) const;
    // Appends the comma-separated report; the flag changes nothing.
    void DumpStatsToString(const std::string& linkName, std::string& out, bool) const;

    static unsigned SafeDivide(unsigned a, unsigned b) { return b == 0 ? 0 : a / b; }
    static void InsertField(std::string& out, int value);
    static void InsertField(std::string& out, const char* text);
    static void InsertField(std::string& out, const std::string& text);
    static void InsertField(std::string& out, const char* text, int value);

private:
    static void Process(NetPacket& packet, uint32_t& packets, uint32_t& bytes, uint32_t& time, bool& firstSeen,
                        SystemTimer& timer, NetworkRateCounter* rates, NetPacketCounterTable& table);
    static void UpdateRow(NetPacketCounterTable& table, PACKET_TYPE type, uint32_t size);

    uint32_t ping = 0;
    uint32_t packetsReceived = 0;
    uint32_t bytesReceived = 0;
    uint32_t retransmitRequests = 0;
    uint32_t duplicatePackets = 0;
    uint32_t numberOfErrors = 0;
    SystemTimer receiveTimer;
    uint32_t receiveTime = 0;
    bool firstReceiveSeen = false;
    NetPacketCounterTable receiveTable;
    std::vector<NetworkRateCounter> receiveRates;
    uint32_t packetsTransmitted = 0;
    uint32_t bytesTransmitted = 0;
    uint32_t retransmittedPackets = 0;
    uint32_t authenticationFailures = 0;
    uint32_t refusedFragments = 0;
    SystemTimer transmitTimer;
    uint32_t transmitTime = 0;
    bool firstTransmitSeen = false;
    NetPacketCounterTable transmitTable;
    std::vector<NetworkRateCounter> transmitRates;
    std::map<int, uint32_t> errorTable;
};

} // namespace GAME

/*
 * Counts the traffic of one link in each direction and writes the figures as log lines or as
 * comma-separated text. ProcessReceive and ProcessTransmit hand their own totals, timer, rate
 * counters and type table to the shared Process, so the two directions never mix. Overall averages
 * and rates are worked out only when a report is made, while the average size per packet type is
 * kept up to date with each packet. AddPacketCounts merges the type tables of several links.
 */
#include "Engine/Net/NetworkLinkStats.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkErrors.h"

namespace GAME {

namespace {

// The number of packets in each burst window. The order matters: DumpStatsToString pairs its four
// labels with the counters by position, so a change here needs the same change there.
const unsigned kRateDepths[] = {5, 10, 50, 100};

std::vector<NetworkRateCounter> MakeRates()
{
    std::vector<NetworkRateCounter> rates;
    for (unsigned depth : kRateDepths)
        rates.emplace_back(depth);
    return rates;
}

std::string Format(const char* format, int value)
{
    // snprintf cuts a line to 159 characters and still ends it with a zero.
    char line[160];
    std::snprintf(line, sizeof(line), format, value);
    return line;
}

std::string Format(const char* format, int first, int second)
{
    char line[160];
    std::snprintf(line, sizeof(line), format, first, second);
    return line;
}

std::string Format(const char* format, const char* text, int value)
{
    // Larger than the other two buffers because the text, a packet type's name or an error
    // message, comes on top of the format; the cut is at 255 characters.
    char line[256];
    std::snprintf(line, sizeof(line), format, text, value);
    return line;
}

} // namespace

NetworkRateCounter::NetworkRateCounter(unsigned depth) : depth(depth) {}

// Keeps the times of the last `depth` packets and remembers the shortest span that a full window
// has covered, which is the densest burst so far. With depth 5 and packets at 0, 10, 20, 30 and 40
// the span is 40; a sixth at 45 drops the 0 and shortens it to 35.
void NetworkRateCounter::ProcessPacket(unsigned long time)
{
    // Room is made before the new time goes in, so a window never holds more than `depth` times.
    // With depth 0 the old times are dropped and no span is measured.
    while (!times.empty() && times.size() >= depth)
        times.pop_front();
    times.push_back(static_cast<uint32_t>(time));
    if (depth != 0 && times.size() == depth)
    {
        // The 32-bit unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10
        // it is 32.
        const uint32_t span = times.back() - times.front();
        if (span < shortestSpan)
            shortestSpan = span;
    }
}

unsigned long NetworkRateCounter::GetRate() const
{
    // No rate before the window has filled; 0xFFFFFFFF stands for no span measured yet, and a span
    // of 0 would divide by zero.
    if (times.size() != depth || shortestSpan == 0xFFFFFFFFu || shortestSpan == 0)
        return 0;
    // Times are in milliseconds, hence the 1000: 5 packets with a shortest span of 40 give 5000 /
    // 40 = 125 packets per second.
    return static_cast<unsigned long>(depth) * 1000ul / shortestSpan;
}

NetworkLinkStats::NetworkLinkStats() : receiveRates(MakeRates()), transmitRates(MakeRates()) {}

void NetworkLinkStats::UpdateRow(NetPacketCounterTable& table, PACKET_TYPE type, uint32_t size)
{
    auto found = table.find(type);
    if (found == table.end())
    {
        // The first packet of a type sets the minimum to its own size; a minimum starting at 0
        // would never rise.
        NetPacketCounterEntry row;
        row.name = GetPacketTypeAsText(type);
        row.count = 1;
        row.averageSize = row.minimumSize = row.maximumSize = row.totalSize = size;
        table.emplace(type, row);
        return;
    }
    NetPacketCounterEntry& row = found->second;
    row.minimumSize = std::min(row.minimumSize, size);
    row.maximumSize = std::max(row.maximumSize, size);
    row.totalSize += size;
    // Weights the old average with the old count, so this has to run before the count goes up.
    // Three packets averaging 100 and a new one of 200 give (200 + 3 * 100) / 4 = 125.
    row.averageSize = (size + row.count * row.averageSize) / (row.count + 1);
    row.count += 1;
}

// Adds one packet to the figures of one direction, which the caller passes by reference. The
// `time` total sums only the gaps between packets: the first packet merely starts the timer, so
// idle time before it does not lower the rate. Packets at 100, 150 and 250 leave 3 packets over a
// time of 150.
void NetworkLinkStats::Process(NetPacket& packet, uint32_t& packets, uint32_t& bytes, uint32_t& time, bool& firstSeen,
                               SystemTimer& timer, NetworkRateCounter* rates, NetPacketCounterTable& table)
{
    if (firstSeen)
        time += static_cast<uint32_t>(timer.GetTotalElapsedTime());
    else
        firstSeen = true;
    // Restarted for each packet, so the next reading covers one gap only; otherwise earlier gaps
    // would be added again.
    timer.Reset();
    const uint32_t size = packet.GetHeader().size;
    packets += 1;
    bytes += size;
    const unsigned long now = static_cast<uint32_t>(GetMachineTime());
    // `rates` has to point at one counter per depth, which MakeRates provides for both directions;
    // a shorter array would be overrun.
    for (size_t i = 0; i < std::size(kRateDepths); ++i)
        rates[i].ProcessPacket(now);
    UpdateRow(table, packet.GetPacketType(), size);
}

void NetworkLinkStats::ProcessReceive(NetPacket& packet)
{
    Process(packet, packetsReceived, bytesReceived, receiveTime, firstReceiveSeen, receiveTimer, receiveRates.data(),
            receiveTable);
}

void NetworkLinkStats::ProcessTransmit(NetPacket& packet)
{
    Process(packet, packetsTransmitted, bytesTransmitted, transmitTime, firstTransmitSeen, transmitTimer,
            transmitRates.data(), transmitTable);
}

void NetworkLinkStats::LogSocketError(int code)
{
    // A code seen for the first time enters the table at 0 and becomes 1 here, while
    // numberOfErrors runs over all codes together.
    errorTable[code] += 1;
    numberOfErrors += 1;
}

void NetworkLinkStats::AddPacketCounts(NetPacketCounterTable& into, const NetPacketCounterTable& from)
{
    for (const auto& [type, row] : from)
    {
        auto found = into.find(type);
        if (found == into.end())
        {
            // A type the target does not have yet takes over the whole row, name and average
            // included.
            into.emplace(type, row);
            continue;
        }
        NetPacketCounterEntry& target = found->second;
        target.count += row.count;
        target.totalSize += row.totalSize;
        target.minimumSize = std::min(target.minimumSize, row.minimumSize);
        target.maximumSize = std::max(target.maximumSize, row.maximumSize);
        // Worked out from the merged total and count, so both have to be updated first. Averaging
        // the two averages would ignore their weights: one packet of 100 and three of 200 make 700
        // / 4 = 175, not 150.
        target.averageSize = SafeDivide(target.totalSize, target.count);
    }
}

// Builds the report as separate lines, with receive figures first, then transmit figures and
// errors, so that DumpStats can log them one by one. The type and error sections list only what
// has occurred, and a burst window that has not filled yet shows 0 pps.
std::vector<std::string> NetworkLinkStats::GetReportLines(const std::string& linkName) const
{
    const std::string separator = "+" + std::string(76, '-');
    std::vector<std::string> lines;
    auto add = [&lines](std::string line) { lines.push_back(std::move(line)); };
    // Packets per second from a time in milliseconds: 50 packets over 2000 give 25.
    auto rate = [](uint32_t packets, uint32_t time) { return static_cast<int>(SafeDivide(packets * 1000u, time)); };

    add(separator);
    // Joined directly and not through Format, so a long link name is not cut.
    add("| Link Stats for link \"" + linkName + "\"");
    add(separator);
    add("|");
    add(Format("| Ping: %d", static_cast<int>(ping)));
    add("|");

    add("| Receive Stats:");
    add("|");
    add(Format("| Packets Received: %d", static_cast<int>(packetsReceived)));
    add(Format("| Bytes Received: %d", static_cast<int>(bytesReceived)));
    add(Format("| Average Packet Size: %d", static_cast<int>(SafeDivide(bytesReceived, packetsReceived))));
    add(Format("| Average Packet Receive Rate: %d pps", rate(packetsReceived, receiveTime)));
    add("|");
    for (const NetworkRateCounter& counter : receiveRates)
        add(Format("| Max. Packet Receive Rate over %d packets: %d pps", static_cast<int>(counter.GetDepth()),
                   static_cast<int>(counter.GetRate())));
    add("|");
    add(Format("| Retransmit Requests: %d", static_cast<int>(retransmitRequests)));
    add(Format("| Duplicate Packets Received: %d", static_cast<int>(duplicatePackets)));
    add("|");
    add("| Packet Reception by type:");
    for (const auto& [type, row] : receiveTable)
        add(Format("| Type %s: Received: %d", row.name.c_str(), static_cast<int>(row.count)));
    add("|");
    add(separator);

    add("| Transmit Stats:");
    add("|");
    add(Format("| Packets Transmitted: %d", static_cast<int>(packetsTransmitted)));
    add(Format("| Bytes Transmitted: %d", static_cast<int>(bytesTransmitted)));
    add(Format("| Average Packet Size: %d", static_cast<int>(SafeDivide(bytesTransmitted, packetsTransmitted))));
    add(Format("| Average Packet Transmit Rate: %d pps", rate(packetsTransmitted, transmitTime)));
    add("|");
    for (const NetworkRateCounter& counter : transmitRates)
        add(Format("| Max. Packet Transmit Rate over %d packets: %d pps", static_cast<int>(counter.GetDepth()),
                   static_cast<int>(counter.GetRate())));
    add("|");
    add(Format("| Retransmitted Packets: %d", static_cast<int>(retransmittedPackets)));
    add("|");
    add("| Packet Transmission by type:");
    for (const auto& [type, row] : transmitTable)
        add(Format("| Type %s: Transmitted: %d", row.name.c_str(), static_cast<int>(row.count)));
    add("|");
    add(separator);

    add("| Errors:");
    add("|");
    for (const auto& [code, count] : errorTable)
        add(Format("| Error %s: Count: %d", FormatNetworkErrorMessage(code).c_str(), static_cast<int>(count)));
    add("|");
    add(separator);
    add("");
    return lines;
}

void NetworkLinkStats::DumpStats(const std::string& linkName) const
{
    if (gEngine == nullptr)
        return;
    // Each line goes in as the argument of "%s", so a percent sign in a link name is not taken for
    // a format.
    for (const std::string& line : GetReportLines(linkName))
        gEngine->Log(LogPriority(0), "%s", line.c_str());
}

void NetworkLinkStats::InsertField(std::string& out, int value)
{
    out += std::to_string(value);
    out += ',';
}

void NetworkLinkStats::InsertField(std::string& out, const char* text)
{
    // A null text becomes an empty field; the comma is still written, so the columns after it keep
    // their places.
    out += text != nullptr ? text : "";
    out += ',';
}

void NetworkLinkStats::InsertField(std::string& out, const std::string& text)
{
    out += text;
    out += ',';
}

// Puts both into one column: "abc" with 5 gives "abc/5,".
void NetworkLinkStats::InsertField(std::string& out, const char* text, int value)
{
    out += text != nullptr ? text : "";
    out += '/';
    out += std::to_string(value);
    out += ',';
}

// Appends to `out` and keeps what it held: the receive half first, then the transmit half, each
// with its figures and a table by packet type. Fields carry their own trailing comma, so a ping of
// 20 becomes the line "Ping,20,", while the table's heading line ends without one.
void NetworkLinkStats::DumpStatsToString(const std::string& linkName, std::string& out, bool) const
{
    auto figure = [&out](const char* label, uint32_t value) {
        InsertField(out, label);
        InsertField(out, static_cast<int>(value));
        out += '\n';
    };
    auto table = [&out](const NetPacketCounterTable& rows) {
        out += "\nPacket Type,Count,Size(min),Size(avg),Size(max)\n";
        for (const auto& [type, row] : rows)
        {
            InsertField(out, row.name);
            InsertField(out, static_cast<int>(row.count));
            InsertField(out, static_cast<int>(row.minimumSize));
            InsertField(out, static_cast<int>(row.averageSize));
            InsertField(out, static_cast<int>(row.maximumSize));
            out += '\n';
        }
    };
    // In the order of kRateDepths, since the loops below pick label and counter by the same index.
    const char* rateLabels[] = {"Max rate (5 pkt burst)", "Max rate (10 pkt burst)", "Max rate (50 pkt burst)",
                                "Max rate (100 pkt burst)"};

    InsertField(out, "ReceiveStats");
    InsertField(out, linkName);
    out += "\n\n";
    figure("Ping", ping);
    figure("Packet Count", packetsReceived);
    figure("Byte Count", bytesReceived);
    figure("Avg. pkt size", SafeDivide(bytesReceived, packetsReceived));
    figure("Avg. pkt rate", SafeDivide(packetsReceived * 1000u, receiveTime));
    for (size_t i = 0; i < 4; ++i)
        figure(rateLabels[i], static_cast<uint32_t>(receiveRates[i].GetRate()));
    figure("Retransmit requests", retransmitRequests);
    figure("Duplicate packets", duplicatePackets);
    table(receiveTable);

    out += '\n';
    InsertField(out, "Transmit Stats");
    InsertField(out, linkName);
    out += "\n\n";
    // The link has a single ping, so this repeats the figure of the receive half.
    figure("Ping", ping);
    figure("Packet Count", packetsTransmitted);
    figure("Byte Count", bytesTransmitted);
    figure("Avg. pkt size", SafeDivide(bytesTransmitted, packetsTransmitted));
    figure("Avg. pkt rate", SafeDivide(packetsTransmitted * 1000u, transmitTime));
    for (size_t i = 0; i < 4; ++i)
        figure(rateLabels[i], static_cast<uint32_t>(transmitRates[i].GetRate()));
    figure("Retransmit requests", retransmittedPackets);
    table(transmitTable);
    out += '\n';
}

} // namespace GAME

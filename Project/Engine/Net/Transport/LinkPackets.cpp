/*
 * Turns the transport's own packets into bytes, back into fields, and into debug text. A packet
 * class lists its fields once in VisitFields, and LinkPacket runs a visitor over that list for
 * each job: PrepareOutBuffer writes, CopyInbound reads and, if the data ran short, resets, and
 * GetPacketDescription describes. Because the writer and the reader follow the same list, its
 * order is the wire layout, and both ends of a link must agree on it. Two classes replace the
 * plain description and walk their fields several times, so that they can put lines of their own
 * in between.
 */
#include "Engine/Net/Transport/LinkPackets.h"

#include "Engine/Core/Utility.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

namespace {

// Drops the labels, since only the values cross the wire. It holds a reference to the out buffer,
// so it must not outlive it; PrepareOutBuffer keeps both on its stack.
class FieldWriter final : public LinkFieldVisitor
{
public:
    explicit FieldWriter(NetPacketOutBuffer& out) : out(out) {}
    void Field(const char*, uint32_t& value) override { out.Add(&value); }
    void Field(const char*, int32_t& value) override { out.Add(&value); }
    void Field(const char*, bool& value) override { out.Add(&value); }
    void Field(const char*, in_addr& value) override { out.Add(&value); }
    void Field(const char*, std::u16string& value) override { out.Add(value); }
    void Raw(const char*, std::string& value) override { out.AddRaw(value); }
    void Bytes(const char*, std::vector<uint8_t>& value, LinkBytesStyle) override { out.Add(&value); }

private:
    NetPacketOutBuffer& out;
};

// Takes the fields out in the order FieldWriter put them in. No single read is checked here:
// CopyInbound asks the buffer once, after the whole walk, whether the data sufficed.
class FieldReader final : public LinkFieldVisitor
{
public:
    explicit FieldReader(NetPacketInBuffer& in) : in(in) {}
    void Field(const char*, uint32_t& value) override { in.Remove(&value); }
    void Field(const char*, int32_t& value) override { in.Remove(&value); }
    void Field(const char*, bool& value) override { in.Remove(&value); }
    void Field(const char*, in_addr& value) override { in.Remove(&value); }
    void Field(const char*, std::u16string& value) override { in.Remove(value); }
    void Raw(const char*, std::string& value) override { in.RemoveRaw(value); }
    void Bytes(const char*, std::vector<uint8_t>& value, LinkBytesStyle) override
    {
        // Counted bytes are appended: a packet read twice starts its bytes afresh.
        value.clear();
        in.Remove(&value);
    }

private:
    NetPacketInBuffer& in;
};

// Gives every field the value of a new packet.
class FieldResetter final : public LinkFieldVisitor
{
public:
    void Field(const char*, uint32_t& value) override { value = 0; }
    void Field(const char*, int32_t& value) override { value = 0; }
    void Field(const char*, bool& value) override { value = false; }
    void Field(const char*, in_addr& value) override { value = in_addr{}; }
    void Field(const char*, std::u16string& value) override { value.clear(); }
    void Raw(const char*, std::string& value) override { value.clear(); }
    void Bytes(const char*, std::vector<uint8_t>& value, LinkBytesStyle) override { value.clear(); }
};

// Here the labels matter, including their trailing colon and space, which are printed as given.
// The values arrive as non-const references only because the reader shares this interface;
// describing leaves them unchanged.
class FieldDescriber final : public LinkFieldVisitor
{
public:
    explicit FieldDescriber(NetPacketDescriber& describer) : describer(describer) {}
    void Field(const char* label, uint32_t& value) override { describer.Describe(label, value, 0); }
    void Field(const char* label, int32_t& value) override { describer.Describe(label, value, 0); }
    void Field(const char* label, bool& value) override { describer.Describe(label, value, 0); }
    void Field(const char* label, in_addr& value) override { describer.Describe(label, value, 0); }
    void Field(const char* label, std::u16string& value) override { describer.Describe(label, value, 0); }
    void Raw(const char* label, std::string& value) override { describer.Describe(label, value, 0); }
    void Bytes(const char* label, std::vector<uint8_t>& value, LinkBytesStyle style) override
    {
        // The heading is written before the loop, so an empty vector still shows its label with
        // nothing below it.
        describer.Heading(label, 0);
        for (size_t i = 0; i < value.size(); ++i)
        {
            switch (style)
            {
            case LinkBytesStyle::Indexed:
                // The cast to int makes the byte show as a number. The bytes {7, 200} give "
                // k[0]: " with 7 and "    k[1]: " with 200.
                describer.Describe("    k[" + IntToString(static_cast<int>(i)) + "]: ", static_cast<int>(value[i]), 0);
                break;
            case LinkBytesStyle::Params:
                describer.Describe("    Param: ", static_cast<int>(value[i]), 0);
                break;
            case LinkBytesStyle::Characters:
                // The cast to char makes the byte show as a character; the label is the same for
                // every byte, with no index.
                describer.Describe(": ", static_cast<char>(value[i]), 0);
                break;
            }
        }
    }

private:
    NetPacketDescriber& describer;
};

// Describes only the named fields, so that a class can put its own lines between them.
class SelectedFieldDescriber final : public LinkFieldVisitor
{
public:
    // The list holds the addresses of members, so it must name members of the very packet whose
    // VisitFields is then called with this visitor. The addresses of another packet's fields would
    // match nothing.
    SelectedFieldDescriber(NetPacketDescriber& describer, std::initializer_list<const void*> fields)
        : all(describer), fields(fields)
    {
    }
    void Field(const char* label, uint32_t& value) override { Pass(&value, [&] { all.Field(label, value); }); }
    void Field(const char* label, int32_t& value) override { Pass(&value, [&] { all.Field(label, value); }); }
    void Field(const char* label, bool& value) override { Pass(&value, [&] { all.Field(label, value); }); }
    void Field(const char* label, in_addr& value) override { Pass(&value, [&] { all.Field(label, value); }); }
    void Field(const char* label, std::u16string& value) override { Pass(&value, [&] { all.Field(label, value); }); }
    void Raw(const char* label, std::string& value) override { Pass(&value, [&] { all.Raw(label, value); }); }
    void Bytes(const char* label, std::vector<uint8_t>& value, LinkBytesStyle style) override
    {
        Pass(&value, [&] { all.Bytes(label, value, style); });
    }

private:
    // Runs the describing call only if the visited field's address is in the list. Lines come out
    // in the order VisitFields names the fields, not in the order of the list: with {&mapChecksum,
    // &version}, version still comes first. A listed field that VisitFields doesn't name is passed
    // over silently.
    template <class Describe>
    void Pass(const void* field, Describe describe)
    {
        for (const void* wanted : fields)
            if (wanted == field)
                describe();
    }

    FieldDescriber all;
    // A copy: the list's own array lives only as long as the constructor call.
    std::vector<const void*> fields;
};

} // namespace

// The out-of-band flag goes into the header at construction because NetworkConnection reads it
// there: SendPacket gives such a packet no stream number, and SendControlPacket refuses a packet
// without the flag.
LinkPacket::LinkPacket(PACKET_TYPE type, bool outOfBand) : NetPacket(type)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
    GetHeader().outOfBand = outOfBand;
}

// ClientReadyPacket and ClientDisconnectPacket rely on this empty walk: their packet type is the
// whole message.
void LinkPacket::VisitFields(LinkFieldVisitor&) {}

// Returns the serialized size, which NetworkConnection compares with zero and with its size limit
// before sending. Header values such as the sequence number have to be set before this call to be
// part of the bytes.
unsigned LinkPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    FieldWriter writer(out);
    VisitFields(writer);
    return out.Done();
}

// Reads the fields first and judges the data afterwards, so a failure may leave some fields
// filled; the second walk then resets them all. Nothing is returned, so the receiver has to judge
// by the values: a fragment that came short has a count of 0 and no payload, which ProcessFragment
// refuses.
void LinkPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    FieldReader reader(in);
    VisitFields(reader);
    if (!in.IsValid())
    {
        FieldResetter resetter;
        VisitFields(resetter);
    }
}

void LinkPacket::DescribeFields(NetPacketDescriber& describer)
{
    FieldDescriber visitor(describer);
    VisitFields(visitor);
}

// One describer collects the text of the whole packet. A class that wants extra or hidden lines
// overrides this method, not VisitFields, so that its wire layout stays as it is.
std::string LinkPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    DescribeFields(describer);
    return describer.GetDescription();
}

// --- 0 ---------------------------------------------------------------------------------------

ClientServerQueryPacket::ClientServerQueryPacket() : LinkPacket(kType) {}

// Moving, adding or removing a line here changes the bytes sent as well as the description, and a
// peer with another order would read the wrong values.
void ClientServerQueryPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client IP Address: ", clientAddress);
    visitor.Field("Timestamp: ", timestamp);
    visitor.Field("Pvp: ", pvp);
}

// --- 2 ---------------------------------------------------------------------------------------

ServerConnectRequestPacket::ServerConnectRequestPacket() : LinkPacket(kType) {}

// A field added here must also go into one of the lists in GetPacketDescription, or it will be
// sent but never described.
void ServerConnectRequestPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client Port: ", clientPort);
    visitor.Field("Client Control Port: ", clientControlPort);
    visitor.Field("Client IP Address: ", clientAddress);
    visitor.Field("Client Tag: ", clientTag);
    visitor.Field("Address Resolver Type: ", addressResolverType);
    visitor.Field("Password: ", password);
    visitor.Field("Version: ", version);
    visitor.Field("Database Checksum: ", databaseChecksum);
    visitor.Bytes("Key Params:", keyParams, LinkBytesStyle::Params);
    visitor.Bytes("Key:", key, LinkBytesStyle::Indexed);
    visitor.Field("Mod Name: ", modName);
    visitor.Field("Map Name: ", mapName);
    visitor.Field("Map Checksum: ", mapChecksum);
    visitor.Field("Player Level: ", playerLevel);
}

// Walks the fields three times, each time describing only the listed ones, with the password line
// placed by hand after the first walk. That line still counts the password's bytes: 5 characters
// count as 2 * 5 + 4 = 14. The password field is in none of the lists, which is what keeps its
// text out.
std::string ServerConnectRequestPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    {
        SelectedFieldDescriber first(describer, {&clientPort, &clientControlPort, &clientAddress, &clientTag,
                                                 &addressResolverType});
        VisitFields(first);
    }
    // A debug description may end up in a log: the password never shows, only whether there
    // is one (it still counts its bytes, so that the byte map keeps its shape).
    describer.InsertDescription("Password: ", password.empty() ? "" : "(hidden)",
                                2 * static_cast<int>(password.size()) + 4, 0);
    {
        // The map checksum is described here beside the database checksum, though on the wire it
        // follows the map name.
        SelectedFieldDescriber checks(describer, {&version, &databaseChecksum, &mapChecksum});
        VisitFields(checks);
    }
    SelectedFieldDescriber rest(describer, {&keyParams, &key, &modName, &mapName, &playerLevel});
    VisitFields(rest);
    return describer.GetDescription();
}

// --- 3 ---------------------------------------------------------------------------------------

ServerConnectAckPacket::ServerConnectAckPacket() : LinkPacket(kType) {}

void ServerConnectAckPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client HostID: ", clientHostId);
    visitor.Field("Server Port: ", serverPort);
    visitor.Field("Server IP Address: ", serverAddress);
    visitor.Field("Client Tag: ", clientTag);
    visitor.Bytes("Key:", key, LinkBytesStyle::Indexed);
}

// --- 4 ---------------------------------------------------------------------------------------

ServerConnectRejectPacket::ServerConnectRejectPacket() : LinkPacket(kType) {}

void ServerConnectRejectPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client Tag: ", clientTag);
    visitor.Raw("Reason for connect rejection: ", reason);
}

// --- 5 ---------------------------------------------------------------------------------------

ConnectionVerifyPacket::ConnectionVerifyPacket() : LinkPacket(kType) {}

void ConnectionVerifyPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client Tag: ", clientTag);
    visitor.Field("Client IP Address: ", clientAddress);
}

// --- 6 and 10 --------------------------------------------------------------------------------

ClientReadyPacket::ClientReadyPacket() : LinkPacket(kType) {}

ClientDisconnectPacket::ClientDisconnectPacket() : LinkPacket(kType) {}

// --- 7 ---------------------------------------------------------------------------------------

DisconnectClientPacket::DisconnectClientPacket() : LinkPacket(kType) {}

void DisconnectClientPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Raw("Disconnect Reason: ", reason);
}

// --- 8 ---------------------------------------------------------------------------------------

HeartbeatPacket::HeartbeatPacket() : LinkPacket(kType) {}

// The sender puts its own machine time here and gets it back in the response, so it can time the
// round trip without knowing the peer's clock.
void HeartbeatPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("TimeStamp: ", timestamp);
}

// --- 9 ---------------------------------------------------------------------------------------

HeartbeatResponsePacket::HeartbeatResponsePacket() : LinkPacket(kType) {}

// The first field is the heartbeat's timestamp returned unchanged. The last is the responder's
// highest number received in order, which lets the other side drop older packets from its transmit
// window.
void HeartbeatResponsePacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Remote Timestamp: ", remoteTimestamp);
    visitor.Field("Local Timestamp: ", localTimestamp);
    visitor.Field("Ack Sequence Number: ", ackSequenceNumber);
}

// Splits the walk in two so that the calculated ping stands right after the two times it comes
// from.
std::string HeartbeatResponsePacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    {
        SelectedFieldDescriber times(describer, {&remoteTimestamp, &localTimestamp});
        VisitFields(times);
    }
    // With a remote time of 1000 and a local time of 1040 this shows 40. The two times are read on
    // different machines, so this is not the round trip NetworkConnection samples. It counts zero
    // bytes because the packet doesn't hold it.
    describer.InsertDescription("Ping (calculated, not part of packet): ",
                                IntToString(static_cast<int>(localTimestamp - remoteTimestamp)), 0, 0);
    SelectedFieldDescriber ack(describer, {&ackSequenceNumber});
    VisitFields(ack);
    return describer.GetDescription();
}

// --- 11 --------------------------------------------------------------------------------------

RemoveClientPacket::RemoveClientPacket() : LinkPacket(kType) {}

void RemoveClientPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Client HostID: ", clientHostId);
}

// --- 12 --------------------------------------------------------------------------------------

RequestResendPacket::RequestResendPacket() : LinkPacket(kType, true) {}

// Both bounds are exclusive in NetworkConnection: first 4 and last 9 ask for packets 5 to 8.
void RequestResendPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("First Sequence Number Requested: ", firstSequenceNumber);
    visitor.Field("Last Sequence Number Requested: ", lastSequenceNumber);
}

// --- 13 --------------------------------------------------------------------------------------

LinkControlAckPacket::LinkControlAckPacket() : LinkPacket(kType, true) {}

// This is the number of the resend request being acknowledged, taken from the control packets' own
// counter and not from the numbered stream.
void LinkControlAckPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Ack Sequence Number: ", ackSequenceNumber);
}

// --- 14 --------------------------------------------------------------------------------------

LinkMTUTestPacket::LinkMTUTestPacket() : LinkPacket(kType) {}

void LinkMTUTestPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Bytes("Payload: ", payload, LinkBytesStyle::Characters);
}

// --- 15 --------------------------------------------------------------------------------------

FragmentPacket::FragmentPacket() : LinkPacket(kType) {}

// The two numbers and the payload's length prefix take 4 bytes each, the 12 that GetOverhead adds
// to the header size. A field added here has to be added there too, or full fragments would exceed
// the MTU.
void FragmentPacket::VisitFields(LinkFieldVisitor& visitor)
{
    visitor.Field("Fragment Count: ", fragmentCount);
    visitor.Field("Fragment Number: ", fragmentNumber);
    visitor.Bytes("Payload: ", payload, LinkBytesStyle::Characters);
}

} // namespace GAME

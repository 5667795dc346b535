/*
 * Writes, reads and describes the bodies of the control packets that open, test, keep up and end a
 * link. PrepareOutBuffer adds a packet's fields in a fixed order, CopyInbound removes them in that
 * same order, and GetPacketDescription lists them as text. The order is the wire format, so a
 * field added, dropped or moved in one of the first two must change in the other. Where there are
 * fields, CopyInbound asks the buffer once, after the last read, whether it is still valid, and
 * otherwise sets them all to zero or empty.
 */
#include "Engine/Net/LinkPackets.h"

#include "Engine/Core/Utility.h"
#include "Engine/Net/NetPacketDescriber.h"
#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

namespace {

// Each byte of a counted array on a line of its own, under a heading.
void DescribeBytes(NetPacketDescriber& describer, const char* heading, const std::vector<uint8_t>& bytes,
                   bool indexed, const char* label)
{
    // The indexed form passes each byte as an int and numbers it: bytes 7 and 255 come out as k[0]
    // with 7 and k[1] with 255. The other form passes each byte as a char behind the given label.
    // An empty array leaves just the heading.
    describer.Heading(heading, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (indexed)
            describer.Describe("    k[" + IntToString(static_cast<int>(i)) + "]: ", static_cast<int>(bytes[i]), 0);
        else
            describer.Describe(label, static_cast<char>(bytes[i]), 0);
    }
}

} // namespace

// --- 0 ---------------------------------------------------------------------------------------

ClientServerQueryPacket::ClientServerQueryPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

// Fields go in by pointer, and CopyInbound takes them out by pointer in the same order; the value
// returned is what Done gives after the last one.
unsigned ClientServerQueryPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&clientAddress);
    out.Add(&timestamp);
    out.Add(&pvp);
    return out.Done();
}

void ClientServerQueryPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&clientAddress);
    in.Remove(&timestamp);
    in.Remove(&pvp);
    // One check covers all three reads. The reset also wipes fields that were read before the
    // failure, so a handler sees either a whole query or zeros, never a mixture.
    if (!in.IsValid())
    {
        clientAddress = in_addr{};
        timestamp = 0;
        pvp = false;
    }
}

std::string ClientServerQueryPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client IP Address: ", clientAddress, 0);
    describer.Describe("Timestamp: ", timestamp, 0);
    describer.Describe("Pvp: ", pvp, 0);
    return describer.GetDescription();
}

// --- 2 ---------------------------------------------------------------------------------------

ServerConnectRequestPacket::ServerConnectRequestPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

// Strings are added by reference, numbers and byte arrays by pointer, and CopyInbound mirrors each
// call. Several fields vary in length, so one left out on either side shifts everything after it:
// without the read of version, databaseChecksum would be taken from the bytes of the version text.
unsigned ServerConnectRequestPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&clientPort);
    out.Add(&clientControlPort);
    out.Add(&clientAddress);
    out.Add(&clientTag);
    out.Add(&addressResolverType);
    out.Add(password);
    out.Add(version);
    out.Add(&databaseChecksum);
    out.Add(&keyParams);
    out.Add(&key);
    out.Add(modName);
    out.Add(mapName);
    out.Add(&mapChecksum);
    out.Add(&playerLevel);
    return out.Done();
}

void ServerConnectRequestPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    // Both arrays are emptied before the read, so that they hold only what this body brings even
    // when the same packet object is filled a second time.
    keyParams.clear();
    key.clear();
    in.Remove(&clientPort);
    in.Remove(&clientControlPort);
    in.Remove(&clientAddress);
    in.Remove(&clientTag);
    in.Remove(&addressResolverType);
    in.Remove(password);
    in.Remove(version);
    in.Remove(&databaseChecksum);
    in.Remove(&keyParams);
    in.Remove(&key);
    in.Remove(modName);
    in.Remove(mapName);
    in.Remove(&mapChecksum);
    in.Remove(&playerLevel);
    if (!in.IsValid())
    {
        // All fourteen fields are reset, the strings and arrays included, so that a request is not
        // judged by the part of it that could be read. A field added to this packet needs its
        // reset here as well.
        clientPort = clientControlPort = databaseChecksum = mapChecksum = 0;
        clientAddress = in_addr{};
        clientTag = addressResolverType = playerLevel = 0;
        password.clear();
        version.clear();
        keyParams.clear();
        key.clear();
        modName.clear();
        mapName.clear();
    }
}

// The password's entry is sized from its length without showing its text: eight characters count
// as 2 * 8 + 4 = 20 bytes, an empty password as 4.
std::string ServerConnectRequestPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client Port: ", clientPort, 0);
    describer.Describe("Client Control Port: ", clientControlPort, 0);
    describer.Describe("Client IP Address: ", clientAddress, 0);
    describer.Describe("Client Tag: ", clientTag, 0);
    describer.Describe("Address Resolver Type: ", addressResolverType, 0);
    // A debug description may end up in a log: the password never shows, only whether there
    // is one (it still counts its bytes, so that the byte map keeps its shape).
    describer.InsertDescription("Password: ", password.empty() ? "" : "(hidden)",
                                2 * static_cast<int>(password.size()) + 4, 0);
    describer.Describe("Version: ", version, 0);
    describer.Describe("Database Checksum: ", databaseChecksum, 0);
    describer.Describe("Map Checksum: ", mapChecksum, 0);
    describer.Heading("Key Params:", 0);
    // Not passed to DescribeBytes, whose unindexed form would hand each byte over as a character;
    // here it has to show as a number.
    for (uint8_t byte : keyParams)
        describer.Describe("    Param: ", static_cast<int>(byte), 0);
    // The null label is not read, because the indexed form builds its own from the position.
    DescribeBytes(describer, "Key:", key, true, nullptr);
    describer.Describe("Mod Name: ", modName, 0);
    describer.Describe("Map Name: ", mapName, 0);
    describer.Describe("Player Level: ", playerLevel, 0);
    return describer.GetDescription();
}

// --- 3 ---------------------------------------------------------------------------------------

ServerConnectAckPacket::ServerConnectAckPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned ServerConnectAckPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&clientHostId);
    out.Add(&serverPort);
    out.Add(&serverAddress);
    out.Add(&clientTag);
    // The key is the one field here that varies in length, and it comes last, so the four before
    // it keep their places whatever its size.
    out.Add(&key);
    return out.Done();
}

void ServerConnectAckPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    // Emptied ahead of the read, so that no bytes of a key from an earlier body remain.
    key.clear();
    in.Remove(&clientHostId);
    in.Remove(&serverPort);
    in.Remove(&serverAddress);
    in.Remove(&clientTag);
    in.Remove(&key);
    if (!in.IsValid())
    {
        // Host id 0 is also the hosting side's own id, so a zero here does not by itself show that
        // the read failed.
        clientHostId = serverPort = 0;
        serverAddress = in_addr{};
        clientTag = 0;
        key.clear();
    }
}

std::string ServerConnectAckPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client HostID: ", clientHostId, 0);
    describer.Describe("Server Port: ", serverPort, 0);
    describer.Describe("Server IP Address: ", serverAddress, 0);
    describer.Describe("Client Tag: ", clientTag, 0);
    DescribeBytes(describer, "Key:", key, true, nullptr);
    return describer.GetDescription();
}

// --- 4 ---------------------------------------------------------------------------------------

ServerConnectRejectPacket::ServerConnectRejectPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned ServerConnectRejectPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&clientTag);
    // The reason is written with AddRaw and has to be taken out with RemoveRaw; change the two
    // calls together.
    out.AddRaw(reason);
    return out.Done();
}

void ServerConnectRejectPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&clientTag);
    in.RemoveRaw(reason);
    if (!in.IsValid())
    {
        // The tag is dropped along with the reason even if it was read correctly, so a damaged
        // rejection names no attempt by its tag.
        clientTag = 0;
        reason.clear();
    }
}

std::string ServerConnectRejectPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client Tag: ", clientTag, 0);
    describer.Describe("Reason for connect rejection: ", reason, 0);
    return describer.GetDescription();
}

// --- 5 ---------------------------------------------------------------------------------------

ConnectionVerifyPacket::ConnectionVerifyPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned ConnectionVerifyPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The tag goes before the address, and CopyInbound relies on that order.
    out.Add(&clientTag);
    out.Add(&clientAddress);
    return out.Done();
}

void ConnectionVerifyPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&clientTag);
    in.Remove(&clientAddress);
    if (!in.IsValid())
    {
        // Both fields fall back together, so a tag that was read is not left standing next to an
        // address that was not.
        clientTag = 0;
        clientAddress = in_addr{};
    }
}

std::string ConnectionVerifyPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client Tag: ", clientTag, 0);
    describer.Describe("Client IP Address: ", clientAddress, 0);
    return describer.GetDescription();
}

// --- 6 and 10 --------------------------------------------------------------------------------

EmptyLinkPacket::EmptyLinkPacket(PACKET_TYPE type) : NetPacket(type)
{
    // The type comes from the derived class, so the packets built on this one share the class, the
    // empty body and the description, and differ in type alone.
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned EmptyLinkPacket::PrepareOutBuffer()
{
    // Nothing is added, but the buffer is still made and finished, because the return value comes
    // from Done.
    NetPacketOutBuffer out(this);
    return out.Done();
}

void EmptyLinkPacket::CopyInbound(const unsigned char* data, int length)
{
    // There is no field to fill or reset, so the result of IsValid is not asked for; the buffer is
    // still constructed over the header and data as for the other packets.
    NetPacketInBuffer in(&GetHeader(), data, length);
}

std::string EmptyLinkPacket::GetPacketDescription(bool withByteMap)
{
    // The describer is a temporary that lives until the returned string has been made, so the
    // result does not depend on it afterwards.
    return NetPacketDescriber(this, withByteMap).GetDescription();
}

// Adds nothing but its type to the empty packet, like ClientDisconnectPacket below; a field for
// either would need its own overrides of the three body methods.
ClientReadyPacket::ClientReadyPacket() : EmptyLinkPacket(kType) {}

ClientDisconnectPacket::ClientDisconnectPacket() : EmptyLinkPacket(kType) {}

// --- 7 ---------------------------------------------------------------------------------------

DisconnectClientPacket::DisconnectClientPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned DisconnectClientPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The reason is the whole body, in the raw form that RemoveRaw reads back.
    out.AddRaw(reason);
    return out.Done();
}

void DisconnectClientPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.RemoveRaw(reason);
    // An empty reason can therefore mean that the sender gave none or that the body could not be
    // read.
    if (!in.IsValid())
        reason.clear();
}

std::string DisconnectClientPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Disconnect Reason: ", reason, 0);
    return describer.GetDescription();
}

// --- 8 ---------------------------------------------------------------------------------------

HeartbeatPacket::HeartbeatPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned HeartbeatPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The body is this single value; HeartbeatResponsePacket carries two timestamps and a sequence
    // number instead.
    out.Add(&timestamp);
    return out.Done();
}

void HeartbeatPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&timestamp);
    if (!in.IsValid())
        timestamp = 0;
}

std::string HeartbeatPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("TimeStamp: ", timestamp, 0);
    return describer.GetDescription();
}

// --- 9 ---------------------------------------------------------------------------------------

HeartbeatResponsePacket::HeartbeatResponsePacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned HeartbeatResponsePacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The remote timestamp goes before the local one. Swapped on one side only, the body would
    // still be read without an error, but the ping in the description would change its sign.
    out.Add(&remoteTimestamp);
    out.Add(&localTimestamp);
    out.Add(&ackSequenceNumber);
    return out.Done();
}

void HeartbeatResponsePacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&remoteTimestamp);
    in.Remove(&localTimestamp);
    in.Remove(&ackSequenceNumber);
    // With both timestamps at 0, the description of a body that could not be read shows a ping of
    // 0.
    if (!in.IsValid())
        remoteTimestamp = localTimestamp = ackSequenceNumber = 0;
}

std::string HeartbeatResponsePacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Remote Timestamp: ", remoteTimestamp, 0);
    describer.Describe("Local Timestamp: ", localTimestamp, 0);
    // Worked out from the two timestamps: local 1045 and remote 1000 give 45. Its byte count is 0
    // because no bytes of the body belong to it, so the byte map is not shifted.
    describer.InsertDescription("Ping (calculated, not part of packet): ",
                                IntToString(static_cast<int>(localTimestamp - remoteTimestamp)), 0, 0);
    describer.Describe("Ack Sequence Number: ", ackSequenceNumber, 0);
    return describer.GetDescription();
}

// --- 11 --------------------------------------------------------------------------------------

RemoveClientPacket::RemoveClientPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned RemoveClientPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The id of the host concerned is all the body holds; a reason, as in DisconnectClientPacket,
    // is not part of it.
    out.Add(&clientHostId);
    return out.Done();
}

void RemoveClientPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&clientHostId);
    // The fallback is again an id that a real host has, the server's own host 0.
    if (!in.IsValid())
        clientHostId = 0;
}

std::string RemoveClientPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Client HostID: ", clientHostId, 0);
    return describer.GetDescription();
}

// --- 12 --------------------------------------------------------------------------------------

RequestResendPacket::RequestResendPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
    // Set once when the packet is made. LinkControlAckPacket does the same; the other constructors
    // here leave the flag as the base class has it.
    GetHeader().outOfBand = true;
}

unsigned RequestResendPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The first number must stay ahead of the last in both directions. Exchanged in one method
    // alone, a request for 10 to 14 would arrive as 14 to 10, and the buffer would still count as
    // valid.
    out.Add(&firstSequenceNumber);
    out.Add(&lastSequenceNumber);
    return out.Done();
}

void RequestResendPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&firstSequenceNumber);
    in.Remove(&lastSequenceNumber);
    // Both ends are reset together, so a first number that was read is never paired with a last
    // number that was not. The result is the pair 0 and 0, which looks no different from a request
    // for number 0.
    if (!in.IsValid())
        firstSequenceNumber = lastSequenceNumber = 0;
}

std::string RequestResendPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("First Sequence Number Requested: ", firstSequenceNumber, 0);
    describer.Describe("Last Sequence Number Requested: ", lastSequenceNumber, 0);
    return describer.GetDescription();
}

// --- 13 --------------------------------------------------------------------------------------

LinkControlAckPacket::LinkControlAckPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
    // Marked out of band in the header like the resend request.
    GetHeader().outOfBand = true;
}

unsigned LinkControlAckPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&ackSequenceNumber);
    return out.Done();
}

void LinkControlAckPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&ackSequenceNumber);
    // A number of 0 after this can be one that was sent or one that could not be read; the field
    // does not tell them apart.
    if (!in.IsValid())
        ackSequenceNumber = 0;
}

std::string LinkControlAckPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Ack Sequence Number: ", ackSequenceNumber, 0);
    return describer.GetDescription();
}

// --- 14 --------------------------------------------------------------------------------------

LinkMTUTestPacket::LinkMTUTestPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned LinkMTUTestPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // The body is nothing but the payload, so the number of bytes put into it decides how long the
    // packet gets.
    out.Add(&payload);
    return out.Done();
}

void LinkMTUTestPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    // Cleared here to drop bytes from an earlier body, and again after the check to drop what a
    // failed read may have left.
    payload.clear();
    in.Remove(&payload);
    if (!in.IsValid())
        payload.clear();
}

std::string LinkMTUTestPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    // Unindexed, so each byte is handed over as a character behind the label: a byte of 65 goes
    // out as 'A'. A long payload gives one entry for every byte.
    DescribeBytes(describer, "Payload: ", payload, false, ": ");
    return describer.GetDescription();
}

// --- 15 --------------------------------------------------------------------------------------

FragmentPacket::FragmentPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

unsigned FragmentPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    // Count and number go ahead of the payload, so that both sit at fixed places and the part that
    // varies in length comes last.
    out.Add(&fragmentCount);
    out.Add(&fragmentNumber);
    out.Add(&payload);
    return out.Done();
}

void FragmentPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    payload.clear();
    in.Remove(&fragmentCount);
    in.Remove(&fragmentNumber);
    in.Remove(&payload);
    // The check speaks for the reading of the body only; how fragmentNumber relates to
    // fragmentCount is not looked at here.
    if (!in.IsValid())
    {
        // A fragment that could not be read ends with a count of 0 and no payload, so none of its
        // bytes are left to be joined with others.
        fragmentCount = fragmentNumber = 0;
        payload.clear();
    }
}

std::string FragmentPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Fragment Count: ", fragmentCount, 0);
    describer.Describe("Fragment Number: ", fragmentNumber, 0);
    // Same form as the payload of LinkMTUTestPacket: characters behind a label, without positions.
    DescribeBytes(describer, "Payload: ", payload, false, ": ");
    return describer.GetDescription();
}

} // namespace GAME

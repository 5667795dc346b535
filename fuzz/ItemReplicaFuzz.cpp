// An item's identity in each of its encodings: the first byte picks the
// property block, the level state (plain or as an equipped slot), or the
// packet forms with and without the base name; the rest is the encoded item.
// Reads stay within the bytes; whatever is accepted is written again and
// reads back alike.
#include <algorithm>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "FuzzSupport.h"
#include "Game/Items/ItemReplicaInfo.h"

using namespace GAME;

namespace {

void Properties(const uint8_t* data, size_t size)
{
    EquippedItemInfo info;
    IOStreamRead reader(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    info.StreamProperties(&reader);

    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    info.StreamProperties(&writer);
    const std::vector<char> bytes(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
    IOStreamRead rereader(bytes.data(), IOStream::IOStreamTypeMemory, static_cast<int>(bytes.size()));
    EquippedItemInfo again;
    again.StreamProperties(&rereader);
    FUZZ_CHECK(again == info);
}

void LevelState(const uint8_t* data, size_t size, bool equipped)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    EquippedItemInfo info;
    if (equipped)
        info.RestoreState(reader);
    else
        info.item.RestoreState(reader);
    FUZZ_CHECK(reader.GetPosition() <= size);
    if (reader.Failed())
        return;
    // The names and numbers come back byte for byte; only the attached flag
    // is written as the 0 or 1 it was read as.
    BinaryWriter writer(64u);
    if (equipped)
        info.SaveState(writer);
    else
        info.item.SaveState(writer);
    const std::vector<uint8_t> written = writer.GetBytes();
    FUZZ_CHECK(written.size() == reader.GetPosition());
    const size_t identity = equipped ? written.size() - 4 : written.size();
    FUZZ_CHECK(std::equal(written.begin(), written.begin() + static_cast<long>(identity), data));
    BinaryReader again(written);
    EquippedItemInfo reread;
    if (equipped)
        reread.RestoreState(again);
    else
        reread.item.RestoreState(again);
    FUZZ_CHECK(!again.Failed() && reread == info);
}

NetPacketInBuffer InBuffer(NetPacketHeader& header, std::vector<uint8_t>& bytes)
{
    return NetPacketInBuffer(&header, bytes.data(), static_cast<int>(bytes.size()));
}

void PacketForm(const uint8_t* data, size_t size, bool withBase)
{
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    bytes.insert(bytes.end(), data, data + size);
    NetPacketHeader header;
    NetPacketInBuffer in = InBuffer(header, bytes);
    ItemReplicaInfo info;
    info.baseName = "kept";
    const bool read = withBase ? info.RemoveFromPacket(in) : info.RemoveFromPacketNoBaseName(in);
    if (!read)
        return;
    FUZZ_CHECK(withBase || info.baseName == "kept");

    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    if (withBase)
        info.AddToPacket(out);
    else
        info.AddToPacketNoBaseName(out);
    std::vector<uint8_t> again(NetPacketHeader::kSize, 0);
    again.insert(again.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    NetPacketInBuffer reIn = InBuffer(header, again);
    ItemReplicaInfo reread;
    reread.baseName = "kept";
    FUZZ_CHECK(withBase ? reread.RemoveFromPacket(reIn) : reread.RemoveFromPacketNoBaseName(reIn));
    FUZZ_CHECK(reIn.GetRemaining() == 0);
    FUZZ_CHECK(reread == info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const uint8_t form = input.Byte();
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<uint8_t> rest(input.Rest(), input.Rest() + input.RestSize());
    switch (form % 5) {
    case 0: Properties(rest.data(), rest.size()); break;
    case 1: LevelState(rest.data(), rest.size(), false); break;
    case 2: LevelState(rest.data(), rest.size(), true); break;
    case 3: PacketForm(rest.data(), rest.size(), true); break;
    default: PacketForm(rest.data(), rest.size(), false); break;
    }
    return 0;
}

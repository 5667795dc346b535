/*
 * Rebuilds a packet from fragments that may arrive in any order. Add records each fragment's size,
 * then has Agrees test everything known so far, so a contradiction shows before the set is
 * complete. Join then puts the pieces in order.
 */
#include "Engine/Net/Transport/FragmentSet.h"

#include <utility>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"

namespace GAME {

FragmentSet::FragmentSet(uint32_t sequenceNumber, uint32_t fragmentCount, int startTime)
    : sequenceNumber(sequenceNumber), fragmentCount(fragmentCount), startTime(startTime)
{
}

FragmentSet::AddResult FragmentSet::Add(uint32_t count, uint32_t index, std::vector<uint8_t> data)
{
    // Refusing empty data lets a zero stride or lastSize mean "not held yet".
    if (count != fragmentCount || index >= fragmentCount || data.empty())
        return AddResult::Disagrees;
    for (const Piece& held : pieces)
        if (held.index == index)
            return AddResult::Duplicate;
    const auto size = static_cast<uint32_t>(data.size());
    if (index + 1 < fragmentCount)
    {
        if (stride != 0 && size != stride)
            return AddResult::Disagrees;
        stride = size;
    }
    else
        lastSize = size;
    if (index == 0)
    {
        if (size < 2)
            return AddResult::Disagrees;
        // Low byte first: C4 09 gives 0x09C4, or 2500.
        announcedTotal = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8;
    }
    // Counted before the move below empties data.
    bytesHeld += data.size() + kPieceOverhead;
    pieces.push_back({index, std::move(data)});
    // A fragment that disagrees here is already stored, so the set can't be used further.
    return Agrees() ? AddResult::Kept : AddResult::Disagrees;
}

bool FragmentSet::Agrees() const
{
    // Widened to 64 bits because count times stride can overflow 32.
    const uint64_t before = static_cast<uint64_t>(fragmentCount - 1) * stride;
    // Whatever the last fragment holds, the fragments before it must leave room for it.
    if (stride != 0 && before >= kMaxPacketSize)
        return false;
    if (stride != 0 && lastSize > stride)
        return false;
    if (announcedTotal != 0)
    {
        if (announcedTotal < NetPacketHeader::kSize)
            return false;
        // With 3 fragments and stride 1000, the total must be 2001 to 3000; a last fragment of 500
        // makes it exactly 2500.
        if (stride != 0 && (announcedTotal <= before || announcedTotal > before + stride))
            return false;
        if (lastSize != 0 && fragmentCount > 1 && stride != 0 && announcedTotal != before + lastSize)
            return false;
        if (fragmentCount == 1 && announcedTotal != lastSize)
            return false;
    }
    return true;
}

std::vector<uint8_t> FragmentSet::Join() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(fragmentCount - 1) * stride + lastSize);
    // Pieces lie in arrival order, so each index is searched for.
    for (uint32_t index = 0; index < fragmentCount; ++index)
        for (const Piece& held : pieces)
            if (held.index == index)
            {
                bytes.insert(bytes.end(), held.data.begin(), held.data.end());
                break;
            }
    return bytes;
}

} // namespace GAME

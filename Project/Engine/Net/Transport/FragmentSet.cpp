#include "Engine/Net/Transport/FragmentSet.h"

#include "Engine/Net/Transport/LinkPackets.h"

namespace GAME {

FragmentSet::FragmentSet(uint32_t sequenceNumber, uint32_t fragmentCount, int startTime)
    : sequenceNumber(sequenceNumber), fragmentCount(fragmentCount), startTime(startTime)
{
}

FragmentSet::~FragmentSet() = default;

FragmentSet::AddResult FragmentSet::Add(std::unique_ptr<FragmentPacket> fragment)
{
    if (fragment == nullptr || fragment->fragmentCount != fragmentCount || fragment->fragmentNumber >= fragmentCount)
        return AddResult::Rejected;
    for (const auto& held : fragments)
        if (held->fragmentNumber == fragment->fragmentNumber)
            return AddResult::Duplicate;
    fragments.push_back(std::move(fragment));
    return AddResult::Kept;
}

std::vector<uint8_t> FragmentSet::Join() const
{
    size_t total = 0;
    for (const auto& held : fragments)
        total += held->payload.size();
    std::vector<uint8_t> bytes;
    bytes.reserve(total);
    for (uint32_t index = 0; index < fragmentCount; ++index)
        for (const auto& held : fragments)
            if (held->fragmentNumber == index)
            {
                bytes.insert(bytes.end(), held->payload.begin(), held->payload.end());
                break;
            }
    return bytes;
}

} // namespace GAME

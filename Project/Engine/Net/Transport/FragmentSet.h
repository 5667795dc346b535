#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class FragmentPacket;

// The fragments of one packet being rebuilt, in arrival order, no two with the same index.
class FragmentSet
{
public:
    enum class AddResult
    {
        Kept,
        // The set holds that index already; the fragment was dropped.
        Duplicate,
        // Its count differs from the set's or its index is outside it; dropped.
        Rejected
    };

    FragmentSet(uint32_t sequenceNumber, uint32_t fragmentCount, int startTime);
    ~FragmentSet();

    FragmentSet(const FragmentSet&) = delete;
    FragmentSet& operator=(const FragmentSet&) = delete;

    AddResult Add(std::unique_ptr<FragmentPacket> fragment);
    bool IsComplete() const { return fragments.size() == fragmentCount; }
    // The data of the fragments in index order; call once complete.
    std::vector<uint8_t> Join() const;

    uint32_t GetSequenceNumber() const { return sequenceNumber; }
    uint32_t GetFragmentCount() const { return fragmentCount; }
    size_t GetFragmentsHeld() const { return fragments.size(); }
    int GetStartTime() const { return startTime; }

private:
    uint32_t sequenceNumber;
    uint32_t fragmentCount;
    int startTime;
    std::vector<std::unique_ptr<FragmentPacket>> fragments;
};

} // namespace GAME

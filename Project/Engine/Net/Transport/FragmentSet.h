#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// The fragments of one packet being rebuilt: the data of each, in arrival order, no two with
// the same index. Only what an honest sender could have cut is kept: every fragment but the
// last carries the same number of bytes, and the packet's own size (the first two bytes of
// fragment 0) agrees with the count and those sizes. A set that stops agreeing is dropped
// whole by its owner.
class FragmentSet
{
public:
    enum class AddResult
    {
        Kept,
        // The set holds that index already; the fragment was dropped.
        Duplicate,
        // The fragment contradicts the set (count, sizes, announced total); drop the set.
        Disagrees
    };

    // What holding one fragment costs beyond its bytes, so that floods of tiny fragments count.
    static constexpr size_t kPieceOverhead = 64;
    static constexpr uint32_t kMaxPacketSize = 0xFFFF;

    FragmentSet(uint32_t sequenceNumber, uint32_t fragmentCount, int startTime);

    AddResult Add(uint32_t count, uint32_t index, std::vector<uint8_t> data);
    bool IsComplete() const { return pieces.size() == fragmentCount; }
    // The data of the fragments in index order; call once complete.
    std::vector<uint8_t> Join() const;

    uint32_t GetSequenceNumber() const { return sequenceNumber; }
    uint32_t GetFragmentCount() const { return fragmentCount; }
    size_t GetFragmentsHeld() const { return pieces.size(); }
    // The bytes held, each fragment's overhead included.
    size_t GetBytesHeld() const { return bytesHeld; }
    int GetStartTime() const { return startTime; }

private:
    struct Piece
    {
        uint32_t index;
        std::vector<uint8_t> data;
    };

    bool Agrees() const;

    uint32_t sequenceNumber;
    uint32_t fragmentCount;
    int startTime;
    std::vector<Piece> pieces;
    // Bytes of every fragment but the last; 0 until one of them is held.
    uint32_t stride = 0;
    // Bytes of the last fragment; 0 until it is held.
    uint32_t lastSize = 0;
    // The packet's size as fragment 0 announces it; 0 until fragment 0 is held.
    uint32_t announcedTotal = 0;
    size_t bytesHeld = 0;
};

} // namespace GAME

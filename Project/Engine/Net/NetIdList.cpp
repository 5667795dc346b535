/*
 * Writes a list of 32-bit values behind its count and reads it back, appending to the caller's
 * list only when the whole read succeeds.
 */
#include "Engine/Net/NetIdList.h"

#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

void AddIdList(NetPacketOutBuffer& out, const std::vector<uint32_t>& ids)
{
    const unsigned count = static_cast<unsigned>(ids.size());
    out.Add(&count);
    for (uint32_t id : ids) {
        const unsigned value = id;
        out.Add(&value);
    }
}

bool RemoveIdList(NetPacketInBuffer& in, std::vector<uint32_t>& ids)
{
    unsigned count = 0;
    in.Remove(&count);
    if (!in.IsValid())
        return false;
    // Each value takes four bytes: with 10 bytes left, a count of 2 passes and 3 is refused.
    // Multiplying the count instead could wrap around for a huge count and let it through.
    if (count > in.GetRemaining() / 4u) {
        in.MarkInvalid();
        return false;
    }
    const size_t before = ids.size();
    ids.reserve(before + count);
    for (unsigned i = 0; i < count; ++i) {
        unsigned value = 0;
        in.Remove(&value);
        ids.push_back(value);
    }
    if (!in.IsValid()) {
        ids.resize(before);
        return false;
    }
    return true;
}

} // namespace GAME

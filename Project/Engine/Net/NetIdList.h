#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;

// Counted 32-bit values: a u32 count, then the values.
void AddIdList(NetPacketOutBuffer& out, const std::vector<uint32_t>& ids);
// Appends the values read. A count larger than the bytes left can hold marks the buffer
// invalid before anything is reserved, and a failed read leaves `ids` as it was.
bool RemoveIdList(NetPacketInBuffer& in, std::vector<uint32_t>& ids);

} // namespace GAME

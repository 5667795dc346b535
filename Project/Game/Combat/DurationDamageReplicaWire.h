#pragma once

#include <vector>

#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Game/Combat/DurationDamageManager.h"

namespace GAME {

// The runs of one damage-over-time replica on the wire, as players' and
// monsters' replicas both send them: a 32-bit count, then each pair.
inline void AddDurationDamageInfos(NetPacketOutBuffer& buffer, const std::vector<DurationDamageInfo>& infos)
{
    const unsigned count = static_cast<unsigned>(infos.size());
    buffer.Add(&count);
    for (const DurationDamageInfo& info : infos) {
        buffer.Add(&info.first);
        buffer.Add(&info.second);
    }
}

// A count past the replica bound or the bytes left marks the data bad.
inline bool RemoveDurationDamageInfos(NetPacketInBuffer& buffer, std::vector<DurationDamageInfo>& infos)
{
    unsigned count = 0;
    buffer.Remove(&count);
    if (!buffer.IsValid() || count > DurationDamageManager::kMaxReplicaInfos || count > buffer.GetRemaining() / 8) {
        buffer.MarkInvalid();
        return false;
    }
    infos.resize(count);
    for (DurationDamageInfo& info : infos) {
        buffer.Remove(&info.first);
        buffer.Remove(&info.second);
    }
    return buffer.IsValid();
}

} // namespace GAME

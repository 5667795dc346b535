#pragma once

#include <cstdint>

#include "Engine/Files/IOStreamRead.h"

namespace GAME {

// A count read from a damaged quest or token file may be huge. Loops over
// such counts stop once a reading stream has nothing left, or once an entry
// consumed nothing (its keys were not there): no later entry could read more.
inline bool NothingLeftToRead(IOStream* stream)
{
    const IOStreamRead* reader = dynamic_cast<const IOStreamRead*>(stream);
    return reader != nullptr && reader->GetPosition() >= reader->GetFileLength();
}

// The reading position, or -1 for a stream that writes.
inline int64_t ReadPosition(IOStream* stream)
{
    const IOStreamRead* reader = dynamic_cast<const IOStreamRead*>(stream);
    return reader != nullptr ? static_cast<int64_t>(reader->GetPosition()) : -1;
}

} // namespace GAME

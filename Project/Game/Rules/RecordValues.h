#pragma once

namespace GAME {

// A count, level or amount read from a record, where a negative value means none.
inline unsigned NonNegative(int value)
{
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

} // namespace GAME

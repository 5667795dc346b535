#include "Game/Attributes/AttackRandoms.h"

#include <limits>

#include "Engine/Math/RandomUniform.h"

namespace GAME {

namespace {

// The generator draws between ints; bounds past the int range are held at it.
int AsInt(uint32_t value)
{
    constexpr auto kMax = static_cast<uint32_t>(std::numeric_limits<int>::max());
    return static_cast<int>(value > kMax ? kMax : value);
}

} // namespace

void AttackRandoms::Fill(RandomUniform& generator)
{
    for (uint32_t& value : values)
        value = static_cast<uint32_t>(generator.IGenerate(AsInt(minimum), AsInt(maximum)));
}

} // namespace GAME

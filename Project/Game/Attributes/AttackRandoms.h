#pragma once

#include <array>
#include <cstdint>

#include "Engine/Math/RandomUniform.h"

namespace GAME {

// The seven numbers drawn once per attack (interim form until the attribute
// pak lands).
class AttackRandoms
{
public:
    AttackRandoms(uint32_t min = 0, uint32_t max = 32765) : minimum(min), maximum(max) {}
    virtual ~AttackRandoms() = default;
    AttackRandoms(const AttackRandoms&) = default;
    AttackRandoms& operator=(const AttackRandoms&) = default;

    void Fill(RandomUniform& generator)
    {
        for (uint32_t& value : values)
            value = static_cast<uint32_t>(generator.IGenerate(static_cast<int>(minimum), static_cast<int>(maximum)));
    }
    uint32_t GetValue(int index) const { return values[static_cast<std::size_t>(index)]; }
    void SetValue(int index, uint32_t value) { values[static_cast<std::size_t>(index)] = value; }

private:
    uint32_t minimum;
    uint32_t maximum;
    std::array<uint32_t, 7> values{};
};

} // namespace GAME

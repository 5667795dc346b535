#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace GAME {

class RandomUniform;

// The seven numbers drawn once per attack, so that every machine replaying
// the attack uses the same draws: the first seeds the attack's accumulator,
// the third the hit resolution, the fourth a retaliation.
class AttackRandoms
{
public:
    static constexpr int kCount = 7;

    // The bounds only; the values are 0 until filled.
    AttackRandoms(uint32_t min = 0, uint32_t max = 32765) : minimum(min), maximum(max) {}
    virtual ~AttackRandoms() = default;
    AttackRandoms(const AttackRandoms&) = default;
    AttackRandoms& operator=(const AttackRandoms&) = default;

    // Value i = IGenerate(minimum, maximum), i = 0 to 6 in order.
    void Fill(RandomUniform& generator);

    // An index outside 0 to 6 reads 0 and writes nothing.
    uint32_t GetValue(int index) const { return InRange(index) ? values[static_cast<std::size_t>(index)] : 0; }
    void SetValue(int index, uint32_t value)
    {
        if (InRange(index))
            values[static_cast<std::size_t>(index)] = value;
    }
    uint32_t GetMinimum() const { return minimum; }
    uint32_t GetMaximum() const { return maximum; }

    bool operator==(const AttackRandoms&) const = default;

private:
    static bool InRange(int index) { return index >= 0 && index < kCount; }

    uint32_t minimum;
    uint32_t maximum;
    std::array<uint32_t, kCount> values{};
};

} // namespace GAME

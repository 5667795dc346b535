#pragma once

// A script of the calls one attack after another makes on a character's
// damage over time, as the round-trip target reads it and the seed writer
// writes it: one byte per call, then its arguments (floats as their bits,
// little-endian, so that any value, not finite ones included, can be said).

#include <cstdint>
#include <cstring>
#include <vector>

namespace GAME::Fuzz {

enum class DamageCall : uint8_t
{
    SetAttacker,    // attacker byte
    BeginNewAttack, // style byte
    AddDamage,      // type byte, damage per second, seconds
    AddFixedDamage, // type byte, value, seconds
    EndAttack,
    Update,         // milliseconds, 16 bits
};
constexpr uint8_t kDamageCallCount = 6;

class DamageScriptWriter
{
public:
    DamageScriptWriter& SetAttacker(uint8_t id) { return Call(DamageCall::SetAttacker).Byte(id); }
    DamageScriptWriter& BeginNewAttack(uint8_t style) { return Call(DamageCall::BeginNewAttack).Byte(style); }
    DamageScriptWriter& AddDamage(uint8_t type, float perSecond, float seconds)
    {
        return Call(DamageCall::AddDamage).Byte(type).Float(perSecond).Float(seconds);
    }
    DamageScriptWriter& AddFixedDamage(uint8_t type, float value, float seconds)
    {
        return Call(DamageCall::AddFixedDamage).Byte(type).Float(value).Float(seconds);
    }
    DamageScriptWriter& EndAttack() { return Call(DamageCall::EndAttack); }
    DamageScriptWriter& Update(uint16_t ms) { return Call(DamageCall::Update).Byte(ms & 0xFF).Byte(ms >> 8); }

    const std::vector<uint8_t>& GetBytes() const { return bytes; }

private:
    DamageScriptWriter& Call(DamageCall call) { return Byte(static_cast<uint8_t>(call)); }
    DamageScriptWriter& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    DamageScriptWriter& Float(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> bytes;
};

} // namespace GAME::Fuzz

/*
 * Carries one pet bonus change in three fields; setting and removing differ only in the packet
 * type, the template argument. Fields names the members in a fixed order and Reset returns each to
 * its default, so a new member belongs in both.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Game/Protocol/FieldsPacket.h"

namespace GAME {

// A pet bonus of an owner: its record and level (72 sets, 73 removes).
template <int Type>
class PetBonusPacket : public FieldsPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(Type);
    PetBonusPacket() : FieldsPacket(kType) {}

    uint32_t owner = 0;
    std::string record;
    uint32_t level = 0;

protected:
    void Fields(ActionPacketFields& fields) override
    {
        fields.Value("Owner: ", owner);
        fields.Raw("Record: ", record);
        fields.Value("Level: ", level);
    }
    void Reset() override
    {
        owner = 0;
        record.clear();
        level = 0;
    }
};
using SetPetBonusPacket = PetBonusPacket<72>;
using RemovePetBonusPacket = PetBonusPacket<73>;

} // namespace GAME

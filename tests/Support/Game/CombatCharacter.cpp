/*
 * Layers test bookkeeping and extra attributes over the ordinary character. Load may create an
 * attribute pak, and the Contribute methods add its share after the base class's own, so totals
 * hold both.
 */
#include "Support/Game/CombatCharacter.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(CombatCharacter, Character)

std::string CombatCharacter::RecordClass()
{
    return "CombatCharacter";
}

bool CombatCharacter::ApplyDamage(float amount, const PlayStatsDamageType& type, CombatAttributeType damageType)
{
    // Logged before the base class runs, so the entry holds the amount as passed in, whatever the
    // base then does with it.
    damage.push_back({amount, type.kind, damageType});
    return Character::ApplyDamage(amount, type, damageType);
}

void CombatCharacter::Load(const LoadTable& table)
{
    Character::Load(table);
    // Without the key `pak` stays null, which is why each contributor tests it first.
    const std::string record = table.GetValue("attributePakRecord", "");
    if (!record.empty()) {
        pak = std::make_unique<AttributePak>();
        pak->LoadFromDatabase(record);
    }
}

void CombatCharacter::ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscDefenseAttributes(accumulator);
    if (pak != nullptr)
        pak->GetDefenseAttributes(accumulator, 1);
}

void CombatCharacter::ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscRetaliationAttributes(accumulator);
    if (pak != nullptr)
        pak->GetRetaliationAttributes(accumulator, 1);
}

void CombatCharacter::ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscCharAttributes(accumulator);
    if (pak != nullptr)
        pak->GetCharAttributes(accumulator, 1);
    // The test's own entries are read on each call, so changing `contributions` affects the next
    // accumulation without a reload.
    for (const Contribution& c : contributions)
    {
        if (c.modifier)
            accumulator.AddModifier(c.type, c.value);
        else
            accumulator.AddValue(c.type, c.value);
    }
}

} // namespace GAME

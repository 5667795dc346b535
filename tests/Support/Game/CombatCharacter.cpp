#include "Support/Game/CombatCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(CombatCharacter, Character)

std::string CombatCharacter::RecordClass()
{
    return "CombatCharacter";
}

bool CombatCharacter::ApplyDamage(float amount, const PlayStatsDamageType& type, CombatAttributeType damageType)
{
    damage.push_back({amount, type.kind, damageType});
    return Character::ApplyDamage(amount, type, damageType);
}

void CombatCharacter::ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const
{
    for (const Contribution& c : contributions)
    {
        if (c.modifier)
            accumulator.AddModifier(c.type, c.value);
        else
            accumulator.AddValue(c.type, c.value);
    }
}

} // namespace GAME

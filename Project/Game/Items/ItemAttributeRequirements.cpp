/*
 * Compares an item's strength, dexterity and intelligence requirements with a character's totals.
 * One helper gathers the numbers for both the yes-or-no check and the tooltip lines, so the two
 * work from the same values.
 */
#include "Game/Items/ItemAttributeRequirements.h"

#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameText.h"

namespace GAME {

namespace {

// Index 0 is strength, 1 dexterity and 2 intelligence, in both arrays and in the names used for
// the text.
struct AttributeRequirementChecks
{
    float have[3] = {};
    float need[3] = {};
    float reduction = 0.0f;
};

AttributeRequirementChecks MakeAttributeRequirementChecks(const Item& item, const Character* character)
{
    AttributeRequirementChecks checks;
    checks.need[0] = static_cast<float>(item.GetStrengthRequirement());
    checks.need[1] = static_cast<float>(item.GetDexterityRequirement());
    checks.need[2] = static_cast<float>(item.GetIntelligenceRequirement());
    // Without a character, have and reduction stay 0 while need is filled, so the text can still
    // be written.
    if (character == nullptr)
        return checks;
    checks.have[0] = character->GetTotalCharAttribute(CharAttributeType_Strength);
    checks.have[1] = character->GetTotalCharAttribute(CharAttributeType_Dexterity);
    checks.have[2] = character->GetTotalCharAttribute(CharAttributeType_Intelligence);
    const float global = character->GetTotalCharAttribute(CharAttributeType_GlobalReqReduction);
    // A negative total counts as no reduction: -10 becomes 0, while 15 stays 15.
    checks.reduction = global > 0.0f ? global : 0.0f;
    return checks;
}

} // namespace

// All three must pass; the first failure ends the check.
bool AreAttributeRequirementsMet(const Item& item, const Character* character)
{
    const AttributeRequirementChecks checks = MakeAttributeRequirementChecks(item, character);
    for (unsigned which = 0; which < 3; ++which)
        if (!Item::MeetsRequirements(checks.have[which], checks.need[which], checks.reduction))
            return false;
    return true;
}

void AppendAttributeRequirementText(const Item& item, const Character* character, std::vector<GameTextLine>& lines)
{
    const AttributeRequirementChecks checks = MakeAttributeRequirementChecks(item, character);
    const char* const names[3] = {"Strength", "Dexterity", "Intelligence"};
    for (unsigned which = 0; which < 3; ++which)
        Item::GenerateRequirementText(checks.have[which], checks.need[which], checks.reduction, names[which], lines);
}

} // namespace GAME

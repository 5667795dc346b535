/*
 * Appends localized lines about a creature to the caller's list and leaves the lines already
 * there. Life, mana and the description come first, then a short summary of each skill that
 * qualifies. Hand-hit damage is a fallback, reached only when no skill was listed.
 */
#include "Game/Characters/PetSummaryText.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"

namespace GAME {

void AppendPetSummaryText(const Character& character, GameTextClass textClass, std::vector<GameTextLine>& lines,
                          bool onlyWhatItHas)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    lines.emplace_back(textClass,
                       localization->Localize("SkillPetDescriptionHealth",
                                              static_cast<double>(character.GetTotalCharAttribute(CharAttributeType_Life))),
                       false);
    const float mana = character.GetTotalCharAttribute(CharAttributeType_Mana);
    // Zero mana is left out only with onlyWhatItHas; otherwise a line with 0 is shown.
    if (!onlyWhatItHas || mana > 0.0f)
        lines.emplace_back(textClass, localization->Localize("SkillPetDescriptionMana", static_cast<double>(mana)), false);
    AppendBlankTextLine(lines);
    lines.emplace_back(textClass, localization->Localize("tagSkillPetAbilities", character.GetDescriptionTag()), false);

    bool listed = false;
    ObjectManager* objects = ObjectManager::Get();
    for (const uint32_t id : character.GetSkillManager().GetUISkillList()) {
        const Skill* skill = objects->GetObject<Skill>(id);
        // Passes over ids that yield no skill object, skills at level 0 and those not meant for
        // display. They do not set listed, so a creature with only such skills still shows its
        // damage.
        if (skill == nullptr || skill->GetCurrentLevel() == 0 || !skill->IsPetDisplayable())
            continue;
        skill->CreateUIShortSummaryText(textClass, lines);
        AppendBlankTextLine(lines);
        listed = true;
    }
    if (listed)
        return;

    float minimum = 0.0f;
    float maximum = 0.0f;
    character.GetCombatManager().GetHandHitDamage(minimum, maximum);
    // Both ends must be zero or less to drop the line: 0 to 5 is still shown.
    if (onlyWhatItHas && minimum <= 0.0f && maximum <= 0.0f)
        return;
    // Equal ends read as one number: 5 and 5 show a single 5, while 5 and 8 show a range.
    if (minimum != maximum)
        lines.emplace_back(textClass,
                           localization->Localize("SkillPetDescriptionDamageMinMax", static_cast<double>(minimum),
                                                  static_cast<double>(maximum)),
                           false);
    else
        lines.emplace_back(textClass,
                           localization->Localize("SkillPetDescriptionDamageMinOnly", static_cast<double>(minimum)),
                           false);
    AppendBlankTextLine(lines);
}

} // namespace GAME

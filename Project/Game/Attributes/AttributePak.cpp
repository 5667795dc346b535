/*
 * Loads five attribute stores from one database record and passes level queries on to them.
 * Loading by name finds the table and hands it to LoadFromTable; after that, the getters add a
 * store's values to the caller's accumulator, and the text functions gather every store's strings
 * into one list of lines. The stores are the only state besides the record name, and queries leave
 * them unchanged.
 */
#include "Game/Attributes/AttributePak.h"

#include "Engine/Records/ObjectManager.h"

namespace GAME {

// The name is kept even if the record or the object manager is missing; in that case the stores
// are left as they were.
void AttributePak::LoadFromDatabase(const std::string& record)
{
    recordName = record;
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects != nullptr ? objects->LoadTableFile(record) : nullptr;
    // A virtual call, so a derived class that overrides LoadFromTable is also reached when loading
    // by name.
    if (table != nullptr)
        LoadFromTable(*table);
}

void AttributePak::LoadFromTable(const LoadTable& table)
{
    charAttributes.Load(table);
    skillAttributes.Load(table);
    damageAttributes.Load(table);
    retaliationAttributes.Load(table);
    defenseAttributes.Load(table);
}

void AttributePak::GetCharAttributes(CharAttributeAccumulator& accumulator, unsigned level) const
{
    charAttributes.AddToAccumulator(accumulator, level);
}

void AttributePak::GetSkillAttributes(SkillAttributeAccumulator& accumulator, unsigned level) const
{
    skillAttributes.AddToAccumulator(accumulator, level);
}

// Covers only the damage half of the damage store. A caller wanting the full offensive effect must
// also call GetOffensiveModifierAttributes, whereas GetRetaliationAttributes adds both halves
// itself.
void AttributePak::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    damageAttributes.AddDamageToAccumulator(accumulator, level);
}

void AttributePak::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    damageAttributes.AddModifierToAccumulator(accumulator, level);
}

void AttributePak::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    retaliationAttributes.AddDamageToAccumulator(accumulator, level);
    retaliationAttributes.AddModifierToAccumulator(accumulator, level);
}

void AttributePak::GetDefenseAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const
{
    defenseAttributes.AddToAccumulator(accumulator, level);
}

// Common body of the two public text functions. Lines are handed on with the caller's list, which
// is not cleared here.
void AttributePak::DisplayText(unsigned level, unsigned nextLevel, bool next, GameTextClass textClass,
                               std::vector<GameTextLine>& lines) const
{
    // Each store fills its lists in one call, so they are collected separately and put in display
    // order afterwards.
    std::vector<std::u16string> damage1, damage2, damage3;
    std::vector<std::u16string> defense1, defense2;
    std::vector<std::u16string> retaliation1, retaliation2, retaliation3;
    std::vector<std::u16string> charHeaders, charTexts;
    std::vector<std::u16string> skillTexts;
    if (next)
    {
        damageAttributes.CreateNextText(damage1, damage2, damage3, level, nextLevel);
        defenseAttributes.CreateNextText(defense1, defense2, level, nextLevel);
        retaliationAttributes.CreateNextText(retaliation1, retaliation2, retaliation3, level, nextLevel);
        charAttributes.CreateNextText(charHeaders, charTexts, level, nextLevel);
        skillAttributes.CreateNextText(skillTexts, level, nextLevel);
    }
    else
    {
        damageAttributes.CreateText(damage1, damage2, damage3, level);
        defenseAttributes.CreateText(defense1, defense2, level);
        retaliationAttributes.CreateText(retaliation1, retaliation2, retaliation3, level);
        charAttributes.CreateText(charHeaders, charTexts, level);
        skillAttributes.CreateText(skillTexts, level);
    }
    // This order is the order on screen and differs from the load order: defense comes before
    // retaliation, and character and skill come last. All character headers precede all character
    // texts. The loop runs over pointers, so no list is copied.
    for (const auto* list : {&damage1, &damage2, &damage3, &defense1, &defense2, &retaliation1, &retaliation2,
                             &retaliation3, &charHeaders, &charTexts, &skillTexts})
        AppendGameTextLines(*list, textClass, lines);
}

void AttributePak::GetUIDisplayText(unsigned level, GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    // `nextLevel` is not read when `next` is false; the level is repeated only to fill the
    // argument.
    DisplayText(level, level, false, textClass, lines);
}

void AttributePak::GetUIDisplayNextText(unsigned level, unsigned nextLevel, GameTextClass textClass,
                                        std::vector<GameTextLine>& lines) const
{
    DisplayText(level, nextLevel, true, textClass, lines);
}

} // namespace GAME

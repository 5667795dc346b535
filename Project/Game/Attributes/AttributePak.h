#pragma once

#include <string>
#include <vector>

#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Attributes/Retaliation/RetaliationAttributeStore.h"
#include "Game/Rules/GameText.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Skill.h"

namespace GAME {

class CharAttributeAccumulator;
class CombatAttributeAccumulator;
class SkillAttributeAccumulator;

// One record's complete set of attribute stores (character, skill, damage,
// retaliation and defense attributes), read together and queried by level:
// the game engine's monster, player and pet paks; artifacts, relics and item
// sets own one each.
class AttributePak
{
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;
    AttributePak(const AttributePak&) = delete;
    AttributePak& operator=(const AttributePak&) = delete;

    // Remembers the name and loads the record when it exists.
    virtual void LoadFromDatabase(const std::string& record);
    // The five stores in order, all from the one record.
    virtual void LoadFromTable(const LoadTable& table);
    virtual void GetCharAttributes(CharAttributeAccumulator& accumulator, unsigned level) const;
    virtual void GetSkillAttributes(SkillAttributeAccumulator& accumulator, unsigned level) const;
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    virtual void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    // The damage part, then the modifier part, into the same accumulator.
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& accumulator, unsigned level) const;
    // The damage store's three lists, the defense store's two, the
    // retaliation store's three, the character store's two (headers, then
    // attributes), the skill store's one: each text one line of the class.
    virtual void GetUIDisplayText(unsigned level, GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void GetUIDisplayNextText(unsigned level, unsigned nextLevel, GameTextClass textClass,
                                      std::vector<GameTextLine>& lines) const;

    void Load(const std::string& record) { LoadFromDatabase(record); }
    const std::string& GetRecordName() const { return recordName; }

    const CharAttributeStore_Skill& GetCharAttributeStore() const { return charAttributes; }
    const SkillAttributeStore_Skill& GetSkillAttributeStore() const { return skillAttributes; }
    const DamageAttributeStore_Skill& GetDamageAttributeStore() const { return damageAttributes; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttributeStore() const { return retaliationAttributes; }
    const DefenseAttributeStore_Skill& GetDefenseAttributeStore() const { return defenseAttributes; }

private:
    // The stores' texts at the level, or their next-level texts when next.
    void DisplayText(unsigned level, unsigned nextLevel, bool next, GameTextClass textClass,
                     std::vector<GameTextLine>& lines) const;

    std::string recordName;
    CharAttributeStore_Skill charAttributes;
    SkillAttributeStore_Skill skillAttributes;
    DamageAttributeStore_Skill damageAttributes;
    RetaliationAttributeStore_Skill retaliationAttributes;
    DefenseAttributeStore_Skill defenseAttributes;
};

} // namespace GAME

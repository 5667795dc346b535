#pragma once

#include <string>

#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Skills/SkillAttributeStore_Skill.h"

namespace GAME {

// One record's attribute stores, read together and queried by level (the
// game engine's monster, player and pet paks among them).
class AttributePak
{
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;
    AttributePak(const AttributePak&) = delete;
    AttributePak& operator=(const AttributePak&) = delete;

    // Remembers the name and loads the record when it exists.
    virtual void LoadFromDatabase(const std::string& record);
    virtual void LoadFromTable(const LoadTable& table);
    void Load(const std::string& record) { LoadFromDatabase(record); }
    const std::string& GetRecordName() const { return recordName; }

    const CharAttributeStore_Skill& GetCharAttributeStore() const { return charAttributes; }
    const SkillAttributeStore_Skill& GetSkillAttributeStore() const { return skillAttributes; }
    const DamageAttributeStore_Skill& GetDamageAttributeStore() const { return damageAttributes; }
    const DefenseAttributeStore_Skill& GetDefenseAttributeStore() const { return defenseAttributes; }

private:
    std::string recordName;
    CharAttributeStore_Skill charAttributes;
    SkillAttributeStore_Skill skillAttributes;
    DamageAttributeStore_Skill damageAttributes;
    DefenseAttributeStore_Skill defenseAttributes;
};

} // namespace GAME

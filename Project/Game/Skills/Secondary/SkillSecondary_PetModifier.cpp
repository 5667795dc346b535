/*
 * Adds this skill's level to the skill named by petSkillName on each target found as a Character,
 * then starts the secondaries behind it. Load takes the name and resources from the record that
 * petSkillName leads to.
 */
#include "Game/Skills/Secondary/SkillSecondary_PetModifier.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_PetModifier, SkillSecondary)

void SkillSecondary_PetModifier::Load(const LoadTable& table)
{
    Object::Load(table);
    petSkillName = table.GetValue("petSkillName", "");
    std::string name = petSkillName;
    const LoadTable* chosen = LoadRecordTable(name);
    if (chosen != nullptr) {
        // A buff record, if the pet skill names one that loads, replaces the pet skill's own. The
        // local name moves with it, while petSkillName stays as read, since ActivateNow raises
        // that skill.
        const std::string buffName = chosen->GetValue("buffSkillName", "");
        if (const LoadTable* buff = LoadRecordTable(buffName); buff != nullptr) {
            name = buffName;
            chosen = buff;
        }
    }
    if (chosen == nullptr) {
        LoadOriginalSkillResource(table);
        LoadResources(table);
        return;
    }
    SetObjectName(name);
    LoadOriginalSkillResource(*chosen);
    LoadResources(*chosen);
}

void SkillSecondary_PetModifier::ActivateNow(Character& character, uint32_t targetId,
                                             const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    SkillSecondary::ActivateNow(character, targetId, targets, position);
    // At level 0 nothing is raised, yet the secondaries below still start.
    if (const unsigned level = GetCurrentLevel(); level > 0)
        for (const uint32_t id : targets)
            if (Character* pet = FindObject<Character>(id); pet != nullptr)
                pet->AddToSkillLevel(petSkillName, level);
    ActivateSecondarySkills(character, targetId, targets, position);
}

} // namespace GAME

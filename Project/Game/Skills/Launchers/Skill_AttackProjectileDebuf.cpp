#include "Game/Skills/Launchers/Skill_AttackProjectileDebuf.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileDebuf, Skill_AttackProjectile)

Skill_AttackProjectileDebuf::Skill_AttackProjectileDebuf()
{
    kindLabel = "^bProjectile Debuf";
}

void Skill_AttackProjectileDebuf::Load(const LoadTable& table)
{
    projectileNames.clear();
    table.GetArrayValue("projectileNames", projectileNames);
    const std::string buff = table.GetValue("buffSkillName", "");
    ObjectManager* objects = ObjectManager::Get();
    if (buff.empty() || objects == nullptr)
        return;
    // From here on the skill is known by the buff's record: its profile is
    // the buff's, and the buff it lays is found under this name.
    SetObjectName(buff);
    const LoadTable* buffTable = objects->LoadTableFile(buff);
    if (buffTable == nullptr)
        return;
    // The profile's key is taken from the new name first, so that each
    // buff's launcher reads its own buff's profile.
    LoadOriginalSkillResource(*buffTable);
    LoadResources(*buffTable);
}

const std::string& Skill_AttackProjectileDebuf::GetProjectileName() const
{
    static const std::string kNone;
    const unsigned level = GetCurrentLevel();
    if (level == 0 || projectileNames.empty())
        return kNone;
    return projectileNames[std::min<std::size_t>(level - 1, projectileNames.size() - 1)];
}

void Skill_AttackProjectileDebuf::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                               const WorldCoords& /*origin*/, unsigned /*seed*/,
                                               unsigned /*weaponId*/, bool /*useWeapon*/)
{
    if (!targets.empty())
        PlayActivateSound(character.GetCoords().GetOrigin());
    const float seconds = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).activeDuration;
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        ApplyBuffOnTarget(character, *target, GetObjectName(), static_cast<int32_t>(seconds * 1000.0f), true);
    }
}

} // namespace GAME

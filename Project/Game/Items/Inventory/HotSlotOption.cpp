#include "Game/Items/Inventory/HotSlotOption.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"

namespace GAME {

namespace {

Skill* HotSlotSkill(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Skill>(id) : nullptr;
}

} // namespace

bool HotSlotOptionSkill::Validate()
{
    Player* hero = GetPlayer();
    return skillId == 0 || (hero != nullptr && hero->GetSkillManager().IsSkillValidForUse(skillId, true));
}

bool HotSlotOptionSkill::operator==(const HotSlotOption& other) const
{
    return HotSlotOption::operator==(other) && skillId == other.GetSkillId();
}

void HotSlotOptionSkill::Activate(bool& targetingNeeded, bool& activated)
{
    const Skill* skill = HotSlotSkill(skillId);
    Player* hero = GetPlayer();
    if (skill == nullptr || hero == nullptr)
        return;
    const int kind = static_cast<int>(skill->GetSkillType());
    if (kind != 1 && kind != 2) {
        targetingNeeded = true;
        return;
    }
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    if (controller == nullptr)
        return;
    unsigned target = hero->GetObjectId();
    activated = controller->SendSkillAction(*hero, true, false, skillId, hero->GetPathPosition(), target);
}

float HotSlotOptionSkill::GetCooldownCompletion() const
{
    const Skill* skill = HotSlotSkill(skillId);
    return skill != nullptr ? skill->GetCooldownCompletion() : 0.0f;
}

HotSlotOption::HotSlotOptionStatus HotSlotOptionSkill::GetStatus() const
{
    const Skill* skill = HotSlotSkill(skillId);
    if (skill == nullptr)
        return 0;
    switch (static_cast<int>(skill->GetReason())) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 4: return 6;
    default: return 0;
    }
}

std::unique_ptr<HotSlotOption> HotSlotOptionSkill::Clone() const
{
    auto copy = std::make_unique<HotSlotOptionSkill>(skillId);
    copy->SetPlayer(GetPlayer());
    return copy;
}

} // namespace GAME

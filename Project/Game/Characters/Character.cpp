#include "Game/Characters/Character.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(Character, Actor)

Character::Character() = default;

Character::~Character() = default;

void Character::AddMoney(unsigned amount)
{
    const uint64_t sum = static_cast<uint64_t>(money) + amount;
    money = sum > kMoneyCap ? kMoneyCap : static_cast<unsigned>(sum);
}

unsigned Character::SubtractMoney(unsigned amount)
{
    money = amount >= money ? 0 : money - amount;
    return money;
}

uint32_t Character::FindSkillId(const std::string& skillName) const
{
    // Record names in any case and with either separator.
    std::string wanted = skillName;
    FileSystem::ConvertFileName(wanted);
    for (const uint32_t id : skillIds) {
        const Object* skill = ObjectManager::Get()->GetObject(id);
        if (skill == nullptr)
            continue;
        std::string name = skill->GetObjectName();
        FileSystem::ConvertFileName(name);
        if (!wanted.empty() && name == wanted)
            return id;
    }
    return 0;
}

void Character::TeleportToLocation(const WorldCoords& where)
{
    // Only the world moves entities: the character changes level with its
    // region.
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    if (world != nullptr)
        world->SetCoords(this, where);
    pathPosition = where.GetOrigin();
}

float Character::DesignerCalculateOffensiveAbility(float /*value*/) const
{
    return 0.0f;
}

float Character::DesignerCalculateDefensiveAbility(float /*value*/) const
{
    return 0.0f;
}

} // namespace GAME

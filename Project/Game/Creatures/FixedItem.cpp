#include "Game/Creatures/FixedItem.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

namespace {

// The life a shrine gives while active counts as a shrine's in the play
// statistics; any other use as plain life.
constexpr auto kShrineLife = static_cast<PlayStatsLifeType>(4);
constexpr auto kPlainLife = static_cast<PlayStatsLifeType>(0);

} // namespace

void FixedItem::Load(const LoadTable& table)
{
    Actor::Load(table);
    bonus.LoadFromTable(table);
}

WorldVec3 FixedItem::GetMoveToPoint(uint32_t /*characterId*/)
{
    return GetCoords().GetOrigin();
}

void FixedItem::UseOnTarget(uint32_t primary, const std::vector<uint32_t>& targets)
{
    if (ObjectManager::Get()->GetObject<Player>(primary) != nullptr) {
        GameEvent_FixedItemUse used;
        used.userId = primary;
        used.objectId = GetObjectId();
        used.objectName = GetObjectName();
        EventManager::Get()->Send(&used, kFixedItemUseEventId);
    }
    GiveBonusToTargets(targets);
}

void FixedItem::UseSkillOnTargets(uint32_t /*primary*/, const std::vector<uint32_t>& /*targets*/)
{
    // Fixed items carry no skill yet: nothing fires.
}

void FixedItem::GiveBonusToTargets(const std::vector<uint32_t>& targets)
{
    const PlayStatsLifeType kind = GetFixedItemState() == FixedItemState_Active ? kShrineLife : kPlainLife;
    for (uint32_t id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->TakeBonus(bonus, false, kind);
}

} // namespace GAME

/*
 * Picks whom a self-casting skill is aimed at and queues the cast as a command on the character.
 * The controller asks CanExecute first, then calls Execute, whose override settles on a target id
 * and passes it to Activate. The self kind uses the character's own id, while the enemy and ally
 * kinds go through ResolveTarget and keep its answer for the next cast.
 */
#include "Game/Skills/AutoCast/SkillAutoCastTarget.h"

#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"
#include "Game/Skills/Skill.h"

namespace GAME {

namespace {

// One factory body for the three kinds, returning each through the base pointer.
template <class T>
std::unique_ptr<SkillAutoCastTarget> Make(Character* character, uint32_t skillId)
{
    return std::make_unique<T>(character, skillId);
}

} // namespace

std::unique_ptr<SkillAutoCastTarget> SkillAutoCastTarget::Create(const std::string& targetType, Character* character,
                                                                 uint32_t skillId)
{
    if (targetType == "Enemy")
        return Make<SkillAutoCastTarget_Enemy>(character, skillId);
    if (targetType == "Self")
        return Make<SkillAutoCastTarget_Self>(character, skillId);
    if (targetType == "Ally")
        return Make<SkillAutoCastTarget_Ally>(character, skillId);
    return nullptr;
}

Skill* SkillAutoCastTarget::FindSkill() const
{
    ObjectManager* objects = ObjectManager::Get();
    return objects != nullptr ? DynamicCast<Skill>(objects->GetObject(skillId)) : nullptr;
}

// The skill is looked up by id on each call, so an object that has gone away is noticed here
// instead of through a stale pointer.
bool SkillAutoCastTarget::CanExecute() const
{
    if (busy || character == nullptr)
        return false;
    const Skill* skill = FindSkill();
    if (skill == nullptr || skill->GetReason() != Skill_UseQueryUsable)
        return false;
    if (DynamicCast<SkillActivatedBuffSelf>(skill) != nullptr && skill->IsTrackable(character->GetObjectId()))
        return false;
    return true;
}

// Expects a non-null character, which the Execute overrides check. The command carries the
// target's position as it is when queued; an id that is no entity queues nothing.
void SkillAutoCastTarget::Activate(uint32_t targetId) const
{
    Entity* target = DynamicCast<Entity>(ObjectManager::Get()->GetObject(targetId));
    if (target == nullptr)
        return;
    const uint32_t number = character->GetSkillReferenceNumber(skillId);
    character->Enqueue(new ActivateSkillConfigCmd(character->GetObjectId(), number, targetId,
                                                  target->GetCoords().GetOrigin(), "End"));
}

uint32_t SkillAutoCastTarget::ResolveTarget(uint32_t givenId, bool friends) const
{
    // A given id wins and is not checked for team or distance; the radius search runs only for id
    // 0.
    uint32_t id = givenId;
    if (id == 0 && autoTargetRadius > 0.0001f && gGameEngine != nullptr) {
        std::vector<uint32_t> found;
        // A search for friends leaves out the character itself, so an ally cast does not fall back
        // to its owner.
        const uint32_t exclude = friends ? character->GetObjectId() : 0u;
        gGameEngine->GetTargetsInRadius(character->GetTeam(), character->GetCoords().GetOrigin(), autoTargetRadius,
                                        found, exclude, friends, false);
        // Takes the first entry as the search returned it, without comparing distances here.
        if (!found.empty())
            id = found.front();
    }
    if (id == 0)
        return 0;
    // Checked for given and found ids alike: a target that has left the world gives 0, and no cast
    // follows.
    const Entity* target = DynamicCast<Entity>(ObjectManager::Get()->GetObject(id));
    return target != nullptr && target->IsInWorld() ? id : 0u;
}

void SkillAutoCastTarget_Self::Execute()
{
    if (character != nullptr)
        Activate(character->GetObjectId());
}

std::unique_ptr<SkillAutoCastTarget> SkillAutoCastTarget_Self::Clone() const
{
    return std::make_unique<SkillAutoCastTarget_Self>(*this);
}

void SkillAutoCastTarget_Enemy::Execute()
{
    if (character == nullptr)
        return;
    // The result is written back: a found enemy is reused by later casts until an event replaces
    // it, and one that has gone becomes 0, so the next cast searches again.
    enemyTargetId = ResolveTarget(enemyTargetId, false);
    if (enemyTargetId != 0)
        Activate(enemyTargetId);
}

std::unique_ptr<SkillAutoCastTarget> SkillAutoCastTarget_Enemy::Clone() const
{
    return std::make_unique<SkillAutoCastTarget_Enemy>(*this);
}

void SkillAutoCastTarget_Ally::Execute()
{
    if (character == nullptr)
        return;
    // Same write-back as for enemies, but searching among friends.
    allyTargetId = ResolveTarget(allyTargetId, true);
    if (allyTargetId != 0)
        Activate(allyTargetId);
}

std::unique_ptr<SkillAutoCastTarget> SkillAutoCastTarget_Ally::Clone() const
{
    return std::make_unique<SkillAutoCastTarget_Ally>(*this);
}

} // namespace GAME

/*
 * Carries out one attack and decides what follows it. OnBegin checks the enemy and uses the skill,
 * OnUpdate ends the state when the enemy becomes invalid or the time runs out, and the end of the
 * animation leads to ChooseNextStep. That method tests its options in a fixed order and takes the
 * first that fits, so moving a block changes the monster's priorities. The reposition flag links a
 * projectile collision during the attack to the choice made after it.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"

#include "Game/Characters/CharacterActions.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Items/Utility.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillActivated.h"

namespace GAME {

namespace {

constexpr int kAttackStateTimeout = 5000;

// The speed of the projectile the weapon names, from a short-lived copy;
// 0 when it has none or the record makes no projectile.
float AttackStateProjectileSpeed(const Weapon& weapon)
{
    ObjectManager& objects = *ObjectManager::Get();
    auto* projectile = objects.CreateObjectFromFile<ProjectileBase>(weapon.GetProjectileName());
    if (projectile == nullptr)
        return 0.0f;
    const float speed = projectile->GetTotalSpeed();
    // The copy was made just to read its speed; without this call each shot that is led would
    // leave a projectile behind.
    objects.DestroyObjectEx(projectile, __FILE__, __LINE__);
    return speed;
}

} // namespace

void ControllerMonsterStateAttack::OnBegin()
{
    reposition = false;
    attackTimer = kAttackStateTimeout;
    AttackEnemyOrReturn();
}

void ControllerMonsterStateAttack::AttackEnemyOrReturn()
{
    ControllerMonster* controller = GetController();
    const uint32_t enemyId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();
    if (!controller->IsEnemyValid(enemyId)) {
        EnterState("Return");
        return;
    }
    const uint32_t seed = static_cast<uint32_t>(Rand15());
    const Character* enemy = ValidateObjectId(enemyId, "Attack");
    Monster* monster = GetCharacter();
    if (enemy == nullptr || monster == nullptr)
        return;
    const WorldVec3 aim = enemy->GetPathPosition();
    if (controller->LeadTarget() && monster->GetSkillManager().IsRangedWeapon()) {
        float speed = 0.0f;
        float delay = 0.0f;
        const Weapon* weapon = ObjectManager::Get()->GetObject<Weapon>(monster->GetSkillManager().GetLeftHandWeapon());
        if (weapon != nullptr) {
            speed = AttackStateProjectileSpeed(*weapon);
            // The delay is 0.3 of the animation value divided by the attack speed: 1.0 and 2.0
            // give 0.15. If one of the tests fails it stays 0, which also keeps a zero attack
            // speed out of the division.
            if (speed != 0.0f && ObjectManager::Get()->GetObject<SkillActivated>(skillId) != nullptr &&
                monster->GetAnimationSet() != nullptr && monster->GetAttackSpeed() != 0.0f)
                delay = monster->GetAnimationSet()->GetAnimSpeed(AnimationSet_TypeAttack) / monster->GetAttackSpeed() *
                        0.3f;
        }
        // The velocity is the direction to the end of the enemy's path times its speed: an offset
        // of (3, 0, 4) at speed 10 gives (6, 0, 8). The length test keeps a zero vector away from
        // Unit() when the enemy is already there.
        Vec3 velocity;
        const WorldVec3 pathTarget = enemy->GetPathTarget();
        if (pathTarget.GetRegion() != nullptr) {
            const Vec3 towards = pathTarget - enemy->GetPathPosition();
            if (towards.LengthSquared() > 0.0f)
                velocity = towards.Unit() * enemy->GetSpeed();
        }
        const WorldVec3 lead = CalculateInterceptPoint(aim, velocity, monster->GetPathPosition(), speed, delay);
        // An intercept point without a region is no usable lead, and the shot falls through to the
        // enemy's present position.
        if (lead.GetRegion() != nullptr) {
            UseSkill(enemyId, lead, skillId, seed, TargetLeadingData{true, monster->GetObjectId(), enemyId});
            return;
        }
    }
    UseSkill(enemyId, aim, skillId, seed, TargetLeadingData());
}

void ControllerMonsterStateAttack::OnUpdate(int ms)
{
    if (!GetController()->IsEnemyValid(GetCurrentEnemy())) {
        EnterState("Return");
        return;
    }
    attackTimer -= ms;
    // The timer has to drop below zero: with updates of 100 ms the state returns on the 51st, not
    // the 50th.
    if (attackTimer < 0)
        EnterState("Return");
}

void ControllerMonsterStateAttack::HandleEvent(const Name& event)
{
    if (IsAnimationEnd(event))
        ChooseNextStep();
}

void ControllerMonsterStateAttack::ChooseNextStep()
{
    attackTimer = kAttackStateTimeout;
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    const uint32_t enemyId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();

    const uint32_t leaderId = monster->GetLeader();
    // The leash is tested before the other options, and a distance of 0 turns it off. With a
    // distance of 20, a leader 25 away causes the teleport, and no further attack is chosen here.
    if (const Character* leader = ObjectManager::Get()->GetObject<Character>(leaderId);
        leader != nullptr && controller->CanMove() && controller->GetTeleportToLeaderDistance() != 0.0f &&
        (leader->GetCoords().GetOrigin() - monster->GetCoords().GetOrigin()).Length() >
            controller->GetTeleportToLeaderDistance()) {
        controller->TeleportToLeader(leaderId);
        return;
    }

    if (controller->GetBuffSelfBehavior() != ControllerMonster::NeverUseSkill) {
        if (const uint32_t buff = controller->ChooseBestBuffSelfSkill(); buff != 0) {
            // The monster passes its own id as the ally, which is how a self buff runs through
            // UseSkillOnAlly.
            AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, monster->GetObjectId(), buff, WorldVec3()));
            EnterState("Return");
            return;
        }
    }

    const uint32_t next = controller->GetChainNextSkill();
    // The chain follows only an attack made with its initial skill, and a next skill of 0 means no
    // chain. With initial skill 7 and next skill 9, an attack with 7 leads to 9; after 9 this test
    // fails and the normal choice below applies.
    if (skillId != 0 && skillId == controller->GetChainInitialSkill() && next != 0) {
        const auto useOn = [&](uint32_t allyId) {
            AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, allyId, next, WorldVec3()));
            EnterState("Return");
        };
        switch (controller->GetChainBehavior()) {
        case ChainedSkillBehavior_UseOnLeader: useOn(leaderId); break;
        case ChainedSkillBehavior_UseOnSelf: useOn(monster->GetObjectId()); break;
        case ChainedSkillBehavior_UseOnAllies: useOn(controller->ChooseBestAllyToBuff()); break;
        default: EnterState("Attack", enemyId, 0, next); break;
        }
        return;
    }

    if (const DynamicBarrier* barrier = ObjectManager::Get()->GetObject<DynamicBarrier>(enemyId); barrier != nullptr) {
        // Pursue makes a blocking barrier the most hated enemy, so the question here is which
        // barrier blocks the way to the enemy behind that choice. If it is no longer this one, the
        // hatred is cleared before returning.
        if (IsBarrierBlocking(controller->GetEnemyIgnoringMostHated()) != barrier) {
            controller->SetMostHatedEnemy(0);
            EnterState("Return");
            return;
        }
    }

    const uint32_t best = BestSkillFor(enemyId);
    if (!IsCloseEnough(enemyId, best) || !IsPathClearTo(enemyId)) {
        EnterState("Pursue", enemyId, 0, best);
        return;
    }
    // A flag already set by a collision skips the roll; otherwise a chance of 25 passes on a roll
    // of 10 and fails on 25. Either way the monster moves first only when the best skill is the
    // one just used, and a change of skill attacks at once.
    bool moveFirst = false;
    if (reposition) {
        moveFirst = best == skillId;
    } else {
        reposition = MonsterPercentRoll() < controller->GetRandomRepositionChance() && controller->CanMove();
        moveFirst = reposition && best == skillId;
    }
    EnterState(moveFirst ? "RepositionForAttack" : "Attack", enemyId, 0, best);
}

// The flight is from the attacker, who need not be the current enemy.
void ControllerMonsterStateAttack::Attacked(uint32_t attackerId)
{
    ControllerMonster* controller = GetController();
    if (controller->GetFleeBehavior() == ControllerMonster::FleeOnDamage && controller->CanFlee())
        EnterState("Flee", attackerId);
}

void ControllerMonsterStateAttack::AllyAttacked(uint32_t allyId, uint32_t /*attackerId*/)
{
    if (!HealAllyWhenAttacked(allyId))
        PlayRampageSound();
}

// Going back through Pursue makes its OnBegin look for a new point to attack from, with a freshly
// chosen skill.
void ControllerMonsterStateAttack::LostSlot()
{
    const uint32_t enemyId = GetCurrentEnemy();
    EnterState("Pursue", enemyId, 0, BestSkillFor(enemyId));
}

void ControllerMonsterStateAttack::RequestAttack(uint32_t requesterId, uint32_t targetId)
{
    if (requesterId != GetCurrentEnemy())
        DefaultRequestAttackResponse(requesterId, targetId);
}

void ControllerMonsterStateAttack::RequestMove(uint32_t requesterId, const WorldVec3& point)
{
    if (requesterId != GetCurrentEnemy())
        DefaultRequestMoveResponse(requesterId, point);
}

// The attack itself goes on; the flag waits for ChooseNextStep. Each further collision rolls again
// and can clear it.
void ControllerMonsterStateAttack::ProjectileCollisionCallback(const ProjectileInfo&, const CollisionData&)
{
    ControllerMonster* controller = GetController();
    reposition = MonsterPercentRoll() < controller->GetRepositionChance() && controller->CanMove();
}

} // namespace GAME

// The shared responses of the monster states; included by MonsterState.h only.
// Every id is looked up when it is used: a character that is gone makes the
// response do nothing.

#include <cmath>

#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/Skill.h"

namespace GAME {

namespace MonsterStateDetail {

inline Character* CharacterById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

inline Skill* SkillById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Skill>(id) : nullptr;
}

} // namespace MonsterStateDetail

template <typename Ctrl, typename Char>
bool ControllerMonsterState<Ctrl, Char>::BuffSelf()
{
    Ctrl* controller = Base::GetController();
    if (controller->GetBuffSelfBehavior() == Ctrl::NeverUseSkill)
        return false;
    const uint32_t skill = controller->ChooseBestBuffSelfSkill();
    if (skill == 0)
        return false;
    Base::AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, controller->GetParentId(), skill, WorldVec3()));
    return true;
}

template <typename Ctrl, typename Char>
bool ControllerMonsterState<Ctrl, Char>::BuffAlly()
{
    Ctrl* controller = Base::GetController();
    if (controller->GetBuffAllyBehavior() != Ctrl::WhenEnemyIsSeen)
        return false;
    const Skill* skill = MonsterStateDetail::SkillById(controller->GetBuffOtherSkillId());
    if (skill == nullptr || !skill->IsSkillEnabled())
        return false;
    const uint32_t ally = controller->ChooseBestAllyToBuff();
    if (ally == 0 || !skill->IsValidTarget(ally))
        return false;
    Base::AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, ally, skill->GetObjectId(), WorldVec3()));
    return true;
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::PlayRampageSound()
{
    Char* monster = Base::GetCharacter();
    if (monster != nullptr && MonsterPercentRoll() < monster->GetRampageSoundChance())
        monster->PlayNetSound(monster->GetRampageSound());
}

template <typename Ctrl, typename Char>
bool ControllerMonsterState<Ctrl, Char>::ShouldBuffSelf()
{
    return Base::GetController()->GetBuffSelfBehavior() != Ctrl::NeverUseSkill;
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultEnemyFoundResponse(uint32_t enemyId)
{
    Ctrl* controller = Base::GetController();
    if (enemyId == Base::GetCurrentEnemy() || !controller->IsEnemyValid(enemyId))
        return;
    Base::SetState("Pursue", ControllerAIStateData(enemyId, 0, controller->ChooseBestSkill(enemyId, false), WorldVec3()));
    BuffSelf();
    BuffAlly();
    Char* monster = Base::GetCharacter();
    if (monster != nullptr && controller->IsInState("Pursue")) {
        const Character* enemy = MonsterStateDetail::CharacterById(enemyId);
        const AnimationSet* set = monster->GetAnimationSet();
        const float alertDistance = gGameEngine != nullptr ? gGameEngine->GetAlertDistance() : 0.0f;
        // Rolled first, as the chance decides whether the rest is asked.
        const bool alertRoll = MonsterPercentRoll() < monster->GetAlertAnimChance();
        if (alertRoll && set != nullptr && set->DoesAnimationExist(AnimationSet_TypeAlert) && enemy != nullptr &&
            (enemy->GetCoords().GetOrigin() - monster->GetCoords().GetOrigin()).Length() > alertDistance &&
            controller->GetAngerManager().GetAngerDiff(enemyId) < 15.0f) {
            Base::AddTemporaryState("AlertBeforePursue", ControllerAIStateData(enemyId, 0, 0, WorldVec3()));
            monster->PlayNetSound(monster->GetAlertSound());
        } else if (MonsterPercentRoll() < monster->GetAlertSoundChance() && controller->ShouldPlayRallyOrAlert()) {
            monster->PlayNetSound(monster->GetAlertSound());
        }
    }
    if (controller->GetLeaderBehavior() == Ctrl::LeadWhenEnemyIsSeen)
        CallForFollowers();
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultClosestEnemyFoundResponse(uint32_t enemyId, float /*distance*/)
{
    Ctrl* controller = Base::GetController();
    if (controller->GetFleeBehavior() == Ctrl::FleeWhenEnemyClose && controller->CanFlee())
        Base::SetState("Flee", ControllerAIStateData(enemyId, 0, 0, WorldVec3()));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultAttackedResponse(uint32_t attackerId)
{
    Ctrl* controller = Base::GetController();
    if (attackerId == Base::GetCurrentEnemy())
        return;
    if (controller->GetLeaderBehavior() == Ctrl::LeadOnDamage)
        CallForFollowers();
    if (controller->GetBuffSelfBehavior() == Ctrl::WhenEnemyIsSeen)
        if (const uint32_t skill = controller->ChooseBestBuffSelfSkill(); skill != 0)
            Base::AddTemporaryState("UseSkillOnAlly",
                                    ControllerAIStateData(0, controller->GetParentId(), skill, WorldVec3()));
    if (controller->GetFleeBehavior() == Ctrl::FleeOnDamage && controller->CanFlee())
        Base::SetState("Flee", ControllerAIStateData(attackerId, 0, 0, WorldVec3()));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultAllyAttackedResponse(uint32_t allyId, uint32_t attackerId)
{
    Ctrl* controller = Base::GetController();
    bool healed = HealAllyWhenAttacked(allyId);
    if (MonsterPercentRoll() >= controller->GetChanceToRespondToDistressCall())
        return;
    if (attackerId == Base::GetCurrentEnemy() || !controller->IsEnemyValid(attackerId) ||
        !controller->ShouldCareAboutDistressCall(allyId))
        return;
    Base::SetState("Pursue",
                   ControllerAIStateData(attackerId, allyId, controller->ChooseBestSkill(attackerId, false), WorldVec3()));
    if (BuffSelf())
        healed = true;
    if (!healed)
        PlayRampageSound();
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultAllyNeedsHelpResponse(uint32_t enemyId, uint32_t /*ignoredId*/)
{
    Ctrl* controller = Base::GetController();
    if (MonsterPercentRoll() >= controller->GetChanceToRespondToDistressCall())
        return;
    bool skillUsed = BuffAlly();
    if (controller->GetBuffSelfBehavior() == Ctrl::WhenEnemyIsSeen)
        if (const uint32_t skill = controller->ChooseBestBuffSelfSkill(); skill != 0) {
            Base::AddTemporaryState("UseSkillOnAlly",
                                    ControllerAIStateData(0, controller->GetParentId(), skill, WorldVec3()));
            skillUsed = true;
        }
    if (!controller->IsEnemyValid(enemyId))
        return;
    if (!skillUsed)
        PlayRampageSound();
    Base::SetState("Pursue", ControllerAIStateData(enemyId, 0, controller->ChooseBestSkill(enemyId, false), WorldVec3()));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultLowHealthResponse()
{
    Ctrl* controller = Base::GetController();
    const uint32_t enemy = Base::GetCurrentEnemy();
    if (controller->GetFleeBehavior() == Ctrl::FleeOnLowHealth && controller->CanFlee())
        Base::SetState("Flee", ControllerAIStateData(enemy, 0, 0, WorldVec3()));
    else if (controller->GetBerserkSkillId() != 0 && enemy != 0)
        Base::SetState("Pursue", ControllerAIStateData(enemy, 0, controller->GetBerserkSkillId(), WorldVec3()));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultAllyDiedResponse(uint32_t deadId)
{
    const Char* monster = Base::GetCharacter();
    if (monster != nullptr && deadId != 0 && deadId == monster->GetLeader())
        JoinLeader(0);
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::JoinLeader(uint32_t leaderId)
{
    Char* monster = Base::GetCharacter();
    if (monster == nullptr || leaderId == monster->GetLeader())
        return;
    // No leader is no one to join: the monster leaves the one it has.
    if (leaderId == 0)
        monster->UnJoinLeader(true);
    else
        monster->JoinMe(leaderId, -1, false, false);
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::CallForFollowers()
{
    Ctrl* controller = Base::GetController();
    const Char* monster = Base::GetCharacter();
    if (monster == nullptr)
        return;
    const WorldVec3& centre = monster->GetPathPosition();
    std::vector<Character*> friends;
    controller->GetFriendsInSphere(friends, centre.GetRegion(),
                                   Sphere(centre.GetRegionPosition(), controller->GetLeaderDistance()),
                                   controller->ShouldIgnorePets());
    for (Character* other : friends) {
        if (controller->GetFollowersJoined() >= controller->GetMaxFollowers())
            return;
        other->JoinMe(monster->GetObjectId(), -1, false, false);
        controller->SetFollowersJoined(controller->GetFollowersJoined() + 1);
    }
}

template <typename Ctrl, typename Char>
bool ControllerMonsterState<Ctrl, Char>::HealAllyWhenAttacked(uint32_t allyId)
{
    Ctrl* controller = Base::GetController();
    if (controller->GetHealSkillId() == 0 || !controller->ShouldHealAlly(allyId))
        return false;
    const Character* ally = MonsterStateDetail::CharacterById(allyId);
    const Char* monster = Base::GetCharacter();
    if (ally == nullptr || monster == nullptr)
        return false;
    const float maxLife = ally->GetTotalCharAttribute(CharAttributeType_Life);
    const int percent = allyId == monster->GetLeader() ? controller->GetHealLeaderHealthPercentage()
                                                       : controller->GetHealAllyHealthPercentage();
    if (!(maxLife > 0.0f) || !(ally->GetCurrentLife() / maxLife < static_cast<float>(percent) * 0.01f))
        return false;
    Base::AddTemporaryState("UseSkillOnAlly",
                            ControllerAIStateData(0, allyId, controller->GetHealSkillId(), WorldVec3()));
    return true;
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultRequestAttackResponse(uint32_t requesterId, uint32_t targetId)
{
    Ctrl* controller = Base::GetController();
    const Char* monster = Base::GetCharacter();
    if (monster == nullptr || requesterId == 0 || requesterId != monster->GetLeader() ||
        !controller->IsEnemyValid(targetId))
        return;
    controller->SetMostHatedEnemy(targetId);
    Base::SetState("Pursue", ControllerAIStateData(targetId, 0, controller->ChooseBestSkill(targetId, false), WorldVec3()));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultRequestMoveResponse(uint32_t requesterId, const WorldVec3& point)
{
    Ctrl* controller = Base::GetController();
    Char* monster = Base::GetCharacter();
    if (monster == nullptr || requesterId == 0 || requesterId != monster->GetLeader())
        return;
    WorldVec3 destination = point;
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (players != nullptr && players->IsPlayerInGame(requesterId) && monster->CanMoveTo(point, 0.5f)) {
        const Path* path = monster->GetCachedPath();
        const float length = path != nullptr ? std::trunc(path->GetLength()) : 0.0f;
        // A pet ordered far away stops short of the goal, near its master.
        if (length > 25.0f)
            destination = monster->GetPointAwayFromGoal(point, length - 25.0f);
    }
    controller->ClearAnger();
    controller->SetMovePoint(destination);
    Base::SetState("Move", ControllerAIStateData(0, requesterId, 0, WorldVec3()));
}

template <typename Ctrl, typename Char>
bool ControllerMonsterState<Ctrl, Char>::DefaultRequestConversationResponse(uint32_t otherId)
{
    const Char* monster = Base::GetCharacter();
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (monster == nullptr || ObjectManager::Get()->GetObject<Entity>(otherId) == nullptr)
        return false;
    if (teams != nullptr && teams->IsFoe(monster->GetObjectId(), otherId))
        return false;
    Base::SetState("Roam", ControllerAIStateData(0, otherId, 0, WorldVec3()));
    return true;
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultProjectileNotificationResponse(uint32_t projectileId)
{
    Ctrl* controller = Base::GetController();
    if (!(static_cast<float>(MonsterPercentRoll()) < controller->GetDodgeChance()))
        return;
    const ProjectileBase* projectile = ObjectManager::Get()->GetObject<ProjectileBase>(projectileId);
    const Char* monster = Base::GetCharacter();
    if (projectile == nullptr || monster == nullptr)
        return;
    const WorldVec3 launch = projectile->GetInfo().launchCoords.GetOrigin();
    Region* region = monster->GetPathPosition().GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    const float distance = world != nullptr ? world->GetDistance(launch, monster->GetPathPosition())
                                            : (launch - monster->GetPathPosition()).Length();
    if (distance < monster->GetExtents() + controller->GetMinDodgeDistance())
        return;
    WorldVec3 point;
    const float dodge = controller->GetDodgeDistance();
    if (!PickRandomPointInVicinity(point, *monster, monster->GetCoords().GetOrigin(), dodge, dodge, dodge - 0.1f,
                                   controller->GetMaxYViewDistance()))
        return;
    Base::SetState("DodgeAttack",
                   ControllerAIStateData(Base::GetCurrentEnemy(), Base::GetCurrentAlly(), 0, point));
}

template <typename Ctrl, typename Char>
void ControllerMonsterState<Ctrl, Char>::DefaultConfusedResponse(uint32_t ms)
{
    Ctrl* controller = Base::GetController();
    // Confusion never shortens itself.
    if (controller->GetConfusedTime() >= static_cast<int>(ms))
        return;
    controller->SetConfusedTime(static_cast<int>(ms));
    Base::SetState("Confused", ControllerAIStateData());
}

} // namespace GAME
